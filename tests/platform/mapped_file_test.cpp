#include "platform/mapped_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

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

TEST(MappedFile, ReleaseGivesBackOnlyWholePagesWhichReadTheFileAgain) {
  test_support::ScratchFolder scratch;
  const std::wstring path = scratch.file("long.xml");
  const auto page = std::size_t(::sysconf(_SC_PAGESIZE));
  std::string text(3 * page + 100, '7');
  for (std::size_t i = 0; i < text.size(); i += 61) text[i] = char('a' + i % 26);
  write_bytes(path, text);
  SharedFile file;
  ASSERT_EQ(file.open(path, FileAccess::read), OpenResult::opened);
  MappedFile mapped(file);
  ASSERT_FALSE(mapped.empty());
  const std::span<char> bytes = mapped.bytes();
  for (const std::size_t i : {page - 1, page, 2 * page - 1, 2 * page, 3 * page + 99})
    bytes[i] = '#';

  // From the last byte of the first page to the first of the third: only
  // the second page is whole, and only its changes go.
  mapped.Release(bytes.subspan(page - 1, page + 2));
  std::string expected = text;
  for (const std::size_t i : {page - 1, 2 * page, 3 * page + 99}) expected[i] = '#';
  EXPECT_EQ(view_of(mapped), expected);

  // Pieces smaller than a page, at the end, or outside the mapping give
  // back nothing; the whole mapping gives back everything.
  mapped.Release(bytes.subspan(2 * page + 1, page - 2));
  mapped.Release(bytes.subspan(3 * page, 100));
  mapped.Release({text.data(), text.size()});
  mapped.Release({});
  EXPECT_EQ(view_of(mapped), expected);
  mapped.Release(bytes);
  expected = text;
  expected[3 * page + 99] = '#';  // the last page is not whole
  EXPECT_EQ(view_of(mapped), expected);
}

}  // namespace
