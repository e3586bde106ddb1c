// The raster drawing context: draws onto 32-bit pixels that it owns (a
// memory context, rows bottom-up as a device-independent bitmap keeps them)
// or onto a bitmap's Cairo image surface (a window's paint, a picture).
// Every pixel is written by our own code, so that raster operations are
// bitwise and the spare byte stays 0 where the classic drawing layer leaves
// it 0 (0xFF on an ARGB bitmap, so that the picture stays opaque).
#pragma once

#include "platform/dc.h"

#include <span>
#include <vector>

namespace platform {

class RasterDC : public DC {
 public:
  // A memory context of width x height pixels (at least 1 x 1), each `fill`.
  RasterDC(int width, int height, std::uint32_t fill = 0xFF000000);
  // Draws onto `bitmap`, which must outlive the context.
  explicit RasterDC(Bitmap& bitmap);
  ~RasterDC() override;

  PixelGrid GetPixels() const override;
  // The pixels of a memory context in stored order (bottom row first), each
  // 0xAARRGGBB; empty for a context over a bitmap.
  std::span<std::uint32_t> Bits() { return bits_; }
  std::span<const std::uint32_t> Bits() const { return bits_; }
  // The caps to report, as a printer's or a metafile's memory context does;
  // the size stays that of the pixels.
  void SetDeviceCaps(DeviceCaps caps);

 protected:
  void DeviceFill(const std::vector<std::vector<Point>>& polygons, int fill_mode,
                  const Brush& brush) override;
  void DeviceStroke(const std::vector<Point>& points, bool closed, const Pen& pen) override;
  void DeviceText(const TextRun& run) override;
  void DeviceSetPixel(int x, int y, COLORREF color) override;
  COLORREF DeviceGetPixel(int x, int y) const override;
  bool DeviceBlt(const Rect& dst, const PixelGrid* source, const Rect& src,
                 std::uint32_t rop) override;
  bool DeviceBlend(const Rect& dst, const PixelGrid& source, const Rect& src,
                   BLENDFUNCTION blend) override;
  void DeviceFillSmooth(const std::vector<std::vector<PointF>>& figures,
                        const LinearGradient& gradient) override;

 private:
  struct Paint;
  // Calls run(a, b) for the parts of x0 .. x1 - 1 of row y inside the
  // clipping area and the device.
  template <typename Run>
  void ForClippedRuns(int y, int x0, int x1, Run&& run);
  void PaintSpan(int y, int x0, int x1, const Paint& paint);
  void PaintPixel(int x, int y, const Paint& paint);
  void Touched();

  std::vector<std::uint32_t> bits_;
  PixelGrid grid_;
  Bitmap* bitmap_ = nullptr;
  std::uint32_t spare_ = 0;  // the spare byte drawing leaves
  // The clipping area's runs on the row last asked for.
  mutable int clip_row_ = -1;
  mutable const Region* clip_of_ = nullptr;
  mutable std::vector<std::pair<int, int>> clip_runs_;
};

// The value of ternary raster operation `rop` for pattern, source and
// destination values, bit by bit.
std::uint32_t TernaryRop(std::uint32_t rop, std::uint32_t pattern, std::uint32_t source,
                         std::uint32_t destination);
// The value of binary raster operation `rop2` (R2_*) for a pen colour and a
// destination value, bit by bit.
std::uint32_t BinaryRop(int rop2, std::uint32_t pen, std::uint32_t destination);

}  // namespace platform
