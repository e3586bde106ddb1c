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
#include "formats/obj_mqo_ply_ac3d/obj_lists.h"
#include "formats/obj_mqo_ply_ac3d/obj_pieces.h"
#include "formats/obj_mqo_ply_ac3d/text_scan.h"
#include "foundation/file_ops.h"
#include "foundation/path.h"
#include "foundation/progress.h"
#include "geometry/color.h"
#include "geometry/exact_index.h"
#include "model/mesh_normals.h"

using namespace text_scan;
using namespace obj;

namespace {

// Texts by which an FBX exporter's OBJ files are known: they are already
// z-up. The vector mesh looks into the first 16 KiB and knows one more.
bool WrittenByFbx(std::string_view text, const Flavour& f) {
  if (f.vectorMesh) text = text.substr(0, std::min<std::size_t>(text.size(), 16384));
  if (text.find("1.00.2012.") != std::string_view::npos) return true;
  if (text.find("Created with Kaydara FBX") != std::string_view::npos) return true;
  return f.vectorMesh && text.find("Created with Autodesk FBX SDK") != std::string_view::npos;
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
