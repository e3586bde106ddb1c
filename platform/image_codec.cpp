/*
 * Turns picture files held in memory into rows of BGRA pixels and back, with libpng,
 * libjpeg-turbo, libtiff and giflib doing the format work. decode_picture picks a decoder by the
 * signature in the bytes, while encode_picture takes the format from its caller. Each decoder
 * checks the sides in the header against max_side before it allocates pixels, then records the
 * depth and fills the CodecPicture. Library failures come back as a CodecResult: PNG and TIFF give
 * a message, JPEG arrives by a long jump, GIF gives error numbers. Small owner structs release the
 * library handles on each way out.
 */
#include "platform/image_codec.h"

#include "platform/text_codec.h"

#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

namespace platform {
namespace {

// PNG and TIFF failures, which bring no number, carry code 1, while JPEG and GIF pass on the
// library's own. The text is taken as UTF-8.
CodecResult Failure(std::uint32_t code, std::string_view text) {
  return {false, code, from_utf8(text)};
}

CodecResult Success() { return {true, 0, {}}; }

// Takes the sides as long long so that an unsigned 32-bit width keeps its value: 4000000000 stays
// positive and fails against max_side, where an int would turn negative. A side of exactly
// max_side passes.
bool SidesFit(long long width, long long height, int max_side) {
  return width >= 1 && height >= 1 && width <= max_side && height <= max_side;
}

constexpr std::string_view kTooLarge = "picture size out of range";

// ---------------------------------------------------------------- PNG

// What libpng's simplified interface holds for one picture, freed with it.
struct PngImage {
  png_image image{};
  PngImage() { image.version = PNG_IMAGE_VERSION; }
  ~PngImage() { png_image_free(&image); }
  // A copy would share the pointer that png_image_free releases, and the second destructor would
  // free it again.
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
};

// Uses the two steps of libpng's simplified reader: begin parses the header, finish decodes into
// our buffer. The size check and the depth are settled between them, while the format field still
// describes the file.
CodecResult DecodePng(std::span<const std::uint8_t> bytes, int max_side, CodecPicture& picture) {
  PngImage png;
  if (png_image_begin_read_from_memory(&png.image, bytes.data(), bytes.size()) == 0) {
    return Failure(1, png.image.message);
  }
  if (!SidesFit(png.image.width, png.image.height, max_side)) return Failure(1, kTooLarge);
  const png_uint_32 stored = png.image.format;
  // Alpha wins over colour: a palette picture with transparency counts as 32, one without as 8, a
  // plain RGB one as 24 and a grey one as 8.
  picture.bits_per_pixel =
      (stored & PNG_FORMAT_FLAG_ALPHA) != 0                                               ? 32
      : (stored & PNG_FORMAT_FLAG_COLOR) != 0 && (stored & PNG_FORMAT_FLAG_COLORMAP) == 0 ? 24
                                                                                          : 8;
  // Asking for BGRA makes libpng expand palettes and grey and reduce 16-bit samples, so one buffer
  // layout serves them all.
  png.image.format = PNG_FORMAT_BGRA;
  picture.width = static_cast<int>(png.image.width);
  picture.height = static_cast<int>(png.image.height);
  picture.bgra.assign(std::size_t(picture.width) * picture.height * 4, 0);
  if (png_image_finish_read(&png.image, nullptr, picture.bgra.data(), 0, nullptr) == 0) {
    return Failure(1, png.image.message);
  }
  return Success();
}

// The BGR format has no room for alpha, so without it the pixels are first packed into a copy;
// with alpha the picture's own buffer is handed over as it is.
CodecResult EncodePng(const CodecPicture& picture, bool with_alpha,
                      std::vector<std::uint8_t>& bytes) {
  PngImage png;
  png.image.width = static_cast<png_uint_32>(picture.width);
  png.image.height = static_cast<png_uint_32>(picture.height);
  png.image.format = with_alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
  std::vector<std::uint8_t> packed;
  const void* pixels = picture.bgra.data();
  if (!with_alpha) {
    packed.resize(std::size_t(picture.width) * picture.height * 3);
    for (std::size_t i = 0, n = packed.size() / 3; i < n; ++i) {
      // Pixel 2, for example, goes from bytes 8 to 10 of the picture to bytes 6 to 8 of the copy.
      std::memcpy(&packed[3 * i], &picture.bgra[4 * i], 3);
    }
    pixels = packed.data();
  }
  png_alloc_size_t size = 0;
  // This first pass stores nothing and reports the size needed; the second writes into a buffer of
  // that size and sets size to the bytes really written.
  if (png_image_write_get_memory_size(png.image, size, 0, pixels, 0, nullptr) == 0) {
    return Failure(1, png.image.message);
  }
  bytes.resize(size);
  if (png_image_write_to_memory(&png.image, bytes.data(), &size, 0, pixels, 0, nullptr) == 0) {
    return Failure(1, png.image.message);
  }
  bytes.resize(size);
  return Success();
}

// ---------------------------------------------------------------- JPEG

// libjpeg reports an error by jumping back to the frame that set the jump;
// that frame holds no C++ object, so nothing is skipped on the way.
struct JpegError {
  // Must stay the first member: JpegErrorExit casts the library's pointer to it back to the whole
  // JpegError.
  jpeg_error_mgr manager{};
  std::jmp_buf jump{};
  char message[JMSG_LENGTH_MAX] = {};
};

// libjpeg does not expect error_exit to return. The message is formatted before the jump, while
// info still holds the details of the error, and stays in the JpegError for the caller to read.
void JpegErrorExit(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  info->err->format_message(info, error->message);
  std::longjmp(error->jump, 1);
}

// Warnings (a cut file, say) are not printed; the picture is still given.
void JpegQuiet(j_common_ptr, int) {}

// A template because the compress and decompress structs are separate types that both have an err
// field. jpeg_std_error fills in the whole manager, so the two handlers must be replaced after it.
template <typename Info>
void InstallJpegError(Info& info, JpegError& error) {
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JpegErrorExit;
  error.manager.emit_message = JpegQuiet;
}

// Lives in DecodeJpeg, outside the frame that sets the jump, so its destructor runs after a normal
// return and after an error alike.
struct JpegDecompress {
  jpeg_decompress_struct info{};
  JpegError error;
  bool created = false;
  ~JpegDecompress() {
    if (created) jpeg_destroy_decompress(&info);
  }
};

// Returns false with the reason in d.error.message, either from JpegErrorExit or from the size
// check. An error in a later libjpeg call resumes at the setjmp below, possibly with the picture
// half filled; decode_picture then empties it.
bool RunJpegDecode(JpegDecompress& d, std::span<const std::uint8_t> bytes, int max_side,
                   CodecPicture& picture) {
  // Installed before the struct is created, since creation itself can report an error.
  InstallJpegError(d.info, d.error);
  if (setjmp(d.error.jump) != 0) return false;
  jpeg_create_decompress(&d.info);
  d.created = true;
  jpeg_mem_src(&d.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&d.info, TRUE);
  if (!SidesFit(d.info.image_width, d.info.image_height, max_side)) {
    std::snprintf(d.error.message, sizeof d.error.message, "%s", kTooLarge.data());
    return false;
  }
  // libjpeg can turn YCCK into CMYK but neither of them into RGB, so these files are read as CMYK
  // and converted after the last row. The others come out as BGRA directly, with the alpha byte at
  // 255.
  const bool cmyk = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
  d.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  picture.bits_per_pixel = d.info.num_components == 1 ? 8 : 24;
  jpeg_start_decompress(&d.info);
  picture.width = static_cast<int>(d.info.output_width);
  picture.height = static_cast<int>(d.info.output_height);
  const std::size_t stride = std::size_t(picture.width) * 4;
  picture.bgra.assign(stride * picture.height, 0);
  while (d.info.output_scanline < d.info.output_height) {
    JSAMPROW row = picture.bgra.data() + stride * d.info.output_scanline;
    jpeg_read_scanlines(&d.info, &row, 1);
  }
  if (cmyk) {
    // Inverted CMYK, as the files that carry it store it.
    for (std::size_t i = 0; i < picture.bgra.size(); i += 4) {
      std::uint8_t* p = &picture.bgra[i];
      const unsigned c = p[0], m = p[1], y = p[2], k = p[3];
      // In inverted values 255 means no ink, so each colour is its ink's value scaled by black: c
      // = 200 and k = 128 give a red of 200 * 128 / 255 = 100. All four inputs are read out first
      // because the result overwrites them.
      p[0] = static_cast<std::uint8_t>(y * k / 255);
      p[1] = static_cast<std::uint8_t>(m * k / 255);
      p[2] = static_cast<std::uint8_t>(c * k / 255);
      p[3] = 255;
    }
  }
  jpeg_finish_decompress(&d.info);
  return true;
}

CodecResult DecodeJpeg(std::span<const std::uint8_t> bytes, int max_side, CodecPicture& picture) {
  JpegDecompress d;
  if (!RunJpegDecode(d, bytes, max_side, picture)) {
    return Failure(static_cast<std::uint32_t>(d.error.manager.msg_code), d.error.message);
  }
  return Success();
}

// Kept outside the frame that sets the jump, as JpegDecompress is. jpeg_destroy_compress does not
// release the memory destination's buffer, so that is freed separately.
struct JpegCompress {
  jpeg_compress_struct info{};
  JpegError error;
  bool created = false;
  unsigned char* buffer = nullptr;  // the memory destination's, malloc'ed
  unsigned long size = 0;
  ~JpegCompress() {
    if (created) jpeg_destroy_compress(&info);
    std::free(buffer);
  }
};

bool RunJpegEncode(JpegCompress& c, const CodecPicture& picture) {
  InstallJpegError(c.info, c.error);
  if (setjmp(c.error.jump) != 0) return false;
  jpeg_create_compress(&c.info);
  c.created = true;
  // A null buffer and a size of 0 make libjpeg allocate and grow the memory itself. It keeps the
  // addresses of both fields, so c must stay in place until compression ends.
  jpeg_mem_dest(&c.info, &c.buffer, &c.size);
  c.info.image_width = static_cast<JDIMENSION>(picture.width);
  c.info.image_height = static_cast<JDIMENSION>(picture.height);
  // The input layout must be set before jpeg_set_defaults, which picks the file's colour space
  // from it; the quality comes after, since the defaults would overwrite it. The library skips the
  // alpha byte.
  c.info.input_components = 4;
  c.info.in_color_space = JCS_EXT_BGRA;
  jpeg_set_defaults(&c.info);
  jpeg_set_quality(&c.info, 75, TRUE);
  jpeg_start_compress(&c.info, TRUE);
  const std::size_t stride = std::size_t(picture.width) * 4;
  while (c.info.next_scanline < c.info.image_height) {
    // libjpeg reads the row only; its interface is not const-correct.
    JSAMPROW row = const_cast<std::uint8_t*>(picture.bgra.data()) + stride * c.info.next_scanline;
    jpeg_write_scanlines(&c.info, &row, 1);
  }
  // Flushes the last data and stores the final address and length in c.buffer and c.size, which do
  // not describe the finished file before this call.
  jpeg_finish_compress(&c.info);
  return true;
}

CodecResult EncodeJpeg(const CodecPicture& picture, std::vector<std::uint8_t>& bytes) {
  JpegCompress c;
  if (!RunJpegEncode(c, picture)) {
    return Failure(static_cast<std::uint32_t>(c.error.manager.msg_code), c.error.message);
  }
  bytes.assign(c.buffer, c.buffer + c.size);
  return Success();
}

// ---------------------------------------------------------------- TIFF

// A file in memory for libtiff: read from `data`, or written into `out`.
struct MemoryFile {
  // Borrowed: the caller's bytes when reading, the storage of `out` when writing.
  const std::uint8_t* data = nullptr;
  std::uint64_t size = 0;
  std::uint64_t position = 0;
  std::vector<std::uint8_t>* out = nullptr;
  std::string error;
};

// Gives fewer bytes than asked near the end and 0 at or past it: with size 100 and position 90, a
// request for 16 gives 10. The position is tested first because the subtraction below is unsigned.
tmsize_t TiffRead(thandle_t handle, void* buffer, tmsize_t count) {
  auto* file = static_cast<MemoryFile*>(handle);
  if (count < 0 || file->position >= file->size) return 0;
  const std::uint64_t n =
      std::min<std::uint64_t>(std::uint64_t(count), file->size - file->position);
  std::memcpy(buffer, file->data + file->position, n);
  file->position += n;
  return static_cast<tmsize_t>(n);
}

// Overwrites in place or extends, since libtiff seeks back to fill in offsets. With 8 bytes held,
// a write of 4 at position 6 grows the vector to 10; a gap left by seeking past the end is filled
// with zeros.
tmsize_t TiffWrite(thandle_t handle, void* buffer, tmsize_t count) {
  auto* file = static_cast<MemoryFile*>(handle);
  if (file->out == nullptr || count < 0) return 0;
  const std::uint64_t end = file->position + std::uint64_t(count);
  if (end > file->out->size()) file->out->resize(end);
  std::memcpy(file->out->data() + file->position, buffer, std::size_t(count));
  file->position = end;
  // Growing may move the storage, so size and data are renewed for later reads, seeks and size
  // queries on the same file.
  file->size = file->out->size();
  file->data = file->out->data();
  return count;
}

// The offset is unsigned, so a backward move arrives as a huge number and works by wrapping round:
// position 10 plus the unsigned form of -4 gives 6.
toff_t TiffSeek(thandle_t handle, toff_t offset, int whence) {
  auto* file = static_cast<MemoryFile*>(handle);
  const std::uint64_t base = whence == SEEK_CUR   ? file->position
                             : whence == SEEK_END ? file->size
                                                  : 0;
  file->position = base + offset;
  return file->position;
}

int TiffClose(thandle_t) { return 0; }
toff_t TiffSize(thandle_t handle) { return static_cast<MemoryFile*>(handle)->size; }
// Answering 0 says that mapping is not available, so libtiff reads through TiffRead.
int TiffMap(thandle_t, void**, toff_t*) { return 0; }
void TiffUnmap(thandle_t, void*, toff_t) {}

// Keeps the first message, since later ones tend to follow from it, cut to 511 characters.
// Returning 1 marks the error as handled, so libtiff does not go on to its global handlers.
int TiffError(TIFF*, void* user, const char*, const char* format, va_list args) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  auto* file = static_cast<MemoryFile*>(user);
  if (file->error.empty()) file->error = text;
  return 1;
}

int TiffWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffOptions {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  ~TiffOptions() { TIFFOpenOptionsFree(options); }
  TiffOptions(const TiffOptions&) = delete;
  TiffOptions& operator=(const TiffOptions&) = delete;
  TiffOptions() = default;
};

struct TiffCloser {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// The options may go once the file is open, because libtiff copies the handlers out of them. The
// address of `file` is kept for the callbacks, so it must outlive the handle; callers declare it
// first for that reason. On failure the handle is null and file.error has the reason.
TiffHandle OpenTiff(MemoryFile& file, const char* mode) {
  TiffOptions options;
  TIFFOpenOptionsSetErrorHandlerExtR(options.options, TiffError, &file);
  TIFFOpenOptionsSetWarningHandlerExtR(options.options, TiffWarning, &file);
  return TiffHandle(TIFFClientOpenExt("memory", mode, &file, TiffRead, TiffWrite, TiffSeek,
                                      TiffClose, TiffSize, TiffMap, TiffUnmap, options.options));
}

CodecResult DecodeTiff(std::span<const std::uint8_t> bytes, int max_side, CodecPicture& picture) {
  MemoryFile file;
  file.data = bytes.data();
  file.size = bytes.size();
  TiffHandle tif = OpenTiff(file, "rm");
  if (!tif) return Failure(1, file.error);
  // Both start at 0, so a file that lacks either tag is refused by the size check.
  std::uint32_t width = 0, height = 0;
  TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
  if (!SidesFit(width, height, max_side)) return Failure(1, kTooLarge);
  std::uint16_t bits = 1, samples = 1, extra = 0;
  std::uint16_t* extraTypes = nullptr;
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_EXTRASAMPLES, &extra, &extraTypes);
  // An extra sample counts as alpha. Otherwise three or more samples make 24, and fewer keep their
  // own depth up to 8: 1-bit black and white gives 1, 16-bit grey gives 8.
  picture.bits_per_pixel = extra > 0 ? 32 : samples >= 3 ? 24 : std::min<int>(bits, 8);
  std::vector<std::uint32_t> raster(std::size_t(width) * height);
  // libtiff converts palettes, grey, strips and tiles to 8-bit RGBA itself. The orientation puts
  // the top row first, where the plain call would start at the bottom; the final 0 lets it carry
  // on past damaged data.
  if (TIFFReadRGBAImageOriented(tif.get(), width, height, raster.data(), ORIENTATION_TOPLEFT, 0) ==
      0) {
    return Failure(1, file.error);
  }
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.bgra.resize(raster.size() * 4);
  for (std::size_t i = 0; i < raster.size(); ++i) {
    const std::uint32_t p = raster[i];
    std::uint8_t* out = &picture.bgra[4 * i];
    // Red sits in the lowest byte of each raster value and alpha in the highest: 0xFF0000C8 is an
    // opaque red of 200.
    out[0] = static_cast<std::uint8_t>(TIFFGetB(p));
    out[1] = static_cast<std::uint8_t>(TIFFGetG(p));
    out[2] = static_cast<std::uint8_t>(TIFFGetR(p));
    out[3] = static_cast<std::uint8_t>(TIFFGetA(p));
  }
  return Success();
}

CodecResult EncodeTiff(const CodecPicture& picture, bool with_alpha,
                       std::vector<std::uint8_t>& bytes) {
  // TiffWrite places data by position from 0, so whatever the vector held before must go.
  bytes.clear();
  MemoryFile file;
  file.out = &bytes;
  TiffHandle tif = OpenTiff(file, "w");
  if (!tif) return Failure(1, file.error);
  const std::uint16_t samples = with_alpha ? 4 : 3;
  TIFFSetField(tif.get(), TIFFTAG_IMAGEWIDTH, std::uint32_t(picture.width));
  TIFFSetField(tif.get(), TIFFTAG_IMAGELENGTH, std::uint32_t(picture.height));
  TIFFSetField(tif.get(), TIFFTAG_BITSPERSAMPLE, 8);
  // Set ahead of the extra samples, whose count libtiff checks against it, and of the strip size,
  // which is worked out from the row length.
  TIFFSetField(tif.get(), TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tif.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif.get(), TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  if (with_alpha) {
    const std::uint16_t kind = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tif.get(), TIFFTAG_EXTRASAMPLES, 1, &kind);
  }
  TIFFSetField(tif.get(), TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif.get(), 0));
  std::vector<std::uint8_t> row(std::size_t(picture.width) * samples);
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t* in = picture.bgra.data() + std::size_t(y) * picture.width * 4;
    for (int x = 0; x < picture.width; ++x, in += 4) {
      // The step in the output row is 3 or 4 bytes, while the input moves on by 4. TIFF stores red
      // first, so red and blue change places.
      std::uint8_t* out = &row[std::size_t(x) * samples];
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      if (with_alpha) out[3] = in[3];
    }
    if (TIFFWriteScanline(tif.get(), row.data(), std::uint32_t(y), 0) < 0) {
      return Failure(1, file.error);
    }
  }
  // Closing writes the directory; only then are the bytes complete.
  if (TIFFFlush(tif.get()) == 0) return Failure(1, file.error);
  tif.reset();
  // TIFFClose returns nothing, so an error while closing shows only in file.error; hence the
  // handle is reset before this test.
  return file.error.empty() ? Success() : Failure(1, file.error);
}

// ---------------------------------------------------------------- GIF

int GifRead(GifFileType* gif, GifByteType* buffer, int count) {
  auto* file = static_cast<MemoryFile*>(gif->UserData);
  if (count < 0 || file->position >= file->size) return 0;
  const std::uint64_t n =
      std::min<std::uint64_t>(std::uint64_t(count), file->size - file->position);
  std::memcpy(buffer, file->data + file->position, n);
  file->position += n;
  return static_cast<int>(n);
}

// UserData is the output vector itself here, not a MemoryFile as in GifRead: giflib writes
// straight on and does not seek.
int GifWrite(GifFileType* gif, const GifByteType* buffer, int count) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), buffer, buffer + count);
  return count;
}

struct GifDecoder {
  GifFileType* gif = nullptr;
  ~GifDecoder() {
    int error = 0;
    if (gif != nullptr) DGifCloseFile(gif, &error);
  }
};

struct GifColourMap {
  ColorMapObject* map = nullptr;
  ~GifColourMap() { GifFreeMapObject(map); }
};

CodecResult GifFailure(int error) { return Failure(std::uint32_t(error), GifErrorString(error)); }

// The first frame, placed on the logical screen; what it leaves uncovered
// is transparent.
CodecResult DecodeGif(std::span<const std::uint8_t> bytes, int max_side, CodecPicture& picture) {
  MemoryFile file;
  file.data = bytes.data();
  file.size = bytes.size();
  GifDecoder d;
  int error = 0;
  d.gif = DGifOpen(&file, GifRead, &error);
  if (d.gif == nullptr) return GifFailure(error);
  GifFileType* gif = d.gif;
  if (!SidesFit(gif->SWidth, gif->SHeight, max_side)) return Failure(1, kTooLarge);
  picture.width = gif->SWidth;
  picture.height = gif->SHeight;
  picture.bits_per_pixel = 8;
  picture.bgra.assign(std::size_t(picture.width) * picture.height * 4, 0);
  // No pixel index equals -1, so nothing is transparent until a graphics control block names a
  // colour; the latest one before the image counts.
  int transparent = -1;
  // Walks the records up to the first image and returns there. A file that ends without one fails
  // with giflib's number for a missing image descriptor.
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return GifFailure(gif->Error);
    if (type == TERMINATE_RECORD_TYPE) return Failure(D_GIF_ERR_NO_IMAG_DSCR, "no image");
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* extension = nullptr;
      if (DGifGetExtension(gif, &code, &extension) == GIF_ERROR) return GifFailure(gif->Error);
      // An extension is a chain of sub-blocks, each led by its length. The chain must be read to
      // its null end before the next record can be found.
      while (extension != nullptr) {
        GraphicsControlBlock control;
        if (code == GRAPHICS_EXT_FUNC_CODE && extension[0] >= 4 &&
            DGifExtensionToGCB(extension[0], extension + 1, &control) == GIF_OK) {
          transparent = control.TransparentColor;
        }
        if (DGifGetExtensionNext(gif, &extension) == GIF_ERROR) return GifFailure(gif->Error);
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif) == GIF_ERROR) return GifFailure(gif->Error);
    const GifImageDesc& frame = gif->Image;
    const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
    if (colours == nullptr) return Failure(D_GIF_ERR_NO_COLOR_MAP, "no colour map");
    // A frame may be larger than the screen or lie partly outside it, so its own sides are checked
    // before they size the line buffer.
    if (!SidesFit(frame.Width, frame.Height, max_side)) return Failure(1, kTooLarge);
    std::vector<GifPixelType> line(std::size_t(frame.Width));
    // Interlaced frames store every 8th row, then the 4th, 2nd and 1st between.
    static constexpr int kStart[4] = {0, 4, 2, 1};
    // With kStart, this gives the rows of each pass. A frame 10 rows high arrives as 0 and 8, then
    // 4, then 2 and 6, then 1, 3, 5, 7 and 9.
    static constexpr int kStep[4] = {8, 8, 4, 2};
    const int passes = frame.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
      const int start = frame.Interlace ? kStart[pass] : 0;
      const int step = frame.Interlace ? kStep[pass] : 1;
      for (int y = start; y < frame.Height; y += step) {
        if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) return GifFailure(gif->Error);
        const int row = frame.Top + y;
        // Tested after the line is read: the rows follow each other in one compressed stream, so a
        // row outside the screen must still be taken from it.
        if (row < 0 || row >= picture.height) continue;
        for (int x = 0; x < frame.Width; ++x) {
          const int column = frame.Left + x;
          const int index = line[std::size_t(x)];
          // Skipped pixels keep the zeros assigned above and so stay transparent. An index beyond
          // the colour map is treated the same way.
          if (column < 0 || column >= picture.width || index == transparent ||
              index >= colours->ColorCount) {
            continue;
          }
          const GifColorType& c = colours->Colors[index];
          std::uint8_t* out = &picture.bgra[(std::size_t(row) * picture.width + column) * 4];
          out[0] = c.Blue;
          out[1] = c.Green;
          out[2] = c.Red;
          out[3] = 255;
        }
      }
    }
    // A transparent colour makes the picture one with alpha.
    if (transparent >= 0) picture.bits_per_pixel = 32;
    return Success();
  }
}

struct GifEncoder {
  GifFileType* gif = nullptr;
  ~GifEncoder() {
    int error = 0;
    if (gif != nullptr) EGifCloseFile(gif, &error);
  }
};

// Splits the picture into the separate colour planes that giflib's reduction takes, then writes
// one frame of palette indices. Alpha is not looked at, so a transparent pixel is written with
// whatever colour it holds.
CodecResult EncodeGif(const CodecPicture& picture, std::vector<std::uint8_t>& bytes) {
  const std::size_t count = std::size_t(picture.width) * picture.height;
  std::vector<GifByteType> red(count), green(count), blue(count), indices(count);
  for (std::size_t i = 0; i < count; ++i) {
    blue[i] = picture.bgra[4 * i];
    green[i] = picture.bgra[4 * i + 1];
    red[i] = picture.bgra[4 * i + 2];
  }
  int colourCount = 256;
  GifColorType palette[256] = {};
  if (GifQuantizeBuffer(static_cast<unsigned>(picture.width), static_cast<unsigned>(picture.height),
                        &colourCount, red.data(), green.data(), blue.data(), indices.data(),
                        palette) == GIF_ERROR) {
    return Failure(1, "colour reduction failed");
  }
  GifColourMap map;
  // Uses 256 and not colourCount, which may come back smaller, because giflib makes colour maps
  // only with a power of two entries.
  map.map = GifMakeMapObject(256, palette);
  if (map.map == nullptr) return Failure(E_GIF_ERR_NOT_ENOUGH_MEM, "no memory");
  bytes.clear();
  GifEncoder e;
  int error = 0;
  e.gif = EGifOpen(&bytes, GifWrite, &error);
  if (e.gif == nullptr) return GifFailure(error);
  if (EGifPutScreenDesc(e.gif, picture.width, picture.height, 8, 0, map.map) == GIF_ERROR ||
      EGifPutImageDesc(e.gif, 0, 0, picture.width, picture.height, false, nullptr) == GIF_ERROR) {
    return GifFailure(e.gif->Error);
  }
  for (int y = 0; y < picture.height; ++y) {
    if (EGifPutLine(e.gif, indices.data() + std::size_t(y) * picture.width, picture.width) ==
        GIF_ERROR) {
      return GifFailure(e.gif->Error);
    }
  }
  // Closing writes the trailer and frees the encoder whatever it answers.
  GifFileType* gif = e.gif;
  // Cleared before closing so that the destructor of e does not close the same encoder again.
  e.gif = nullptr;
  if (EGifCloseFile(gif, &error) == GIF_ERROR) return GifFailure(error);
  return Success();
}

}  // namespace

// The length is compared before the bytes, so empty or short input matches no signature and gives
// none.
CodecFormat codec_format_of(std::span<const std::uint8_t> bytes) {
  const auto starts = [&](std::string_view mark) {
    return bytes.size() >= mark.size() && std::memcmp(bytes.data(), mark.data(), mark.size()) == 0;
  };
  if (starts("\x89PNG\r\n\x1A\n")) return CodecFormat::png;
  if (starts("\xFF\xD8\xFF")) return CodecFormat::jpeg;
  // The lengths are given because these marks contain a NUL: built from the bare literal, "MM\0*"
  // would shrink to "MM" and match far more than TIFF.
  if (starts(std::string_view("II*\0", 4)) || starts(std::string_view("MM\0*", 4))) {
    return CodecFormat::tiff;
  }
  if (starts("GIF87a") || starts("GIF89a")) return CodecFormat::gif;
  return CodecFormat::none;
}

// Compares exactly, so "PNG" or ".png" gives none, for which encode_picture answers "no encoder".
CodecFormat codec_format_for_extension(std::wstring_view extension) {
  if (extension == L"png") return CodecFormat::png;
  if (extension == L"jpg" || extension == L"jpeg" || extension == L"jpe" || extension == L"jif" ||
      extension == L"jfif") {
    return CodecFormat::jpeg;
  }
  if (extension == L"tif" || extension == L"tiff") return CodecFormat::tiff;
  if (extension == L"gif") return CodecFormat::gif;
  return CodecFormat::none;
}

CodecResult decode_picture(std::span<const std::uint8_t> bytes, int max_side,
                           CodecPicture& picture) {
  picture = CodecPicture();
  CodecResult result;
  switch (codec_format_of(bytes)) {
    case CodecFormat::png:
      result = DecodePng(bytes, max_side, picture);
      break;
    case CodecFormat::jpeg:
      result = DecodeJpeg(bytes, max_side, picture);
      break;
    case CodecFormat::tiff:
      result = DecodeTiff(bytes, max_side, picture);
      break;
    case CodecFormat::gif:
      result = DecodeGif(bytes, max_side, picture);
      break;
    case CodecFormat::none:
      return Failure(0, "unknown format");
  }
  // A decoder may have set the sides and filled part of the pixels before it failed, so the
  // picture is emptied again and a caller never sees such a remainder.
  if (!result.ok) picture = CodecPicture();
  return result;
}

CodecResult encode_picture(const CodecPicture& picture, CodecFormat format, bool with_alpha,
                           std::vector<std::uint8_t>& bytes) {
  // The encoders index bgra from the sides without further tests, so its size must match exactly:
  // 2 by 3 pixels need 24 bytes.
  if (picture.width < 1 || picture.height < 1 ||
      picture.bgra.size() != std::size_t(picture.width) * picture.height * 4) {
    return Failure(1, "no picture");
  }
  switch (format) {
    case CodecFormat::png:
      return EncodePng(picture, with_alpha, bytes);
    case CodecFormat::jpeg:
      return EncodeJpeg(picture, bytes);
    case CodecFormat::tiff:
      return EncodeTiff(picture, with_alpha, bytes);
    case CodecFormat::gif:
      return EncodeGif(picture, bytes);
    case CodecFormat::none:
      break;
  }
  return Failure(0, "no encoder");
}

}  // namespace platform
