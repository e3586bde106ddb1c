#include "formats/support/text_out.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <string>

#include "tests/foundation/scratch_folder.h"

namespace {

struct BlockCase {
  std::size_t items;  // of the list
  std::size_t block;  // the most a block holds
};

// The list's lines in order, a block being formatted on any thread: one
// line per item, blocks never longer than asked, on one thread (a list
// that fits one block) and on all of them.
TEST(TextOut, BlocksOfTheSizeAskedKeepTheListInOrder) {
  const BlockCase cases[] = {{5, TextOut::kItemsPerTask},
                             {10000, TextOut::kItemsPerTask},
                             {10000, 16384},
                             {50001, 16384},
                             {50001, 1000}};
  const ScratchFolder folder;
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.items) + " in blocks of " + std::to_string(c.block));
    const std::wstring path = folder.path("list.txt");
    std::atomic<std::size_t> longest{0};
    TextOut out(path, false);
    out.Blocks(
        c.items,
        [&](TextBuffer& b, std::size_t from, std::size_t to) {
          std::size_t seen = longest.load();
          while (to - from > seen && !longest.compare_exchange_weak(seen, to - from)) {
          }
          for (std::size_t k = from; k < to; ++k) b.Int(std::int64_t(k)).End();
        },
        c.block);
    ASSERT_TRUE(out.Close());
    std::string expected;
    for (std::size_t k = 0; k < c.items; ++k) expected += std::to_string(k) + "\r\n";
    EXPECT_EQ(file_bytes(path), expected);
    EXPECT_LE(longest.load(), c.block);
  }
}

}  // namespace
