/*
 * Reads a Metasequoia text by cutting it into brace chunks and building parts from the "Object"
 * chunks, one for each material used. Materials are read first, since faces refer to them by
 * number. Each object's faces are then grouped by material, and BuildPart gathers the points that
 * a group uses through one Renumbering shared by all parts. ForEachPart hands finished parts to a
 * callback, so both public readers share the parsing and differ in the mesh they fill, the normals
 * and the colour of "Undefined" parts. Chunks are views into the text, which has to outlive them.
 */
#include "formats/obj_mqo_ply_ac3d/mqo_reader.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "formats/obj_mqo_ply_ac3d/format_common.h"
#include "formats/obj_mqo_ply_ac3d/text_scan.h"
#include "model/mesh_convert.h"
#include "model/mesh_normals.h"

using namespace text_scan;

namespace {

using V2 = Vector2<double>;
using V3 = Vector3<double>;
using VL3 = Vector3<std::int32_t>;

// A chunk: the text in front of its opening brace (back to the previous
// brace) and the text between its braces. A chunk that is never closed
// runs to the end of the text.
struct Chunk {
  std::string_view lead;
  std::string_view body;
};

// Only outermost braces make chunks; a body keeps its inner braces so that it can be cut again.
// For `A { B { 1 } } C { 2 }` the result is two chunks, with leads "A " and " C ".
std::vector<Chunk> ChunksOf(std::string_view text) {
  std::vector<Chunk> out;
  std::size_t leadStart = 0;
  std::size_t open = 0;
  std::size_t depth = 0;
  std::string_view lead;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{') {
      if (depth++ == 0) {
        open = i;
        lead = text.substr(leadStart, i - leadStart);
      }
      // Inner braces move the lead's start as well, so the next chunk's lead never holds text from
      // an earlier body.
      leadStart = i + 1;
    } else if (text[i] == '}') {
      // A closing brace at depth 0 is passed over; the depth test keeps the unsigned counter from
      // wrapping.
      if (depth > 0 && --depth == 0) out.push_back({lead, text.substr(open + 1, i - open - 1)});
      leadStart = i + 1;
    }
  }
  if (depth > 0) out.push_back({lead, text.substr(open + 1)});
  return out;
}

// The statement in front of a brace: the first word of the last line that
// holds one, and the rest of that line.
struct Heading {
  std::string_view keyword;
  std::string_view rest;
};

// Text left over from earlier statements may stand in the lead, so only its last line counts.
// `Object "box"` gives the keyword Object and the rest "box", still in its quotes.
Heading HeadingOf(std::string_view lead) {
  lead = TrimRight(lead);
  const std::size_t end = lead.find_last_of("\r\n");
  std::string_view line = end == std::string_view::npos ? lead : lead.substr(end + 1);
  const std::string_view keyword = NextWord(&line);
  return {keyword, Trim(line)};
}

// Calls f(key, value) for every "key(value)" of a line; a value runs to the
// matching parenthesis, past parentheses inside double quotes.
template <typename F>
void ForEachAttribute(std::string_view s, F f) {
  // For `V(0 1 2) M(3)`, f gets "V" with "0 1 2", then "M" with "3". An unclosed quote or
  // parenthesis lets the value run to the end of the line.
  std::size_t keyStart = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '(') continue;
    std::size_t depth = 1;
    std::size_t k = i + 1;
    for (; k < s.size(); ++k) {
      if (s[k] == '"') {
        const std::size_t close = s.find('"', k + 1);
        if (close == std::string_view::npos) {
          k = s.size();
          break;
        }
        k = close;
      } else if (s[k] == '(') {
        ++depth;
      } else if (s[k] == ')' && --depth == 0) {
        break;
      }
    }
    f(Trim(s.substr(keyStart, i - keyStart)), Trim(s.substr(i + 1, std::min(k, s.size()) - i - 1)));
    // The scan resumes after the closing parenthesis, so parentheses inside a value never start an
    // attribute of their own.
    i = k;
    keyStart = k + 1;
  }
}

// Packs red into the lowest byte and the fourth number into the highest. "1 0.5 0 1" gives 255,
// 127, 0 and 255, so 0xFF007FFF; fewer than four numbers give opaque white.
std::uint32_t ColorOf(std::string_view value) {
  double c[4];
  int n = 0;
  for (std::string_view w = NextWord(&value); !w.empty() && n < 4; w = NextWord(&value))
    c[n++] = ReadDouble(w);
  if (n < 4) return 0xFFFFFFFFu;
  std::uint32_t color = 0;
  for (int k = 0; k < 4; ++k) {
    // The clamp keeps huge numbers within what a 64-bit integer holds, since converting a value
    // outside that range is undefined.
    const double v = std::clamp(std::trunc(c[k] * 255.0), -1e18, 1e18);
    color |= (std::uint32_t(std::int64_t(v)) & 0xFF) << (8 * k);
  }
  return color;
}

// Everything known of one object: its points and its faces grouped by the
// part they go to (material number, or -1 for "Undefined").
struct ObjectFaces {
  std::wstring name;
  std::vector<V3> points;
  std::vector<MQO_Face> faces;
  // Holds indexes into `faces`. The map's ascending keys give the material order of the parts,
  // with -1 coming first.
  std::map<std::int32_t, std::vector<std::uint32_t>> byPart;
};

// Takes numbers in threes without regard to line ends; one or two left over at the end make no
// point.
std::vector<V3> PointsOf(std::string_view body) {
  std::vector<V3> points;
  double c[3];
  int n = 0;
  for (std::string_view w = NextWord(&body); !w.empty(); w = NextWord(&body)) {
    c[n++] = ReadDouble(w);
    if (n == 3) {
      points.emplace_back(c[0], c[1], c[2]);
      n = 0;
    }
  }
  return points;
}

ObjectFaces ReadObject(const Chunk& object, std::size_t materials) {
  ObjectFaces o;
  o.name = Wide(Unquote(HeadingOf(object.lead).rest));
  for (const Chunk& inner : ChunksOf(object.body)) {
    const std::string_view keyword = HeadingOf(inner.lead).keyword;
    if (keyword == "vertex") {
      o.points = PointsOf(inner.body);
    } else if (keyword == "face") {
      Lines lines(inner.body);
      std::string_view line;
      while (lines.Next(&line)) {
        std::string_view rest = TrimLeft(line);
        if (rest.empty()) continue;
        // The face's leading word is skipped: the corners are counted from the V list itself.
        NextQuotedWord(&rest);
        MQO_Face face = MQO_Face_1_To(TrimLeft(rest));
        // A material number that is missing from the list goes to -1, so the keys from 0 up can
        // index the materials unchecked.
        const bool known = face.material >= 0 && std::size_t(face.material) < materials;
        o.byPart[known ? face.material : -1].push_back(std::uint32_t(o.faces.size()));
        o.faces.push_back(std::move(face));
      }
    }
  }
  return o;
}

// The part of the faces with numbers `faces`: the points they use (in the
// object's order), their
// corners reversed, a texture coordinate per corner that has one. A face
// whose corners all name no point is dropped.
Gons1 BuildPart(const ObjectFaces& o, const std::vector<std::uint32_t>& faces,
                Renumbering* numbers) {
  // `numbers` must come in empty and is left empty again, because one instance serves every part.
  PolyList polys;
  std::vector<V2> texUV;
  polys.reserve(faces.size());
  for (std::uint32_t f : faces) {
    const MQO_Face& face = o.faces[f];
    PolyCorners corners;
    corners.reserve(face.vertices.size());
    for (std::size_t i = 0; i < face.vertices.size(); ++i) {
      const std::int32_t v = face.vertices[i];
      // Skipping by index keeps the remaining corners with their own texture coordinates, as `i`
      // runs on for both lists.
      if (v < 0 || std::size_t(v) >= o.points.size()) continue;
      std::int32_t t = -1;
      if (i < face.uvs.size()) {
        t = std::int32_t(texUV.size());
        // The vertical texture axis is flipped: 0.25 becomes 0.75.
        texUV.emplace_back(face.uvs[i].x, 1.0 - face.uvs[i].y);
      }
      corners.emplace_back(numbers->Take(std::size_t(v)), -1, t);
    }
    // A face that listed no corners at all passes this test and stays as an empty polygon.
    if (corners.empty() && !face.vertices.empty()) continue;
    // Each corner carries its texture number along, so the reversal changes the winding without
    // parting point and coordinate.
    std::reverse(corners.begin(), corners.end());
    polys.push_back(std::move(corners));
  }
  // The points keep the object's order.
  const std::vector<std::int32_t> remap = numbers->SortUsed();
  // Corners so far hold numbers by first use. If points 7, 2 and 5 were taken as 0, 1 and 2,
  // sorting makes the list 2, 5, 7 and remap 2, 0, 1, so the corner on point 7 now names entry 2.
  for (PolyCorners& poly : polys) {
    for (VL3& c : poly) c.x = remap[std::size_t(c.x)];
  }
  std::vector<V3> positions;
  positions.reserve(numbers->Used().size());
  for (std::int32_t i : numbers->Used()) positions.push_back(o.points[std::size_t(i)]);
  // Clearing has to wait until the positions are copied, because it empties Used().
  numbers->Clear();
  Gons1 part;
  part.SetPosition(std::move(positions));
  part.SetTexUV(std::move(texUV));
  part.SetPoly(std::move(polys));
  return part;
}

// Calls add(part, isMaterialPart) for the parts of every object chunk, in
// file order: the material parts in material order, then "Undefined".
template <typename Add>
void ForEachPart(const std::wstring& pathName, std::string_view text, std::uint32_t undefinedColor,
                 Add add) {
  const std::vector<Chunk> chunks = ChunksOf(text);
  // Read from the whole text before any object, so a "Material" chunk may also stand after the
  // objects.
  std::vector<Material> materials = MQO_Material_To(text);
  TextureResolver textures(pathName);
  for (Material& m : materials) m.SetTexture(ExistingTexture(textures, m.GetTexture(), true));
  Renumbering numbers;
  for (const Chunk& chunk : chunks) {
    if (HeadingOf(chunk.lead).keyword != "Object") continue;
    const ObjectFaces o = ReadObject(chunk, materials.size());
    for (const auto& [j, faces] : o.byPart) {
      // Key -1 comes first in the map but is no material index; it is handled after the loop,
      // which puts "Undefined" last.
      if (j < 0) continue;
      Gons1 part = BuildPart(o, faces, &numbers);
      if (part.GetCountPosition() == 0) continue;
      const Material& m = materials[std::size_t(j)];
      part.SetMaterial(m);
      // Object "body" with material "skin" gives "body_skin". The name is set after SetMaterial so
      // that it is the one that stays.
      if (!o.name.empty() && o.name != m.GetName()) part.SetName(o.name + L"_" + m.GetName());
      add(std::move(part), true);
    }
    const auto undefined = o.byPart.find(-1);
    if (undefined != o.byPart.end()) {
      Gons1 part = BuildPart(o, undefined->second, &numbers);
      if (part.GetCountPosition() == 0) continue;
      part.SetName(L"Undefined");
      part.SetColor(undefinedColor);
      add(std::move(part), false);
    }
  }
}

}  // namespace

std::vector<Material> MQO_Material_To(std::string_view text) {
  std::vector<Material> out;
  for (const Chunk& chunk : ChunksOf(text)) {
    const Heading heading = HeadingOf(chunk.lead);
    if (heading.keyword != "Material") continue;
    const std::uint64_t count = ReadUnsigned(heading.rest);
    Lines lines(TrimLeft(chunk.body));
    std::string_view line;
    // k counts lines, not materials: a blank line among them also uses up one of the announced
    // count.
    for (std::uint64_t k = 0; k < count && lines.Next(&line); ++k) {
      std::string_view rest = TrimLeft(line);
      if (rest.empty()) continue;
      Material m;
      m.SetName(Wide(Unquote(NextQuotedWord(&rest))));
      ForEachAttribute(rest, [&m](std::string_view key, std::string_view value) {
        if (key == "col") m.SetColor(ColorOf(value));
        if (key == "tex") m.SetTexture(Wide(Unquote(value)));
      });
      out.push_back(std::move(m));
    }
    // Only the first "Material" chunk counts; face material numbers index that list alone.
    break;
  }
  return out;
}

// Keys may come in any order, and others are ignored. A repeated V or UV replaces the earlier list
// instead of adding to it.
MQO_Face MQO_Face_1_To(std::string_view foStr) {
  MQO_Face face;
  ForEachAttribute(foStr, [&face](std::string_view key, std::string_view value) {
    if (key == "V") {
      face.vertices.clear();
      for (std::string_view w = NextWord(&value); !w.empty(); w = NextWord(&value))
        face.vertices.push_back(ReadInt(w));
    } else if (key == "UV") {
      face.uvs.clear();
      for (;;) {
        const std::string_view u = NextWord(&value);
        const std::string_view v = NextWord(&value);
        // A last u without its v ends the list and is dropped.
        if (v.empty()) break;
        face.uvs.emplace_back(ReadDouble(u), ReadDouble(v));
      }
    } else if (key == "M") {
      face.material = ReadInt(value);
    }
  });
  return face;
}

GonsA MQO_ToGonsA(const std::wstring& pathName) {
  const ModelText file(pathName);
  GonsA model;
  // In ColorOf's byte order 0xFFFF is full red and green, and the 0xFF of the array reader is red
  // alone.
  ForEachPart(pathName, file.Text(), 0xFFFF, [&model](Gons1&& part, bool materialPart) {
    // BuildPart leaves the corners without normals, so material parts get theirs here, before the
    // turn; "Undefined" parts stay without.
    if (materialPart && part.GetCountNormal() == 0) Gons_CalcNormal(&part, 30);
    Gons_Rotate(&part, kTurnIn);
    model.push_back(std::move(part));
  });
  model.SetName(pathName.c_str());
  model.SetVisible(true);
  return model;
}

d3D_PgonsA MQO_ToPgonsA(const std::wstring& pathName) {
  const ModelText file(pathName);
  d3D_PgonsA model;
  ForEachPart(pathName, file.Text(), 0xFF, [&model](Gons1&& part, bool materialPart) {
    d3D_Pgons1 array = To_Pgons1(part);
    if (materialPart && array.GetNormalCount() == 0) array.CalcNormal();
    model.Add(std::move(array));
  });
  // The array mesh is turned once, after all parts are in, whereas the vector mesh turns each part
  // as it arrives.
  model.Rotate(P3(kTurnIn.x, kTurnIn.y, kTurnIn.z));
  model.SetName(pathName.c_str());
  return model;
}
