// PNG files made at test time for the thumbnail-cache tests: a filled image
// with the cache's text chunks, written with libpng, and ways to damage one.
#pragma once

#include <cairo.h>
#include <png.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/bitmap.h"
#include "platform/thumbnail_cache.h"

namespace thumbnail_test {

// Describes one picture for png_bytes: a single colour over the whole area, plus the text chunks
// to carry. The defaults give a 16 x 16 opaque RGBA image without texts.
struct PngSpec {
  int width = 16;
  int height = 16;
  // Red, green, blue, alpha, not premultiplied; gray types take the first value as their gray and
  // the last as alpha.
  std::array<std::uint8_t, 4> rgba = {200, 100, 50, 255};
  std::vector<std::pair<std::string, std::string>> texts;
  int color_type = PNG_COLOR_TYPE_RGB_ALPHA;
  // Must be 8 or 16, since png_bytes works in whole bytes per sample.
  int bit_depth = 8;
  bool interlaced = false;
  bool texts_after_pixels = false;
};

inline int channels_of(int color_type) {
  switch (color_type) {
    case PNG_COLOR_TYPE_GRAY:
      return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    default:
      return 4;
  }
}

inline void append_bytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}
// Must be passed all the same: given no flush function, libpng uses its own, which treats the io
// pointer as a FILE, and here it is a std::string.
inline void no_flush(png_structp) {}

// The jump target of libpng's errors; nothing with a destructor lives here.
inline bool write_png(png_structp png, png_infop info, png_bytepp rows, png_textp texts,
                      int text_count, bool texts_after_pixels) {
  if (setjmp(png_jmpbuf(png))) return false;
  // Texts set before png_write_info go out ahead of the pixels; set after the image, they are left
  // for png_write_end to write behind them.
  if (!texts_after_pixels) png_set_text(png, info, texts, text_count);
  png_write_info(png, info);
  // Takes all rows at once, so libpng can make the Adam7 passes itself when the image is
  // interlaced.
  png_write_image(png, rows);
  if (texts_after_pixels) png_set_text(png, info, texts, text_count);
  png_write_end(png, info);
  return true;
}

inline std::string png_bytes(const PngSpec& spec) {
  const int channels = channels_of(spec.color_type);
  const int sample_bytes = spec.bit_depth / 8;
  std::vector<png_byte> pixels(std::size_t(spec.width) * spec.height * channels * sample_bytes);
  const std::array<std::uint8_t, 4> gray = {spec.rgba[0], spec.rgba[3], 0, 0};
  const std::uint8_t* samples = channels <= 2 ? gray.data() : spec.rgba.data();
  for (std::size_t at = 0; at < pixels.size(); at += sample_bytes) {
    // Sample index modulo channels: at byte 6 of 8-bit RGBA this is 2, blue; with 16-bit samples
    // it is 3, alpha.
    const std::size_t channel = at / sample_bytes % channels;
    // Both bytes of a 16-bit sample get the same value, so 200 becomes 0xC8C8, which is 200 * 257,
    // the same share of full scale.
    for (int b = 0; b < sample_bytes; ++b) pixels[at + b] = samples[channel];
  }
  std::vector<png_bytep> rows(spec.height);
  for (int y = 0; y < spec.height; ++y) {
    rows[y] = pixels.data() + std::size_t(y) * spec.width * channels * sample_bytes;
  }
  std::vector<png_text> texts(spec.texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    texts[i].compression = PNG_TEXT_COMPRESSION_NONE;
    // The entries only borrow the strings of the spec, which has to live until the texts are
    // written.
    texts[i].key = const_cast<char*>(spec.texts[i].first.c_str());
    texts[i].text = const_cast<char*>(spec.texts[i].second.c_str());
    texts[i].text_length = spec.texts[i].second.size();
  }

  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, append_bytes, no_flush);
  png_set_IHDR(png, info, spec.width, spec.height, spec.bit_depth, spec.color_type,
               spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  const bool written =
      write_png(png, info, rows.data(), texts.data(), int(texts.size()), spec.texts_after_pixels);
  png_destroy_write_struct(&png, &info);
  // Does not stop the test: after a failure the caller still gets whatever bytes were written.
  EXPECT_TRUE(written);
  return out;
}

inline std::uint32_t crc32_of(const std::string& bytes, std::size_t from, std::size_t count) {
  std::uint32_t crc = 0xffffffffu;
  for (std::size_t i = from; i < from + count; ++i) {
    crc ^= static_cast<unsigned char>(bytes[i]);
    // The subtraction gives all ones when the low bit is set and zero otherwise, so the polynomial
    // is applied without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

inline void put_be32(std::string& bytes, std::size_t at, std::uint32_t value) {
  // Overwrites four existing bytes, highest first: 300 becomes 00 00 01 2C.
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

// The same PNG with another size in its header (and a header CRC that fits),
// so that only the size claim is wrong.
inline std::string with_claimed_size(std::string png, std::uint32_t width, std::uint32_t height) {
  // Signature (8), IHDR length and type (8), then width and height.
  put_be32(png, 16, width);
  put_be32(png, 20, height);
  // The CRC covers the chunk type and its 13 data bytes, 12 to 28, and is stored right after them,
  // so both sizes must be in place first.
  put_be32(png, 29, crc32_of(png, 12, 17));
  return png;
}

inline void write_file(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The texts that tie a cache entry to `source`.
inline std::vector<std::pair<std::string, std::string>> texts_for(
    const platform::ThumbnailSource& source) {
  return {{"Thumb::URI", source.uri}, {"Thumb::MTime", std::to_string(source.mtime)}};
}

// Puts a `width` x `height` entry of `file` into the cache at that size.
inline void put_entry(const std::string& file, platform::ThumbnailFlavour flavour, int width,
                      int height) {
  const auto source = platform::thumbnail_source(file);
  // Leaves only this helper; the calling test goes on without an entry.
  ASSERT_TRUE(source.has_value()) << file;
  PngSpec spec;
  spec.width = width;
  spec.height = height;
  spec.texts = texts_for(*source);
  write_file(platform::thumbnail_file(source->uri, flavour), png_bytes(spec));
}

// The premultiplied ARGB word at (x, y).
inline std::uint32_t pixel_at(const platform::Bitmap& bitmap, int x, int y) {
  // Cairo requires pending drawing to be finished before the pixels are read directly.
  cairo_surface_flush(bitmap.surface());
  const unsigned char* data = cairo_image_surface_get_data(bitmap.surface());
  std::uint32_t word = 0;
  // Rows are a stride apart, which may be more than width * 4. An opaque 200, 100, 50 reads as
  // 0xFFC86432.
  std::memcpy(&word, data + y * cairo_image_surface_get_stride(bitmap.surface()) + x * 4, 4);
  return word;
}

}  // namespace thumbnail_test
