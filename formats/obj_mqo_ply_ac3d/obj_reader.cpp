#include "formats/obj_mqo_ply_ac3d/obj_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <unordered_map>
#include <utility>

#include "formats/obj_mqo_ply_ac3d/format_common.h"
#include "formats/obj_mqo_ply_ac3d/text_scan.h"
#include "foundation/file_ops.h"
#include "foundation/path.h"
#include "foundation/progress.h"
#include "geometry/color.h"
#include "geometry/exact_index.h"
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

// Up to three numbers after a keyword, from the words nextWord() gives
// (empty at the end). The vector mesh takes a statement with fewer as the
// origin; the array mesh reads what is there.
template <typename V, std::size_t N, typename NextWordOf>
V ReadNumbers(NextWordOf nextWord, const Flavour& f) {
  std::array<double, N> v{};
  std::size_t n = 0;
  for (; n < N; ++n) {
    const std::string_view word = nextWord();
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
  const auto words = [&rest] { return NextWord(&rest); };
  if (kdScale256) return To_Color(ReadNumbers<V3, 3>(words, Flavour{true}));
  const V3 c = ReadNumbers<V3, 3>(words, Flavour{false});
  const auto channel = [](double v) {
    return std::uint32_t(std::clamp(std::trunc(v * 255.0), 0.0, 255.0));
  };
  return channel(c.x) | channel(c.y) << 8 | channel(c.z) << 16;
}

// Calls each(line) for the lines of a text that are not blank or comments,
// left-trimmed, in order, until each returns false.
template <typename Each>
void ForEachStatement(std::string_view text, Each each) {
  Lines lines(text);
  std::string_view line;
  while (lines.Next(&line)) {
    line = TrimLeft(line);
    if (line.empty() || line[0] == '#') continue;
    if (!each(line)) return;
  }
}

// The materials of the "newmtl", "Kd" and "map_Kd" statements that
// forEach(each) hands over (see ForEachStatement).
template <typename ForEach>
std::vector<Material> ReadLibrary(ForEach forEach, bool kdScale256) {
  std::vector<Material> out;
  Material m;
  forEach([&](std::string_view line) {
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
    return true;
  });
  if (!m.GetName().empty()) out.push_back(m);
  return out;
}

// The first "mtllib" statement's name, or nothing.
template <typename ForEach>
std::string_view LibraryName(ForEach forEach, bool* found) {
  std::string_view name;
  *found = false;
  forEach([&](std::string_view line) {
    std::string_view rest = line;
    if (NextWord(&rest) != "mtllib") return true;
    *found = true;
    name = Trim(rest);
    return false;
  });
  return name;
}

// The materials of the library that the statements name (OBJ_MTL_To).
template <typename ForEach>
std::vector<Material> LibraryOf(ForEach forEach, const std::wstring& path, bool kdScale256) {
  bool named = false;
  const std::wstring name = Wide(LibraryName(forEach, &named));
  if (named && !name.empty()) {
    const bool absolute = name.front() == L'/';
    const std::wstring library = absolute ? name : FolderBeside(path) + name;
    if (File_IsExist(library, false) && library != path) {
      const ModelText text(library);
      return ReadLibrary([&text](auto each) { ForEachStatement(text.Text(), each); }, kdScale256);
    }
  }
  return ReadLibrary(forEach, kdScale256);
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

// The corners of the file's faces: (position, normal, texture coordinate)
// each, or the position alone in a file without normals and texture
// coordinates, where no corner can name one (a third of the room). Made
// unfilled, so that the pieces' reading on all processors touches its
// pages first.
class CornerList {
 public:
  CornerList() = default;
  CornerList(std::size_t count, bool positionsOnly)
      : m_width(positionsOnly ? 1 : 3),
        m_numbers(std::make_unique_for_overwrite<std::int32_t[]>(count * m_width)),
        m_size(count) {}

  std::size_t size() const { return m_size; }
  // Corners of a list of positions alone name no normal or texture
  // coordinate (-1).
  VL3 operator[](std::size_t k) const {
    const std::int32_t* const c = m_numbers.get() + k * m_width;
    return m_width == 1 ? VL3(c[0], -1, -1) : VL3(c[0], c[1], c[2]);
  }
  void Set(std::size_t k, const VL3& corner) {
    std::int32_t* const c = m_numbers.get() + k * m_width;
    c[0] = corner.x;
    if (m_width == 1) return;
    c[1] = corner.y;
    c[2] = corner.z;
  }
  // Moves count corners from `from` down to `to`.
  void MoveDown(std::size_t from, std::size_t count, std::size_t to) {
    std::copy_n(m_numbers.get() + from * m_width, count * m_width, m_numbers.get() + to * m_width);
  }
  // Keeps the first count corners.
  void Shorten(std::size_t count) { m_size = std::min(m_size, count); }

 private:
  std::size_t m_width = 3;
  std::unique_ptr<std::int32_t[]> m_numbers;
  std::size_t m_size = 0;
};

// Corners [first, first + size) of a list, numbered from 0.
class CornerSpan {
 public:
  CornerSpan(const CornerList& list, std::size_t first, std::size_t size)
      : m_list(&list), m_first(first), m_size(size) {}
  std::size_t size() const { return m_size; }
  VL3 operator[](std::size_t k) const { return (*m_list)[m_first + k]; }

 private:
  const CornerList* m_list;
  std::size_t m_first;
  std::size_t m_size;
};

// The file-wide lists, each piece's entries in their own place: the
// pieces are read into them side by side.
struct FileLists {
  std::vector<V3> positions;
  std::vector<V3> normals;
  std::vector<V2> texUV;
  CornerList corners;
  std::vector<std::uint32_t> faceEnds;
};

// The reading state of one file: the file-wide lists, the part being
// collected (file numbers, checked) and the current names and material.
struct ObjState {
  // The file's entries and faces; the part being collected is faces
  // [partFace, endFace).
  FileLists lists;
  std::size_t partFace = 0;
  std::size_t endFace = 0;
  // Normals read up to the piece of the file being gone through.
  std::size_t normalsRead = 0;
  // The part's polyline points and where each polyline ends.
  std::vector<std::int32_t> points;
  std::vector<std::uint32_t> lineEnds;
  std::wstring objectName;
  std::wstring groupName;
  std::wstring lastGroup;
  Material current;
  std::vector<Material> library;
  // The library's materials by name, the first of a name winning, so that
  // every "usemtl" costs one look-up however long the library is.
  std::unordered_map<std::wstring, std::size_t> libraryIndex;
  Palette palette;

  void SetLibrary(std::vector<Material>&& materials) {
    library = std::move(materials);
    libraryIndex.reserve(library.size());
    for (std::size_t m = 0; m < library.size(); ++m) libraryIndex.emplace(library[m].GetName(), m);
  }

  bool Pending(const Flavour& f) const {
    return endFace > partFace || (f.vectorMesh && !lineEnds.empty());
  }
  std::size_t FaceCount() const { return endFace - partFace; }
  // The part's corners, numbered from 0 as FaceEnd counts them.
  CornerSpan Corners() const {
    const std::size_t first = CornerAt(partFace);
    return CornerSpan(lists.corners, first, CornerAt(endFace) - first);
  }
  // Where the part's face f ends among Corners().
  std::size_t FaceEnd(std::size_t f) const {
    return lists.faceEnds[partFace + f] - CornerAt(partFace);
  }
  // Calls each(first, end) for the corners of every face in order.
  template <typename Each>
  void ForEachFace(Each each) const {
    std::size_t first = 0;
    for (std::size_t f = 0; f < FaceCount(); ++f) {
      const std::size_t end = FaceEnd(f);
      each(first, end);
      first = end;
    }
  }
  // Empties the part.
  void ClearPart() {
    partFace = endFace;
    points.clear();
    lineEnds.clear();
  }
  std::wstring PartName() const { return groupName.empty() ? objectName : groupName; }
  // Gives back the file-wide lists once no part needs them.
  void ReleaseLists() {
    lists = FileLists();
    partFace = endFace = 0;
  }

 private:
  std::size_t CornerAt(std::size_t face) const { return face == 0 ? 0 : lists.faceEnds[face - 1]; }
};

// The vector-mesh part of the collected lists: only the entries it uses,
// normals computed when the file gave none so far, equal values merged.
class VectorParts {
 public:
  // With leaveNormals, the normals a part is given are left out where they
  // can be made later just as here: see Left().
  VectorParts(const std::wstring& path, bool leaveNormals)
      : m_textures(path), m_leaveNormals(leaveNormals) {}

  // The file's last part (last) gives back the file-wide lists once it
  // has taken its entries, before its normals are made.
  void End(ObjState& s, EndedBy how, std::size_t palette, bool last = false) {
    Gons1 part = Build(s, last);
    if (how == EndedBy::Material || !s.current.GetName().empty()) {
      part.SetName(s.current.GetName());
      part.SetColor(s.current.GetColor());
    } else {
      part.SetName(s.PartName());
      part.SetColor(To_Color(static_cast<unsigned char>(palette & 15)));
    }
    if (!s.current.GetTexture().empty())
      part.SetTexture(ExistingTexture(m_textures, s.current.GetTexture(), true));
    model.push_back(std::move(part));
  }

  std::size_t Count() const { return model.size(); }

  // The parts whose normals were left out, by their place in the model.
  const std::vector<std::size_t>& Left() const { return m_left; }

  GonsA model;

 private:
  Gons1 Build(ObjState& s, bool last) {
    Gons1 part = Shares(s) ? BuildShared(s, last) : BuildInOrder(s);
    const bool fileNormals = s.normalsRead != 0;
    if (last) s.ReleaseLists();
    // Normals are shared by the file's numbering of the positions, before
    // equal positions are merged: when no two are equal, the merge keeps
    // that numbering, and the normals made after it are the same. The
    // numbering that tells serves the merge as well.
    const bool mayLeave = !fileNormals && m_leaveNormals && part.GetCountPoly() > 0;
    const ExactNumbering positions = mayLeave ? ExactNumbers(part.Positions()) : ExactNumbering();
    const bool leave = mayLeave && std::size_t(positions.count) == part.Positions().size();
    if (leave) m_left.push_back(model.size());
    const bool made = !fileNormals && !leave && Gons_CalcPackedNormal(&part, 30);
    PackPart(&part, made, mayLeave ? &positions : nullptr);
    return part;
  }

  // A large part without polylines is built on all threads.
  static bool Shares(const ObjState& s) {
    constexpr std::size_t kLarge = 1 << 15;
    return s.FaceCount() >= kLarge && s.lineEnds.empty() && !omp_in_parallel() &&
           s.Corners().size() < std::size_t(std::numeric_limits<std::int32_t>::max());
  }

  // The file's last part (last) may take the file-wide lists as they are.
  static Gons1 BuildShared(ObjState& s, bool last) {
    const CornerSpan c = s.Corners();
    const std::size_t n = c.size();
    PolyList polys(s.FaceCount());
    const auto fill = [&](auto cornerOf) {
      const std::int64_t faces = std::int64_t(polys.size());
#pragma omp parallel for schedule(dynamic, 4096)
      for (std::int64_t f = 0; f < faces; ++f) {
        const std::size_t first = f == 0 ? 0 : s.FaceEnd(std::size_t(f) - 1);
        const std::size_t end = s.FaceEnd(std::size_t(f));
        PolyCorners& corners = polys[std::size_t(f)];
        corners.reserve(end - first);
        for (std::size_t k = first; k < end; ++k) corners.push_back(cornerOf(k));
      }
    };
    Gons1 part;
    const std::optional<std::size_t> positions =
        InOrder(s.lists.positions, n, [&c](std::size_t k) { return c[k].x; });
    const std::optional<std::size_t> normals =
        InOrder(s.lists.normals, n, [&c](std::size_t k) { return c[k].y; });
    const std::optional<std::size_t> texUV =
        InOrder(s.lists.texUV, n, [&c](std::size_t k) { return c[k].z; });
    if (positions && normals && texUV) {
      fill([&c](std::size_t k) { return c[k]; });
      part.SetPosition(Leading(s.lists.positions, *positions, last));
      part.SetNormal(Leading(s.lists.normals, *normals, last));
      part.SetTexUV(Leading(s.lists.texUV, *texUV, last));
    } else {
      const FirstUses pos =
          NumberByFirstUse(n, s.lists.positions.size(), [&c](std::size_t k) { return c[k].x; });
      // A file without normals or texture coordinates has no corner that
      // names one, and then no numbers are made for them.
      FirstUses nrm;
      if (!s.lists.normals.empty())
        nrm = NumberByFirstUse(n, s.lists.normals.size(), [&c](std::size_t k) { return c[k].y; });
      FirstUses tex;
      if (!s.lists.texUV.empty())
        tex = NumberByFirstUse(n, s.lists.texUV.size(), [&c](std::size_t k) { return c[k].z; });
      const auto numberOf = [](const FirstUses& uses, std::size_t k) {
        return uses.numbers.empty() ? -1 : uses.numbers[k];
      };
      fill([&](std::size_t k) { return VL3(pos.numbers[k], numberOf(nrm, k), numberOf(tex, k)); });
      part.SetPosition(FirstValues(s.lists.positions, pos, [&c](std::size_t k) { return c[k].x; }));
      part.SetNormal(FirstValues(s.lists.normals, nrm, [&c](std::size_t k) { return c[k].y; }));
      part.SetTexUV(FirstValues(s.lists.texUV, tex, [&c](std::size_t k) { return c[k].z; }));
    }
    part.SetPoly(std::move(polys));
    s.ClearPart();
    return part;
  }

  // How many entries of a list the corners name, when they first name
  // them in list order (0, 1, 2, ...: numbered by first use, each keeps
  // its own number, as in most files programs write); nothing otherwise.
  // A corner naming none (-1) is passed over. They do when every entry
  // named is at most one past the largest named before it; the count is
  // then one past the largest. Gone through in pieces on all processors:
  // each piece tells the least largest entry before it that lets it pass,
  // and its own largest.
  template <typename V, typename EntryOf>
  static std::optional<std::size_t> InOrder(const std::vector<V>& list, std::size_t corners,
                                            EntryOf entryOf) {
    if (list.empty()) return 0;
    constexpr std::size_t kPieces = 64;
    std::array<std::int64_t, kPieces> least;
    std::array<std::int64_t, kPieces> largest;
#pragma omp parallel for schedule(static)
    for (std::int64_t p = 0; p < std::int64_t(kPieces); ++p) {
      const std::size_t end = corners * std::size_t(p + 1) / kPieces;
      std::int64_t before = -1;
      std::int64_t most = -1;
      for (std::size_t k = corners * std::size_t(p) / kPieces; k < end; ++k) {
        const std::int64_t e = entryOf(k);
        if (e > most + 1) before = std::max(before, e - 1);
        most = std::max(most, e);
      }
      least[std::size_t(p)] = before;
      largest[std::size_t(p)] = most;
    }
    std::int64_t most = -1;
    for (std::size_t p = 0; p < kPieces; ++p) {
      if (least[p] > most) return std::nullopt;
      most = std::max(most, largest[p]);
    }
    return std::size_t(most + 1);
  }

  // The first `count` entries of a list: the list itself when it may be
  // taken (take).
  template <typename V>
  static std::vector<V> Leading(std::vector<V>& all, std::size_t count, bool take) {
    if (!take) return std::vector<V>(all.begin(), all.begin() + std::ptrdiff_t(count));
    all.resize(count);
    return std::move(all);
  }

  // The entries of a list in the order of their numbers.
  template <typename V, typename EntryOf>
  static std::vector<V> FirstValues(const std::vector<V>& all, const FirstUses& uses,
                                    EntryOf entryOf) {
    std::vector<V> out;
    out.reserve(uses.firsts.size());
    for (std::uint32_t k : uses.firsts) out.push_back(all[std::size_t(entryOf(k))]);
    return out;
  }

  Gons1 BuildInOrder(ObjState& s) {
    PolyList polys;
    polys.reserve(s.FaceCount());
    const CornerSpan all = s.Corners();
    s.ForEachFace([&](std::size_t first, std::size_t end) {
      PolyCorners corners;
      corners.reserve(end - first);
      for (std::size_t k = first; k < end; ++k) {
        const VL3 c = all[k];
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
    part.SetPosition(Taken(s.lists.positions, &m_pos));
    part.SetNormal(Taken(s.lists.normals, &m_nrm));
    part.SetTexUV(Taken(s.lists.texUV, &m_tex));
    part.SetPoly(std::move(polys));
    part.SetLine(std::move(lines));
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

  TextureResolver m_textures;
  bool m_leaveNormals;
  std::vector<std::size_t> m_left;
  Renumbering m_pos;
  Renumbering m_nrm;
  Renumbering m_tex;
};

// The array-mesh part: the entries it uses, face normals when its first
// corner has none, equal values merged.
class ArrayParts {
 public:
  explicit ArrayParts(const std::wstring& path) : m_textures(path) {}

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
      part.SetTexture(ExistingTexture(m_textures, s.current.GetTexture(), false));
    model.Add(std::move(part));
  }

  std::size_t Count() const { return std::size_t(model.GetCount()); }

  d3D_PgonsA model;

 private:
  d3D_Pgons1 Build(ObjState& s) {
    std::vector<Pi3A> polys;
    polys.reserve(s.FaceCount());
    const CornerSpan all = s.Corners();
    s.ForEachFace([&](std::size_t first, std::size_t end) {
      Pi3A corners;
      for (std::size_t k = first; k < end; ++k) {
        const VL3 c = all[k];
        corners.Add(Pi3(m_pos.Take(std::size_t(c.x)), c.y < 0 ? -1 : m_nrm.Take(std::size_t(c.y)),
                        c.z < 0 ? -1 : m_tex.Take(std::size_t(c.z))));
      }
      polys.push_back(std::move(corners));
    });
    s.ClearPart();
    d3D_Pgons1 part;
    P3A positions;
    for (std::int32_t i : m_pos.Used()) {
      const V3& p = s.lists.positions[std::size_t(i)];
      positions.Add(P3(p.x, p.y, p.z));
    }
    P3A normals;
    for (std::int32_t i : m_nrm.Used()) {
      const V3& n = s.lists.normals[std::size_t(i)];
      normals.Add(P3(n.x, n.y, n.z));
    }
    P2A texUV;
    for (std::int32_t i : m_tex.Used()) {
      const V2& t = s.lists.texUV[std::size_t(i)];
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

  TextureResolver m_textures;
  Renumbering m_pos;
  Renumbering m_nrm;
  Renumbering m_tex;
};

// A field's leading number as ReadLeadingInt reads it; *word moves past
// it. Nearly every file numbers with at most nine digits and no sign, read
// here without the general reader's checks.
std::int32_t LeadingNumber(std::string_view* word) {
  constexpr std::size_t kPlain = 9;
  const std::size_t size = std::min(word->size(), kPlain + 1);
  std::uint32_t value = 0;
  std::size_t k = 0;
  for (; k < size; ++k) {
    const unsigned digit = unsigned((*word)[k]) - unsigned('0');
    if (digit > 9) break;
    value = value * 10 + digit;
  }
  if (k == 0 || k > kPlain) return ReadLeadingInt(word);
  word->remove_prefix(k);
  return std::int32_t(value);
}

// The fields of one corner word v/vt/vn as the file numbers them, 0 for an
// empty or missing field: (position, normal, texture coordinate).
VL3 CornerOf(std::string_view word) {
  std::array<std::int32_t, 3> field{};
  // A word holds no blanks; what follows a field's digits up to its '/'
  // is not read.
  for (std::size_t k = 0; k < 3 && !word.empty(); ++k) {
    field[k] = LeadingNumber(&word);
    const std::size_t slash = !word.empty() && word[0] == '/' ? 0 : word.find('/');
    word = slash == std::string_view::npos ? std::string_view() : word.substr(slash + 1);
  }
  return {field[0], field[2], field[1]};
}

// The lines of a piece and the words of each, as Lines and NextWord give
// them (a line ends at LF, CR or CR LF, and within it only spaces and TABs
// are blanks), in loops the compiler sees whole: the geometry passes go
// through every byte of the file twice.
class LineScan {
 public:
  explicit LineScan(std::string_view text) : m_at(text.data()), m_end(text.data() + text.size()) {}

  // Whether a line starts where the last one ended.
  bool More() const { return m_at != m_end; }
  // Past the blanks before the line's next word; whether there is one.
  bool SkipBlanks() {
    while (m_at != m_end && (*m_at == ' ' || *m_at == '\t')) ++m_at;
    return m_at != m_end && !LineEnd(*m_at);
  }
  const char* At() const { return m_at; }
  // The line's next word; empty at its end.
  std::string_view Word() {
    SkipBlanks();
    const char* const word = m_at;
    while (m_at != m_end && !IsBlank(*m_at)) ++m_at;
    return {word, std::size_t(m_at - word)};
  }
  // Moves to the line's end; where it is.
  const char* ToLineEnd() {
    while (m_at != m_end && !LineEnd(*m_at)) ++m_at;
    return m_at;
  }
  // Moves past the rest of the line and its end.
  void EndLine() {
    if (ToLineEnd() == m_end) return;
    const bool cr = *m_at++ == '\r';
    if (cr && m_at != m_end && *m_at == '\n') ++m_at;
  }

 private:
  static bool LineEnd(char c) { return c == '\n' || c == '\r'; }

  const char* m_at;
  const char* const m_end;
};

// How many positions, normals and texture coordinates were read before a
// statement: its corners and points are numbered against these.
struct Counts {
  std::size_t positions = 0;
  std::size_t normals = 0;
  std::size_t texUV = 0;

  Counts operator+(const Counts& o) const {
    return {positions + o.positions, normals + o.normals, texUV + o.texUV};
  }
};

// A face's corners (file numbers, from raw on) made zero-based and checked
// against the counts, written from out on (which may be raw itself): a corner without
// a position read so far is dropped, and so is a face that named corners
// and kept none. The number of corners written.
std::size_t ResolveFace(CornerList& corners, std::size_t raw, std::size_t size, const Counts& c,
                        std::size_t out) {
  std::size_t kept = 0;
  for (std::size_t k = 0; k < size; ++k) {
    const VL3 corner = corners[raw + k];
    const std::int32_t p = FromFileNumber(corner.x, c.positions);
    if (p < 0 || std::size_t(p) >= c.positions) continue;
    corners.Set(out + kept++, VL3(p, WithinOrNone(FromFileNumber(corner.y, c.normals), c.normals),
                                  WithinOrNone(FromFileNumber(corner.z, c.texUV), c.texUV)));
  }
  return kept;
}

void ReadPolyline(std::string_view args, std::size_t positions, ObjState& s) {
  const std::vector<Vector2<std::int32_t>> segments = OBJ_l_ToIndexes(args);
  const auto add = [&](std::int32_t raw) {
    const std::int32_t p = FromFileNumber(raw, positions);
    if (p >= 0 && std::size_t(p) < positions) s.points.push_back(p);
  };
  if (!segments.empty()) add(segments.front().x);
  for (const Vector2<std::int32_t>& seg : segments) add(seg.y);
  s.lineEnds.push_back(std::uint32_t(s.points.size()));
}

// The statements that act on the parts and the materials; the geometry
// is read apart from them.
bool IsPartStatement(std::string_view key) {
  return key == "o" || key == "g" || key == "usemtl" || key == "l" || key == "mtllib" ||
         key == "newmtl" || key == "Kd" || key == "map_Kd";
}

// One piece of the text, ending at a line end, read on its own: counted
// first, so that the file-wide lists are made once at their size, then
// read into its place in them: its entries, its faces as the file numbers
// them (resolved once the counts of the pieces before it are known) and
// its other statements in order.
struct Piece {
  struct Statement {
    std::string_view line;  // left-trimmed
    std::size_t number;     // of the line in the piece
    std::size_t faces;      // faces of the piece before it
    Counts counts;          // read in the piece before it
  };
  // From face `face` on, the piece had read these counts.
  struct Run {
    std::size_t face;
    Counts counts;
  };

  std::string_view text;
  std::size_t lines = 0;
  Counts read;               // entries of the piece
  std::size_t faces = 0;     // of the piece: read, then kept
  std::size_t corners = 0;   // likewise
  Counts at;                 // where its entries stand in the lists
  std::size_t faceAt = 0;    // where its faces stand, once resolved
  std::size_t cornerAt = 0;  // likewise its corners
  std::vector<Run> runs;
  std::vector<Statement> statements;

  // Counts the piece's entries, faces and corners.
  void Count(const Flavour& f) { Scan<false>(f, nullptr); }
  // Reads the piece into its place in the lists; face ends are counted
  // from the piece's first corner.
  void Parse(const Flavour& f, FileLists& lists) { Scan<true>(f, &lists); }

  // The faces numbered against the counts before the piece (at) and in
  // it, in place; the statements count the faces kept. A face keeps at most
  // its own corners, so the kept ones are written over those read.
  void Resolve(FileLists& lists) {
    std::uint32_t* const faceEnds = lists.faceEnds.data() + faceAt;
    std::size_t run = 0;
    std::size_t statement = 0;
    std::size_t first = 0;
    std::size_t kept = 0;
    std::size_t keptFaces = 0;
    for (std::size_t face = 0; face < faces; ++face) {
      while (run + 1 < runs.size() && runs[run + 1].face <= face) ++run;
      for (; statement < statements.size() && statements[statement].faces <= face; ++statement)
        statements[statement].faces = keptFaces;
      const std::size_t end = faceEnds[face];
      const std::size_t before = kept;
      kept += ResolveFace(lists.corners, cornerAt + first, end - first, at + runs[run].counts,
                          cornerAt + kept);
      if (kept > before || end == first) faceEnds[keptFaces++] = std::uint32_t(kept);
      first = end;
    }
    for (; statement < statements.size(); ++statement) statements[statement].faces = keptFaces;
    corners = kept;
    faces = keptFaces;
  }

 private:
  // One pass over the lines: counting only, or storing into lists.
  template <bool kStore>
  void Scan(const Flavour& f, FileLists* lists) {
    Counts n;
    std::size_t face = 0;
    std::size_t corner = 0;
    std::size_t lineNumber = 0;
    LineScan in(text);
    const auto word = [&in] { return in.Word(); };
    for (; in.More(); in.EndLine(), ++lineNumber) {
      if (!in.SkipBlanks() || *in.At() == '#') continue;
      const char* const line = in.At();
      const std::string_view key = in.Word();
      if (key == "v") {
        if (!in.SkipBlanks()) continue;
        if constexpr (kStore)
          lists->positions[at.positions + n.positions] = ReadNumbers<V3, 3>(word, f);
        ++n.positions;
      } else if (key == "vt") {
        if (!in.SkipBlanks()) continue;
        if constexpr (kStore) lists->texUV[at.texUV + n.texUV] = ReadNumbers<V2, 2>(word, f);
        ++n.texUV;
      } else if (key == "vn") {
        if (!in.SkipBlanks()) continue;
        if constexpr (kStore) lists->normals[at.normals + n.normals] = ReadNumbers<V3, 3>(word, f);
        ++n.normals;
      } else if (key == "f") {
        if constexpr (kStore) {
          if (runs.empty() || runs.back().counts.positions != n.positions ||
              runs.back().counts.normals != n.normals || runs.back().counts.texUV != n.texUV)
            runs.push_back({face, n});
        }
        for (std::string_view w = in.Word(); !w.empty(); w = in.Word()) {
          if constexpr (kStore) lists->corners.Set(cornerAt + corner, CornerOf(w));
          ++corner;
        }
        if constexpr (kStore) lists->faceEnds[faceAt + face] = std::uint32_t(corner);
        ++face;
      } else if (kStore && IsPartStatement(key)) {
        const std::string_view whole(line, std::size_t(in.ToLineEnd() - line));
        statements.push_back({whole, lineNumber, face, n});
      }
    }
    read = n;
    faces = face;
    corners = corner;
    lines = lineNumber;
  }
};

// The whole text read piece by piece on all processors into the file-wide
// lists: each piece counted, then read into its place, its faces numbered
// against the counts before it, and last the faces closed up where a
// piece dropped any. Face ends then count from the file's first corner.
std::vector<Piece> ReadPieces(std::string_view text, const Flavour& f, FileLists& lists) {
  std::vector<Piece> pieces;
  for (std::string_view piece : LinePieces(text)) pieces.emplace_back().text = piece;
  const std::int64_t count = std::int64_t(pieces.size());
#pragma omp parallel for schedule(dynamic, 1)
  for (std::int64_t i = 0; i < count; ++i) pieces[std::size_t(i)].Count(f);
  Counts total;
  std::size_t faces = 0;
  std::size_t corners = 0;
  for (Piece& piece : pieces) {
    piece.at = total;
    piece.faceAt = faces;
    piece.cornerAt = corners;
    total = total + piece.read;
    faces += piece.faces;
    corners += piece.corners;
  }
  lists.positions.resize(total.positions);
  lists.normals.resize(total.normals);
  lists.texUV.resize(total.texUV);
  lists.corners = CornerList(corners, total.normals == 0 && total.texUV == 0);
  lists.faceEnds.resize(faces);
#pragma omp parallel for schedule(dynamic, 1)
  for (std::int64_t i = 0; i < count; ++i) {
    Piece& piece = pieces[std::size_t(i)];
    piece.Parse(f, lists);
    piece.Resolve(lists);
  }
  std::size_t face = 0;
  std::size_t corner = 0;
  for (Piece& piece : pieces) {
    if (piece.cornerAt != corner) lists.corners.MoveDown(piece.cornerAt, piece.corners, corner);
    for (std::size_t k = 0; k < piece.faces; ++k)
      lists.faceEnds[face + k] = std::uint32_t(lists.faceEnds[piece.faceAt + k] + corner);
    piece.faceAt = face;
    piece.cornerAt = corner;
    face += piece.faces;
    corner += piece.corners;
  }
  lists.corners.Shorten(corner);
  lists.faceEnds.resize(face);
  return pieces;
}

// The statements' lines copied out of the text, each statement's line now
// pointing into the copy: the rest of the text is not read again, and the
// file-wide lists made from the pieces can take its room.
std::vector<char> OwnStatementLines(std::vector<Piece>& pieces) {
  std::size_t size = 0;
  for (const Piece& piece : pieces) {
    for (const Piece::Statement& st : piece.statements) size += st.line.size();
  }
  std::vector<char> lines(size);
  std::size_t at = 0;
  for (Piece& piece : pieces) {
    piece.text = {};
    for (Piece::Statement& st : piece.statements) {
      std::copy(st.line.begin(), st.line.end(), lines.begin() + std::ptrdiff_t(at));
      st.line = std::string_view(lines.data() + at, st.line.size());
      at += st.line.size();
    }
  }
  return lines;
}

// Calls each(line) for the statements of the pieces in order (as
// ForEachStatement does for a text).
void ForEachPieceStatement(const std::vector<Piece>& pieces,
                           const std::function<bool(std::string_view)>& each) {
  for (const Piece& piece : pieces) {
    for (const Piece::Statement& st : piece.statements) {
      if (!each(st.line)) return;
    }
  }
}

std::size_t CountLines(const std::vector<Piece>& pieces) {
  std::size_t n = 0;
  for (const Piece& piece : pieces) n += piece.lines;
  return n;
}

// A statement that acts on the parts, as the file numbers its line.
template <typename Parts>
void Apply(const Piece::Statement& st, std::size_t i, std::size_t positions, const Flavour& f,
           ObjState& s, Parts& parts) {
  const std::string_view line = st.line;
  std::string_view rest = line;
  const std::string_view key = NextWord(&rest);
  if (key == "l") {
    if (f.vectorMesh) ReadPolyline(rest, positions, s);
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
    const auto found = s.libraryIndex.find(wanted);
    if (found != s.libraryIndex.end()) {
      s.current = s.library[found->second];
    } else {
      s.current.SetColor(f.vectorMesh ? To_Color(static_cast<unsigned char>(i & 15))
                                      : s.palette(i));
    }
  }
}

// The pieces' faces and statements in file order: the faces join the part
// being collected, and the statements end parts and change names and
// materials. A part ended within a piece is numbered against the entries
// of the pieces up to and including it.
template <typename Parts>
void ReadStatements(const std::vector<Piece>& pieces, const Flavour& f, ObjState& s, Parts& parts) {
  MessageMFC progress(L"Import OBJ ...", std::uint32_t(std::max<std::size_t>(pieces.size(), 10)));
  std::size_t line = 0;
  for (const Piece& piece : pieces) {
    progress.SetBarInc();
    s.normalsRead = piece.at.normals + piece.read.normals;
    for (const Piece::Statement& st : piece.statements) {
      s.endFace = piece.faceAt + st.faces;
      Apply(st, line + st.number, piece.at.positions + st.counts.positions, f, s, parts);
    }
    s.endFace = piece.faceAt + piece.faces;
    line += piece.lines;
  }
}

// A file read into pieces, with its statements' lines kept apart from the
// text, which is given back once read.
struct ReadFile {
  FileLists lists;
  std::vector<Piece> pieces;
  std::vector<char> statementLines;
  bool fbx = false;
};

// Nothing for an empty or unreadable file.
std::optional<ReadFile> ReadObjFile(const std::wstring& path, const Flavour& f) {
  const ModelText file(path);
  const std::string_view text = file.Text();
  if (text.empty()) return std::nullopt;
  ReadFile out;
  out.fbx = WrittenByFbx(text, f);
  out.pieces = ReadPieces(text, f, out.lists);
  out.statementLines = OwnStatementLines(out.pieces);
  return out;
}

// What gives the parts `left` of the model read the normals the reader
// left out: made from the positions as the file placed them, then turned
// with them (turn) as the reader turns a part.
std::function<void(GonsA&)> NormalsLater(const GonsA& model, const std::vector<std::size_t>& left,
                                         bool turn) {
  struct Part {
    std::size_t index;
    std::vector<V3> filePositions;  // none without a turn
  };
  std::vector<Part> parts;
  parts.reserve(left.size());
  for (std::size_t index : left)
    parts.push_back({index, turn ? model[index].Positions() : std::vector<V3>()});
  return [parts = std::move(parts), turn](GonsA& read) mutable {
    for (Part& p : parts) {
      if (p.index >= read.size()) continue;
      Gons1& part = read[p.index];
      if (part.GetCountNormal() > 0) continue;
      // The turn is made again on the file's positions: the same positions
      // come out of it, bit for bit.
      if (turn) part.SetPosition(std::move(p.filePositions));
      Gons_CalcPackedNormal(&part, 30);
      if (turn) Gons_Rotate(&part, kTurnIn);
    }
    parts.clear();
  };
}

}  // namespace

PolyCorners OBJ_f_ToIndexes(std::string_view args) {
  PolyCorners corners;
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
  return LibraryOf([objText](auto each) { ForEachStatement(objText, each); }, path, kdScale256);
}

GonsA OBJ_ToGonsA(const std::wstring& path) { return OBJ_ToGonsA(path, nullptr); }

GonsA OBJ_ToGonsA(const std::wstring& path, std::function<void(GonsA&)>* normalsLater) {
  if (normalsLater != nullptr) *normalsLater = nullptr;
  const Flavour f{true};
  std::optional<ReadFile> file = ReadObjFile(path, f);
  if (!file) return GonsA();
  std::vector<Piece>& pieces = file->pieces;
  ObjState s;
  s.SetLibrary(
      LibraryOf([&pieces](auto each) { ForEachPieceStatement(pieces, each); }, path, true));
  if (s.library.size() >= 2) {
    s.current = s.library.front();
  } else {
    s.current.SetColor(To_Color(V3(1.1, 1.1, 1.1)));
  }
  VectorParts parts(path, normalsLater != nullptr);
  s.lists = std::move(file->lists);
  ReadStatements(pieces, f, s, parts);
  // The pieces are not needed for the last part, often the only one.
  pieces = {};
  if (s.Pending(f)) parts.End(s, EndedBy::Material, 0, true);
  GonsA model = std::move(parts.model);
  model.SetName(path.c_str());
  model.SetVisible(true);
  if (!parts.Left().empty()) *normalsLater = NormalsLater(model, parts.Left(), !file->fbx);
  if (!file->fbx) {
    for (Gons1& part : model) Gons_Rotate(&part, kTurnIn);
  }
  return model;
}

d3D_PgonsA OBJ_ToPgonsA(const std::wstring& path) {
  const Flavour f{false};
  std::optional<ReadFile> file = ReadObjFile(path, f);
  if (!file) return d3D_PgonsA();
  std::vector<Piece>& pieces = file->pieces;
  ObjState s;
  s.SetLibrary(
      LibraryOf([&pieces](auto each) { ForEachPieceStatement(pieces, each); }, path, false));
  if (s.library.size() >= 2) {
    s.current = s.library.front();
  } else {
    s.current.SetColor(s.palette(CountLines(pieces)));
  }
  ArrayParts parts(path);
  s.lists = std::move(file->lists);
  ReadStatements(pieces, f, s, parts);
  pieces = {};
  if (s.Pending(f)) parts.End(s, EndedBy::Material, 0);
  d3D_PgonsA model = std::move(parts.model);
  if (!file->fbx) model.Rotate(P3(kTurnIn.x, kTurnIn.y, kTurnIn.z));
  model.SetName(path.c_str());
  return model;
}
