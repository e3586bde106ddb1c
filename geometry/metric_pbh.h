// The drawing style of a drawing part in model units: pen (style, width,
// colour, and the band width and step of the decorated styles), brush
// (style, colour, hatch code) and hatch (line width, incline, spacing).
// Plain values; every comparison reads this object through its getters.
#pragma once

#include <cstdint>

class MetricP {
 public:
  MetricP(int style, double width, std::uint32_t color, double uWidth, double uLength);
  virtual ~MetricP() = default;
  MetricP(const MetricP&) = default;
  MetricP& operator=(const MetricP&) = default;

  virtual int GetPStyle() const { return style; }
  virtual double GetPWidth() const { return width; }
  virtual std::uint32_t GetPColor() const { return color; }
  virtual double GetUWidth() const { return uWidth; }
  virtual double GetULength() const { return uLength; }
  virtual MetricP GetP() const { return *this; }
  // Only the low 16 bits are kept.
  virtual int SetPStyle(int s);
  virtual int SetPWidth(double w);
  virtual int SetPColor(std::uint32_t c);
  virtual int SetUWidth(double w);
  virtual int SetULength(double l);
  virtual int SetP(const MetricP& p);
  // Exact on every value.
  virtual int operator==(const MetricP& other) const;
  virtual int operator!=(const MetricP& other) const;

 private:
  std::int16_t style;
  double width;
  std::uint32_t color;
  double uWidth;
  double uLength;
};

class MetricB {
 public:
  MetricB(int style, std::uint32_t color, std::int32_t hatch);
  virtual ~MetricB() = default;
  MetricB(const MetricB&) = default;
  MetricB& operator=(const MetricB&) = default;

  // 0 solid, 1 hollow, 2 hatched.
  virtual int GetBStyle() const { return style; }
  virtual std::uint32_t GetBColor() const { return color; }
  virtual std::int32_t GetBHatch() const { return hatch; }
  virtual MetricB GetB() const { return *this; }
  virtual int SetBStyle(int s);
  virtual int SetBColor(std::uint32_t c);
  virtual int SetBHatch(std::int32_t h);
  virtual int SetB(const MetricB& b);
  virtual int operator==(const MetricB& other) const;
  virtual int operator!=(const MetricB& other) const;

 private:
  std::int16_t style;
  std::uint32_t color;
  std::int32_t hatch;
};

class MetricH {
 public:
  MetricH(double width, int incline, double interval);
  virtual ~MetricH() = default;
  MetricH(const MetricH&) = default;
  MetricH& operator=(const MetricH&) = default;

  virtual double GetHWidth() const { return width; }
  virtual std::int16_t GetIncline() const { return incline; }
  // Negative: millimetres on the device; otherwise drawing units.
  virtual double GetInterval() const { return interval; }
  virtual MetricH GetH() const { return *this; }
  virtual int SetHWidth(double w);
  // Only the low 16 bits are kept.
  virtual int SetIncline(int i);
  virtual int SetInterval(double i);
  virtual int SetH(const MetricH& h);
  virtual int operator==(const MetricH& other) const;
  virtual int operator!=(const MetricH& other) const;

 private:
  double width;
  std::int16_t incline;
  double interval;
};

// Black 0.2 mm solid lines over a solid white fill, hatch 0.2 mm, 0
// degrees, spacing 2.5.
class MetricPBH : public MetricP, public MetricB, public MetricH {
 public:
  MetricPBH();
  MetricPBH(const MetricP& p, const MetricB& b, const MetricH& h);
  MetricPBH(const MetricPBH&) = default;
  MetricPBH& operator=(const MetricPBH&) = default;

  virtual MetricPBH GetPBH() const { return *this; }
  virtual int SetPBH(const MetricP& p, const MetricB& b, const MetricH& h);
  virtual int SetPBH(const MetricPBH& pbh);
  // Pen, then brush, then hatch.
  virtual int operator==(const MetricPBH& other) const;
  virtual int operator!=(const MetricPBH& other) const;
  using MetricP::operator==;
  using MetricP::operator!=;
  using MetricB::operator==;
  using MetricB::operator!=;
  using MetricH::operator==;
  using MetricH::operator!=;
};
