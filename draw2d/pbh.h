// The drawing parts' pen, brush and hatch on a drawing context: the
// process-wide default set in device units that a part's style is converted
// into before it is drawn, the hatches the device's own brushes cannot draw
// (free angles and spacings, line groups, marks, lattices) and the suite's
// styled lines (dash patterns that follow the pixels, decorated bands).
#pragma once

#include "geometry/metric_pbh.h"
#include "geometry/point.h"
#include "geometry/point_array.h"
#include "platform/dc.h"

#include <cstdint>
#include <string_view>
#include <vector>

// The default set in device units. While a decorated pen style (10 and
// above) is set, the pen's style field holds the decorated code; the brush
// colour and hatch kept apart from the brush hold the suite's own hatches.
class LOG_PBH {
 public:
  LOG_PBH() { Clear(); }
  virtual ~LOG_PBH() = default;
  LOG_PBH(const LOG_PBH&) = default;
  LOG_PBH& operator=(const LOG_PBH&) = default;

  // Marks the set active; an active set is reset to the Clear values first
  // (and 0 returned).
  virtual int Init();
  // Back to the Clear values, inactive; 0 when it was inactive already.
  virtual int Term();
  virtual int Clear();

  virtual unsigned GetPStyle() const { return pen.lopnStyle; }
  virtual std::int32_t GetPWidth() const { return pen.lopnWidth.x; }
  virtual platform::COLORREF GetPColor() const { return pen.lopnColor; }
  virtual std::int32_t GetUWidth() const { return uWidth; }
  virtual std::int32_t GetULength() const { return uLength; }
  virtual unsigned GetBStyle() const { return brush.lbStyle; }
  virtual platform::COLORREF GetBColor() const { return bColor; }
  virtual std::int32_t GetBHatch() const { return bHatch; }
  virtual std::int32_t GetHWidth() const { return hWidth; }
  virtual std::uint16_t GetHIncline() const { return hIncline; }
  virtual double GetHInterval() const { return hInterval; }

  virtual int SetPStyle(unsigned s);
  virtual int SetPWidth(std::int32_t w);
  virtual int SetPColor(platform::COLORREF c);
  virtual int SetUWidth(std::int32_t w);
  virtual int SetULength(std::int32_t l);
  virtual int SetBStyle(unsigned s);
  virtual int SetBColor(platform::COLORREF c);
  virtual int SetBHatch(std::int32_t h);
  virtual int SetHWidth(std::int32_t w);
  virtual int SetHIncline(std::uint16_t i);
  virtual int SetHInterval(double i);

  virtual platform::LOGPEN* GetLPenP() { return &pen; }
  virtual platform::LOGBRUSH* GetLBrushP() { return &brush; }

  bool IsActive() const { return active != 0; }

 private:
  std::int32_t active = 0;
  platform::LOGPEN pen;
  std::int32_t uWidth = 0;
  std::int32_t uLength = 0;
  platform::LOGBRUSH brush;
  platform::COLORREF bColor = 0;
  std::int32_t bHatch = 0;
  std::int32_t hWidth = 0;
  std::uint16_t hIncline = 0;
  double hInterval = 0;
};

// Millimetres to device pixels at the context's resolution (the desktop's
// without a context or without an attribute context), truncated.
int MMtoLogPixel(const platform::DC* dc, double mm);

// Lines of a hatch over `rect` in pairs of end points, turned as the hatch
// code asks, hIntPx apart. Empty when the spacing is not a positive finite
// number or the hatch would take more than kMaxHatchLines lines.
P2A PBH_GetRotateHatch(const R4& rect, unsigned long code, long hInc, double hIntPx);
// Turns hatch lines by a hatch code (copies added for crossed hatches).
int PBH_RotateHatch(P2A* points, unsigned long code, long hInc);
// Turns points counter-clockwise (y up) about an origin.
int PBH_RotateHatch(P2A* points, const P2& origin, double rotDeg);

class PBH {
 public:
  // The suite's own hatch codes beside the six of the device.
  static constexpr int HS_Hollow = 11;
  static constexpr int HS_Solid = 12;
  static constexpr int HS_Para = 16;
  static constexpr int HS_Cross = 17;
  static constexpr int HS_Net = 18;
  // The most lines (or marks) one hatch fill draws; more is refused.
  static constexpr int kMaxHatchLines = 100000;

  // The one default set of the process.
  static LOG_PBH LogPBH;

  static platform::LOGPEN* GetLPenP() { return LogPBH.GetLPenP(); }
  static platform::LOGBRUSH* GetLBrushP() { return LogPBH.GetLBrushP(); }
  static LOG_PBH GetLogPBH() { return LogPBH; }
  static LOG_PBH* GetLogPBHP() { return &LogPBH; }
  static int SetDefaultPenBrush();
  // The name of a hatch code ("HS_CROSS", "PBH::HS_Net", ...); empty for a
  // code without a name.
  static std::wstring_view HatchName(long code);

  // A drawing part's style as a pen and brush the device can draw, the rest
  // kept in the default set (which starts again from its Clear values).
  static int GetHatchPenBrush(const platform::DC* dc, const MetricPBH& mpbh, platform::LOGPEN* lp,
                              platform::LOGBRUSH* lb);
  // The same from device values; a null record means the set's own.
  static int GetHatchPenBrush(unsigned pStyle, std::int32_t pWidth, platform::COLORREF pColor,
                              std::int32_t uWidth, std::int32_t uLength, unsigned bStyle,
                              platform::COLORREF bColor, long bHatch, std::int32_t hWidth,
                              int hIncline, double hInterval, platform::LOGPEN* lp,
                              platform::LOGBRUSH* lb);
  // With a user style that replaces the pen style when it is 10 or more.
  static int GetHatchPenBrush(unsigned pStyle, std::int32_t pWidth, platform::COLORREF pColor,
                              unsigned uStyle, std::int32_t uWidth, std::int32_t uLength,
                              unsigned bStyle, platform::COLORREF bColor, long bHatch,
                              std::int32_t hWidth, int hIncline, double hInterval,
                              platform::LOGPEN* lp, platform::LOGBRUSH* lb);
  // Without a user width and length.
  static int GetHatchPenBrush(unsigned pStyle, std::int32_t pWidth, platform::COLORREF pColor,
                              unsigned bStyle, platform::COLORREF bColor, long bHatch,
                              std::int32_t hWidth, int hIncline, double hInterval,
                              platform::LOGPEN* lp, platform::LOGBRUSH* lb);

  // Begins a path for the area's outline when the selected brush is hatched.
  static int StartHatch(platform::DC* dc);
  // Clips to the path and hatches `rect` (device units); ratio turns
  // drawing units into pixels, rotation is the view's in degrees. 0 when the
  // brush is not hatched or the spacing is refused.
  static int FlushHatch(platform::DC* dc, const platform::Rect& rect, double ratio,
                        double rotation);
  static int DrawHatch(platform::DC* dc, const platform::Rect& rect, const platform::LOGPEN& lPen,
                       const platform::LOGBRUSH& lBsh, long hInc, double hInt);
  // The suite's hatches drawn on given lines (pairs of end points).
  static int DrawHatch(platform::DC* dc, const P2A& points, const platform::LOGPEN& lPen,
                       const platform::LOGBRUSH& lBsh, long hInc, double hInt);

  // Lines, polylines, rectangles and circles in the default set's pen style.
  static int NoSolidLine(platform::DC* dc, platform::Point move, platform::Point line);
  static int NoSolidPolyline(platform::DC* dc, const std::vector<platform::Point>& points);
  static int NoSolidRectangle(platform::DC* dc, const platform::Rect& rect);
  static int NoSolidCircle(platform::DC* dc, platform::Point centre, platform::Point start,
                           platform::Point end);
  static int GetCirclePoints(std::vector<platform::Point>* points, platform::Point centre,
                             platform::Point start, platform::Point end);
  // One segment or arc in the selected pen's dash style.
  static int DrawNoSolidLine(platform::DC* dc, platform::Point move, platform::Point line);
  static int DrawNoSolidCirc(platform::DC* dc, platform::Point centre, platform::Point start,
                             platform::Point end);

  // The pattern counters carried from one call to the next, for tests.
  static void ResetCounters();

 private:
  static int dashPhase;
  static int shortSegment;
};
