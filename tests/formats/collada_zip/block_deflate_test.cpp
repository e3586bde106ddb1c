#include "formats/collada_zip/block_deflate.h"

#include <gtest/gtest.h>
#include <libdeflate.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Text of numbers, as a model part holds: compressible, but not trivially.
std::string sample_text(std::size_t size) {
  std::string text;
  std::uint32_t state = 12345;
  while (text.size() < size) {
    state = state * 1664525u + 1013904223u;
    text += std::to_string(state >> 12) + (state & 0x100 ? " " : "\r\n");
  }
  text.resize(size);
  return text;
}

// The whole stream of text deflated in blocks of blockSize.
std::string deflated(const std::string& text, std::size_t blockSize, std::uint32_t* crc) {
  std::size_t at = 0;
  BlockDeflate deflate(
      text.size(),
      [&](std::span<unsigned char> into) {
        std::copy_n(text.data() + at, into.size(), into.data());
        at += into.size();
        return true;
      },
      1, blockSize);
  std::string stream;
  std::span<const unsigned char> piece;
  do {
    EXPECT_TRUE(deflate.Next(&piece));
    stream.append(reinterpret_cast<const char*>(piece.data()), piece.size());
  } while (!piece.empty());
  *crc = deflate.Crc();
  return stream;
}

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
  // odd block count (the last round deflates one block alone).
  for (const std::size_t size : {0, 1, 999, 1000, 1001, 2000, 4500}) {
    SCOPED_TRACE(size);
    const std::string text = sample_text(size);
    std::uint32_t crc = 0;
    const std::string stream = deflated(text, 1000, &crc);
    EXPECT_EQ(inflated(stream, size), text);
    EXPECT_EQ(crc, libdeflate_crc32(0, text.data(), text.size()));
    std::uint32_t again = 0;
    EXPECT_EQ(deflated(text, 1000, &again), stream) << "the same bytes every time";
  }
}

TEST(BlockDeflate, AFailedReadFailsTheStream) {
  int reads = 0;
  BlockDeflate deflate(
      5000, [&reads](std::span<unsigned char>) { return ++reads < 2; }, 1, 1000);
  std::span<const unsigned char> piece;
  EXPECT_FALSE(deflate.Next(&piece));
  EXPECT_TRUE(piece.empty());
}

}  // namespace
