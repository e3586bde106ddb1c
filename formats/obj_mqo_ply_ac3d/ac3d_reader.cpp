#include "formats/obj_mqo_ply_ac3d/ac3d_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "formats/obj_mqo_ply_ac3d/format_common.h"
#include "formats/obj_mqo_ply_ac3d/text_scan.h"
#include "foundation/progress.h"
#include "model/mesh_convert.h"
#include "model/mesh_normals.h"

using namespace text_scan;

namespace {

using V2 = Vector2<double>;
using V3 = Vector3<double>;
using VL3 = Vector3<std::int32_t>;

// The first four tokens of a line (quoted tokens may hold blanks) and how
// many there are.
struct Tokens {
  std::string_view t[4];
  int count = 0;
};

Tokens TokensOf(std::string_view line) {
  Tokens k;
  for (; k.count < 4; ++k.count) {
    k.t[k.count] = NextQuotedWord(&line);
    if (k.t[k.count].empty()) break;
  }
  return k;
}

// The next line that holds a token; false at the end.
bool NextTokens(Lines* lines, Tokens* k, std::string_view* whole = nullptr) {
  std::string_view line;
  while (lines->Next(&line)) {
    *k = TokensOf(line);
    if (whole != nullptr) *whole = line;
    if (k->count > 0) return true;
  }
  return false;
}

std::uint32_t MaterialColor(std::string_view line) {
  const std::size_t rgb = line.find("rgb");
  if (rgb == std::string_view::npos) return 0xFFFFFF;
  std::string_view rest = line.substr(rgb);
  std::string_view w[5];
  for (std::string_view& word : w) word = NextQuotedWord(&rest);
  if (w[4].empty()) return 0xFFFFFF;
  const auto channel = [](std::string_view s) {
    const double v = std::clamp(std::trunc(ReadDouble(s) * 255.0), -1e18, 1e18);
    return std::uint32_t(std::int64_t(v)) & 0xFF;
  };
  return channel(w[1]) | channel(w[2]) << 8 | channel(w[3]) << 16;
}

// Reads up to n lines of at least three tokens.
template <typename Add>
void ReadRows(Lines* lines, std::uint64_t n, Add add) {
  for (std::uint64_t k = 0; k < n;) {
    std::string_view line;
    if (!lines->Next(&line)) return;
    const Tokens t = TokensOf(line);
    if (t.count < 3) continue;
    add(t);
    ++k;
  }
}

// The kind of a surface from its "SURF" flags ("0x21"): their low four
// bits.
AC3D_Surf::Kind SurfKind(std::string_view flags) {
  if (flags.starts_with("0x") || flags.starts_with("0X")) flags.remove_prefix(2);
  unsigned value = 0;
  std::from_chars(flags.data(), flags.data() + flags.size(), value, 16);
  switch (value & 0xF) {
    case 1:
      return AC3D_Surf::kClosedLine;
    case 2:
      return AC3D_Surf::kLine;
    default:
      return AC3D_Surf::kPolygon;
  }
}

// The keys of an object block that never stand in a surface list.
bool ObjectKey(std::string_view key) {
  return key == "kids" || key == "OBJECT" || key == "numsurf" || key == "numvert" ||
         key == "name" || key == "texture" || key == "loc";
}

// Reads the surface list after "numsurf" up to m surfaces, the end of the
// lines, or a key of the object block (left for the block to read, as the
// "kids" line that ends it). Each line is read once: a list that claims
// more surfaces than it has is never scanned again from its start.
void ReadSurfaces(Lines* lines, std::uint64_t m, std::vector<AC3D_Surf>* surfaces) {
  AC3D_Surf current;
  const auto store = [&] {
    if (!current.refs.empty()) surfaces->push_back(std::exchange(current, AC3D_Surf()));
  };
  Tokens t;
  while (surfaces->size() < m) {
    Lines before = *lines;
    if (!NextTokens(lines, &t)) break;
    if (t.t[0] == "SURF") {
      store();
      current = AC3D_Surf();
      current.kind = SurfKind(t.t[1]);
    } else if (t.t[0] == "mat") {
      current.material = ReadInt(t.t[1]);
    } else if (t.t[0] == "refs") {
      current.refs.clear();
      current.uvs.clear();
      ReadRows(lines, ReadUnsigned(t.t[1]), [&](const Tokens& row) {
        current.refs.push_back(ReadInt(row.t[0]));
        current.uvs.emplace_back(ReadDouble(row.t[1]), ReadDouble(row.t[2]));
      });
    } else if (ObjectKey(t.t[0])) {
      store();
      *lines = before;
      return;
    }
  }
}

// One object block after its "OBJECT poly" line. It ends at "kids" or,
// so that a file without "kids" lines is still read in one pass, in front
// of the next "OBJECT" line.
AC3D_Object ReadObject(Lines* lines) {
  AC3D_Object o;
  V3 loc;
  for (;;) {
    Lines before = *lines;
    Tokens t;
    if (!NextTokens(lines, &t)) break;
    const std::string_view key = t.t[0];
    if (key == "kids") break;
    if (key == "OBJECT") {
      *lines = before;
      break;
    }
    if (key == "name") {
      o.name = Wide(Unquote(t.t[1]));
    } else if (key == "texture") {
      o.texture = Wide(Unquote(t.t[1]));
    } else if (key == "loc") {
      if (t.count >= 4) loc = V3(ReadDouble(t.t[1]), ReadDouble(t.t[2]), ReadDouble(t.t[3]));
    } else if (key == "numvert") {
      o.vertices.clear();
      ReadRows(lines, ReadUnsigned(t.t[1]), [&o](const Tokens& row) {
        o.vertices.emplace_back(ReadDouble(row.t[0]), ReadDouble(row.t[1]), ReadDouble(row.t[2]));
      });
    } else if (key == "numsurf") {
      o.surfaces.clear();
      ReadSurfaces(lines, ReadUnsigned(t.t[1]), &o.surfaces);
    }
  }
  if (loc != V3()) {
    for (V3& v : o.vertices) v += loc;
  }
  return o;
}

// The polygons of an object's polygon surfaces: a texture coordinate per
// corner; corners naming no vertex left out, and a surface left without
// corners. A line surface gives its vertices, the first again at the end of
// a closed one, to addLine when it joins at least two.
template <typename AddCorner, typename EndPolygon, typename AddLine>
std::uint32_t Surfaces(const AC3D_Object& o, const std::vector<std::uint32_t>& colors,
                       AddCorner addCorner, EndPolygon endPolygon, AddLine addLine) {
  std::uint32_t color = 0xFFFFFF;
  std::vector<std::int32_t> points;
  for (const AC3D_Surf& s : o.surfaces) {
    bool kept = false;
    points.clear();
    const std::size_t n = std::min(s.refs.size(), s.uvs.size());
    for (std::size_t c = 0; c < n; ++c) {
      if (s.refs[c] < 0 || std::size_t(s.refs[c]) >= o.vertices.size()) continue;
      if (s.kind == AC3D_Surf::kPolygon) {
        addCorner(s.refs[c], s.uvs[c]);
        kept = true;
      } else {
        points.push_back(s.refs[c]);
      }
    }
    if (kept) endPolygon();
    if (points.size() >= 2) {
      if (s.kind == AC3D_Surf::kClosedLine) points.push_back(points.front());
      addLine(points);
    }
    if (s.material >= 0 && std::size_t(s.material) < colors.size())
      color = colors[std::size_t(s.material)];
  }
  return color;
}

}  // namespace

AC3D_File AC3_Read(std::string_view text) {
  AC3D_File file;
  Lines lines(text);
  Lines start = lines;
  bool world = false;
  std::string_view line;
  for (Tokens t; NextTokens(&lines, &t, &line);) {
    if (t.t[0] == "OBJECT" && t.t[1] == "world") {
      world = true;
      start = lines;
    } else if (t.t[0] == "MATERIAL") {
      file.colors.push_back(MaterialColor(line));
    } else if (world && t.t[0] == "kids") {
      start = lines;
      break;
    }
  }
  if (!world) start = Lines(text);
  lines = start;
  for (Tokens t; NextTokens(&lines, &t);) {
    if (t.t[0] == "OBJECT" && t.t[1] == "poly") file.objects.push_back(ReadObject(&lines));
  }
  return file;
}

GonsA AC3_ToGonsA(const std::wstring& pathName) {
  const ModelText text(pathName);
  MessageMFC progress(L"AC3_ToGonsA ...", 0);
  const AC3D_File file = AC3_Read(text.Text());
  TextureResolver textures(pathName);
  GonsA model;
  for (const AC3D_Object& o : file.objects) {
    Gons1 part;
    std::vector<V2> texUV;
    PolyList polys;
    PolyCorners corners;
    std::vector<std::vector<std::int32_t>> lines;
    std::uint32_t color = Surfaces(
        o, file.colors,
        [&](std::int32_t ref, const V2& uv) {
          corners.emplace_back(ref, -1, std::int32_t(texUV.size()));
          texUV.push_back(uv);
        },
        [&] { polys.push_back(std::exchange(corners, {})); },
        [&](const std::vector<std::int32_t>& points) { lines.push_back(points); });
    part.SetPosition(o.vertices);
    part.SetTexUV(std::move(texUV));
    part.SetPoly(std::move(polys));
    part.SetLine(std::move(lines));
    part.SetName(o.name);
    if (!o.texture.empty()) {
      part.SetTexture(ExistingTexture(textures, o.texture, true));
      if (!part.GetTexture().empty()) color = 0xFFFFFFFFu;
    }
    part.SetColor(color);
    Gons_CalcNormal(&part, 30);
    Gons_Rotate(&part, kTurnIn);
    model.push_back(std::move(part));
  }
  model.SetName(pathName.c_str());
  model.SetVisible(true);
  return model;
}

d3D_PgonsA AC3_ToPgonsA(const std::wstring& pathName) {
  const ModelText text(pathName);
  MessageMFC progress(L"AC3_ToPgonsA ...", 0);
  const AC3D_File file = AC3_Read(text.Text());
  TextureResolver textures(pathName);
  d3D_PgonsA model;
  for (const AC3D_Object& o : file.objects) {
    d3D_Pgons1 part;
    P3A positions;
    for (const V3& v : o.vertices) positions.Add(P3(v.x, v.y, v.z));
    P2A texUV;
    std::vector<Pi3A> polys;
    Pi3A corners;
    Pi2A lines;
    std::uint32_t color = Surfaces(
        o, file.colors,
        [&](std::int32_t ref, const V2& uv) {
          corners.Add(Pi3(ref, -1, texUV.Add(P2(uv.x, uv.y))));
        },
        [&] { polys.push_back(std::exchange(corners, Pi3A())); },
        [&](const std::vector<std::int32_t>& points) {
          for (std::size_t k = 1; k < points.size(); ++k) lines.Add(Pi2(points[k - 1], points[k]));
        });
    part.SetPosition(positions);
    part.SetTexUV(texUV);
    part.SetPoly(polys);
    part.SetLine(lines);
    part.SetName(o.name);
    if (!o.texture.empty()) {
      part.SetTexture(ExistingTexture(textures, o.texture, false));
      if (!part.GetTexture().empty()) color = 0xFFFFFFFFu;
    }
    part.SetColor(color);
    part.CalcNormal();
    model.Add(std::move(part));
  }
  model.Rotate(P3(kTurnIn.x, kTurnIn.y, kTurnIn.z));
  model.SetName(pathName.c_str());
  return model;
}
