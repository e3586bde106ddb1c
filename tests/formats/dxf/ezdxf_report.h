// What ezdxf (Debian's python3-ezdxf, a peer that reads DXF) finds in a
// file: its audit errors, layers and entities, as ezdxf_audit.py lists them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/process.h"
#include "platform/text_codec.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/support/test_data.h"

inline std::string ezdxf_report(const std::wstring& file, const ScratchFolder& scratch) {
  platform::StartRequest request;
  request.program = platform::from_utf8(QUENTA_PYTHON3);
  request.arguments = {
      platform::from_utf8(std::string(quenta_test::test_data_folder) + "/ezdxf_audit.py"), file,
      scratch.path("report.txt")};
  request.error_file = scratch.path("errors.txt");
  const auto status = platform::run_and_wait(request);
  EXPECT_EQ(status, 0) << file_bytes(scratch.path("errors.txt"));
  return file_bytes(scratch.path("report.txt"));
}
