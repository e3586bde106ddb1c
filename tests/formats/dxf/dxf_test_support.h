// What the DXF tests share: groups as they stand in our files, the file a
// writer makes, a file's bytes read back, and what ezdxf (Debian's
// python3-ezdxf, a peer that reads DXF) finds in a file.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "formats/dxf/dxf_in.h"
#include "formats/dxf/dxf_out.h"
#include "platform/process.h"
#include "platform/text_codec.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/support/test_data.h"

// One group as it stands in the file.
inline std::string group(const std::string& code, const std::string& value) {
  return code + "\r\n" + value + "\r\n";
}

// The file a writer of the kind makes of what `draw` gives it.
template <class Draw>
std::string written(char kind, Draw draw) {
  ScratchFolder scratch;
  DxfOut out(kind);
  out.SetOutName(scratch.path("out.dxf"));
  draw(out);
  EXPECT_EQ(out.Close(), 1);
  return file_bytes(scratch.path("out.dxf"));
}

inline Dxf read_back(const std::string& bytes) {
  Dxf dxf;
  EXPECT_EQ(DxfIn().ReadBytes(bytes, &dxf), 1);
  return dxf;
}

// Its audit errors, layers and entities, as ezdxf_audit.py lists them.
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
