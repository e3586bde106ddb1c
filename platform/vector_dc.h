// The vector drawing context: pages of a PDF or PostScript document drawn
// through Cairo, as a printer's context draws them. The device unit is one
// dot of the given resolution (600 DPI unless told), the technology a raster
// printer, and the document replaces its file only when it is complete.
// Pixels cannot be read back and raster operations other than copies have
// no meaning on paper: operations that combine with the page draw their
// source (or pattern) as a copy, R2_NOP draws nothing.
#pragma once

#include "platform/dc.h"
#include "platform/shared_file.h"

#include <memory>
#include <string>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace platform {

class VectorDC : public DC {
 public:
  enum class Kind { pdf, postscript };

  // A document of pages width_pt x height_pt (points, 1/72 inch); null when
  // the file cannot be written.
  static std::unique_ptr<VectorDC> Create(Kind kind, const std::wstring& path, double width_pt,
                                          double height_pt, int dpi = 600);
  // Draws onto the current page of another's Cairo context (a print job's),
  // whose device space is in points, pages width_pt x height_pt. The
  // context's state is restored when the drawing context goes; its pages
  // and document are the owner's to end.
  static std::unique_ptr<VectorDC> ForContext(cairo_t* cr, double width_pt, double height_pt,
                                              int dpi = 600);
  ~VectorDC() override;

  // Ends the page drawn so far and starts the next; the state is kept.
  // False on another's context.
  bool EndPage();
  // Finishes the document and puts the file in place; true when it was
  // written whole. Without it, the file stays as it was.
  bool EndDoc();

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
  VectorDC(const DeviceCaps& caps);
  // Sets the clipping area of the context on cr; false when it is empty.
  bool Clip();
  void SetColor(COLORREF color);
  void FillWithBrush(const Brush& brush, int fill_rule);

  SharedFile file_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  bool write_failed_ = false;
  bool borrowed_ = false;
};

}  // namespace platform
