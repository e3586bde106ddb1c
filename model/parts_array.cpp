/*
 * Implements a drawing part with its style and layer, and the model that holds such parts in one
 * vector. A part leaves geometry to its Parts base and pen, brush and hatch to its MetricPBH base,
 * so each assignment here decides which of the two it touches. Whole-model counts and transforms
 * pass through two small templates that walk the vector in order. References into that vector last
 * only until it grows or is emptied.
 */
#include "model/parts_array.h"

#include <stdexcept>
#include <utility>

#include "foundation/number_text.h"
#include "foundation/progress.h"
#include "foundation/time_text.h"

// ---------------------------------------------------------------------------
// Parts1

Parts1::Parts1()
    : MetricPBH(MetricP(0, 0.3, 0x7F7F7F, 1.5, 1.5), MetricB(1, 0xFFFFFF, 11),
                MetricH(0.2, 0, 2.5)) {}

// MetricPBH is not in the initializer list, so the style starts from that class's own defaults
// rather than the values Parts1() passes; only the pen colour and style are then replaced.
Parts1::Parts1(const Parts& other, std::uint32_t color, std::int32_t style,
               const std::wstring& layer)
    : Parts(other), layer(layer) {
  SetPColor(color);
  SetPStyle(style);
}

Parts1& Parts1::operator=(const Parts1& other) {
  if (this != &other) {
    Parts::operator=(other);
    layer = other.layer;
    MetricPBH::operator=(other);
  }
  return *this;
}

Parts1& Parts1::operator=(Parts1&& other) noexcept {
  if (this != &other) {
    // The cast hands over only the Parts base of other; its layer and style are still intact for
    // the two statements below.
    Parts::operator=(std::move(other));
    layer = std::move(other.layer);
    MetricPBH::operator=(other);
  }
  return *this;
}

Parts1& Parts1::operator=(const Parts& other) {
  Parts::operator=(other);
  return *this;
}

Parts1& Parts1::operator=(Parts&& other) {
  Parts::operator=(std::move(other));
  return *this;
}

int Parts1::SetLayer(const std::wstring& l) {
  layer = l;
  return 1;
}

int Parts1::SetColor(std::uint32_t color) { return SetPColor(color); }

int Parts1::SetStyle(std::int32_t style) { return SetPStyle(style); }

// Edits a copy of the whole style and stores it back in one step, so what is not set here, such as
// the hatch, keeps its value.
int Parts1::SetSColor(std::uint32_t color) {
  MetricPBH pbh = GetPBH();
  pbh.SetPColor(color);
  pbh.SetBColor(color);
  pbh.SetBStyle(0);
  return SetPBH(pbh);
}

// ---------------------------------------------------------------------------
// PartsA

PartsA::PartsA() = default;

// growBy serves only as a switch, not as a step size. A negative newSize is raised to 0 first,
// since its conversion to size_t would ask for an enormous vector.
PartsA::PartsA(int newSize, int growBy)
    : autoGrow(growBy > 0 ? 1 : 0), parts(std::size_t(std::max(newSize, 0))) {}

PartsA::PartsA(const PartsA& other)
    : autoGrow(other.autoGrow), parts(other.parts), name(other.GetName()) {}

PartsA::PartsA(PartsA&& other) noexcept
    : autoGrow(other.autoGrow), parts(std::move(other.parts)), name(std::move(other.name)) {}

PartsA& PartsA::operator=(const PartsA& other) {
  // Without this test, Clear() would empty the very parts about to be copied.
  if (this == &other) return *this;
  Clear();
  Message bar(L"PartsA::operator= ...");
  bar.SetBar(ProgressMaxOf(other.parts.size()), 0, 0x008000);
  parts.reserve(other.parts.size());
  for (const Parts1& p : other.parts) {
    parts.push_back(p);
    bar.SetBarInc();
  }
  SetName(other.GetName().c_str());
  return *this;
}

PartsA& PartsA::operator=(PartsA&& other) noexcept {
  if (this != &other) {
    parts = std::move(other.parts);
    name = std::move(other.name);
  }
  return *this;
}

PartsA::~PartsA() = default;

int PartsA::Clear() {
  parts.clear();
  // clear() alone keeps the capacity; this asks for the memory to be given back as well.
  parts.shrink_to_fit();
  return 1;
}

E6 PartsA::GetExtent() const {
  E6 e;
  for (const Parts1& p : parts) {
    if (p.IsNothing()) continue;
    const E6 pe = p.GetExtent();
    if (pe.IsEmpty()) continue;
    // An empty e means that no sized part has been met yet. The first one replaces e instead of
    // being merged into it, so the default box never counts towards the result.
    if (e.IsEmpty()) {
      e = pe;
    } else {
      e.Extent(pe);
    }
  }
  if (e.IsEmpty()) return E6(P3(0, 0, 0), P3(1, 1, 0));
  return e;
}

namespace {

template <typename Count>
int Sum(const std::vector<Parts1>& parts, Count count) {
  // count points to a member of Parts and is applied to each Parts1 through its base; a model
  // without parts gives 0.
  int n = 0;
  for (const Parts1& p : parts) n += (p.*count)();
  return n;
}

}  // namespace

int PartsA::GetPositionCount() const { return Sum(parts, &Parts::GetPositionCount); }
int PartsA::GetNameCount() const { return Sum(parts, &Parts::GetNameCount); }
int PartsA::GetLineCount() const { return Sum(parts, &Parts::GetLineCount); }
int PartsA::GetCircleCount() const { return Sum(parts, &Parts::GetCircleCount); }
int PartsA::GetPolylineCount() const { return Sum(parts, &Parts::GetPolylineCount); }
int PartsA::GetSplineCount() const { return Sum(parts, &Parts::GetSplineCount); }
int PartsA::GetFaceCount() const { return Sum(parts, &Parts::GetFaceCount); }
int PartsA::GetEdgeCount() const { return Sum(parts, &Parts::GetEdgeCount); }
int PartsA::GetPointCount() const { return Sum(parts, &Parts::GetPointCount); }
int PartsA::GetTextCount() const { return Sum(parts, &Parts::GetTextCount); }
int PartsA::GetTextHCount() const { return Sum(parts, &Parts::GetTextHCount); }
int PartsA::GetTextVCount() const { return Sum(parts, &Parts::GetTextVCount); }
int PartsA::GetVertexCount() const { return Sum(parts, &Parts::GetVertexCount); }

namespace {

// A transform of every part, none at all for the identity.
template <typename Transform>
int TransformAll(std::vector<Parts1>& parts, bool identity, Transform transform) {
  // The identity test is made once for the whole model, and the result is 1 whether or not
  // anything was transformed.
  if (!identity) {
    for (Parts1& p : parts) transform(p);
  }
  return 1;
}

}  // namespace

int PartsA::Zoom(const P3& scale) {
  return TransformAll(parts, scale == P3(1, 1, 1), [&](Parts1& p) { p.Zoom(scale); });
}

int PartsA::Zoom(double scale) {
  return TransformAll(parts, scale == 1.0, [&](Parts1& p) { p.Zoom(scale); });
}

int PartsA::Rotate(const P3& rot) {
  return TransformAll(parts, rot == P3(), [&](Parts1& p) { p.Rotate(rot); });
}

int PartsA::Inverse(const Pi3& inv) {
  return TransformAll(parts, inv == Pi3(), [&](Parts1& p) { p.Inverse(inv); });
}

int PartsA::Move(const P3& mov) {
  return TransformAll(parts, mov == P3(), [&](Parts1& p) { p.Move(mov); });
}

PartsA PartsA::GetDrawPartsA() const {
  PartsA out;
  out.parts.reserve(parts.size());
  for (const Parts1& p : parts) {
    // The display copy is built on the duplicate, because CheckMakeParts changes the part it is
    // called on; this model stays const. The reference taken next is used only until the following
    // push_back.
    out.parts.push_back(p);
    Parts1& copy = out.parts.back();
    if (copy.GetType() == 1) {
      copy.CheckMakeParts();
      // GetDrawParts returns a plain Parts, which selects the assignment that replaces geometry
      // only; the duplicate keeps its style and layer.
      copy = copy.GetDrawParts();
    }
  }
  return out;
}

int PartsA::SetName(const wchar_t* n) {
  // A null pointer becomes an empty name, as a std::wstring must not be assigned from null.
  name = n != nullptr ? n : L"";
  return 1;
}

Parts1& PartsA::operator[](int index) {
  if (index < 0) {
    static Parts1 spare;
    return spare;
  }
  if (index >= GetCount()) {
    if (autoGrow == 0) throw std::invalid_argument("part index out of range");
    // Index 5 in a model of 2 parts makes 6, with parts 2 to 5 default. Growing may move the
    // vector's storage, so references obtained earlier must not be used afterwards.
    parts.resize(std::size_t(index) + 1);
  }
  return parts[std::size_t(index)];
}

Parts1 PartsA::operator[](int index) const {
  if (index < 0 || index >= GetCount()) return Parts1();
  return parts[std::size_t(index)];
}

PartsA& PartsA::operator+=(const PartsA& other) {
  // Refused before anything changes: the insert below would read from the vector it is enlarging,
  // which insert does not allow.
  if (&other == this) throw std::invalid_argument("a model added to itself");
  parts.reserve(parts.size() + other.parts.size());
  parts.insert(parts.end(), other.parts.begin(), other.parts.end());
  return *this;
}

int PartsA::Add(const Parts1& p) {
  parts.push_back(p);
  return GetCount() - 1;
}

int PartsA::Add(Parts1&& p) {
  parts.push_back(std::move(p));
  return GetCount() - 1;
}

std::wstring PartsA::GetCurrentVerStr() {
  // The build stamp of the model's file forms, not of this build.
  const std::tm built = ParseTime(L"Mon Sep 25 14:34:24 2023", L"%a %b %d %H:%M:%S %Y");
  return L"1.20 " + Time_Format(built, L"%Y/%m/%d");
}

double PartsA::GetCurrentVersion() { return VersionStringTo(GetCurrentVerStr().c_str()); }

// Builds a plain decimal text for ttod. With "2,5-1" the comma becomes the point and the dash
// drops out, giving 2.51. Because the date in the model's version text has fixed-width year, month
// and day, a later date after the same number gives a larger value.
double VersionStringTo(const wchar_t* str) {
  std::wstring text;
  bool separated = false;
  for (const wchar_t* c = str; c != nullptr && *c != 0; ++c) {
    const wchar_t ch = *c;
    if (ch >= L'0' && ch <= L'9') {
      text += ch;
    } else if (ch == L' ') {
      continue;
    } else if (!separated && (ch == L'.' || ch == L',' || ch == L'/' || ch == L'-')) {
      text += L'.';
      // From here on, later separators fall to the next branch, which drops them so that the text
      // keeps a single point. Tabs and colons are dropped only after this has been set; before
      // that they are kept like other characters.
      separated = true;
    } else if (separated && (ch == L'\t' || ch == L',' || ch == L'-' || ch == L'.' || ch == L'/' ||
                             ch == L':')) {
      continue;
    } else {
      text += ch;
    }
  }
  // Null, empty and all-blank input arrive here with no text and read as 0.
  if (text.empty()) text = L"0";
  return ttod(text);
}
