// The binary archive form of the drawing model. The stream has no header,
// magic or version: its nesting alone gives its structure, depth first in
// model, part, array, element order. Only what the tables below name is
// stored; ridges, vertices, division mode, 2D data and the display copy
// are rebuilt or defaulted after loading.
//
// Loading checks every count against the bytes that remain (each element
// takes at least its smallest record), so a hostile or truncated count is
// refused before anything is allocated for it, and fills a model of its
// own that replaces the caller's only when the whole stream was read.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/archive.h"
#include "foundation/path.h"
#include "model/parts_members.h"

namespace {

// Smallest stored sizes: a string takes at least its length byte.
constexpr std::size_t kStrMin = 1;
constexpr std::size_t kArrayHead = 2 + 4;
constexpr std::size_t kP3Size = 3 * 8;
constexpr std::size_t kTextMin = 4 + kStrMin;
constexpr std::size_t kLineSize = 2 * 4;
constexpr std::size_t kCircleSize = 4 + 8 + 3 * 4;
constexpr std::size_t kFaceMin = 2 * 4;
constexpr std::size_t kPointSize = 4;
constexpr std::size_t kTextHMin = 4 + kStrMin + 4 * 8 + kStrMin + 4;
constexpr std::size_t kPartMin = 11 * kArrayHead + 2 + 3 * 8 + 6 * 8 + 4 + 4 + 4 + kStrMin;

// The array head: its flag, then its count when count elements of at least
// minSize bytes each can follow; -1 (the archive failed) otherwise.
template <typename A>
int load_head(Archive& ar, A& array, std::size_t minSize) {
  array.SetAutoGrow(ar.ReadU16() != 0);
  const std::int32_t count = ar.ReadI32();
  if (ar.Failed() || count < 0 || std::size_t(count) > ar.Remaining() / minSize) {
    ar.Fail();
    return -1;
  }
  return count;
}

template <typename A>
void store_head(Archive& ar, const A& array) {
  ar.WriteU16(array.GetAutoGrow() ? 1 : 0);
  ar.WriteI32(array.GetCount());
}

// An array of fixed-layout records: sized once, then filled in order.
template <typename A, typename Read>
void load_records(Archive& ar, A& array, std::size_t minSize, Read read) {
  const int count = load_head(ar, array, minSize);
  if (count < 0) return;
  array.SetSize(count);
  for (int i = 0; i < count && !ar.Failed(); ++i) array[i] = read(ar);
}

void store_text(Archive& ar, const Text& t) {
  ar.WriteI32(t.GetPoint());
  ar.WriteString(t.GetText());
}

Text load_text(Archive& ar) {
  const std::int32_t point = ar.ReadI32();
  return Text(point, ar.ReadString());
}

void store_text_h(Archive& ar, const TextH& t) {
  store_text(ar, t);
  ar.WriteF64(t.GetWidth());
  ar.WriteF64(t.GetHeight());
  ar.WriteF64(t.GetIncX());
  ar.WriteF64(t.GetIncY());
  ar.WriteString(t.GetFont());
  ar.WriteI32(t.IsChangeScale());
}

template <typename T>
T load_text_h(Archive& ar) {
  const std::int32_t point = ar.ReadI32();
  std::wstring text = ar.ReadString();
  const double w = ar.ReadF64();
  const double h = ar.ReadF64();
  const double x = ar.ReadF64();
  const double y = ar.ReadF64();
  std::wstring font = ar.ReadString();
  return T(point, text, w, h, x, y, font, ar.ReadI32());
}

void store_faces(Archive& ar, const FaceA& faces) {
  store_head(ar, faces);
  for (const Face& f : faces.Elements()) {
    ar.WriteI32(f.GetCountV());
    ar.WriteI32(f.GetCountV());
    for (const std::int32_t v : f.VertNos()) ar.WriteI32(v);
  }
}

void load_faces(Archive& ar, FaceA& faces) {
  const int count = load_head(ar, faces, kFaceMin);
  if (count < 0) return;
  std::vector<std::int32_t> numbers;
  for (int i = 0; i < count && !ar.Failed(); ++i) {
    ar.ReadI32();  // the vertex count once more
    const std::int32_t k = ar.ReadI32();
    if (k < 0 || std::size_t(k) > ar.Remaining() / 4) {
      ar.Fail();
      return;
    }
    numbers.resize(std::size_t(k));
    for (auto& n : numbers) n = ar.ReadI32();
    faces.AddFace(Face(numbers, 1));
  }
}

void store_part(Archive& ar, const Parts1& part) {
  store_head(ar, part.Positions());
  for (int i = 0; i < part.GetPositionCount(); ++i) {
    const P3 p = part.Positions().GetAt(i);
    ar.WriteF64(p.x);
    ar.WriteF64(p.y);
    ar.WriteF64(p.z);
  }
  store_head(ar, part.Names());
  for (const Text& t : part.Names().Elements()) store_text(ar, t);
  store_head(ar, part.Lines());
  for (const Line1& l : part.Lines().Elements()) {
    ar.WriteI32(l.GetLineS());
    ar.WriteI32(l.GetLineE());
  }
  store_head(ar, part.Circles());
  for (const Circle& c : part.Circles().Elements()) {
    ar.WriteI32(c.GetCenter());
    ar.WriteF64(c.GetRadius());
    ar.WriteI32(c.IsPaint());
    ar.WriteI32(c.GetArcS());
    ar.WriteI32(c.GetArcE());
  }
  store_faces(ar, part.Polylines());
  store_faces(ar, part.Splines());
  store_faces(ar, part.Faces());
  store_head(ar, part.Points());
  for (const Point& p : part.Points().Elements()) ar.WriteI32(p.GetPntNo());
  store_head(ar, part.Texts());
  for (const Text& t : part.Texts().Elements()) store_text(ar, t);
  store_head(ar, part.TextsH());
  for (const TextH& t : part.TextsH().Elements()) store_text_h(ar, t);
  store_head(ar, part.TextsV());
  for (const TextV& t : part.TextsV().Elements()) store_text_h(ar, t);
  const Eye eye = part.GetEye();
  ar.WriteU16(std::uint16_t(eye.GetType()));
  ar.WriteF64(eye.eye.x);
  ar.WriteF64(eye.eye.y);
  ar.WriteF64(eye.eye.z);
  const E6& extent = PartsMembers::StoredExtent(part);
  for (const P3& corner : {extent.min, extent.max}) {
    ar.WriteF64(corner.x);
    ar.WriteF64(corner.y);
    ar.WriteF64(corner.z);
  }
  ar.WriteU32(std::uint32_t(part.RealFlags().size()));
  for (const std::uint32_t flag : part.RealFlags()) ar.WriteU32(flag);
  ar.WriteU32(part.GetPColor());
  ar.WriteI32(part.GetPStyle());
  ar.WriteString(part.GetLayer());
}

P3 load_p3(Archive& ar) {
  const double x = ar.ReadF64();
  const double y = ar.ReadF64();
  return P3(x, y, ar.ReadF64());
}

void load_part(Archive& ar, Parts1& part) {
  P3A& positions = PartsMembers::Positions(part);
  const int nPositions = load_head(ar, positions, kP3Size);
  if (nPositions < 0) return;
  positions.SetSize(nPositions);
  for (int i = 0; i < nPositions; ++i) positions.SetAt(i, load_p3(ar));
  load_records(ar, PartsMembers::Names(part), kTextMin, load_text);
  load_records(ar, PartsMembers::Lines(part), kLineSize, [](Archive& a) {
    const std::int32_t s = a.ReadI32();
    return Line1(s, a.ReadI32());
  });
  load_records(ar, PartsMembers::Circles(part), kCircleSize, [](Archive& a) {
    const std::int32_t centre = a.ReadI32();
    const double radius = a.ReadF64();
    const std::int32_t paint = a.ReadI32();
    const std::int32_t s = a.ReadI32();
    return Circle(centre, radius, paint, s, a.ReadI32());
  });
  load_faces(ar, PartsMembers::Polylines(part));
  load_faces(ar, PartsMembers::Splines(part));
  load_faces(ar, PartsMembers::Faces(part));
  load_records(ar, PartsMembers::Points(part), kPointSize, [](Archive& a) {
    Point p;
    p.SetNo(a.ReadI32());
    return p;
  });
  load_records(ar, PartsMembers::Texts(part), kTextMin, load_text);
  load_records(ar, PartsMembers::TextsH(part), kTextHMin, load_text_h<TextH>);
  load_records(ar, PartsMembers::TextsV(part), kTextHMin, load_text_h<TextV>);
  if (ar.Failed()) return;
  Eye& eye = PartsMembers::EyeOf(part);
  const auto type = std::uint16_t(ar.ReadU16());
  eye.SetType(Eye::GetEyeType(char(type & 0xFF)));
  eye = load_p3(ar);
  const P3 min = load_p3(ar);
  part.SetExtent(min, load_p3(ar));
  const std::uint32_t m = ar.ReadU32();
  if (ar.Failed() || m > ar.Remaining() / 4) {
    ar.Fail();
    return;
  }
  auto& flags = PartsMembers::RealFlags(part);
  flags.resize(m);
  for (auto& flag : flags) flag = ar.ReadU32();
  part.SetPColor(ar.ReadU32());
  part.SetPStyle(ar.ReadI32());
  part.SetLayer(ar.ReadString());
}

}  // namespace

int PartsA::Serialize(Archive& ar) {
  if (ar.IsStoring()) {
    ar.WriteU16(std::uint16_t(autoGrow));
    ar.WriteI32(GetCount());
    for (const Parts1& part : parts) store_part(ar, part);
    return ar.Failed() ? 0 : 1;
  }
  Clear();
  const std::int32_t grow = ar.ReadU16();
  const std::int32_t n = ar.ReadI32();
  if (ar.Failed() || n < 0 || std::size_t(n) > ar.Remaining() / kPartMin) {
    ar.Fail();
    return 0;
  }
  std::vector<Parts1> loaded(static_cast<std::size_t>(n));
  for (Parts1& part : loaded) {
    load_part(ar, part);
    if (ar.Failed()) return 0;
  }
  PartsMembers::SetParts(*this, std::move(loaded), grow);
  return 1;
}

int PartsA::IsTextFile(const wchar_t* fileName) {
  return Path_GetExtLow(fileName) == L"qpx" ? 1 : 0;
}

int PartsA::IsTextFile(const Archive& ar) { return IsTextFile(ar.GetFilePath().c_str()); }
