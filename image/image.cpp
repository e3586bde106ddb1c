/*
 * Loads, saves and inspects picture files by choosing between the platform's codecs and the
 * program's own. Loading asks the platform first, by the file's contents, and otherwise goes on to
 * ReadArchive; saving likewise tries PlatformEncode before the own writers. Serialize picks the
 * own codec by extension and, when loading, falls back to trying readers in turn. The pixel store
 * keeps its rows bottom-up while a CodecPicture runs top-down, so both conversions flip them.
 * Load, LoadPicture, ReadInfo, Save and Encode turn running out of memory into a failed or empty
 * result.
 */
#include "image/image.h"

#include "foundation/file_status.h"
#include "foundation/number_text.h"
#include "foundation/path.h"
#include "image/image_archive.h"
#include "platform/host.h"
#include "platform/image_codec.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <new>
#include <optional>
#include <string_view>

namespace {

// An own codec: its header reader and its serializer.
struct OwnCodec {
  // Non-zero when the header is accepted. It moves the archive's position, so whoever calls it
  // before reading must seek back.
  int (*info)(Image&, ImageArchive&);
  void (*serialize)(Image&, ImageArchive&);
};

// Lambdas without captures convert to plain function pointers, which keeps these entries
// compile-time constants.
constexpr OwnCodec kBmp{[](Image& i, ImageArchive& a) { return i.ReadInfoBmp(a); },
                        [](Image& i, ImageArchive& a) { i.SerializeBmp(a); }};
constexpr OwnCodec kTga{[](Image& i, ImageArchive& a) { return i.ReadInfoTga(a); },
                        [](Image& i, ImageArchive& a) { i.SerializeTga(a); }};
constexpr OwnCodec kPrw{[](Image& i, ImageArchive& a) { return i.ReadInfoPrw(a); },
                        [](Image& i, ImageArchive& a) { i.SerializePrw(a); }};
constexpr OwnCodec kJpg{[](Image& i, ImageArchive& a) { return i.ReadInfoJpg(a); },
                        [](Image& i, ImageArchive& a) { i.SerializeJpg(a); }};
constexpr OwnCodec kPcx{[](Image& i, ImageArchive& a) { return i.ReadInfoPcx(a); },
                        [](Image& i, ImageArchive& a) { i.SerializePcx(a); }};
constexpr OwnCodec kPnm{[](Image& i, ImageArchive& a) { return i.ReadInfoPnm(a); },
                        [](Image& i, ImageArchive& a) { i.SerializePnm(a); }};
constexpr OwnCodec kTif{[](Image& i, ImageArchive& a) { return i.ReadInfoTif(a); },
                        [](Image& i, ImageArchive& a) { i.SerializeTif(a); }};

// The codec an extension (lower case) names; null for none.
const OwnCodec* CodecOf(std::wstring_view ext) {
  // The comparison is exact, so callers lower the extension first. Extensions such as png and gif
  // have no own codec and give null.
  if (ext == L"bmp") return &kBmp;
  if (ext == L"tga") return &kTga;
  if (ext == L"prw") return &kPrw;
  if (ext == L"jpg" || ext == L"jpe" || ext == L"jpeg" || ext == L"jif" || ext == L"jfi" ||
      ext == L"jfif") {
    return &kJpg;
  }
  if (ext == L"pcx") return &kPcx;
  if (ext == L"ppm" || ext == L"pgm" || ext == L"pbm") return &kPnm;
  if (ext == L"tif" || ext == L"tiff") return &kTif;
  return nullptr;
}

// The readers tried on a file whose extension names none, in this order.
constexpr std::array<const OwnCodec*, 6> kSniffOrder = {&kBmp, &kTga, &kTif, &kJpg, &kPcx, &kPnm};

bool HasExtension(const wchar_t* file, std::initializer_list<std::wstring_view> extensions) {
  if (file == nullptr) return false;
  const std::wstring ext = Path_GetExtLow(file);
  return std::find(extensions.begin(), extensions.end(), ext) != extensions.end();
}

// Whether bytes can be a text dump: text with a UTF-16 mark, or bytes with
// no control character but tab, line feed and carriage return. Anything
// else is a file of a kind no codec reads.
bool LooksLikeText(std::span<const std::uint8_t> bytes) {
  // The mark is tested first because UTF-16 text is full of zero bytes, which the test below would
  // reject. Empty input counts as text, and so do bytes from 0x80 up, as in multi-byte text.
  if (bytes.size() >= 2 &&
      ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
    return true;
  }
  return std::none_of(bytes.begin(), bytes.end(), [](std::uint8_t b) {
    return (b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F;
  });
}

// The platform's complaint, shown only with a main window and never for
// the extensions the platform is not expected to serve.
void PlatformNotice(const wchar_t* what, const platform::CodecResult& result,
                    const std::wstring& file) {
  const std::wstring ext = Path_GetExtLow(file);
  if (!platform::host().has_main_window() || ext == L"tga" || ext == L"epx") return;
  wchar_t code[16];
  std::swprintf(code, 16, L"%x", static_cast<unsigned>(result.code));
  ErrorMessage(std::wstring(what) + code + L" - " + result.text, 500);
}

}  // namespace

Image& Image::operator=(const Image& other) {
  // Only the ImageRoot part is copied; anything a codec class kept for itself would not be carried
  // over.
  if (this != &other) ImageRoot::operator=(other);
  return *this;
}

int Image::Clear() { return ImageRoot::Clear(); }

int Image::IsSupportExt(const wchar_t* file) {
  return HasExtension(file, {L"bmp", L"tga", L"prw", L"jpg", L"jpe", L"jpeg", L"jif", L"jfi",
                             L"jfif", L"pcx", L"ppm", L"pgm", L"pbm", L"epx", L"tif", L"tiff",
                             L"png", L"gif", L"ajp"})
             ? 1
             : 0;
}

// Judges the name alone and is narrower than IsSupportExt: jpeg, pcx and ppm, for example, give 1
// there and 0 here.
int Image::IsSupportSave(const wchar_t* file) {
  return HasExtension(file, {L"tga", L"bmp", L"jpg", L"jif", L"tif", L"png", L"gif"}) ? 1 : 0;
}

int Image::ReadInfo(const std::wstring& file) {
  // Reset first, so that every early return leaves a picture of size 0.
  SetWidth(0);
  SetHeight(0);
  SetBitCount(0);
  // An empty name means the stored one; the call repeats at most once, since the stored name is
  // then not empty.
  if (file.empty()) return GetFileName().empty() ? 0 : ReadInfo(GetFileName());
  const F_Stat status(file);
  if (FileIsNothing(file) || status.GetSize() == 0 || status.IsDirectory()) return 0;
  try {
    auto archive = ImageArchive::Load(file);
    if (!archive) return 0;
    // The extension alone decides here; the contents are not tried against other readers as in
    // Serialize.
    if (const OwnCodec* codec = CodecOf(Path_GetExtLow(file))) {
      SetSupported(codec->info(*this, *archive));
    } else {
      SetInfo(L"このファイルはサポートしていません");
      SetSupported(0);
    }
  } catch (const std::bad_alloc&) {
    ImageRoot::Clear();
    return 0;
  }
  // The name is stored even when the reader refused the header.
  SetFileName(file);
  return IsSupported();
}

void Image::Serialize(ImageArchive& ar) {
  // A known extension is final: if its codec fails on the contents, no other reader is tried.
  if (const OwnCodec* codec = CodecOf(Path_GetExtLow(ar.GetFilePath()))) {
    codec->serialize(*this, ar);
    return;
  }
  if (ar.IsStoring()) {
    SerializeTxt(ar);
    return;
  }
  const std::uint64_t position = ar.GetPosition();
  // PRW is not among these, as its header check accepts nearly anything and would claim files of
  // other kinds. Such a file is read by its extension only.
  for (const OwnCodec* codec : kSniffOrder) {
    const int accepted = codec->info(*this, ar);
    // Every reader, and then the serializer, must start from the same place.
    ar.Seek(position);
    if (accepted != 0) {
      codec->serialize(*this, ar);
      return;
    }
  }
  // Drops the sizes that refused header checks may have left behind. Contents that are not text
  // leave the picture empty.
  ImageRoot::Clear();
  if (LooksLikeText(ar.Rest())) SerializeTxt(ar);
}

int Image::Load(const platform::CodecPicture& imgBuf) {
  const auto width = static_cast<unsigned>(imgBuf.width);
  const auto height = static_cast<unsigned>(imgBuf.height);
  const int bits = imgBuf.bits_per_pixel;
  ImageRoot::Clear();
  SetBitCount(static_cast<unsigned>(bits));
  SetImageSize(width, height);
  // The bitmap a decoder hands over runs bottom-up in memory, as a DIB
  // section does; its pitch is negative.
  const long long pitch = -static_cast<long long>((std::uint64_t{width} * bits + 31) / 32 * 4);
  // The pitch is a row rounded up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 +
  // 31) / 32 = 4 units, shown as -16.
  SetInfo(L"　　" + ToString(width) + L" Ｘ " + ToString(height) + L"　　" + ToString(bits) +
          L"　　Pitch　" + i64tot(pitch, 10) + L" Bytes" + L"　　DIB Section　Yes" +
          L"　　Indexed　" + (bits <= 8 ? L"Yes" : L"No"));
  // Only a picture with alpha keeps it; the others are opaque.
  const std::uint32_t opaque = bits == 32 ? 0 : 0xFF000000u;
  auto& pixels = Pixels();
  ReadProgress bar(L"データ読み込み中．．．", height);
  for (unsigned y = 0; y < height; ++y) {
    // The input has four bytes per pixel whatever the stated depth, so bgra must hold width *
    // height * 4 bytes.
    const std::uint8_t* in = imgBuf.bgra.data() + std::size_t{y} * width * 4;
    std::uint32_t* out = pixels.data() + std::size_t{height - 1 - y} * width;
    for (unsigned x = 0; x < width; ++x, in += 4) {
      // The bytes come as blue, green, red, alpha: 10 20 30 00 (hex) in a 24-bit picture becomes
      // 0xFF302010.
      out[x] = (std::uint32_t{in[3]} << 24 | std::uint32_t{in[2]} << 16 |
                std::uint32_t{in[1]} << 8 | in[0]) |
               opaque;
    }
    bar.SetBarInc();
  }
  SetSupported(1);
  return 1;
}

int Image::Load(const std::wstring& file) {
  if (file.empty()) return GetFileName().empty() ? 0 : Load(GetFileName());
  try {
    return LoadFile(file);
  } catch (const std::bad_alloc&) {
    // A half-loaded picture is not kept.
    ImageRoot::Clear();
    return 0;
  }
}

int Image::LoadFile(const std::wstring& file) {
  const F_Stat status(file);
  if (status.GetSize() == 0 || status.IsDirectory()) return 0;
  auto archive = ImageArchive::Load(file);
  return archive ? LoadArchive(*archive) : 0;
}

int Image::LoadPicture(const std::wstring& file) {
  try {
    auto archive = ImageArchive::Load(file);
    // Stricter than Load: text is turned away before any reader could take it as a dump, and the
    // result must have a size. An empty name is not replaced by the stored one.
    if (!archive || archive->GetLength() == 0 || LooksLikeText(archive->GetBytes())) return 0;
    return LoadArchive(*archive) != 0 && GetWidth() != 0 && GetHeight() != 0 ? 1 : 0;
  } catch (const std::bad_alloc&) {
    ImageRoot::Clear();
    return 0;
  }
}

int Image::LoadArchive(ImageArchive& archive) {
  const std::wstring& file = archive.GetFilePath();
  // Looks at the bytes, so a file with a wrong extension still reaches the platform decoder.
  if (platform::codec_format_of(archive.GetBytes()) != platform::CodecFormat::none) {
    platform::CodecPicture picture;
    const platform::CodecResult result =
        platform::decode_picture(archive.GetBytes(), static_cast<int>(kMaxImageSide), picture);
    if (result.ok) {
      Load(picture);
      SetFileName(file);
      return 1;
    }
    PlatformNotice(L"GDI+ Load image failed : ", result, file);
  }
  // Reached for formats the platform does not know and also after it failed to decode one, so a
  // notice may be followed by success.
  return ReadArchive(archive);
}

int Image::Save(platform::CodecPicture& imgBuf) {
  const unsigned width = GetWidth();
  const unsigned height = GetHeight();
  imgBuf.width = static_cast<int>(width);
  imgBuf.height = static_cast<int>(height);
  // Shallower pictures are handed over as 24 bits, since the store holds full colours anyway.
  imgBuf.bits_per_pixel = static_cast<int>(std::max(GetBitCount(), 24u));
  imgBuf.bgra.assign(std::size_t{width} * height * 4, 0);
  const auto& pixels = Pixels();
  Message bar(L"データ書き込み中．．．");
  bar.SetBarMax(height);
  for (unsigned i = 0; i < height; ++i) {
    // The bottom row of the store is the last row of the bitmap.
    std::uint8_t* out = imgBuf.bgra.data() + std::size_t{height - 1 - i} * width * 4;
    for (unsigned x = 0; x < width; ++x, out += 4) {
      const std::size_t at = std::size_t{i} * width + x;
      // Pixels beyond the end of the store are written as 0.
      const std::uint32_t v = at < pixels.size() ? pixels[at] : 0;
      out[0] = static_cast<std::uint8_t>(v);
      out[1] = static_cast<std::uint8_t>(v >> 8);
      out[2] = static_cast<std::uint8_t>(v >> 16);
      out[3] = static_cast<std::uint8_t>(v >> 24);
    }
    bar.SetBarInc();
  }
  return 1;
}

int Image::Save(const std::wstring& file) {
  if (file.empty()) return GetFileName().empty() ? 0 : Save(GetFileName());
  try {
    return SaveFile(file);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

std::vector<std::uint8_t> Image::Encode(const std::wstring& file) {
  try {
    // The name only selects the format. Without Commit the archive serves as a memory buffer, and
    // its bytes are copied out because the span ends with it.
    if (std::optional<std::vector<std::uint8_t>> bytes = PlatformEncode(file)) return *bytes;
    ImageArchive archive(file);
    Serialize(archive);
    const std::span<const std::uint8_t> written = archive.GetBytes();
    return {written.begin(), written.end()};
  } catch (const std::bad_alloc&) {
    return {};
  }
}

std::optional<std::vector<std::uint8_t>> Image::PlatformEncode(const std::wstring& file) {
  const platform::CodecFormat format = platform::codec_format_for_extension(Path_GetExtLow(file));
  // The platform encoders take pictures of 24 or 32 bits; deeper ones and the
  // extensions they do not serve go to the own writers.
  const unsigned depth = std::max(GetBitCount(), 24u);
  // An empty result means that the own writers should take over, not that saving failed. Depth 8
  // counts as 24 and passes; 48 does not.
  if (format == platform::CodecFormat::none || (depth != 24 && depth != 32)) return std::nullopt;
  platform::CodecPicture picture;
  Save(picture);
  std::vector<std::uint8_t> bytes;
  const platform::CodecResult result =
      platform::encode_picture(picture, format, depth == 32, bytes);
  if (result.ok) return bytes;
  PlatformNotice(L"GDI+ Save image failed : ", result, file);
  return std::nullopt;
}

int Image::SaveFile(const std::wstring& file) {
  if (const std::optional<std::vector<std::uint8_t>> bytes = PlatformEncode(file)) {
    ImageArchive archive(file);
    archive.Write(*bytes);
    // Nothing counts as saved until Commit succeeds; if it fails, the own route below gets a try
    // as well.
    if (archive.Commit()) return 1;
    PlatformNotice(L"GDI+ Save image failed : ", {false, 0, L"write failed"}, file);
  }
  return ReadWrite(1, file);
}

bool Image_IsPictureFile(const std::wstring& file) {
  // Decodes the whole picture into a temporary, so the answer costs as much as loading the file.
  Image image;
  return image.LoadPicture(file) != 0;
}
