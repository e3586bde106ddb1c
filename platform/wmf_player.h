// The Windows metafile (WMF) player: draws the records of a WMF, ours or
// another program's, through a drawing context, the picture fitted into a
// rectangle. Before anything is drawn the whole file is checked: a file
// shorter than its headers, or whose records run past its end, draws
// nothing and is refused.
#pragma once

#include "platform/dc.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct WmfInfo {
  bool placeable = false;
  // The placeable header's box, in the file's logical units.
  Rect box;
  int units_per_inch = 0;
  // The picture's size in pixels: the placeable box at 96 DPI; zero for a
  // file without that header, which does not tell its size.
  Size size;
  // The object table's size as the header gives it.
  int objects = 0;
  // Records before the end record.
  std::uint32_t records = 0;
};

// The headers of a whole, well-formed WMF; nothing for anything else.
std::optional<WmfInfo> ReadWmfInfo(std::span<const std::uint8_t> bytes);

// Plays `bytes` onto `dc`: the picture's frame (the placeable box, else the
// window the file sets, else one logical unit to a pixel from the corner)
// is mapped onto `target`, given in `dc`'s logical units. The file starts
// from the context's default objects and modes, and whatever it changes is
// undone at the end; it draws inside the context's clipping. Records that
// are malformed are skipped; palettes, regions and pattern brushes only take
// their place in the object table. False, with nothing drawn, when the file
// is not a whole WMF.
bool PlayMetaFile(DC& dc, std::span<const std::uint8_t> bytes, const Rect& target);

// The bytes of a WMF file; nothing when it cannot be read or is not a whole
// WMF. To play a file, WmfFile::Load reads and checks it once.
std::optional<std::vector<std::uint8_t>> LoadMetaFile(const std::wstring& path);

// A WMF checked whole once, with its headers: playing it checks nothing
// again.
class WmfFile {
 public:
  // Nothing when the bytes are not a whole, well-formed WMF.
  static std::optional<WmfFile> Check(std::vector<std::uint8_t> bytes);
  // Nothing when the file cannot be read or is not a whole WMF.
  static std::optional<WmfFile> Load(const std::wstring& path);

  std::span<const std::uint8_t> Bytes() const { return bytes_; }
  const WmfInfo& GetInfo() const { return info_; }

 private:
  friend void PlayMetaFile(DC& dc, const WmfFile& file, const Rect& target);
  WmfFile(std::vector<std::uint8_t> bytes, const WmfInfo& info, std::size_t first)
      : bytes_(std::move(bytes)), info_(info), first_record_(first) {}

  std::vector<std::uint8_t> bytes_;
  WmfInfo info_;
  std::size_t first_record_ = 0;
};

// Plays a checked WMF as PlayMetaFile plays its bytes.
void PlayMetaFile(DC& dc, const WmfFile& file, const Rect& target);

}  // namespace platform
