// The recording drawing context: lists every call made on it, with the
// device it pretends to be (technology, resolution, size, attribute context,
// kind), so that the printer, plotter and metafile branches of drawing code
// can be tested without such a device. It also keeps the device-pixel box of
// everything that would have been drawn.
#pragma once

#include "platform/dc.h"

#include <string>
#include <vector>

namespace platform {

class RecordingDC : public DC {
 public:
  // A 96-DPI display of width x height pixels unless told otherwise.
  explicit RecordingDC(const DeviceCaps& caps = DeviceCaps{DT_RASDISPLAY, 1000, 1000});

  void SetDeviceCaps(const DeviceCaps& caps) { SetCaps(caps); }
  const std::vector<DcCall>& Calls() const { return calls_; }
  // One line per call: "Name(arg, arg, ...)" with points as (x,y) and text
  // in quotes.
  std::string Listing() const;
  // The union of the device pixels drawn so far (empty when nothing was).
  Rect DrawnBox() const { return drawn_; }
  void Clear();

 protected:
  void Note(const DcCall& call) override;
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
  // Whether what is drawn outside the device's size counts (a metafile's
  // picture is not cut at its reference device's edges).
  void CountDrawnOutsideDevice(bool on) { outside_device_ = on; }

 private:
  void AddDrawn(Rect box);

  std::vector<DcCall> calls_;
  Rect drawn_;
  bool outside_device_ = false;
};

}  // namespace platform
