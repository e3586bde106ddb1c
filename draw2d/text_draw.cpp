#include "draw2d/text_draw.h"

#include "model/parts.h"
#include "model/truetype_text.h"
#include "platform/text_engine.h"
#include "settings/env.h"

#include <algorithm>
#include <cmath>

#include <vector>

using platform::Brush;
using platform::DC;
using platform::Pen;
using DPoint = platform::Point;
using platform::Rect;

namespace {

// The weight every text of a part is drawn in.
constexpr int kTextWeight = 100;
// What the outline buffers hold; a longer text is refused.
constexpr int kMaxOutlinePoints = 9999;
constexpr int kMaxOutlineContours = 499;

int DrawLabels(const Parts& part, DC* dc, const TextA& labels) {
  const int oldBkMode = dc->SetBkMode(platform::TRANSPARENT);
  for (const Text& label : labels.Elements()) {
    // Numbers outside the positions read as the origin.
    const Pi2 p = part.GetPositionsDev()[label.GetPoint()];
    Rect rect{p.x - 5, p.y - 5, p.x + 5, p.y + 5};
    dc->DrawText(
        label.GetText(), &rect,
        platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE | platform::DT_NOCLIP);
  }
  dc->SetBkMode(oldBkMode);
  return 1;
}

// Whether a text is drawn as outlines: always on plotters and raster
// printers, otherwise only texts that follow the view's scale and are at
// most 500 pixels high (the device's text output draws larger ones better).
bool UseOutlines(const DC* dc, int ch, bool changeScale) {
  if (!dc->HasAttribDC()) return false;
  const int technology = dc->GetDeviceCaps(platform::TECHNOLOGY);
  if (technology == platform::DT_PLOTTER || technology == platform::DT_RASPRINTER) return true;
  return ch <= 500 && changeScale;
}

// Whether the face's own outlines show the text: other texts (characters
// the face lacks, scripts that join or run right to left) go through the
// device's text output, which shapes them and takes faces that have them.
bool FaceOutlinesShow(int tate, int ch, int cw, const std::wstring& face,
                      const std::wstring& text) {
  platform::LOGFONTW logFont;
  GetTTLogFont(tate, ch, cw, 0, 0, face, kTextWeight, &logFont);
  return platform::text::OutlinesShow(logFont, text);
}

// Horizontal (tate 0) or vertical texts; TextV shares TextH's fields.
template <typename Record, typename Store>
int DrawTrueTypeTexts(Parts& part, DC* dc, const Scale& scale, int tate,
                      const std::vector<Record>& texts, Store store) {
  const int oldBkMode = dc->SetBkMode(platform::TRANSPARENT);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const Record& text = texts[i];
    const P3 projected = part.GetPositions2D()[text.GetPoint()];
    if (text.GetExtent().GetCount() == 0) {
      P2A box;
      GetTTTextExtent(dc, P2(projected.x, projected.z), tate, text.GetText(), int(text.GetHeight()),
                      int(text.GetWidth()), -text.GetIncX(), -text.GetIncY(), text.GetFont(),
                      kTextWeight, &box);
      Record stored = text;
      stored.SetExtent(box);
      store(int(i), stored);
    }
    int ch = int(text.GetHeight());
    int cw = int(text.GetWidth());
    const bool changeScale = text.IsChangeScale() != 0;
    if (changeScale) {
      ch = int(scale.S() * text.GetHeight());
      cw = int(scale.S() * text.GetWidth());
    }
    if (ch == 0) continue;
    const double rx = text.GetIncX() + scale.GetRotate();
    const double ry = text.GetIncY();
    const Pi2 device = scale.Ps(projected.x, projected.z);
    const P2 point(device.x, device.y);
    std::wstring face = text.GetFont();
    if (UseOutlines(dc, ch, changeScale) && FaceOutlinesShow(tate, ch, cw, face, text.GetText())) {
      // Vertical faces ("@" and the name) are what the device's text output
      // takes; outlines lay the characters out themselves.
      if (tate != 0 && !face.empty() && face.front() == L'@') face.erase(0, 1);
      DrawTTOutline(dc, point, tate, text.GetText(), ch, cw, rx, ry, face, kTextWeight);
    } else {
      DrawTTTextOut(dc, point, tate, text.GetText(), ch, cw, rx, ry, face, kTextWeight);
    }
  }
  dc->SetBkMode(oldBkMode);
  return 1;
}

std::vector<DPoint> ToPoints(const P2A& points) {
  std::vector<DPoint> out;
  out.reserve(std::size_t(points.GetCount()));
  for (int i = 0; i < points.GetCount(); ++i) {
    const P2& p = points.GetData()[i];
    out.push_back({int(p.x), int(p.y)});
  }
  return out;
}

}  // namespace

int DrawName(Parts& part, DC* dc, const Scale&) {
  if (part.GetDrawName() == 0 || part.GetNameCount() == 0) return 1;
  return DrawLabels(part, dc, part.Names());
}

int DrawText(Parts& part, DC* dc, const Scale&) {
  if (part.GetDrawText() == 0 || part.GetTextCount() == 0) return 1;
  return DrawLabels(part, dc, part.Texts());
}

int DrawTextH(Parts& part, DC* dc, const Scale& scale) {
  if (part.GetDrawTextH() == 0 || part.GetTextHCount() == 0) return 1;
  return DrawTrueTypeTexts(part, dc, scale, 0, part.TextsH().Elements(),
                           [&](int i, const TextH& text) { part.SetTextH(i, text); });
}

int DrawTextV(Parts& part, DC* dc, const Scale& scale) {
  if (part.GetDrawTextV() == 0 || part.GetTextVCount() == 0) return 1;
  return DrawTrueTypeTexts(part, dc, scale, 1, part.TextsV().Elements(),
                           [&](int i, const TextV& text) { part.SetTextV(i, text); });
}

P2A TextBox(const TextH& text, const P3& point, int tate) {
  P2A box;
  const double height = text.GetHeight();
  if (text.IsChangeScale() == 0 || !(height > 0) || !std::isfinite(height)) return box;
  // Measured at a large size and scaled down, so that whole pixels are fine
  // enough.
  constexpr int kMeasured = 1000;
  const double per = height / kMeasured;
  const double width = std::clamp(text.GetWidth() / per, 0.0, 1e6);
  platform::LOGFONTW logFont;
  GetTTLogFont(tate, kMeasured, int(width), 0, 0, text.GetFont(), kTextWeight, &logFont);
  const platform::Size extent = platform::text::Extent(logFont, text.GetText());
  // The device's angles turn with y down; the drawing's y points up.
  GetTTTextExtent(P2(point.x, point.y), tate, P2(extent.cx * per, extent.cy * per), -text.GetIncX(),
                  -text.GetIncY(), &box);
  return box;
}

int DrawTTTextOut(DC* dc, const P2& point, int tate, const std::wstring& str, int ch, int cw,
                  double rx, double ry, const std::wstring& faceName, int weight) {
  platform::LOGFONTW logFont;
  GetTTLogFont(tate, ch, cw, rx, ry, faceName, weight, &logFont);
  const platform::Font old = dc->SelectObject(platform::Font(logFont));
  P2A box;
  GetTTTextExtent(dc, point, tate, str, ch, cw, rx, ry, faceName, weight, &box);
  const P2 at = box[tate != 0 ? 1 : 0];
  dc->TextOut(int(at.x), int(at.y), str);
  if (ry != 0 || ch > 20) dc->Polyline(ToPoints(box));
  dc->SelectObject(old);
  return 1;
}

int DrawTTOutline(DC* dc, const P2& point, int tate, const std::wstring& str, int ch, int cw,
                  double rx, double ry, const std::wstring& faceName, int weight) {
  // "Debug\DrawTTOutline" / "UseP2A_Ary": the contours taken one polygon
  // each, without the buffers' limits.
  const bool perContour = Env_GetInt(L"Debug\\DrawTTOutline", L"UseP2A_Ary", 0) != 0;
  std::vector<DPoint> points;
  std::vector<int> counts;
  if (perContour) {
    std::vector<P2A> contours;
    GetOutline(&contours, dc, point, tate, str.c_str(), faceName.c_str(), ch, cw, rx, ry, weight);
    for (const P2A& contour : contours) {
      const std::vector<DPoint> part = ToPoints(contour);
      points.insert(points.end(), part.begin(), part.end());
      counts.push_back(int(part.size()));
    }
  } else {
    std::vector<unsigned> contourCounts;
    P2A all;
    GetOutline(dc, point, tate, str.c_str(), faceName.c_str(), &contourCounts, &all, ch, cw, rx, ry,
               weight);
    if (all.GetCount() > kMaxOutlinePoints || int(contourCounts.size()) > kMaxOutlineContours) {
      dc->TextOut(0, 0, L"文字列を分割して指定してください");
      return 1;
    }
    points = ToPoints(all);
    counts.assign(contourCounts.begin(), contourCounts.end());
  }

  platform::LOGPEN pen = dc->GetCurrentPen().GetLogPen();
  pen.lopnWidth.x = 1;
  Brush brush = dc->GetCurrentBrush();
  if (dc->HasAttribDC() && dc->GetDeviceCaps(platform::TECHNOLOGY) == platform::DT_PLOTTER) {
    brush = Brush(platform::LOGBRUSH{platform::BS_NULL, 0, 0});
  }
  const Pen oldPen = dc->SelectObject(Pen(pen));
  const Brush oldBrush = dc->SelectObject(brush);
  std::size_t total = 0;
  for (int c : counts) total += std::size_t(c);
  if (!counts.empty() && total <= points.size()) {
    dc->PolyPolygon(points.data(), counts.data(), int(counts.size()));
  }
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
  return 1;
}
