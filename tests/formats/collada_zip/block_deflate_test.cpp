/*
 * Checks that text deflated in separate blocks joins into one plain DEFLATE stream, and that such
 * a stream can be inflated block by block again. Repeatable sample text goes through a read
 * callback into BlockDeflate, whose pieces are gathered until an empty one marks the end. The
 * result is then decoded either by libdeflate, as an independent judge, or by BlockInflate, which
 * is told the block size. A zlib stream with a shared window, wrong sizes and a failing read cover
 * the refusals.
 */
#include "formats/collada_zip/block_deflate.h"

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Text of numbers, as a model part holds: compressible, but not trivially.
std::string sample_text(std::size_t size) {
  std::string text;
  std::uint32_t state = 12345;
  while (text.size() < size) {
    // Unsigned 32-bit arithmetic wraps, so a given size yields the same text on every run.
    state = state * 1664525u + 1013904223u;
    text += std::to_string(state >> 12) + (state & 0x100 ? " " : "\r\n");
  }
  // The loop may overshoot by part of a number or separator; cutting here gives exactly size
  // bytes, and none for 0.
  text.resize(size);
  return text;
}

// The whole stream of text deflated in blocks of blockSize.
std::string deflated(const std::string& text, std::size_t blockSize, std::uint32_t* crc,
                     int level = 1) {
  std::size_t at = 0;
  BlockDeflate deflate(
      text.size(),
      [&](std::span<unsigned char> into) {
        // There is no bounds check: the reads must come in order and ask for no more than
        // text.size() bytes in total.
        std::copy_n(text.data() + at, into.size(), into.data());
        at += into.size();
        return true;
      },
      level, blockSize);
  std::string stream;
  std::span<const unsigned char> piece;
  do {
    EXPECT_TRUE(deflate.Next(&piece));
    stream.append(reinterpret_cast<const char*>(piece.data()), piece.size());
  } while (!piece.empty());
  *crc = deflate.Crc();
  return stream;
}

// The size is the room for the output. Because outSize is passed, libdeflate accepts a shorter
// result, which the final resize then exposes to the caller's comparison.
std::string inflated(const std::string& stream, std::size_t size) {
  const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
      libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
  std::string out(size, '\0');
  std::size_t inSize = 0;
  std::size_t outSize = 0;
  const libdeflate_result r = libdeflate_deflate_decompress_ex(
      inflater.get(), stream.data(), stream.size(), out.data(), out.size(), &inSize, &outSize);
  EXPECT_EQ(r, LIBDEFLATE_SUCCESS);
  EXPECT_EQ(inSize, stream.size()) << "one stream, nothing after its last block";
  out.resize(outSize);
  return out;
}

TEST(BlockDeflate, BlocksJoinIntoOneStreamOfTheSameBytes) {
  // Sizes about the block edges: none, one short block, whole blocks, an
  // odd block count (the last round deflates one block alone); the fastest
  // level and another, which two different deflaters make.
  for (const int level : {1, 6}) {
    // With blocks of 1000, size 1001 leaves a last block of one byte, and 4500 makes five blocks,
    // the last of 500.
    for (const std::size_t size : {0, 1, 999, 1000, 1001, 2000, 4500}) {
      SCOPED_TRACE(testing::Message() << "level " << level << ", size " << size);
      const std::string text = sample_text(size);
      std::uint32_t crc = 0;
      const std::string stream = deflated(text, 1000, &crc, level);
      EXPECT_EQ(inflated(stream, size), text);
      // The checksum covers the text before compression, not the stream.
      EXPECT_EQ(crc, libdeflate_crc32(0, text.data(), text.size()));
      std::uint32_t again = 0;
      EXPECT_EQ(deflated(text, 1000, &again, level), stream) << "the same bytes every time";
    }
  }
}

// One window over the whole text, a sync flush every blockSize bytes, as
// other parallel deflaters write.
std::string deflated_with_window(const std::string& text, std::size_t blockSize) {
  z_stream z{};
  // Negative window bits select raw DEFLATE with no zlib header or trailer, the form libdeflate's
  // deflate decoder expects.
  EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // deflateBound does not allow for the extra flushes, so 64 bytes per block are added: 8000 bytes
  // in blocks of 1000 get 9 * 64 = 576 more.
  std::string stream(deflateBound(&z, uLong(text.size())) + 64 * (text.size() / blockSize + 1),
                     '\0');
  z.next_out = reinterpret_cast<Bytef*>(stream.data());
  z.avail_out = uInt(stream.size());
  for (std::size_t at = 0; at < text.size(); at += blockSize) {
    const std::size_t n = std::min(blockSize, text.size() - at);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data() + at));
    z.avail_in = uInt(n);
    // A sync flush ends on a byte boundary but keeps the window, so later blocks can still refer
    // to earlier ones. A full flush would clear it and defeat the test's purpose.
    deflate(&z, at + n == text.size() ? Z_FINISH : Z_SYNC_FLUSH);
  }
  stream.resize(z.total_out);
  deflateEnd(&z);
  return stream;
}

// The view borrows the string's bytes, so the string must outlive it unchanged.
std::span<const unsigned char> bytes_of(const std::string& s) {
  return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

TEST(BlockDeflate, BlockInflateGivesTheBytesOfTheWholeStream) {
  // Whole blocks, a short last one, and an odd count of them.
  for (const int level : {1, 6}) {
    // These make 4, 5, 8 and 13 blocks; the last ones hold 1000, 1, 999 and 345 bytes.
    for (const std::size_t size : {4000, 4001, 7999, 12345}) {
      SCOPED_TRACE(testing::Message() << "level " << level << ", size " << size);
      const std::string text = sample_text(size);
      std::uint32_t crc = 0;
      const std::string stream = deflated(text, 1000, &crc, level);
      std::string out(size, '\0');
      std::uint32_t got = 0;
      ASSERT_TRUE(BlockInflate(bytes_of(stream),
                               {reinterpret_cast<unsigned char*>(out.data()), out.size()}, &got,
                               1000));
      EXPECT_EQ(out, text);
      EXPECT_EQ(got, crc);
    }
  }
}

TEST(BlockDeflate, BlockInflateDeclinesStreamsItCannotCut) {
  const std::string text = sample_text(8000);
  std::uint32_t crc = 0;
  const std::string ours = deflated(text, 1000, &crc);
  const std::string windowed = deflated_with_window(text, 1000);
  // Shows that the windowed stream is valid, so a refusal below cannot be put down to broken data.
  ASSERT_EQ(inflated(windowed, text.size()), text);
  struct Case {
    const char* what;
    const std::string& stream;
    std::size_t size;
    std::size_t blockSize;
  };
  for (const Case& c : {Case{"too few blocks to share", ours, 8000, 3000},
                        Case{"blocks that read back into the one before", windowed, 8000, 1000},
                        Case{"a stream longer than its size", ours, 7000, 1000},
                        Case{"a stream shorter than its size", ours, 9000, 1000}}) {
    SCOPED_TRACE(c.what);
    std::string out(c.size, '\0');
    std::uint32_t got = 0;
    EXPECT_FALSE(BlockInflate(bytes_of(c.stream),
                              {reinterpret_cast<unsigned char*>(out.data()), out.size()}, &got,
                              c.blockSize));
  }
}

TEST(BlockDeflate, AFailedReadFailsTheStream) {
  int reads = 0;
  // The callback succeeds once and fails from its second call on. The first Next must already
  // fail, so the test relies on that one call reading more than once.
  BlockDeflate deflate(
      5000, [&reads](std::span<unsigned char>) { return ++reads < 2; }, 1, 1000);
  std::span<const unsigned char> piece;
  EXPECT_FALSE(deflate.Next(&piece));
  EXPECT_TRUE(piece.empty());
}

}  // namespace
