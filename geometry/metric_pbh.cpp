/*
 * Stores and compares drawing styles made of three independent parts, which the combined class
 * inherits side by side. Every setter stores its value unchecked, apart from narrowing to 16 bits
 * where the field is that small, and returns 1. Comparisons go through the virtual getters, so a
 * derived class that overrides one is compared by what it reports, while copying takes the stored
 * fields.
 */
#include "geometry/metric_pbh.h"

// The style wraps to 16 bits: 65537 is kept as 1.
MetricP::MetricP(int style, double width, std::uint32_t color, double uWidth, double uLength)
    : style(std::int16_t(style)), width(width), color(color), uWidth(uWidth), uLength(uLength) {}

int MetricP::SetPStyle(int s) {
  style = std::int16_t(s);
  return 1;
}

int MetricP::SetPWidth(double w) {
  width = w;
  return 1;
}

int MetricP::SetPColor(std::uint32_t c) {
  color = c;
  return 1;
}

int MetricP::SetUWidth(double w) {
  uWidth = w;
  return 1;
}

int MetricP::SetULength(double l) {
  uLength = l;
  return 1;
}

// Copies only the pen fields, even when p is part of a larger style; the individual setters are
// not called.
int MetricP::SetP(const MetricP& p) {
  *this = p;
  return 1;
}

// Doubles are compared without tolerance, so widths that differ by rounding are unequal, and so is
// a NaN to itself.
int MetricP::operator==(const MetricP& other) const {
  return GetPStyle() == other.GetPStyle() && GetPWidth() == other.GetPWidth() &&
                 GetPColor() == other.GetPColor() && GetUWidth() == other.GetUWidth() &&
                 GetULength() == other.GetULength()
             ? 1
             : 0;
}

int MetricP::operator!=(const MetricP& other) const { return (*this == other) ? 0 : 1; }

MetricB::MetricB(int style, std::uint32_t color, std::int32_t hatch)
    : style(std::int16_t(style)), color(color), hatch(hatch) {}

int MetricB::SetBStyle(int s) {
  style = std::int16_t(s);
  return 1;
}

int MetricB::SetBColor(std::uint32_t c) {
  color = c;
  return 1;
}

int MetricB::SetBHatch(std::int32_t h) {
  hatch = h;
  return 1;
}

int MetricB::SetB(const MetricB& b) {
  *this = b;
  return 1;
}

int MetricB::operator==(const MetricB& other) const {
  return GetBStyle() == other.GetBStyle() && GetBColor() == other.GetBColor() &&
                 GetBHatch() == other.GetBHatch()
             ? 1
             : 0;
}

int MetricB::operator!=(const MetricB& other) const { return (*this == other) ? 0 : 1; }

MetricH::MetricH(double width, int incline, double interval)
    : width(width), incline(std::int16_t(incline)), interval(interval) {}

int MetricH::SetHWidth(double w) {
  width = w;
  return 1;
}

int MetricH::SetIncline(int i) {
  incline = std::int16_t(i);
  return 1;
}

int MetricH::SetInterval(double i) {
  interval = i;
  return 1;
}

int MetricH::SetH(const MetricH& h) {
  *this = h;
  return 1;
}

int MetricH::operator==(const MetricH& other) const {
  return GetHWidth() == other.GetHWidth() && GetIncline() == other.GetIncline() &&
                 GetInterval() == other.GetInterval()
             ? 1
             : 0;
}

int MetricH::operator!=(const MetricH& other) const { return (*this == other) ? 0 : 1; }

MetricPBH::MetricPBH()
    : MetricP(0, 0.2, 0x000000, 1.5, 1.5), MetricB(0, 0xFFFFFF, 0), MetricH(0.2, 0, 2.5) {}

MetricPBH::MetricPBH(const MetricP& p, const MetricB& b, const MetricH& h)
    : MetricP(p), MetricB(b), MetricH(h) {}

// Each part goes through its own virtual setter, so an override of one takes effect here too.
int MetricPBH::SetPBH(const MetricP& p, const MetricB& b, const MetricH& h) {
  SetP(p);
  SetB(b);
  SetH(h);
  return 1;
}

// The one object is passed three times, each parameter taking its own base part of it.
int MetricPBH::SetPBH(const MetricPBH& pbh) { return SetPBH(pbh, pbh, pbh); }

// The qualified names pick each base's comparison, and the first differing part ends the test.
int MetricPBH::operator==(const MetricPBH& other) const {
  return MetricP::operator==(other) && MetricB::operator==(other) && MetricH::operator==(other) ? 1
                                                                                                : 0;
}

int MetricPBH::operator!=(const MetricPBH& other) const { return (*this == other) ? 0 : 1; }
