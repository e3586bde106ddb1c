/*
 * Gives the image class metafile support by turning a WMF or EMF into pixels on loading and going
 * back to the file itself when drawing or converting. Load paints the metafile over white into the
 * pixel store and keeps its name in sourceName; Save uses that name to play the metafile again
 * when the target is a bitmap. Draw goes by the current file name instead: a metafile name plays
 * the file, any other draws the pixels. ToEMF stands apart and wraps a single bitmap in an EMF.
 */
#include "draw2d/metafile_image.h"

#include "draw2d/metafile.h"
#include "foundation/cache_file.h"
#include "foundation/file_ops_older.h"
#include "foundation/path.h"
#include "foundation/string_edit.h"
#include "platform/emf_player.h"
#include "platform/emf_recorder.h"
#include "platform/raster_dc.h"
#include "platform/shared_file.h"
#include "platform/wmf_player.h"
#include "settings/profile.h"

#include <algorithm>
#include <optional>
#include <vector>

using platform::Rect;

namespace {

constexpr std::uint64_t kMaxMetafile = std::uint64_t(1) << 31;

bool IsMetaName(const std::wstring& name, bool emf_only) {
  const std::wstring ext = Path_GetExtLow(name);
  return ext == L"emf" || (!emf_only && ext == L"wmf");
}

// A metafile file read once: the size its picture takes (its bounds,
// inclusive, or its placeable box at 96 DPI; nothing when the file tells
// none) and the file checked as the kind its name gives, when it is whole.
struct ReadMetafile {
  std::optional<platform::Size> size;
  std::optional<platform::EmfFile> emf;
  std::optional<platform::WmfFile> wmf;
};

// The contents decide the size, but the file is kept for playing only when its extension agrees. A
// WMF named ".emf" can thus give a size and nothing to play, and Load then makes a plain white
// picture.
ReadMetafile ReadMeta(const std::wstring& file) {
  ReadMetafile read;
  std::optional<std::vector<std::uint8_t>> bytes = platform::ReadWholeFile(file, kMaxMetafile);
  if (!bytes) return read;
  const std::wstring ext = Path_GetExtLow(file);
  if (const auto header = platform::ReadEmfHeader(*bytes)) {
    const platform::Rect& b = header->bounds;
    // Both edges belong to the picture, so bounds from 0 to 99 are 100 pixels. Reversed bounds
    // mark an empty picture and leave the size unset.
    if (b.right >= b.left && b.bottom >= b.top)
      read.size = platform::Size{b.right - b.left + 1, b.bottom - b.top + 1};
    if (ext == L"emf") read.emf = platform::EmfFile::Check(std::move(*bytes));
  } else if (auto wmf = platform::WmfFile::Check(std::move(*bytes))) {
    if (wmf->GetInfo().placeable) read.size = wmf->GetInfo().size;
    if (ext == L"wmf") read.wmf = std::move(wmf);
  }
  return read;
}

// Plays the file into (0, 0, width, height) of dc, as loading does.
void PlayInto(platform::DC& dc, const ReadMetafile& read, int width, int height) {
  // DrawMetafile keeps the aspect and a margin, so the picture doesn't reach the edges: in 100 x
  // 100 the margin is 200 / 100 + 1 = 3 pixels.
  const Rect rect{0, 0, width, height};
  if (read.emf)
    DrawMetafile(dc, rect, *read.emf);
  else if (read.wmf)
    DrawMetafile(dc, rect, *read.wmf);
}

// The debug switch and side of the conversion to bitmaps, read once.
struct PelkanSettings {
  bool limit = false;
  int size = 1000;
};
const PelkanSettings& Pelkan() {
  // The static is filled on the first call, so later changes to the profile have no effect until
  // the program is started again.
  static const PelkanSettings settings = [] {
    Profile profile(L"");
    PelkanSettings s;
    s.limit = profile.GetInt(L"Debug", L"MFPelkan", 0) != 0;
    s.size = int(profile.GetInt(L"Debug", L"MFPelkan_Size", 1000));
    return s;
  }();
  return settings;
}

}  // namespace

// ImageRoot is a virtual base: the most derived class copies it.
ImageDMF::ImageDMF(const ImageDMF& other)
    : ImageRoot(other), Image(other), sourceName(other.sourceName) {}

ImageDMF& ImageDMF::operator=(const ImageDMF& other) {
  if (this != &other) {
    Image::operator=(other);
    sourceName = other.sourceName;
  }
  return *this;
}

ImageDMF::~ImageDMF() { Image::Clear(); }

int ImageDMF::SaveOriginalName() {
  sourceName = GetFileName();
  return 1;
}

// An empty argument means the object's current name. Save passes sourceName here, so an image
// without a recorded source is judged by its current name.
int ImageDMF::FileIsMetaFile(const std::wstring& file) const {
  return IsMetaName(file.empty() ? GetFileName() : file, false) ? 1 : 0;
}

int ImageDMF::FileIsEMetaFile(const std::wstring& file) const {
  return IsMetaName(file.empty() ? GetFileName() : file, true) ? 1 : 0;
}

int ImageDMF::IsSupportExt(const wchar_t* file) {
  if (Image::IsSupportExt(file)) return 1;
  return file != nullptr && IsMetaName(file, false) ? 1 : 0;
}

// The source name goes with the pixels; otherwise a later Save would convert a metafile that the
// image no longer shows.
int ImageDMF::Clear() {
  const int result = Image::Clear();
  sourceName.clear();
  return result;
}

int ImageDMF::Load(const std::wstring& file_) {
  const std::wstring file = file_.empty() ? GetFileName() : file_;
  if (file.empty()) return 0;
  if (IsMetaName(file, false)) {
    // The picture's own size, painted white, with the metafile played on
    // it; a metafile that tells no size is taken by name only.
    const ReadMetafile read = ReadMeta(file);
    if (const std::optional<platform::Size> size = read.size) {
      platform::RasterDC dc(size->cx, size->cy, 0xFFFFFFFF);
      // The rectangle reaches past every edge, so its outline falls outside the bitmap and only
      // the white fill is seen.
      dc.Rectangle(-1, -1, size->cx + 2, size->cy + 2);
      PlayInto(dc, read, size->cx, size->cy);
      // The old pixels are dropped only after the new picture has been played. The size and depth
      // set next have to be in place before SetARGB writes into the store.
      Image::Clear();
      SetWidth(unsigned(size->cx));
      SetHeight(unsigned(size->cy));
      SetBitCount(32);
      SetImageSize();
      const std::span<const std::uint32_t> bits = dc.Bits();
      // The loaded picture is made opaque throughout, whatever alpha playing left behind.
      for (std::size_t i = 0; i < bits.size(); ++i) SetARGB(int(i), bits[i] | 0xFF000000);
    }
  } else if (!Image::Load(file)) {
    return 0;
  }
  // The order matters, since SaveOriginalName copies the name that SetFileName has just set.
  SetFileName(file);
  SaveOriginalName();
  return 1;
}

// Recovers transparency that the loaded pixels have lost by playing the source metafile again. An
// image without pixels is converted at 500 x 500.
Image ImageDMF__MFPelkan(ImageDMF* pthis, const wchar_t* file) {
  int width = 500;
  int height = 500;
  if (pthis->GetCount() != 0) {
    width = int(pthis->GetWidth());
    height = int(pthis->GetHeight());
  }
  if (Pelkan().limit) {
    // Each side is limited by itself: with a size of 1000, 3000 x 400 becomes 1000 x 400, and the
    // picture is fitted into that.
    width = std::min(width, Pelkan().size);
    height = std::min(height, Pelkan().size);
  }
  // The same metafile over white and over black: what it paints is the
  // same on both.
  platform::RasterDC white(width, height, 0xFF000000);
  // Only this bitmap gets the white fill; the other keeps its black start value.
  white.Rectangle(-1, -1, width + 2, height + 2);
  platform::RasterDC black(width, height, 0xFF000000);
  const ReadMetafile read = ReadMeta(pthis->GetOriginalName());
  PlayInto(white, read, width, height);
  PlayInto(black, read, width, height);
  const std::wstring dump = file != nullptr ? file : L"";
  if (Pelkan().limit) {
    DIB_Save(ToPelkan(white.Bits().data(), 32, width, height), (dump + L"1.dib").c_str());
    DIB_Save(ToPelkan(black.Bits().data(), 32, width, height), (dump + L"2.dib").c_str());
  }
  // The copy carries over the image's other attributes; its size is then changed and each pixel is
  // written anew below.
  Image result(*pthis);
  result.SetWidth(unsigned(width));
  result.SetHeight(unsigned(height));
  result.SetImageSize();
  const std::span<const std::uint32_t> a = white.Bits();
  const std::span<const std::uint32_t> b = black.Bits();
  // A red pixel painted over both grounds is equal and becomes opaque red. An untouched one is
  // white in one and black in the other and becomes 0. A pixel only partly covered also differs,
  // so it turns fully transparent.
  for (std::size_t i = 0; i < a.size(); ++i)
    result.SetARGB(int(i), a[i] == b[i] ? (a[i] | 0xFF000000) : 0);
  if (Pelkan().limit) result.Save(dump + L"i.bmp");
  return result;
}

int ImageDMF::Save(const std::wstring& file_) {
  const std::wstring file = file_.empty() ? GetFileName() : file_;
  if (file.empty()) return 0;
  const bool to_metafile = IsMetaName(file, false);
  // The conversion plays the source again instead of using the loaded pixels, which have the white
  // ground painted in.
  if (FileIsMetaFile(sourceName) && !to_metafile) {
    Image converted = ImageDMF__MFPelkan(this, file.c_str());
    return converted.Save(file);
  }
  if (!to_metafile) return Image::Save(file);
  MetaFile mf(0);
  mf.SetFileName(file.c_str());
  const Rect box{0, 0, int(GetWidth()), int(GetHeight())};
  if (!mf.Create(nullptr, box, nullptr)) return 0;
  // Create leaves an existing file alone and Close replaces it, so an image saved under its own
  // metafile name can still be played from the old file here.
  Draw(mf.GetMetaDC(), box);
  return mf.Close();
}

int ImageDMF::Draw(platform::DC* pDC, const Rect& rect) {
  if (pDC == nullptr) return 0;
  if (FileIsMetaFile(L"")) {
    // Saving the context confines the clip to this picture; without the restore the caller's later
    // drawing would be clipped as well.
    const int saved = pDC->SaveDC();
    pDC->IntersectClipRect(rect);
    MetaFile mf(0);
    mf.SetFileName(GetFileName().c_str());
    mf.Draw(pDC, rect);
    pDC->RestoreDC(saved);
    return 1;
  }
  if (!IsSupport(L"")) return 0;
  // When the first try fails, ReadWrite is called and the drawing is tried once more; the second
  // result is not reported.
  if (!ImageRoot::Draw(pDC, rect)) {
    ReadWrite(0, L"");
    ImageRoot::Draw(pDC, rect);
  }
  return 1;
}

// A metafile ignores both flags, and useMF counts only when useAB is set.
int ImageDMF::Draw(platform::DC* pDC, const Rect& rect, int useAB, int useMF) {
  if (FileIsMetaFile(L"")) return Draw(pDC, rect);
  if (useAB == 0) return DrawByMem(pDC, rect);
  if (useMF == 0) return DrawAB(pDC, rect);
  return DrawByMF(pDC, rect);
}

// The image is put together over white in memory and copied in one step with its raster operation,
// so transparent parts arrive white. An empty rectangle is treated as one pixel, as the bitmap
// needs a size.
int ImageDMF::DrawByMem(platform::DC* pDC, const Rect& rect) {
  if (pDC == nullptr || GetImageSize() == 0 || !UpdateBMI() || GetCount() == 0) return 0;
  const int w = std::max(1, rect.width());
  const int h = std::max(1, rect.height());
  platform::RasterDC memory(w, h, 0xFFFFFFFF);
  ImageRoot::Draw(&memory, Rect{0, 0, w, h});
  pDC->BitBlt(rect.left, rect.top, w, h, &memory, 0, 0, GetRasterOp());
  return 1;
}

// Records the image at its own size into a temporary EMF and plays that, leaving the scaling to
// the player.
int ImageDMF::DrawByMF(platform::DC* pDC, const Rect& rect) {
  if (pDC == nullptr || GetImageSize() == 0 || !UpdateBMI() || GetCount() == 0) return 0;
  const std::wstring stored = GetFileName().empty() ? L"./PrintTmp.dib" : GetFileName();
  const std::wstring name = CacheFile::GetCF_Name((stored + L".tmp").c_str(), 0);
  MetaFileSE mf;
  mf.SetFileName(name.c_str());
  const Rect box{0, 0, int(GetWidth()), int(GetHeight())};
  // The 0 keeps the file off the list of files deleted at the program's end, since tempFiles takes
  // its name below.
  if (platform::DC* dc = mf.CreateGetMetaDC(nullptr, box, 0)) {
    DrawAB(dc, box);
    // The file is written only here, so the recording has to be closed before the player reads it.
    mf.Close();
  }
  MetaFile player(0);
  player.SetFileName(mf.GetFileName().c_str());
  player.Draw(pDC, rect);
  tempFiles.Add(mf.GetFileName().c_str());
  return 1;
}

// An empty bitmap still produces a file, with nothing drawn in it. The pixels are viewed as 32
// bits each, so the bitmap must be of that depth.
bool ToEMF(const q_DIB& dib, const wchar_t* outName, platform::Durability durability) {
  if (outName == nullptr) return false;
  const std::wstring name = outName;
  if (!CreateFolder(GetFileDir(name))) return false;
  platform::EmfRecordingDC dc;
  if (!dib.IsEmpty() && dib.GetP_Bits() != nullptr) {
    const int w = dib.GetWidth();
    const int h = dib.GetHeight();
    const platform::DibView view{dib.GetP_Bits(), w, h, 32};
    // With alpha the bitmap is blended, the constant 255 leaving the pixels' own alpha unchanged;
    // without it a plain copy is recorded.
    if (dib.CheckAlpha()) {
      dc.AlphaBlend(0, 0, w, h, view, 0, 0, w, h,
                    platform::BLENDFUNCTION{platform::AC_SRC_OVER, 0, 255, platform::AC_SRC_ALPHA});
    } else {
      dc.StretchDIBits(0, 0, w, h, 0, 0, w, h, view, platform::SRCCOPY);
    }
  }
  return dc.Save(name, durability);
}
