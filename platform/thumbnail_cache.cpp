/*
 * Finds the PNG that a thumbnail writer left for a file and turns it into a Cairo bitmap.
 * thumbnail_source makes the key from the canonical path and the modification time; load_thumbnail
 * hashes the key's URI into a file name, reads that file whole and decodes it from memory. The
 * decoder compares the URI and time stored in the PNG with the key, once after the header and
 * again after the pixels, and gives a null bitmap on failure. The URI's exact bytes matter
 * throughout, being both hashed and compared.
 */
#include "platform/thumbnail_cache.h"

#include <cairo.h>
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/md5.h"
#include "platform/posix_util.h"
#include "platform/temp_folders.h"
#include "platform/text_codec.h"
#include "platform/unique_fd.h"

namespace platform {
namespace {

// Cache entries are at most 1024 pixels a side; these bounds only keep a
// damaged or hostile file from costing more than a few tens of MiB.
constexpr std::uint32_t kMaxEdge = 4096;
// 8 MiB; a file of exactly this size is still read.
constexpr off_t kMaxFileBytes = 8 << 20;
// Handed to libpng before the header is read: the first bounds the memory one chunk may take, the
// second how many ancillary chunks, texts among them, are kept.
constexpr png_alloc_size_t kMaxChunkBytes = 1 << 20;
constexpr png_uint_32 kMaxAncillaryChunks = 64;

// Keys of the PNG text chunks that name the owner, compared case-sensitively. An entry needs both
// to be accepted.
constexpr char kUriKey[] = "Thumb::URI";
constexpr char kMTimeKey[] = "Thumb::MTime";

// With no default label a compiler can warn when a new enumerator is left out. A value outside the
// enumeration falls back to "normal", as thumbnail_edge falls back to 128.
const char* folder_name(ThumbnailFlavour flavour) {
  switch (flavour) {
    case ThumbnailFlavour::normal:
      return "normal";
    case ThumbnailFlavour::large:
      return "large";
    case ThumbnailFlavour::x_large:
      return "x-large";
    case ThumbnailFlavour::xx_large:
      return "xx-large";
  }
  return "normal";
}

// What the desktop's own thumbnail writers leave unescaped in a file URI's
// path; any other choice names the cache entry differently from theirs.
bool is_path_safe(unsigned char c) {
  // The ranges are spelled out because isalnum depends on the locale. Bytes from 0x80 up match
  // neither test, so each byte of a multi-byte UTF-8 character is escaped.
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!$&'()*+,-./:=@_~").find(static_cast<char>(c)) != std::string_view::npos;
}

// The whole file, or nothing when it is not a regular file of at most
// kMaxFileBytes. Opened without blocking so that a FIFO in its place cannot
// hang the caller.
std::optional<std::string> read_small_file(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat st {};
  // The checks use the open descriptor, so they hold for the very file read below even if the path
  // is replaced meanwhile.
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
      st.st_size > kMaxFileBytes) {
    return std::nullopt;
  }
  std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t have = 0;
  // A read may deliver less than asked, hence the loop. A file that shrinks after fstat ends early
  // and is refused; an empty one gives an empty string, which fails later in the header.
  while (have < bytes.size()) {
    const ssize_t got = ::read(fd.get(), bytes.data() + have, bytes.size() - have);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;
    have += static_cast<std::size_t>(got);
  }
  return bytes;
}

// The read position libpng pulls from; `at` never exceeds `size`.
struct MemoryInput {
  const unsigned char* data;
  std::size_t size;
  std::size_t at;
};

void read_from_memory(png_structp png, png_bytep out, png_size_t length) {
  auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
  // Compared with what is left, as at + length could wrap around. png_error does not return, so
  // the copy runs only when all the bytes are there.
  if (length > input->size - input->at) png_error(png, "truncated");
  std::memcpy(out, input->data + input->at, length);
  input->at += length;
}

// libpng requires that its error handler never return; the 1 makes setjmp report the failure.
[[noreturn]] void on_png_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// Replaces libpng's default handler, which prints to stderr.
void on_png_warning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp. Only these two functions set the jump
// target, and no object with a destructor lives in them, so a jump out of
// libpng skips nothing.
bool read_png_header(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  // Whatever the file's form, rows come out as 8-bit RGBA: palettes, low-depth greys and
  // transparency chunks are expanded, and 0xff fills in alpha only where there is none. These
  // requests must precede png_read_update_info, which makes the size queries in decode_thumbnail
  // describe the converted rows.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return true;
}

// The target set in read_png_header ended with that function's frame, so it is set anew here.
// png_read_end also collects text chunks stored after the pixels.
bool read_png_pixels(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, info);
  return true;
}

// Owns the two libpng structures. Either creation can fail, so both pointers must be checked
// before use.
class PngReader {
 public:
  PngReader() {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, on_png_error, on_png_warning);
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
  }
  ~PngReader() { png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

// `unknown` means nothing contradicts the source but at least one key has not been seen.
enum class Ownership { matches, differs, unknown };

// Whether the text chunks read so far tie the picture to `source`.
Ownership check_ownership(png_structp png, png_infop info, const ThumbnailSource& source) {
  png_textp texts = nullptr;
  const int count = png_get_text(png, info, &texts, nullptr);
  bool uri_seen = false;
  bool mtime_seen = false;
  for (int i = 0; i < count; ++i) {
    const std::string_view key(texts[i].key);
    const std::string_view value(texts[i].text != nullptr ? texts[i].text : "");
    if (key == kUriKey) {
      // One wrong value settles it, so with repeated keys each of them must match.
      if (value != source.uri) return Ownership::differs;
      uri_seen = true;
    } else if (key == kMTimeKey) {
      std::int64_t mtime = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), mtime);
      // The whole value must be a decimal number: "1700000000.5" stops at the dot and counts as
      // differing.
      if (error != std::errc() || end != value.data() + value.size() || mtime != source.mtime) {
        return Ownership::differs;
      }
      mtime_seen = true;
    }
  }
  return uri_seen && mtime_seen ? Ownership::matches : Ownership::unknown;
}

// Straight RGBA bytes, as libpng leaves them, into Cairo's premultiplied
// native-endian ARGB words, in place.
void premultiply_rows(unsigned char* data, int stride, int width, int height) {
  for (int y = 0; y < height; ++y) {
    unsigned char* pixel = data + std::ptrdiff_t(y) * stride;
    for (int x = 0; x < width; ++x, pixel += 4) {
      const std::uint32_t alpha = pixel[3];
      // Adding 127 rounds to the nearest: 200 at alpha 128 gives 25727 / 255 = 100. Alpha 255
      // leaves a channel as it is, alpha 0 clears it.
      const auto scale = [alpha](std::uint32_t c) { return (c * alpha + 127) / 255; };
      const std::uint32_t word =
          alpha << 24 | scale(pixel[0]) << 16 | scale(pixel[1]) << 8 | scale(pixel[2]);
      std::memcpy(pixel, &word, 4);
    }
  }
}

Bitmap decode_thumbnail(const std::string& bytes, const ThumbnailSource& source) {
  PngReader reader;
  if (reader.png() == nullptr || reader.info() == nullptr) return {};
  png_structp png = reader.png();
  png_infop info = reader.info();
  MemoryInput input{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0};
  png_set_read_fn(png, &input, read_from_memory);
  png_set_user_limits(png, kMaxEdge, kMaxEdge);
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  png_set_chunk_cache_max(png, kMaxAncillaryChunks);

  if (!read_png_header(png, info)) return {};
  // Most writers put the texts before the pixels: a stale entry is then
  // refused before it is decoded.
  if (check_ownership(png, info, source) == Ownership::differs) return {};
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  // png_read_image does not know how long the row buffers are, so the rows must be exactly four
  // bytes a pixel before it may write into the bitmap.
  if (width == 0 || height == 0 || width > kMaxEdge || height > kMaxEdge ||
      png_get_channels(png, info) != 4 || png_get_bit_depth(png, info) != 8 ||
      png_get_rowbytes(png, info) != png_size_t(width) * 4) {
    return {};
  }

  Bitmap bitmap = Bitmap::create(int(width), int(height));
  if (!bitmap) return {};
  cairo_surface_t* surface = bitmap.surface();
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // Cairo's stride can be wider than the pixels, so libpng gets a pointer to each row.
  std::vector<png_bytep> rows(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = data + std::ptrdiff_t(y) * stride;

  if (!read_png_pixels(png, info, rows.data())) return {};
  // The header check let `unknown` pass because texts may follow the pixels. By now both keys must
  // have been seen.
  if (check_ownership(png, info, source) != Ownership::matches) return {};
  // Done only after the last pass, since an interlaced image returns to the same rows several
  // times.
  premultiply_rows(data, stride, int(width), int(height));
  cairo_surface_mark_dirty(surface);
  return bitmap;
}

}  // namespace

int thumbnail_edge(ThumbnailFlavour flavour) {
  switch (flavour) {
    case ThumbnailFlavour::normal:
      return 128;
    case ThumbnailFlavour::large:
      return 256;
    case ThumbnailFlavour::x_large:
      return 512;
    case ThumbnailFlavour::xx_large:
      return 1024;
  }
  return 128;
}

std::string file_uri(std::string_view absolute_path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  uri.reserve(uri.size() + absolute_path.size() * 3);
  for (const char ch : absolute_path) {
    const auto byte = static_cast<unsigned char>(ch);
    if (is_path_safe(byte)) {
      uri += ch;
    } else {
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 0xf];
    }
  }
  return uri;
}

std::string thumbnail_cache_folder() {
  std::string cache = absolute_env("XDG_CACHE_HOME");
  if (cache.empty()) cache = to_utf8(home_folder()) + "/.cache";
  return cache + "/thumbnails";
}

std::string thumbnail_file(std::string_view uri, ThumbnailFlavour flavour) {
  return thumbnail_cache_folder() + '/' + folder_name(flavour) + '/' + md5_hex(uri) + ".png";
}

// The time is cut to whole seconds, since check_ownership compares it with an integer. A file that
// vanishes between the two calls gives nothing.
std::optional<ThumbnailSource> thumbnail_source(const std::string& path) {
  std::error_code error;
  const std::filesystem::path canonical = std::filesystem::canonical(path, error);
  struct stat st {};
  if (error || ::stat(canonical.c_str(), &st) != 0) return std::nullopt;
  return ThumbnailSource{file_uri(canonical.native()), std::int64_t(st.st_mtim.tv_sec)};
}

// An unreadable entry and a refused one both come back as a null bitmap, so callers cannot tell
// them from a plain miss.
Bitmap load_thumbnail(const ThumbnailSource& source, ThumbnailFlavour flavour) {
  const std::optional<std::string> bytes = read_small_file(thumbnail_file(source.uri, flavour));
  return bytes ? decode_thumbnail(*bytes, source) : Bitmap();
}

}  // namespace platform
