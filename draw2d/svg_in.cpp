/*
 * Turns an SVG document into the model's parts. The element tree is walked from the root down, and
 * an element hands its children the style and the transform gathered so far; a table sends shape
 * names to converters, which map their coordinates and add geometry to the last part if its style
 * matches, or else to a new one. Path data goes through a small state machine, and one forgiving
 * number scanner serves nearly all numeric text. At the end parts of equal style are bound, and
 * the drawing is mirrored and moved to the origin, in that order.
 */
#include "draw2d/svg_in.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string>
#include <string_view>

#include "document/utf8_text.h"
#include "document/xml_reader.h"
#include "draw2d/svg_out.h"
#include "geometry/intersection.h"
#include "model/parts_ops.h"

namespace {

// String_ToRGB finds names by binary search on lower-case input, so the table must stay lower-case
// and sorted or entries can be missed. Red is the low byte: orange, written #ffa500 in SVG, is
// kept as 0x00a5ff.
struct ColourName {
  std::string_view name;
  std::uint32_t value;  // 0x00BBGGRR
};
// The SVG 1.1 colour keywords, in alphabetical order.
constexpr ColourName kColours[] = {{"aliceblue", 0xfff8f0},
                                   {"antiquewhite", 0xd7ebfa},
                                   {"aqua", 0xffff00},
                                   {"aquamarine", 0xd4ff7f},
                                   {"azure", 0xfffff0},
                                   {"beige", 0xdcf5f5},
                                   {"bisque", 0xc4e4ff},
                                   {"black", 0x000000},
                                   {"blanchedalmond", 0xcdebff},
                                   {"blue", 0xff0000},
                                   {"blueviolet", 0xe22b8a},
                                   {"brown", 0x2a2aa5},
                                   {"burlywood", 0x87b8de},
                                   {"cadetblue", 0xa09e5f},
                                   {"chartreuse", 0x00ff7f},
                                   {"chocolate", 0x1e69d2},
                                   {"coral", 0x507fff},
                                   {"cornflowerblue", 0xed9564},
                                   {"cornsilk", 0xdcf8ff},
                                   {"crimson", 0x3c14dc},
                                   {"cyan", 0xffff00},
                                   {"darkblue", 0x8b0000},
                                   {"darkcyan", 0x8b8b00},
                                   {"darkgoldenrod", 0x0b86b8},
                                   {"darkgray", 0xa9a9a9},
                                   {"darkgreen", 0x006400},
                                   {"darkgrey", 0xa9a9a9},
                                   {"darkkhaki", 0x6bb7bd},
                                   {"darkmagenta", 0x8b008b},
                                   {"darkolivegreen", 0x2f6b55},
                                   {"darkorange", 0x008cff},
                                   {"darkorchid", 0xcc3299},
                                   {"darkred", 0x00008b},
                                   {"darksalmon", 0x7a96e9},
                                   {"darkseagreen", 0x8fbc8f},
                                   {"darkslateblue", 0x8b3d48},
                                   {"darkslategray", 0x4f4f2f},
                                   {"darkslategrey", 0x4f4f2f},
                                   {"darkturquoise", 0xd1ce00},
                                   {"darkviolet", 0xd30094},
                                   {"deeppink", 0x9314ff},
                                   {"deepskyblue", 0xffbf00},
                                   {"dimgray", 0x696969},
                                   {"dimgrey", 0x696969},
                                   {"dodgerblue", 0xff901e},
                                   {"firebrick", 0x2222b2},
                                   {"floralwhite", 0xf0faff},
                                   {"forestgreen", 0x228b22},
                                   {"fuchsia", 0xff00ff},
                                   {"gainsboro", 0xdcdcdc},
                                   {"ghostwhite", 0xfff8f8},
                                   {"gold", 0x00d7ff},
                                   {"goldenrod", 0x20a5da},
                                   {"gray", 0x808080},
                                   {"green", 0x008000},
                                   {"greenyellow", 0x2fffad},
                                   {"grey", 0x808080},
                                   {"honeydew", 0xf0fff0},
                                   {"hotpink", 0xb469ff},
                                   {"indianred", 0x5c5ccd},
                                   {"indigo", 0x82004b},
                                   {"ivory", 0xf0ffff},
                                   {"khaki", 0x8ce6f0},
                                   {"lavender", 0xfae6e6},
                                   {"lavenderblush", 0xf5f0ff},
                                   {"lawngreen", 0x00fc7c},
                                   {"lemonchiffon", 0xcdfaff},
                                   {"lightblue", 0xe6d8ad},
                                   {"lightcoral", 0x8080f0},
                                   {"lightcyan", 0xffffe0},
                                   {"lightgoldenrodyellow", 0xd2fafa},
                                   {"lightgray", 0xd3d3d3},
                                   {"lightgreen", 0x90ee90},
                                   {"lightgrey", 0xd3d3d3},
                                   {"lightpink", 0xc1b6ff},
                                   {"lightsalmon", 0x7aa0ff},
                                   {"lightseagreen", 0xaab220},
                                   {"lightskyblue", 0xface87},
                                   {"lightslategray", 0x998877},
                                   {"lightslategrey", 0x998877},
                                   {"lightsteelblue", 0xdec4b0},
                                   {"lightyellow", 0xe0ffff},
                                   {"lime", 0x00ff00},
                                   {"limegreen", 0x32cd32},
                                   {"linen", 0xe6f0fa},
                                   {"magenta", 0xff00ff},
                                   {"maroon", 0x000080},
                                   {"mediumaquamarine", 0xaacd66},
                                   {"mediumblue", 0xcd0000},
                                   {"mediumorchid", 0xd355ba},
                                   {"mediumpurple", 0xdb7093},
                                   {"mediumseagreen", 0x71b33c},
                                   {"mediumslateblue", 0xee687b},
                                   {"mediumspringgreen", 0x9afa00},
                                   {"mediumturquoise", 0xccd148},
                                   {"mediumvioletred", 0x8515c7},
                                   {"midnightblue", 0x701919},
                                   {"mintcream", 0xfafff5},
                                   {"mistyrose", 0xe1e4ff},
                                   {"moccasin", 0xb5e4ff},
                                   {"navajowhite", 0xaddeff},
                                   {"navy", 0x800000},
                                   {"oldlace", 0xe6f5fd},
                                   {"olive", 0x008080},
                                   {"olivedrab", 0x238e6b},
                                   {"orange", 0x00a5ff},
                                   {"orangered", 0x0045ff},
                                   {"orchid", 0xd670da},
                                   {"palegoldenrod", 0xaae8ee},
                                   {"palegreen", 0x98fb98},
                                   {"paleturquoise", 0xeeeeaf},
                                   {"palevioletred", 0x9370db},
                                   {"papayawhip", 0xd5efff},
                                   {"peachpuff", 0xb9daff},
                                   {"peru", 0x3f85cd},
                                   {"pink", 0xcbc0ff},
                                   {"plum", 0xdda0dd},
                                   {"powderblue", 0xe6e0b0},
                                   {"purple", 0x800080},
                                   {"red", 0x0000ff},
                                   {"rosybrown", 0x8f8fbc},
                                   {"royalblue", 0xe16941},
                                   {"saddlebrown", 0x13458b},
                                   {"salmon", 0x7280fa},
                                   {"sandybrown", 0x60a4f4},
                                   {"seagreen", 0x578b2e},
                                   {"seashell", 0xeef5ff},
                                   {"sienna", 0x2d52a0},
                                   {"silver", 0xc0c0c0},
                                   {"skyblue", 0xebce87},
                                   {"slateblue", 0xcd5a6a},
                                   {"slategray", 0x908070},
                                   {"slategrey", 0x908070},
                                   {"snow", 0xfafaff},
                                   {"springgreen", 0x7fff00},
                                   {"steelblue", 0xb48246},
                                   {"tan", 0x8cb4d2},
                                   {"teal", 0x808000},
                                   {"thistle", 0xd8bfd8},
                                   {"tomato", 0x4763ff},
                                   {"turquoise", 0xd0e040},
                                   {"violet", 0xee82ee},
                                   {"wheat", 0xb3def5},
                                   {"white", 0xffffff},
                                   {"whitesmoke", 0xf5f5f5},
                                   {"yellow", 0x00ffff},
                                   {"yellowgreen", 0x32cd9a}};

// Unlike std::isspace this ignores the locale, leaves out the vertical tab and takes a plain char
// of negative value without trouble.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The result is a view into the caller's text, which has to outlive it.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// The one scanner of numbers in attribute values, point lists and path
// data: blanks and commas separate numbers, but so does a sign ("1-2") or a
// second point (".5.5" is 0.5 and 0.5).
class Numbers {
 public:
  // Keeps pointers into the text and no copy, so the text must live as long as the scanner.
  explicit Numbers(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  // Passes over blanks and commas.
  void SkipSeparators() {
    while (p_ < end_ && (IsSpace(*p_) || *p_ == ',')) ++p_;
  }
  // Moves past separators before it looks, so a Peek that follows a false result sees the start of
  // the next token.
  bool AtEnd() {
    SkipSeparators();
    return p_ >= end_;
  }
  // Does not pass over blanks itself, and gives a zero character at the end of the text.
  char Peek() const { return p_ < end_ ? *p_ : '\0'; }
  void Skip() {
    if (p_ < end_) ++p_;
  }
  // The next number; false (nothing taken) when none starts here.
  bool Next(double* v) {
    SkipSeparators();
    // q runs ahead while p_ stays at the start, so a failed attempt gives back all but the
    // separators.
    const char* q = p_;
    if (q < end_ && (*q == '+' || *q == '-')) ++q;
    const char* digits = q;
    while (q < end_ && IsDigit(*q)) ++q;
    if (q < end_ && *q == '.') {
      ++q;
      while (q < end_ && IsDigit(*q)) ++q;
    }
    // At least one digit is needed: "-", "." and "-." are refused, while "5." and ".5" pass.
    if (q == digits || (q == digits + 1 && *digits == '.')) return false;
    if (q < end_ && (*q == 'e' || *q == 'E')) {
      // The exponent is taken when a digit follows it; otherwise the letter stays for the next
      // reader, so "1em" yields 1 and leaves "em".
      const char* e = q + 1;
      if (e < end_ && (*e == '+' || *e == '-')) ++e;
      if (e < end_ && IsDigit(*e)) {
        while (e < end_ && IsDigit(*e)) ++e;
        q = e;
      }
    }
    // std::from_chars accepts a minus but no leading plus, so the plus is stepped over here.
    const char* from = *p_ == '+' ? p_ + 1 : p_;
    double value = 0;
    const auto r = std::from_chars(from, q, value);
    // The text counts as read even when its value is out of range: "1e999" yields 0 and true, and
    // the numbers after it keep their places.
    p_ = q;
    *v = r.ec == std::errc() && std::isfinite(value) ? value : 0;
    return true;
  }
  // An arc flag: a single 0 or 1, which needs no separator ("00").
  bool Flag(int* f) {
    // Reading a flag with Next would swallow the digits that follow it, so flags have their own
    // reader.
    SkipSeparators();
    if (p_ < end_ && (*p_ == '0' || *p_ == '1')) {
      *f = *p_++ - '0';
      return true;
    }
    return false;
  }
  // Lets PathReader see whether a failed step has moved at all.
  const char* Position() const { return p_; }

 private:
  const char* p_;
  const char* end_;
};

// The last occurrence of an attribute wins.
const std::string* LastAttribute(const Xml_E& e, std::string_view name) {
  // The search goes on to the end, so a declaration that Style_ToAttributes added from the style
  // text beats the element's own attribute of that name. The pointer refers into e and is null
  // when the name is absent.
  const std::string* found = nullptr;
  for (const Xml_Attribute& a : e.GetAttributes()) {
    if (a.GetNameUtf8() == name) found = &a.GetValueUtf8();
  }
  return found;
}

// A missing or unreadable value counts as 0. What follows the number is ignored, so "12px" reads
// as 12 with no conversion of units.
double LastNumber(const Xml_E& e, std::string_view name) {
  const std::string* value = LastAttribute(e, name);
  if (value == nullptr) return 0;
  Numbers n(*value);
  double v = 0;
  return n.Next(&v) ? v : 0;
}

// Reading stops at the first thing that is no number, and a coordinate without its partner is
// dropped: "1,2 3" gives one point.
P3A PointList(std::string_view text, const SvgTransform& map) {
  P3A pa;
  Numbers n(text);
  double x = 0;
  double y = 0;
  while (n.Next(&x) && n.Next(&y)) pa.Add(map(x, y));
  return pa;
}

P3A Points(std::initializer_list<P3> list) {
  P3A pa;
  for (const P3& p : list) pa.Add(p);
  return pa;
}

// The last part when it has this style: consecutive shapes of one style
// go into one part, as the model's import would bind them anyway, so that a
// drawing of many small shapes does not become as many parts.
Parts1* SameStyleLast(PartsA* pa, const MetricPBH& mpbh) {
  if (pa->GetSize() == 0) return nullptr;
  Parts1& last = (*pa)[pa->GetSize() - 1];
  // The cast narrows the comparison to pen, brush and hatch, leaving the geometry out. A part on a
  // named layer is not shared, even with the same style.
  const bool same = last.GetLayer().empty() && static_cast<const MetricPBH&>(last) == mpbh;
  return same ? &last : nullptr;
}

// A copy of e without its children: what the style of a group needs.
Xml_E Shallow(const Xml_E& e) {
  Xml_E copy(e.GetNameUtf8(), e.GetTextUtf8());
  for (const Xml_Attribute& a : e.GetAttributes()) {
    copy.AddAttributeUtf8(a.GetNameUtf8(), a.GetValueUtf8());
  }
  return copy;
}

Parts1 Layer(const MetricPBH& mpbh) {
  Parts1 part;
  part.SetPBH(mpbh);
  return part;
}

// The part a shape's elements go into.
Parts1& Target(PartsA* pa, const MetricPBH& mpbh) {
  // The part is in the list before the caller fills it, so a polyline without points can leave an
  // empty part behind. The reference points into pa and should be used before anything else is
  // added there.
  if (Parts1* last = SameStyleLast(pa, mpbh)) return *last;
  pa->Add(Layer(mpbh));
  return (*pa)[pa->GetSize() - 1];
}

// Each component is masked to its low byte, and HexColour relies on that when it passes v >> 8 and
// v unmasked.
std::uint32_t Rgb(int r, int g, int b) {
  return std::uint32_t(r & 0xFF) | std::uint32_t(g & 0xFF) << 8 | std::uint32_t(b & 0xFF) << 16;
}

// rgb(...) components: numbers, or percentages of 255; clamped.
std::uint32_t RgbFunction(std::string_view text) {
  const std::size_t open = text.find('(');
  if (open == std::string_view::npos) return 0;
  Numbers n(text.substr(open + 1));
  int c[3] = {0, 0, 0};
  for (int& part : c) {
    double v = 0;
    if (!n.Next(&v)) break;
    // The percent sign must follow its number directly. "50%" gives 127.5, which lround takes to
    // 128.
    if (n.Peek() == '%') {
      v = v * 255 / 100;
      n.Skip();
    }
    part = int(std::lround(std::clamp(v, 0.0, 255.0)));
  }
  return Rgb(c[0], c[1], c[2]);
}

std::uint32_t HexColour(std::string_view hex) {
  // Counting stops at the first character that is no hex digit, and at 8 digits so that the value
  // fits 32 bits. With no digits at all the colour is black.
  std::size_t digits = 0;
  while (digits < hex.size() && digits < 8 &&
         std::isxdigit(static_cast<unsigned char>(hex[digits]))) {
    ++digits;
  }
  std::uint32_t v = 0;
  std::from_chars(hex.data(), hex.data() + digits, v, 16);
  // The short form doubles its digits, and times 17 does that: f becomes 255 and a becomes 170, so
  // "fa0" is 255, 170, 0.
  if (digits == 3) {
    const int r = int(v >> 8 & 0xF);
    const int g = int(v >> 4 & 0xF);
    const int b = int(v & 0xF);
    return Rgb(r * 17, g * 17, b * 17);
  }
  return Rgb(int(v >> 16), int(v >> 8), int(v));
}

// A text element's own text or, when it has none (other programs put the
// words in "tspan" children), its children's texts joined by blanks.
std::wstring TextOf(const Xml_E& e) {
  if (!e.GetTextUtf8().empty()) return e.GetText();
  std::string joined;
  for (const Xml_E& child : e.GetChildren()) {
    // A comment child is passed over, or its words would become part of the drawing's text. Only
    // direct children are looked at, so words nested deeper are not found.
    if (child.IsComment() || child.GetTextUtf8().empty()) continue;
    if (!joined.empty()) joined += ' ';
    joined += child.GetTextUtf8();
  }
  return FromUtf8(joined);
}

// Elements whose content is never drawn where it stands.
bool IsNotDrawn(std::string_view name) {
  static constexpr std::string_view kNames[] = {"defs",   "clipPath", "mask", "pattern",  "marker",
                                                "symbol", "title",    "desc", "metadata", "style"};
  return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

// A clip path that our own writer made for a painted shape's fill.
bool IsOwnClip(std::string_view value) {
  value = Trim(value);
  constexpr std::string_view kPrefix = "url(#Clip-Path-";
  if (!value.starts_with(kPrefix) || !value.ends_with(")")) return false;
  // The prefix is 15 characters long, so "url(#Clip-Path-12)" with 18 leaves 18 - 15 - 1 = 2
  // digits. The prefix holds no closing bracket, so a value that passed both tests is long enough
  // and the subtraction cannot wrap.
  const std::string_view digits = value.substr(kPrefix.size(), value.size() - kPrefix.size() - 1);
  return !digits.empty() && std::all_of(digits.begin(), digits.end(), IsDigit);
}

double Degrees(double radians) { return radians * 180 / std::numbers::pi; }

// The scale a similar map gives to lengths.
double LengthScale(const SvgTransform& map) { return std::sqrt(std::fabs(map.Det())); }

// An ellipse through the ends of two conjugate axes, as the model's spline
// makes it from five points.
void MappedEllipse(Parts1* part, const SvgTransform& map, double cx, double cy, double rx,
                   double ry) {
  // The fifth point repeats the first and closes the curve. Mapping the axis ends before the
  // spline is made lets a skewed or unevenly scaled ellipse come out right without finding its new
  // main axes.
  part->SetSpline(Points({map(cx - rx, cy), map(cx, cy - ry), map(cx + rx, cy), map(cx, cy + ry),
                          map(cx - rx, cy)}),
                  0);
}

// The arc about c of radius r from s to e as the model keeps arcs (a full
// circle when s is e): counter-clockwise once the drawing is mirrored into
// the model's y-up axes, so clockwise in SVG's own. Through the map: still
// an arc where the map keeps it round (a mirror turning it the other way),
// else a polyline through its mapped points.
void MappedArc(Parts1* part, const SvgTransform& map, const P3& c, double r, const P3& s,
               const P3& e) {
  if (map.IsSimilar()) {
    // A mirror reverses the sense in which the arc runs, so its ends change places to keep the
    // same piece of the circle; scale(-1, 1), with determinant -1, is such a map.
    const bool mirrored = map.Det() < 0;
    part->SetCircle(map(c), r * LengthScale(map), 0, map(mirrored ? e : s), map(mirrored ? s : e));
    return;
  }
  // The angle falls on the way from s to e. With s at 0 and e at 90 degrees the difference is -90,
  // and one full turn added makes it 270. Equal ends give 0, which becomes a full turn.
  const double from = std::atan2(s.y - c.y, s.x - c.x);
  double turn = from - std::atan2(e.y - c.y, e.x - c.x);
  // NaN would pass the loop below untouched and then be converted to int, which is undefined; such
  // an arc is left out.
  if (!std::isfinite(turn)) return;
  while (turn <= 1e-12) turn += 2 * std::numbers::pi;
  constexpr int kStepsPerTurn = 64;
  // The step count follows the angle: a half turn takes 32 steps and, as the loop includes both
  // ends, 33 points. Two is the least, so that a short arc still has a point between its ends.
  const int steps = std::max(2, int(std::ceil(turn / (2 * std::numbers::pi) * kStepsPerTurn)));
  P3A points;
  for (int i = 0; i <= steps; ++i) {
    const double a = from - turn * i / steps;
    points.Add(map(c.x + r * std::cos(a), c.y + r * std::sin(a)));
  }
  part->SetPolyline(points, 0);
}

// Path data into one part.
class PathReader {
 public:
  // Keeps the part by pointer and the map by reference, so both must outlive the reader. Path
  // makes a new reader for each "d", so no position or command carries over from one to the next.
  PathReader(Parts1* part, const SvgTransform& map) : part_(part), map_(map) {}

  void Read(std::string_view d) {
    Numbers n(d);
    // A letter sets the command, and one Step then takes one set of parameters, so a command
    // repeats until the next letter. "M0 0 10 0 10 10z" moves to (0, 0), draws to (10, 0) and (10,
    // 10) and closes back to (0, 0).
    while (!n.AtEnd()) {
      const char c = n.Peek();
      if (std::isalpha(static_cast<unsigned char>(c))) {
        n.Skip();
        command_ = char(std::tolower(static_cast<unsigned char>(c)));
        // Lower-case letters mean coordinates relative to the current point.
        relative_ = c == command_;
        if (command_ == 'z') Close();
        continue;
      }
      // Taken after AtEnd has passed the separators, so an unchanged position later means that
      // Step used nothing.
      const char* before = n.Position();
      if (!Step(n)) {
        // Not a number where one was due, or a number after no command:
        // passed over so that reading always goes on.
        if (n.Position() == before) n.Skip();
      }
    }
  }

 private:
  // Works in the path's own coordinates; the map is applied when geometry is written. Feeding
  // mapped points back into cur_ would apply the transform twice to relative commands.
  P3 At(double x, double y) const {
    return relative_ ? P3(cur_.x + x, cur_.y + y, 0) : P3(x, y, 0);
  }

  void LineTo(const P3& to) {
    part_->SetLine(map_(cur_), map_(to));
    cur_ = to;
  }

  // The current point goes back to start_ as well, so drawing commands that follow without a new
  // move set out from there.
  void Close() {
    part_->SetLine(map_(cur_), map_(start_));
    cur_ = start_;
  }

  // One command's parameters; false when they are not all there.
  bool Step(Numbers& n) {
    double v[7] = {};
    // When numbers run short, those already taken stay taken, and Read carries on after them.
    auto take = [&](int count) {
      for (int i = 0; i < count; ++i) {
        if (!n.Next(&v[i])) return false;
      }
      return true;
    };
    switch (command_) {
      case 'm':
        if (!take(2)) return false;
        cur_ = At(v[0], v[1]);
        // A later z returns here. relative_ is left as it was, so after "m1 1" a further pair "2
        // 2" is a line by (2, 2) from the new point.
        start_ = cur_;
        // Further pairs after a move are lines.
        command_ = 'l';
        return true;
      case 'l':
        if (!take(2)) return false;
        LineTo(At(v[0], v[1]));
        return true;
      case 'h':
        if (!take(1)) return false;
        // At cannot serve here: for an absolute H it would set y to its own argument and lose the
        // current height. The same holds for x in V.
        LineTo(P3(relative_ ? cur_.x + v[0] : v[0], cur_.y, 0));
        return true;
      case 'v':
        if (!take(1)) return false;
        LineTo(P3(cur_.x, relative_ ? cur_.y + v[0] : v[0], 0));
        return true;
      case 'c': {
        if (!take(6)) return false;
        // The control points and the end are all relative to the point where the curve starts, so
        // cur_ must not move until the last of them has been worked out.
        const P3 end = At(v[4], v[5]);
        const P3A pts = Points({map_(cur_), map_(At(v[0], v[1])), map_(At(v[2], v[3])), map_(end)});
        part_->SetSpline(pts, 0);
        part_->SetPolyline(pts, 0);
        cur_ = end;
        return true;
      }
      case 's':
      case 'q':
        if (!take(4)) return false;
        cur_ = At(v[2], v[3]);
        return true;
      case 't':
        if (!take(2)) return false;
        cur_ = At(v[0], v[1]);
        return true;
      case 'a': {
        int large = 0;
        int sweep = 0;
        // Flags may run into each other and into the next number: in "a5 5 0 0110 20" they are 0
        // and 1, and the end is (10, 20). The third number, the axis rotation, has no effect,
        // since the arcs drawn here are circular.
        if (!take(3) || !n.Flag(&large) || !n.Flag(&sweep) || !n.Next(&v[3]) || !n.Next(&v[4])) {
          return false;
        }
        Arc(std::fabs(v[0]), std::fabs(v[1]), large, sweep, At(v[3], v[4]));
        return true;
      }
      // Numbers before the first command, after a z or after an unknown letter are swallowed one
      // by one and draw nothing.
      default: {
        double skipped = 0;
        return n.Next(&skipped);
      }
    }
  }

  void Arc(double rx, double ry, int large, int sweep, const P3& e) {
    // Unequal radii, or none, are drawn straight.
    if (rx != ry || rx == 0) {
      LineTo(e);
      return;
    }
    const double r = rx;
    P2 x1;
    P2 x2;
    const P2 s(cur_.x, cur_.y);
    const P2 to(e.x, e.y);
    // A centre lies r from both ends, so the two candidates are where the circles of radius r
    // about the ends meet. When there is none, the current point still moves to e for the commands
    // that follow.
    if (GetCircleX(s, r, to, r, &x1, &x2) == 0) {
      cur_ = e;
      return;
    }
    auto degrees = [](double a) { return a * 180 / std::numbers::pi; };
    // Tells on which side of the chord x1 lies, whatever order the candidates came in. The loops
    // bring the difference into -180 to 180, as two directions of 170 and -170 differ by 20 and
    // not by 340.
    double turn = degrees(s.Incline(x1)) - degrees(s.Incline(to));
    while (turn > 180) turn -= 360;
    while (turn < -180) turn += 360;
    const P2 a = turn < 0 ? x1 : x2;
    const P2 b = turn < 0 ? x2 : x1;
    // Flags that agree pick a, others b. From (0, 0) to (6, 0) with radius 5 the centres are (3,
    // -4) and (3, 4); counting angles from x towards y, a is (3, -4), and large 0 with sweep 1
    // takes b.
    const bool useA = large == sweep;
    const P2 centre = useA ? a : b;
    // MappedArc runs with falling angle from its first end to its second, as an arc of sweep 0
    // does; for sweep 1 the angle rises, so the ends are handed over the other way round.
    const bool forward = sweep == 0;
    MappedArc(part_, map_, P3(centre.x, centre.y, 0), r, forward ? cur_ : e, forward ? e : cur_);
    cur_ = e;
  }

  Parts1* part_;
  const SvgTransform& map_;
  // Both points are in the path's own coordinates, before the map.
  P3 cur_;
  P3 start_;
  // Zero until the first letter, which sends stray numbers to the default case of Step.
  char command_ = 0;
  bool relative_ = false;
};

}  // namespace

// The product applies n first and this map after it: translate(10, 0).Of(scale(2)) takes x = 1 to
// 2 and then to 12, while the reverse order gives 22.
SvgTransform SvgTransform::Of(const SvgTransform& n) const {
  return {a * n.a + c * n.b, b * n.a + d * n.b,     a * n.c + c * n.d,
          b * n.c + d * n.d, a * n.e + c * n.f + e, b * n.e + d * n.f + f};
}

// True for a turn with even scaling (d = a, c = -b) and for the same with a mirror (d = -a, c =
// b): scale(2) and scale(1, -1) pass, scale(2, 3) does not. The tolerance grows with the entries,
// so tiny maps are judged like large ones, and size > 0 shuts out the zero map, which would meet
// both conditions.
bool SvgTransform::IsSimilar() const {
  const double size = std::fabs(a) + std::fabs(b) + std::fabs(c) + std::fabs(d);
  const double tolerance = 1e-9 * size;
  const bool turned = std::fabs(a - d) <= tolerance && std::fabs(b + c) <= tolerance;
  const bool mirrored = std::fabs(a + d) <= tolerance && std::fabs(b - c) <= tolerance;
  return size > 0 && (turned || mirrored);
}

// All or nothing: one faulty item, and the whole list counts as no transform.
SvgTransform SvgTransform::Parse(std::string_view list) {
  SvgTransform map;
  std::size_t at = 0;
  auto skip = [&] {
    while (at < list.size() && (IsSpace(list[at]) || list[at] == ',')) ++at;
  };
  for (skip(); at < list.size(); skip()) {
    const std::size_t name_at = at;
    while (at < list.size() && std::isalpha(static_cast<unsigned char>(list[at]))) ++at;
    const std::string_view name = list.substr(name_at, at - name_at);
    while (at < list.size() && IsSpace(list[at])) ++at;
    const std::size_t close = list.find(')', at);
    // The length is tested before the character is read, since a name at the very end of the list
    // leaves at past the last one.
    if (at >= list.size() || list[at] != '(' || close == std::string_view::npos) return {};
    Numbers n(list.substr(at + 1, close - at - 1));
    at = close + 1;
    double v[6] = {};
    int count = 0;
    while (count < 6 && n.Next(&v[count])) ++count;
    // Anything left between the brackets, a seventh number or a stray word, makes the list
    // invalid.
    if (!n.AtEnd()) return {};
    SvgTransform item;
    if (name == "matrix" && count == 6) {
      item = {v[0], v[1], v[2], v[3], v[4], v[5]};
    } else if (name == "translate" && (count == 1 || count == 2)) {
      // With a single number v[1] is still 0, so the shift is along x alone.
      item.e = v[0];
      item.f = v[1];
    } else if (name == "scale" && (count == 1 || count == 2)) {
      item.a = v[0];
      item.d = count == 2 ? v[1] : v[0];
    } else if (name == "rotate" && (count == 1 || count == 3)) {
      const double t = v[0] * std::numbers::pi / 180;
      // With one number the centre in v[1] and v[2] is (0, 0). rotate(90) takes (1, 0) to (0, 1).
      const SvgTransform turn{std::cos(t), std::sin(t), -std::sin(t), std::cos(t), 0, 0};
      // About (cx, cy): there, turned, and back.
      item = SvgTransform{1, 0, 0, 1, v[1], v[2]}.Of(turn).Of({1, 0, 0, 1, -v[1], -v[2]});
    } else if (name == "skewX" && count == 1) {
      item.c = std::tan(v[0] * std::numbers::pi / 180);
    } else if (name == "skewY" && count == 1) {
      item.b = std::tan(v[0] * std::numbers::pi / 180);
    } else {
      return {};
    }
    // Items multiply from left to right, so the last one listed is the first to act on a point.
    map = map.Of(item);
  }
  // Finite items can still overflow when multiplied, as scale(1e300) given twice does; the result
  // then counts as no transform.
  for (const double x : {map.a, map.b, map.c, map.d, map.e, map.f})
    if (!std::isfinite(x)) return {};
  return map;
}

std::uint32_t SvgIn::String_ToRGB(const wchar_t* value) {
  std::string text = ToUtf8(value);
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); });
  const std::string_view t = Trim(text);
  // Colours fill 24 bits, so a value with the top byte set cannot clash with one. An empty text
  // gives black, an unknown name white.
  if (t == "none") return 0xFFFFFFFF;
  if (t.empty()) return 0;
  if (t.front() == '#') return HexColour(t.substr(1));
  if (t.starts_with("rgb")) return RgbFunction(t);
  const auto* it =
      std::lower_bound(std::begin(kColours), std::end(kColours), t,
                       [](const ColourName& c, std::string_view n) { return c.name < n; });
  // lower_bound gives the first name not less than t, so "blu" lands on "blue"; the comparison
  // rejects such near misses.
  if (it != std::end(kColours) && it->name == t) return it->value;
  return 0xFFFFFF;
}

Xml_E SvgIn::Style_ToAttributes(const Xml_E& e) {
  Xml_E out = e;
  const std::string& style = e.GetAttributeUtf8("style");
  // The pieces are views of the style text of e and not of out, whose attributes grow during the
  // loop.
  std::string_view rest = style;
  while (!rest.empty()) {
    const std::size_t semi = rest.find(';');
    // Without a semicolon semi is npos, and substr takes all that remains.
    const std::string_view piece = rest.substr(0, semi);
    rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
    // The first colon divides name from value, so a value such as a URL keeps its own colons.
    // Pieces without a colon, like the empty one after a final semicolon, are passed over.
    const std::size_t colon = piece.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = Trim(piece.substr(0, colon));
    if (name.empty()) continue;
    out.AddAttributeUtf8(name, Trim(piece.substr(colon + 1)));
  }
  return out;
}

int SvgIn::Style_ToMPBH(MetricPBH* style, const Xml_E& e) {
  if (style == nullptr || e.GetAttributeCount() == 0) return 0;
  // Kept for the result, which is 1 if the attributes changed the style and 0 if they merely
  // repeated it.
  const MetricPBH before = *style;
  for (const Xml_Attribute& a : e.GetAttributes()) {
    const std::string& name = a.GetNameUtf8();
    const std::string_view value = Trim(a.GetValueUtf8());
    const std::wstring wide = a.GetValue();
    if (name == "stroke" && value == "none") {
      style->SetPStyle(5);
    } else if (name == "fill" && value == "none") {
      style->SetBStyle(1);
    } else if (name == "stroke") {
      style->SetPColor(String_ToRGB(wide.c_str()));
    } else if (name == "stroke-width") {
      Numbers n(value);
      double v = 0;
      // A width of 7.086614 becomes a pen width of 2; units after the number are ignored, and an
      // unreadable value gives 0.
      style->SetPWidth(n.Next(&v) ? v / 3.543307 : 0);
    } else if (name == "fill") {
      style->SetBColor(String_ToRGB(wide.c_str()));
      // Switches the brush on again when a group above, or an earlier attribute, had set the fill
      // to none.
      style->SetBStyle(0);
    } else if (name == "stroke-dasharray") {
      style->SetPStyle(value != "none" ? 1 : 0);
    }
  }
  return *style != before ? 1 : 0;
}

bool SvgIn::ToPartsA(PartsA* pa, const Xml_E& e, const MetricPBH& inherited,
                     const SvgTransform& ctm) {
  std::string_view name = e.GetNameUtf8();
  if (name.starts_with("svg:")) name.remove_prefix(4);
  // Returning here leaves out the whole subtree, so shapes kept inside "defs" or "symbol" do not
  // turn up in the drawing.
  if (IsNotDrawn(name) || e.IsComment()) return false;
  if (name == "g") {
    const std::string* clip = LastAttribute(e, "clip-path");
    if (clip != nullptr && IsOwnClip(*clip)) return false;
  }
  // A text keeps its children because TextOf may need their words. Other elements need just their
  // attributes here; their children are walked from e itself.
  const bool container = !e.GetChildren().empty() && name != "text";
  const Xml_E styled = Style_ToAttributes(container ? Shallow(e) : e);
  // A copy for each element, so what one child sets does not reach its siblings.
  MetricPBH style = inherited;
  Style_ToMPBH(&style, styled);

  const std::string* own = LastAttribute(e, "transform");
  // The element's own transform acts on its points first, and those of its ancestors after it.
  const SvgTransform map = own != nullptr ? ctm.Of(SvgTransform::Parse(*own)) : ctm;

  using Converter = int (*)(PartsA*, const Xml_E&, const MetricPBH&, const SvgTransform&);
  static constexpr std::pair<std::string_view, Converter> kShapes[] = {
      {"line", &SvgIn::Line}, {"polyline", &SvgIn::Polyline}, {"polygon", &SvgIn::Polygon},
      {"rect", &SvgIn::Rect}, {"circle", &SvgIn::Circle},     {"ellipse", &SvgIn::Ellipse},
      {"text", &SvgIn::Text}, {"path", &SvgIn::Path},
  };
  for (const auto& [shape, convert] : kShapes) {
    if (name == shape) {
      // Children of a shape, such as a title, are not walked.
      convert(pa, styled, style, map);
      return true;
    }
  }
  if (name == "svg") SVG(pa, styled, style, map);
  // Elements outside the table need no case of their own: their style and transform pass on to
  // whatever shapes they hold.
  for (const Xml_E& child : e.GetChildren()) ToPartsA(pa, child, style, map);
  return true;
}

int SvgIn::SVG(PartsA* pa, const Xml_E& e, const MetricPBH& mpbh, const SvgTransform& ctm) {
  const std::string* box = LastAttribute(e, "viewBox");
  if (box == nullptr) return 1;
  Numbers n(*box);
  double v[4] = {};
  for (double& x : v) {
    if (!n.Next(&x)) return 1;
  }
  // The box is kept as two opposite corner points, so "0 0 200 100" gives (0, 0) and (200, 100)
  // before the map. With fewer than four numbers nothing is stored.
  Parts1& part = Target(pa, mpbh);
  part.SetPoint(ctm(v[0], v[1]));
  part.SetPoint(ctm(v[0] + v[2], v[1] + v[3]));
  return 1;
}

int SvgIn::Line(PartsA* pa, const Xml_E& e, const MetricPBH& mpbh, const SvgTransform& ctm) {
  Parts1& part = Target(pa, mpbh);
  part.SetLine(ctm(LastNumber(e, "x1"), LastNumber(e, "y1")),
               ctm(LastNumber(e, "x2"), LastNumber(e, "y2")));
  return 1;
}

int SvgIn::Polyline(PartsA* pa, const Xml_E& e, const MetricPBH& mpbh, const SvgTransform& ctm) {
  Parts1& part = Target(pa, mpbh);
  const std::string* points = LastAttribute(e, "points");
  // The conditional makes a temporary string, which lives until the end of this statement; the
  // views PointList takes of it stay valid that long and no longer.
  part.SetPolyline(PointList(points != nullptr ? *points : std::string(), ctm), 0);
  return 1;
}

int SvgIn::Polygon(PartsA* pa, const Xml_E& e, const MetricPBH& mpbh, const SvgTransform& ctm) {
  Parts1& part = Target(pa, mpbh);
  const std::string* points = LastAttribute(e, "points");
  P3A pts = PointList(points != nullptr ? *points : std::string(), ctm);
  // Repeating the first point closes the outline; two points or fewer are left as they are. The
  // explicit copy matters, as a reference into pts might not survive the growth that Add can
  // cause.
  if (pts.GetSize() > 2) pts.Add(P3(pts[0]));
  part.SetPolyline(pts, 0);
  return 1;
}

int SvgIn::Rect(PartsA* pa, const Xml_E& e, const MetricPBH& mpbh, const SvgTransform& ctm) {
  const double x = LastNumber(e, "x");
  const double y = LastNumber(e, "y");
  const double w = LastNumber(e, "width");
  const double h = LastNumber(e, "height");
  Parts1& part = Target(pa, mpbh);
  // Mapping the corners one by one keeps the outline right under turning and skewing, where a
  // rectangle given by two corners would not do. Rounded corners are not read.
  part.SetPolyline(Points({ctm(x, y), ctm(x + w, y), ctm(x + w, y + h), ctm(x, y + h), ctm(x, y)}),
                   0);
  return 1;
}

int SvgIn::Circle(PartsA* pa, const Xml_E& e, const MetricPBH& mpbh, const SvgTransform& ctm) {
  Parts1& part = Target(pa, mpbh);
  const double cx = LastNumber(e, "cx");
  const double cy = LastNumber(e, "cy");
  const double r = LastNumber(e, "r");
  // Under scale(2) a radius of 5 becomes a circle of 10; under scale(2, 1) the shape is no longer
  // round and goes in as an ellipse.
  if (ctm.IsSimilar())
    part.SetCircle(ctm(cx, cy), r * LengthScale(ctm), 0);
  else
    MappedEllipse(&part, ctm, cx, cy, r, r);
  return 1;
}

int SvgIn::Ellipse(PartsA* pa, const Xml_E& e, const MetricPBH& mpbh, const SvgTransform& ctm) {
  const double cx = LastNumber(e, "cx");
  const double cy = LastNumber(e, "cy");
  const double rx = LastNumber(e, "rx");
  const double ry = LastNumber(e, "ry");
  MappedEllipse(&Target(pa, mpbh), ctm, cx, cy, rx, ry);
  return 1;
}

int SvgIn::Text(PartsA* pa, const Xml_E& e, const MetricPBH& mpbh, const SvgTransform& ctm) {
  const double x = LastNumber(e, "x");
  const double y = LastNumber(e, "y");
  if (ctm(x, y) == P3()) return 1;
  double size = LastAttribute(e, "font-size") != nullptr ? LastNumber(e, "font-size") : 1.5;
  // The first family named, when it is one of the system fonts our writer
  // names; other families leave the font to the drawing's default.
  std::wstring font;
  if (const std::string* families = LastAttribute(e, "font-family")) {
    // find gives npos for a single family, and substr then takes the whole text.
    const std::string_view first = Trim(std::string_view(*families).substr(0, families->find(',')));
    font = SvgOut::FontOfFamily(FromUtf8(std::string(first)));
  }
  // A text centred on its point has it in the middle of its box, above
  // the baseline, as our pictures draw it.
  P3 anchor(x, y, 0);
  const std::string* align = LastAttribute(e, "text-anchor");
  if (align != nullptr && Trim(*align) == "middle") {
    const SvgOut::TextFit fit = SvgOut::FitText(font.c_str());
    // The size is fitted first because the shift below is a share of the new size: with a fit of
    // 1.25 and a baseline of 0.25, size 10 becomes 8 and the anchor rises by 2, y growing
    // downwards in SVG.
    size /= fit.size;
    anchor.y -= size * fit.baseline;
  }
  // The baseline's direction and the characters' slant and height as the
  // map turns and stretches them.
  const double along = std::hypot(ctm.a, ctm.b);
  double turn = 0;
  double slant = 0;
  if (along > 0) {
    // The length of the mapped y axis at right angles to the baseline, which scales the height;
    // lean is its part along the baseline. skewX(45) gives along 1, across 1 and lean 1, so a
    // slant of 45 degrees at unchanged size, while scale(2, 3) gives across 3 and no slant.
    const double across = ctm.Det() / along;
    const double lean = (ctm.a * ctm.c + ctm.b * ctm.d) / along;
    turn = -Degrees(std::atan2(ctm.b, ctm.a));
    // A map that flattens the text has across 0; the slant then stays 0 instead of dividing by
    // zero, and the size below becomes 0.
    if (across != 0) slant = Degrees(std::atan(lean / across));
    size *= std::fabs(across);
  } else {
    size = 0;
  }
  Parts1& part = Target(pa, mpbh);
  // Stored with no font name but the system fonts': the adding form would
  // look the default font up in the settings for every text.
  const int point = part.Search_Add(ctm(anchor), 1);
  // The index is the present count of texts, which puts the new one after the last.
  part.SetTextH(part.GetTextHCount(), TextH(point, TextOf(e), 0, size, turn, slant, font, 1));
  return 1;
}

int SvgIn::Path(PartsA* pa, const Xml_E& e, const MetricPBH& mpbh, const SvgTransform& ctm) {
  if (Parts1* last = SameStyleLast(pa, mpbh)) {
    for (const Xml_Attribute& a : e.GetAttributes()) {
      if (a.GetNameUtf8() == "d") PathReader(last, ctm).Read(a.GetValueUtf8());
    }
    return 1;
  }
  // Built aside and added only if the path data produced something, so an empty path leaves no
  // part behind.
  Parts1 part = Layer(mpbh);
  for (const Xml_Attribute& a : e.GetAttributes()) {
    if (a.GetNameUtf8() == "d") PathReader(&part, ctm).Read(a.GetValueUtf8());
  }
  if (part.GetPositionCount() > 0) pa->Add(std::move(part));
  return 1;
}

int SVG_ToPartsA(const wchar_t* fileName, PartsA* out) {
  const Xml_E root = SvgIn::Read(fileName);
  std::string_view name = root.GetNameUtf8();
  if (name.starts_with("svg:")) name.remove_prefix(4);
  // A root other than svg returns 0 with out untouched.
  if (name != "svg") return 0;
  PartsA read;
  SvgIn::ToPartsA(&read, root, MetricPBH());
  // Converters share a part just between neighbours in the file; this also brings together equal
  // styles that stood apart.
  PartsA pa = PartsA_BindSameStyle(read);
  // SVG's y axis points down and the model's up. Mirroring comes before the move because it
  // changes the lowest corner: heights 0 to 100 become -100 to 0 and are then shifted back to
  // start at 0.
  pa.Inverse(Pi3(0, 1, 0));
  // An empty drawing has no extent to move by.
  if (pa.GetSize() > 0) pa.Move(P3() - pa.GetExtent().min);
  // The caller's name is copied over before the assignment replaces the object that holds it.
  pa.SetName(out->GetName().c_str());
  *out = std::move(pa);
  return 1;
}
