#include "platform/mapped_file.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/platform/file_test_support.h"

namespace {

using platform::FileAccess;
using platform::MappedFile;
using platform::OpenResult;
using platform::SharedFile;
using test_support::read_bytes;
using test_support::write_bytes;

std::string_view view_of(const MappedFile& mapped) {
  return {mapped.bytes().data(), mapped.bytes().size()};
}

TEST(MappedFile, ChangesStayInTheProcessAndOutliveTheOpenFile) {
  test_support::ScratchFolder scratch;
  const std::wstring path = scratch.file("model.xml");
  write_bytes(path, "<a>1 2 3</a>");
  MappedFile mapped;
  {
    SharedFile file;
    ASSERT_EQ(file.open(path, FileAccess::read), OpenResult::opened);
    mapped = MappedFile(file);
  }
  ASSERT_FALSE(mapped.empty());
  EXPECT_EQ(view_of(mapped), "<a>1 2 3</a>");
  mapped.bytes()[3] = 'X';
  EXPECT_EQ(view_of(mapped), "<a>X 2 3</a>");
  EXPECT_EQ(read_bytes(path), "<a>1 2 3</a>");

  // An empty file maps to nothing; the caller reads it instead.
  write_bytes(path, "");
  SharedFile empty;
  ASSERT_EQ(empty.open(path, FileAccess::read), OpenResult::opened);
  EXPECT_TRUE(MappedFile(empty).empty());
  EXPECT_TRUE(MappedFile(SharedFile()).empty()) << "no file open";
}

}  // namespace
