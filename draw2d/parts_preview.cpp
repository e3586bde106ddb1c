/*
 * Turns a drawing model into a metafile picture and stores it for one file or several. The view
 * comes from the file name and the model's shape, a background may go in behind the model, and the
 * result is recorded to bytes in memory. Only then are the bytes written and given the source
 * file's modification time. Because recording and writing are separate steps, a batch can write
 * one recording under several names. The count of recordings is the only state kept between calls.
 */
#include "draw2d/parts_preview.h"

#include <atomic>

#include "draw2d/parts_render.h"
#include "foundation/cache_file.h"
#include "foundation/file_ops_older.h"
#include "foundation/file_status.h"
#include "foundation/path.h"
#include "model/parts_ops.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>

namespace {

// The null pen draws no lines.
constexpr int kNullPen = 5;

// A part of faces only, filled unshaded in `brush`, around the box.
Parts1 BackgroundBox(const P3& low, const P3& high, std::uint32_t pen, std::uint32_t brush) {
  Parts1 part;
  part.SetPColor(pen);
  part.SetBColor(brush);
  part.SetBStyle(0);
  part.SetBoxFace(low, high);
  return part;
}

// The background is added first, so it stands before the model's parts in the list; pa itself is
// left alone.
PartsA Behind(Parts1&& background, const PartsA& pa) {
  PartsA picture;
  picture.Add(std::move(background));
  picture += pa;
  return picture;
}

}  // namespace

bool PartsA_IsLightColored(const PartsA& pa) {
  for (const Parts1& part : pa.PartList()) {
    if (part.GetPositionCount() == 0 || part.GetPStyle() == kNullPen) continue;
    const std::uint32_t color = part.GetPColor();
    // Tested before the channels: a value with anything in its top byte makes the whole model
    // count as not light.
    if (color > 0xFFFFFF) return false;
    // The limit is inclusive: 0xBEBEBE (190 in each channel) passes, 0xFFFFBD fails on its low
    // byte of 189.
    if ((color & 0xFF) < 190 || ((color >> 8) & 0xFF) < 190 || ((color >> 16) & 0xFF) < 190) {
      return false;
    }
  }
  return true;
}

PartsA PartsA_PreviewModel(const PartsA& pa) {
  const E6 extent = PartsA_PictureExtent(pa);
  // Flatness is asked first, so a flat model gets its white rectangle without its colours being
  // looked at.
  if (PartsA_Is2D(pa) != 0) {
    return Behind(BackgroundBox(extent.min, extent.max, 0xFFFFFF, 0xFFFFFF), pa);
  }
  if (!PartsA_IsLightColored(pa)) return pa;
  // 2.5 % of the size on each side: a model 200 wide gets a box 210 wide.
  const P3 margin = (extent.max - extent.min) * 0.025;
  Parts1 box = BackgroundBox(extent.min - margin, extent.max + margin, 0x000000, 0x200000);
  box.SetDrawLine(0);
  box.SetDrawFace(1);
  box.SetCalcFace(0);
  return Behind(std::move(box), pa);
}

EyeKind PartsA_PreviewEye(const wchar_t* fileName, const PartsA& pa) {
  if (fileName != nullptr && GetFileExtLow(fileName) == L"mhd") return 'f';
  // This is the model's own extent, without the boxes of circles and texts. The tests run in
  // order, so a model with neither width nor depth is seen from the right.
  const E6 extent = pa.GetExtent();
  if (extent.W() == 0) return 'r';
  if (extent.D() == 0) return 'f';
  if (extent.H() == 0) return 'n';
  return 'R';
}

namespace {

// The preview of fileName from a recording already made.
int WritePreview(const wchar_t* fileName, const wchar_t* emfName, std::span<const std::uint8_t> emf,
                 platform::Durability durability = platform::Durability::synced) {
  // The time is copied only after a successful save, so a failed write does not touch an older
  // preview's time.
  if (PartsA_SaveEMF(emf, emfName, durability) == 0) return 0;
  FileSetSameMTime(emfName, fileName);
  return 1;
}

std::atomic<std::uint64_t> recordings{0};

std::vector<std::uint8_t> PreviewBytes(const PartsA& pa, EyeKind eye) {
  ++recordings;
  return PartsA_EMFBytes(PartsA_PreviewModel(pa), Eye(eye), {1000, 1000});
}

}  // namespace

int PartsA_WriteThumbnail(const wchar_t* fileName, const wchar_t* emfName, const PartsA& pa) {
  if (fileName == nullptr || emfName == nullptr || *emfName == 0) return 0;
  return WritePreview(fileName, emfName, PreviewBytes(pa, PartsA_PreviewEye(fileName, pa)));
}

std::wstring PartsA_MakeThumbnail(const wchar_t* fileName, const wchar_t* emfName,
                                  const PartsA& pa) {
  PartsA_WriteThumbnail(fileName, emfName, pa);
  return emfName != nullptr ? emfName : L"";
}

std::vector<std::wstring> PartsA_MakeThumbnails(const std::vector<std::wstring>& fileNames,
                                                const PartsA& pa) {
  std::vector<std::wstring> written(fileNames.size());
  // One recording per view: the files seen alike share it.
  std::vector<std::pair<EyeKind, std::vector<std::uint8_t>>> drawn;
  for (std::size_t i = 0; i < fileNames.size(); ++i) {
    const wchar_t* fileName = fileNames[i].c_str();
    const std::wstring emfName = CacheFile::GetCF_Name(fileName, 0);
    if (emfName.empty()) continue;
    const EyeKind eye = PartsA_PreviewEye(fileName, pa);
    auto same =
        std::find_if(drawn.begin(), drawn.end(), [eye](const auto& d) { return d.first == eye; });
    // insert may move the vector's elements, so the iterator it returns replaces the old one.
    if (same == drawn.end()) same = drawn.insert(drawn.end(), {eye, PreviewBytes(pa, eye)});
    // The preview cache is made again when lost: nothing waits for the disk.
    if (WritePreview(fileName, emfName.c_str(), same->second, platform::Durability::cache) != 0)
      written[i] = emfName;
  }
  return written;
}

std::uint64_t PartsA_PreviewRecordings() { return recordings.load(); }

std::wstring PartsA_MakeThumbnail(const wchar_t* fileName, const PartsA& pa) {
  // Checked here because building a wstring from a null pointer is undefined. front() below is
  // valid, as the result has one entry per name given.
  if (fileName == nullptr) return {};
  return PartsA_MakeThumbnails({fileName}, pa).front();
}
