// The Windows metafile (WMF) recording context: a drawing context that keeps
// what is drawn on it as WMF records, for captions, titles and `.wmf` saves.
// Objects selected become records of the metafile's object table (each in
// the lowest free slot, deleted once nothing selects it any more), modes and
// shapes their 16-bit records, texts EXTTEXTOUT in the code page of the
// font's character set, bitmaps STRETCHDIB and DIBSTRETCHBLT with the
// pixels. It answers as a metafile device does: its technology is
// DT_METAFILE and it takes no paths. What the format cannot hold (alpha
// blending, smooth fills, clip paths and regions) is not recorded.
#pragma once

#include "platform/dc.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

class WmfRecordingDC : public DC {
 public:
  // With a non-empty `frame` (device pixels), the file gets a placeable
  // header with that box at 96 units per inch; without, it is a plain WMF
  // as the classic recorder writes it.
  explicit WmfRecordingDC(const Rect& frame = {});

  // The whole file as recorded so far: headers, records and the end record.
  std::vector<std::uint8_t> Bytes() const;
  // Writes Bytes() to a temporary file beside `path` and renames it over
  // `path`; false, leaving an old file as it was, when any step fails.
  bool Save(const std::wstring& path) const;
  // The number of records so far, the end record not counted.
  std::uint32_t RecordCount() const { return records_; }

 protected:
  void Note(const DcCall& call) override;
  bool NotesTextBoxLines() const override { return true; }
  void DeviceFill(const std::vector<std::vector<Point>>&, int, const Brush&) override {}
  void DeviceStroke(const std::vector<Point>& points, bool closed, const Pen& pen) override;
  void DeviceText(const TextRun&) override {}
  void DeviceSetPixel(int, int, COLORREF) override {}
  COLORREF DeviceGetPixel(int, int) const override { return CLR_INVALID; }
  bool DeviceBlt(const Rect&, const PixelGrid*, const Rect&, std::uint32_t) override {
    return true;
  }
  bool DeviceBlend(const Rect&, const PixelGrid&, const Rect&, BLENDFUNCTION) override {
    return true;
  }
  void DeviceFillSmooth(const std::vector<std::vector<PointF>>&, const LinearGradient&) override {}

 private:
  enum Kind { kPen, kBrush, kFont, kKinds };
  // The objects the metafile has selected, by kind: their slots (-1 for
  // none yet) and values.
  struct Selection {
    std::array<int, kKinds> slot{-1, -1, -1};
    Pen pen;
    Brush brush;
    Font font;
  };

  std::size_t Begin(std::uint16_t function);
  void End(std::size_t start);
  void Record(std::uint16_t function, std::initializer_list<int> params);
  void RecordColor(std::uint16_t function, COLORREF color);

  void SelectPen(const Pen& pen);
  void SelectBrush(const Brush& brush);
  void SelectFont(const Font& font);
  // The lowest free slot of the table, which the next creation record
  // fills.
  int NewSlot();
  // Selects the object just created in `slot` in place of the kind's old
  // one, which is deleted when nothing else holds it.
  void Selected(Kind kind, int slot);
  void Release(int slot);
  void SaveState();
  void RestoreState(int saved);

  void Points(std::uint16_t function, const std::vector<Point>& points);
  void Polylines(const std::vector<Point>& points);
  void PolyPolygon(const DcCall& call);
  void PatBlt(int x, int y, int width, int height, std::uint32_t rop);
  void FillRect(const DcCall& call);
  // EXTTEXTOUT; `dx` holds the characters' advances, or nothing.
  void Text(int x, int y, std::wstring_view text, std::uint32_t options, const Rect* rect,
            std::span<const int> dx);
  void ExtTextOut(const DcCall& call);
  void Blit(const DcCall& call, bool stretch);
  void StretchDib(const DcCall& call);

  Rect frame_;
  std::vector<std::uint8_t> body_;
  std::uint32_t records_ = 0;
  std::uint32_t max_record_ = 0;
  // Per slot of the object table: how many selections (the current one and
  // saved ones) hold it; -1 for a free slot.
  std::vector<int> refs_;
  Selection current_;
  std::vector<Selection> saved_;
  // Curves are recorded as the lines the context makes of them; a curve
  // drawn from the current position moves it to `curve_end_`.
  enum class Curve { none, from_start, from_position };
  Curve curve_ = Curve::none;
  Point curve_end_;
};

}  // namespace platform
