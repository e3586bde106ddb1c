#include "formats/obj_mqo_ply_ac3d/obj_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <utility>

#include "formats/obj_mqo_ply_ac3d/format_common.h"
#include "formats/obj_mqo_ply_ac3d/text_scan.h"
#include "foundation/file_ops.h"
#include "foundation/path.h"
#include "foundation/progress.h"
#include "geometry/color.h"
#include "model/mesh_normals.h"

using namespace text_scan;

namespace {

using V2 = Vector2<double>;
using V3 = Vector3<double>;
using VL3 = Vector3<std::int32_t>;

// The two readers differ in small rules; each difference is one flag here.
struct Flavour {
  bool vectorMesh;
};

// Texts by which an FBX exporter's OBJ files are known: they are already
// z-up. The vector mesh looks into the first 16 KiB and knows one more.
bool WrittenByFbx(std::string_view text, const Flavour& f) {
  if (f.vectorMesh) text = text.substr(0, std::min<std::size_t>(text.size(), 16384));
  if (text.find("1.00.2012.") != std::string_view::npos) return true;
  if (text.find("Created with Kaydara FBX") != std::string_view::npos) return true;
  return f.vectorMesh && text.find("Created with Autodesk FBX SDK") != std::string_view::npos;
}

// Up to three numbers after a keyword. The vector mesh takes a statement
// with fewer as the origin; the array mesh reads what is there.
template <typename V, std::size_t N>
V ReadNumbers(std::string_view rest, const Flavour& f) {
  std::array<double, N> v{};
  std::size_t n = 0;
  for (; n < N; ++n) {
    const std::string_view word = NextWord(&rest);
    if (word.empty()) break;
    v[n] = ReadDouble(word);
  }
  if (n < N && f.vectorMesh) return V();
  if constexpr (N == 2) {
    return V(v[0], v[1]);
  } else {
    return V(v[0], v[1], v[2]);
  }
}

// The file's number of an item counted back when negative, then from 0.
std::int32_t FromFileNumber(std::int32_t v, std::size_t count) {
  const std::int64_t n = v < 0 ? std::int64_t(count) + v + 1 : v;
  return std::int32_t(std::clamp<std::int64_t>(n - 1, -2, 0x7FFFFFFF));
}

std::int32_t WithinOrNone(std::int32_t i, std::size_t count) {
  return i >= 0 && std::size_t(i) < count ? i : -1;
}

std::uint32_t KdColor(std::string_view rest, bool kdScale256) {
  if (kdScale256) return To_Color(ReadNumbers<V3, 3>(rest, Flavour{true}));
  const V3 c = ReadNumbers<V3, 3>(rest, Flavour{false});
  const auto channel = [](double v) {
    return std::uint32_t(std::clamp(std::trunc(v * 255.0), 0.0, 255.0));
  };
  return channel(c.x) | channel(c.y) << 8 | channel(c.z) << 16;
}

std::vector<Material> ReadLibrary(std::string_view text, bool kdScale256) {
  std::vector<Material> out;
  Material m;
  Lines lines(text);
  std::string_view line;
  while (lines.Next(&line)) {
    line = TrimLeft(line);
    if (line.empty() || line[0] == '#') continue;
    std::string_view rest = line;
    const std::string_view key = NextWord(&rest);
    if (key == "newmtl") {
      if (!m.GetName().empty()) out.push_back(m);
      m = Material();
      const std::string_view name = NextWord(&rest);
      m.SetName(name.empty() ? std::wstring(L" ") : Wide(name));
    } else if (key == "Kd") {
      m.SetColor(KdColor(rest, kdScale256));
    } else if (key == "map_Kd") {
      if (!Trim(rest).empty()) m.SetTexture(Wide(Trim(rest)));
    }
  }
  if (!m.GetName().empty()) out.push_back(m);
  return out;
}

// The first "mtllib" statement's name, or nothing.
std::string_view LibraryName(std::string_view objText, bool* found) {
  Lines lines(objText);
  std::string_view line;
  while (lines.Next(&line)) {
    line = TrimLeft(line);
    if (line.empty() || line[0] == '#') continue;
    std::string_view rest = line;
    if (NextWord(&rest) == "mtllib") {
      *found = true;
      return Trim(rest);
    }
  }
  *found = false;
  return {};
}

// The sixteen colours of the suite's palette (which the settings may
// change), each looked up once per file: a file of many groups would
// otherwise read the settings for every part.
class Palette {
 public:
  std::uint32_t operator()(std::size_t index) {
    std::optional<std::uint32_t>& c = m_colors[index % 16];
    if (!c) c = ColorToRef(short(index % 16), 0);
    return *c;
  }

 private:
  std::array<std::optional<std::uint32_t>, 16> m_colors;
};

// How a part was ended: by "o" or "g" (named after them, with a palette
// colour when the current material has no name) or by "usemtl" and the end
// of the file (named and coloured by the current material).
enum class EndedBy { ObjectOrGroup, Material };

// The reading state of one file: the file-wide lists, the part being
// collected (file numbers, checked) and the current names and material.
struct ObjState {
  std::vector<V3> positions;
  std::vector<V3> normals;
  std::vector<V2> texUV;
  // The part being collected, flat: corners (file numbers, checked) and
  // where each face ends; polyline points likewise.
  std::vector<VL3> corners;
  std::vector<std::uint32_t> faceEnds;
  std::vector<std::int32_t> points;
  std::vector<std::uint32_t> lineEnds;
  std::wstring objectName;
  std::wstring groupName;
  std::wstring lastGroup;
  Material current;
  std::vector<Material> library;
  Palette palette;

  bool Pending(const Flavour& f) const {
    return !faceEnds.empty() || (f.vectorMesh && !lineEnds.empty());
  }
  // Calls each(first, end) for the corners of every face in order.
  template <typename Each>
  void ForEachFace(Each each) const {
    std::size_t first = 0;
    for (std::uint32_t end : faceEnds) {
      each(first, std::size_t(end));
      first = end;
    }
  }
  // Empties the part; a large one gives its memory back.
  void ClearPart() {
    constexpr std::size_t kKeep = 1 << 16;
    if (corners.capacity() > kKeep) {
      std::vector<VL3>().swap(corners);
      std::vector<std::uint32_t>().swap(faceEnds);
    }
    corners.clear();
    faceEnds.clear();
    points.clear();
    lineEnds.clear();
  }
  std::wstring PartName() const { return groupName.empty() ? objectName : groupName; }
};

// The vector-mesh part of the collected lists: only the entries it uses,
// normals computed when the file gave none so far, equal values merged.
class VectorParts {
 public:
  explicit VectorParts(const std::wstring& path) : m_path(path) {}

  void End(ObjState& s, EndedBy how, std::size_t palette) {
    Gons1 part = Build(s);
    if (how == EndedBy::Material || !s.current.GetName().empty()) {
      part.SetName(s.current.GetName());
      part.SetColor(s.current.GetColor());
    } else {
      part.SetName(s.PartName());
      part.SetColor(To_Color(static_cast<unsigned char>(palette & 15)));
    }
    if (!s.current.GetTexture().empty())
      part.SetTexture(ExistingTexture(m_path, s.current.GetTexture(), true));
    model.push_back(std::move(part));
  }

  std::size_t Count() const { return model.size(); }

  GonsA model;

 private:
  Gons1 Build(ObjState& s) {
    std::vector<std::vector<VL3>> polys;
    polys.reserve(s.faceEnds.size());
    s.ForEachFace([&](std::size_t first, std::size_t end) {
      std::vector<VL3> corners;
      corners.reserve(end - first);
      for (std::size_t k = first; k < end; ++k) {
        const VL3& c = s.corners[k];
        corners.emplace_back(m_pos.Take(std::size_t(c.x)),
                             c.y < 0 ? -1 : m_nrm.Take(std::size_t(c.y)),
                             c.z < 0 ? -1 : m_tex.Take(std::size_t(c.z)));
      }
      polys.push_back(std::move(corners));
    });
    std::vector<std::vector<std::int32_t>> lines;
    lines.reserve(s.lineEnds.size());
    std::size_t first = 0;
    for (std::uint32_t end : s.lineEnds) {
      std::vector<std::int32_t> points;
      points.reserve(end - first);
      for (std::size_t k = first; k < end; ++k)
        points.push_back(m_pos.Take(std::size_t(s.points[k])));
      lines.push_back(std::move(points));
      first = end;
    }
    s.ClearPart();
    Gons1 part;
    part.SetPosition(Taken(s.positions, &m_pos));
    part.SetNormal(Taken(s.normals, &m_nrm));
    part.SetTexUV(Taken(s.texUV, &m_tex));
    part.SetPoly(std::move(polys));
    part.SetLine(std::move(lines));
    // Normals are shared by the file's numbering of the positions, before
    // equal positions are merged.
    if (s.normals.empty()) Gons_CalcNormal(&part, 30);
    PackPart(&part);
    return part;
  }

  template <typename V>
  static std::vector<V> Taken(const std::vector<V>& all, Renumbering* r) {
    std::vector<V> out;
    out.reserve(r->Used().size());
    for (std::int32_t i : r->Used()) out.push_back(all[std::size_t(i)]);
    r->Clear();
    return out;
  }

  std::wstring m_path;
  Renumbering m_pos;
  Renumbering m_nrm;
  Renumbering m_tex;
};

// The array-mesh part: the entries it uses, face normals when its first
// corner has none, equal values merged.
class ArrayParts {
 public:
  explicit ArrayParts(const std::wstring& path) : m_path(path) {}

  void End(ObjState& s, EndedBy how, std::size_t palette) {
    d3D_Pgons1 part = Build(s);
    if (how == EndedBy::Material || !s.current.GetName().empty()) {
      part.SetName(s.current.GetName());
      part.SetColor(s.current.GetColor());
    } else {
      part.SetName(s.PartName());
      part.SetColor(s.palette(palette));
    }
    if (!s.current.GetTexture().empty())
      part.SetTexture(ExistingTexture(m_path, s.current.GetTexture(), false));
    model.Add(std::move(part));
  }

  std::size_t Count() const { return std::size_t(model.GetCount()); }

  d3D_PgonsA model;

 private:
  d3D_Pgons1 Build(ObjState& s) {
    std::vector<Pi3A> polys;
    polys.reserve(s.faceEnds.size());
    s.ForEachFace([&](std::size_t first, std::size_t end) {
      Pi3A corners;
      for (std::size_t k = first; k < end; ++k) {
        const VL3& c = s.corners[k];
        corners.Add(Pi3(m_pos.Take(std::size_t(c.x)), c.y < 0 ? -1 : m_nrm.Take(std::size_t(c.y)),
                        c.z < 0 ? -1 : m_tex.Take(std::size_t(c.z))));
      }
      polys.push_back(std::move(corners));
    });
    s.ClearPart();
    d3D_Pgons1 part;
    P3A positions;
    for (std::int32_t i : m_pos.Used()) {
      const V3& p = s.positions[std::size_t(i)];
      positions.Add(P3(p.x, p.y, p.z));
    }
    P3A normals;
    for (std::int32_t i : m_nrm.Used()) {
      const V3& n = s.normals[std::size_t(i)];
      normals.Add(P3(n.x, n.y, n.z));
    }
    P2A texUV;
    for (std::int32_t i : m_tex.Used()) {
      const V2& t = s.texUV[std::size_t(i)];
      texUV.Add(P2(t.x, t.y));
    }
    m_pos.Clear();
    m_nrm.Clear();
    m_tex.Clear();
    part.SetPosition(positions);
    part.SetNormal(normals);
    part.SetTexUV(texUV);
    const bool needNormals =
        !polys.empty() && polys.front().GetSize() > 0 && polys.front()[0].y < 0;
    part.SetPoly(polys);
    if (needNormals) part.CalcNormal();
    part.PackPosition();
    return part;
  }

  std::wstring m_path;
  Renumbering m_pos;
  Renumbering m_nrm;
  Renumbering m_tex;
};

// The fields of one corner word v/vt/vn as the file numbers them, 0 for an
// empty or missing field: (position, normal, texture coordinate).
VL3 CornerOf(std::string_view word) {
  std::array<std::int32_t, 3> field{};
  for (std::size_t k = 0; k < 3 && !word.empty(); ++k) {
    const std::size_t slash = word.find('/');
    field[k] = ReadInt(word.substr(0, slash));
    word = slash == std::string_view::npos ? std::string_view() : word.substr(slash + 1);
  }
  return {field[0], field[2], field[1]};
}

// A face's corners, made zero-based and checked, added to the part. A
// corner without a position read so far is dropped, and so is a face that
// named corners and kept none.
void ReadFace(std::string_view args, ObjState& s) {
  const std::size_t before = s.corners.size();
  bool named = false;
  for (std::string_view word = NextWord(&args); !word.empty(); word = NextWord(&args)) {
    named = true;
    const VL3 raw = CornerOf(word);
    const std::int32_t p = FromFileNumber(raw.x, s.positions.size());
    if (p < 0 || std::size_t(p) >= s.positions.size()) continue;
    s.corners.emplace_back(p,
                           WithinOrNone(FromFileNumber(raw.y, s.normals.size()), s.normals.size()),
                           WithinOrNone(FromFileNumber(raw.z, s.texUV.size()), s.texUV.size()));
  }
  if (s.corners.size() > before || !named) s.faceEnds.push_back(std::uint32_t(s.corners.size()));
}

void ReadPolyline(std::string_view args, ObjState& s) {
  const std::vector<Vector2<std::int32_t>> segments = OBJ_l_ToIndexes(args);
  const auto add = [&](std::int32_t raw) {
    const std::int32_t p = FromFileNumber(raw, s.positions.size());
    if (p >= 0 && std::size_t(p) < s.positions.size()) s.points.push_back(p);
  };
  if (!segments.empty()) add(segments.front().x);
  for (const Vector2<std::int32_t>& seg : segments) add(seg.y);
  s.lineEnds.push_back(std::uint32_t(s.points.size()));
}

template <typename Parts>
void ReadStatements(std::string_view text, const Flavour& f, ObjState& s, Parts& parts) {
  MessageMFC progress(L"Import OBJ ...", 1000);
  const std::size_t size = std::max<std::size_t>(text.size(), 1);
  Lines lines(text);
  std::string_view line;
  for (std::size_t i = 0; lines.Next(&line); ++i) {
    if ((i & 0xFFFF) == 0)
      progress.SetBarCount(std::uint32_t((size - lines.Rest().size()) * 1000 / size));
    line = TrimLeft(line);
    if (line.empty() || line[0] == '#') continue;
    std::string_view rest = line;
    const std::string_view key = NextWord(&rest);
    if (key == "v") {
      if (!Trim(rest).empty()) s.positions.push_back(ReadNumbers<V3, 3>(rest, f));
    } else if (key == "vt") {
      if (!Trim(rest).empty()) s.texUV.push_back(ReadNumbers<V2, 2>(rest, f));
    } else if (key == "vn") {
      if (!Trim(rest).empty()) s.normals.push_back(ReadNumbers<V3, 3>(rest, f));
    } else if (key == "f") {
      ReadFace(rest, s);
    } else if (key == "l") {
      if (f.vectorMesh) ReadPolyline(rest, s);
    } else if (key == "o") {
      if (s.Pending(f)) parts.End(s, EndedBy::ObjectOrGroup, i);
      s.objectName = Wide(Trim(line.substr(1)));
    } else if (key == "g") {
      std::wstring name = Wide(Trim(line.substr(1)));
      if (!f.vectorMesh || name != s.lastGroup) {
        if (s.Pending(f)) parts.End(s, EndedBy::ObjectOrGroup, parts.Count());
        s.groupName = name;
        s.lastGroup = std::move(name);
      }
    } else if (key == "usemtl") {
      if (s.Pending(f)) parts.End(s, EndedBy::Material, 0);
      const std::string_view word = NextWord(&rest);
      const std::wstring wanted = word.empty() ? std::wstring(L" ") : Wide(word);
      const auto found = std::find_if(s.library.begin(), s.library.end(),
                                      [&](const Material& m) { return m.GetName() == wanted; });
      if (found != s.library.end()) {
        s.current = *found;
      } else {
        s.current.SetColor(f.vectorMesh ? To_Color(static_cast<unsigned char>(i & 15))
                                        : s.palette(i));
      }
    }
  }
}

std::size_t CountLines(std::string_view text) {
  Lines lines(text);
  std::string_view line;
  std::size_t n = 0;
  while (lines.Next(&line)) ++n;
  return n;
}

}  // namespace

std::vector<Vector3<std::int32_t>> OBJ_f_ToIndexes(std::string_view args) {
  std::vector<VL3> corners;
  for (std::string_view word = NextWord(&args); !word.empty(); word = NextWord(&args))
    corners.push_back(CornerOf(word));
  return corners;
}

std::vector<Vector2<std::int32_t>> OBJ_l_ToIndexes(std::string_view args) {
  std::vector<Vector2<std::int32_t>> segments;
  for (;;) {
    const std::string_view a = NextWord(&args);
    const std::string_view b = NextWord(&args);
    if (b.empty()) break;
    segments.emplace_back(ReadInt(a.substr(0, a.find('/'))), ReadInt(b.substr(0, b.find('/'))));
  }
  return segments;
}

std::vector<Material> OBJ_MTL_To(std::string_view objText, const std::wstring& path,
                                 bool kdScale256) {
  bool named = false;
  const std::wstring name = Wide(LibraryName(objText, &named));
  if (named && !name.empty()) {
    const bool absolute = name.front() == L'/';
    const std::wstring library = absolute ? name : Path_AddLastSP(Path_GetDir(path)) + name;
    if (File_IsExist(library, false) && library != path) {
      const ModelText text(library);
      return ReadLibrary(text.Text(), kdScale256);
    }
  }
  return ReadLibrary(objText, kdScale256);
}

GonsA OBJ_ToGonsA(const std::wstring& path) {
  auto file = std::make_unique<ModelText>(path);
  const std::string_view text = file->Text();
  if (text.empty()) return GonsA();
  const Flavour f{true};
  const bool fbx = WrittenByFbx(text, f);
  ObjState s;
  s.library = OBJ_MTL_To(text, path, true);
  if (s.library.size() >= 2) {
    s.current = s.library.front();
  } else {
    s.current.SetColor(To_Color(V3(1.1, 1.1, 1.1)));
  }
  VectorParts parts(path);
  ReadStatements(text, f, s, parts);
  // The text is not needed for the last part, often the only one.
  file.reset();
  if (s.Pending(f)) parts.End(s, EndedBy::Material, 0);
  GonsA model = std::move(parts.model);
  model.SetName(path.c_str());
  model.SetVisible(true);
  if (!fbx) {
    for (Gons1& part : model) Gons_Rotate(&part, kTurnIn);
  }
  return model;
}

d3D_PgonsA OBJ_ToPgonsA(const std::wstring& path) {
  auto file = std::make_unique<ModelText>(path);
  const std::string_view text = file->Text();
  if (text.empty()) return d3D_PgonsA();
  const Flavour f{false};
  const bool fbx = WrittenByFbx(text, f);
  ObjState s;
  s.library = OBJ_MTL_To(text, path, false);
  if (s.library.size() >= 2) {
    s.current = s.library.front();
  } else {
    s.current.SetColor(s.palette(CountLines(text)));
  }
  ArrayParts parts(path);
  ReadStatements(text, f, s, parts);
  file.reset();
  if (s.Pending(f)) parts.End(s, EndedBy::Material, 0);
  d3D_PgonsA model = std::move(parts.model);
  if (!fbx) model.Rotate(P3(kTurnIn.x, kTurnIn.y, kTurnIn.z));
  model.SetName(path.c_str());
  return model;
}
