#include "formats/obj_mqo_ply_ac3d/ply_reader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <utility>

#include "document/utf8_text.h"
#include "formats/obj_mqo_ply_ac3d/format_common.h"
#include "formats/obj_mqo_ply_ac3d/ply_body.h"
#include "formats/obj_mqo_ply_ac3d/ply_header.h"
#include "formats/obj_mqo_ply_ac3d/text_scan.h"
#include "foundation/file_ops.h"
#include "foundation/open_file.h"
#include "foundation/progress.h"
#include "foundation/text_file.h"
#include "geometry/exact_index.h"
#include "model/mesh_normals.h"
#include "platform/allocator.h"
#include "platform/mapped_file.h"

using namespace text_scan;
using namespace ply;

namespace {

using V3 = Vector3<double>;
using VL3 = Vector3<std::int32_t>;

// The faces in runs of equal (colour, texture number), each run one part:
// Corner(face, vertex, i) for each corner naming a vertex, EndFace() after
// each kept face, End(run) after a run.
struct PartRun {
  std::uint32_t col = 0;
  std::int32_t tex = 0;
};

template <typename Parts>
class FaceRuns {
 public:
  FaceRuns(const std::vector<PLY_Vert>& vertices, Parts* parts)
      : m_vertices(vertices), m_parts(parts) {}

  void Add(const FaceView& face) {
    PartRun run{m_previous.col, face.texnumber};
    // A face whose first corner names no vertex keeps the previous colour.
    if (!face.vertices.empty() && face.vertices[0] >= 0 &&
        std::size_t(face.vertices[0]) < m_vertices.size())
      run.col = m_vertices[std::size_t(face.vertices[0])].col;
    if (m_open && (run.col != m_previous.col || run.tex != m_previous.tex)) {
      m_parts->End(m_previous);
      m_open = false;
    }
    m_previous = run;
    bool kept = false;
    for (std::size_t i = 0; i < face.vertices.size(); ++i) {
      const std::int32_t v = face.vertices[i];
      if (v < 0 || std::size_t(v) >= m_vertices.size()) continue;
      m_parts->Corner(face, m_vertices[std::size_t(v)], i);
      kept = true;
    }
    if (kept || face.vertices.empty()) {
      m_parts->EndFace();
      m_open = true;
    }
  }
  void Finish() {
    if (m_open) m_parts->End(m_previous);
    m_open = false;
  }

 private:
  const std::vector<PLY_Vert>& m_vertices;
  Parts* m_parts;
  PartRun m_previous;
  bool m_open = false;
};

// The parts that FaceRuns makes of a list of faces, recorded: each part's
// run and the faces it keeps.
struct Segments {
  struct Segment {
    PartRun run;
    std::size_t first;  // into kept
    std::size_t end;
  };
  std::vector<std::uint32_t> kept;  // faces kept, in order
  std::vector<Segment> list;
  std::size_t face = 0;  // the face being added

  void Corner(const FaceView&, const PLY_Vert&, std::size_t) {}
  void EndFace() { kept.push_back(std::uint32_t(face)); }
  void End(const PartRun& run) {
    const std::size_t first = list.empty() ? 0 : list.back().end;
    list.push_back({run, first, kept.size()});
  }
};

bool Inside(std::int32_t v, const std::vector<PLY_Vert>& vertices) {
  return v >= 0 && std::size_t(v) < vertices.size();
}

bool AllInside(std::span<const std::int32_t> numbers, const std::vector<PLY_Vert>& vertices) {
  const std::int64_t n = std::int64_t(numbers.size());
  bool inside = true;
#pragma omp parallel for schedule(static) reduction(&& : inside)
  for (std::int64_t k = 0; k < n; ++k) inside = Inside(numbers[std::size_t(k)], vertices) && inside;
  return inside;
}

class VectorParts {
 public:
  explicit VectorParts(const std::wstring& path) : m_textures(path) {}

  std::vector<std::wstring> textures;

  void Corner(const FaceView& face, const PLY_Vert& v, std::size_t i) {
    m_corners.emplace_back(m_pos.Take(v.pnt), v.nrm == V3() ? -1 : m_nrm.Take(v.nrm),
                           i < face.texcoord.size() ? m_tex.Take(face.texcoord[i]) : -1);
  }
  void EndFace() { m_polys.push_back(std::exchange(m_corners, {})); }
  void End(const PartRun& run) { Finish(TakePart(), run); }

  // The parts of a whole list of faces: the parts FaceRuns would make,
  // the large ones made at once. The faces and vertices are given back
  // before the last part gets its normals, and for a large list the pages
  // of the holes they leave too, as those of the normals' tables after.
  void AddFaces(FlatFaces&& faces, std::vector<PLY_Vert>&& vertices) {
    const bool large = faces.Size() >= kLarge;
    Segments segments;
    {
      FaceRuns<Segments> runs(vertices, &segments);
      for (; segments.face < faces.Size(); ++segments.face) runs.Add(faces[segments.face]);
      runs.Finish();
    }
    for (std::size_t s = 0; s < segments.list.size(); ++s) {
      const Segments::Segment& segment = segments.list[s];
      const std::span<const std::uint32_t> kept(segments.kept.data() + segment.first,
                                                segment.end - segment.first);
      Gons1 part;
      if (kept.size() >= kLarge) {
        part = BuildLarge(faces, kept, vertices);
      } else {
        for (std::uint32_t f : kept) {
          const FaceView face = faces[f];
          for (std::size_t i = 0; i < face.vertices.size(); ++i) {
            if (Inside(face.vertices[i], vertices))
              Corner(face, vertices[std::size_t(face.vertices[i])], i);
          }
          EndFace();
        }
        part = TakePart();
      }
      const PartRun run = segment.run;
      const bool last = s + 1 == segments.list.size();
      if (last) {
        faces = FlatFaces();
        // Assigning {} would only empty the list and keep its room.
        std::vector<PLY_Vert>().swap(vertices);
        segments = Segments();
        m_points.reset();
        m_normals.reset();
        if (large) platform::release_free_pages();
      }
      Finish(std::move(part), run);
      if (last && large) platform::release_free_pages();
    }
  }

  GonsA model;

 private:
  static constexpr std::size_t kLarge = 1 << 15;

  // Equal values found once for the whole vertex list, so that a large
  // part merges its corners' values by number: the first corner of a
  // value numbers it, as ValueMerge does corner by corner.
  class VertexClasses {
   public:
    VertexClasses(const std::vector<PLY_Vert>& vertices, bool normals) {
      std::vector<V3> values(vertices.size());
      for (std::size_t i = 0; i < vertices.size(); ++i)
        values[i] = normals ? vertices[i].nrm : vertices[i].pnt;
      m_class = ExactNumbers(values).numbers;
    }
    // The entry of vertex v's value for NumberByFirstUse: a value with NaN
    // is never equal to another and is taken anew.
    std::int32_t EntryOf(std::size_t v, const V3& value) const {
      return HasNaN(KeyOf(value)) ? kFreshEntry : m_class[v];
    }
    std::size_t Entries() const { return m_class.size(); }

   private:
    std::vector<std::int32_t> m_class;
  };

  // The part of the corners merged so far.
  Gons1 TakePart() {
    Gons1 part;
    part.SetPosition(m_pos.Release());
    part.SetNormal(m_nrm.Release());
    part.SetTexUV(m_tex.Release());
    part.SetPoly(std::exchange(m_polys, {}));
    return part;
  }

  // A large part, built on all threads: its kept corners are laid out
  // flat, and each list is numbered by first use.
  Gons1 BuildLarge(const FlatFaces& faces, std::span<const std::uint32_t> kept,
                   const std::vector<PLY_Vert>& vertices) {
    if (!m_points) m_points = std::make_unique<VertexClasses>(vertices, false);
    const std::int64_t count = std::int64_t(kept.size());
    // Every face kept, every corner naming a vertex and no texture
    // coordinate, a large file's usual case: the face list's own corners
    // serve as they stand, and nothing is laid out anew.
    const bool asListed = kept.size() == faces.Size() && faces.Texcoords() == 0 &&
                          AllInside(faces.Vertices(), vertices);
    // Where each face's corners and texture coordinates begin.
    std::vector<std::uint32_t> cornerStart;
    std::vector<std::uint32_t> texStart;
    std::vector<std::int32_t> laidOut;
    std::vector<std::int32_t> texOf;
    std::vector<V2> texValues;  // in corner order
    bool anyNormal = false;
    if (asListed) {
      const std::span<const std::int32_t> listed = faces.Vertices();
      const std::int64_t n = std::int64_t(listed.size());
#pragma omp parallel for schedule(static) reduction(|| : anyNormal)
      for (std::int64_t k = 0; k < n; ++k)
        anyNormal = anyNormal || vertices[std::size_t(listed[std::size_t(k)])].nrm != V3();
    } else {
      cornerStart.assign(kept.size() + 1, 0);
      texStart.assign(kept.size() + 1, 0);
#pragma omp parallel for schedule(dynamic, 4096)
      for (std::int64_t j = 0; j < count; ++j) {
        const FaceView face = faces[kept[std::size_t(j)]];
        for (std::size_t i = 0; i < face.vertices.size(); ++i) {
          if (!Inside(face.vertices[i], vertices)) continue;
          ++cornerStart[std::size_t(j) + 1];
          if (i < face.texcoord.size()) ++texStart[std::size_t(j) + 1];
        }
      }
      for (std::size_t j = 0; j < kept.size(); ++j) {
        cornerStart[j + 1] += cornerStart[j];
        texStart[j + 1] += texStart[j];
      }
      laidOut.resize(cornerStart.back());
      texOf.assign(texStart.back() > 0 ? laidOut.size() : 0, -1);
      texValues.resize(texStart.back());
#pragma omp parallel for schedule(dynamic, 4096) reduction(|| : anyNormal)
      for (std::int64_t j = 0; j < count; ++j) {
        const FaceView face = faces[kept[std::size_t(j)]];
        std::size_t k = cornerStart[std::size_t(j)];
        std::size_t t = texStart[std::size_t(j)];
        for (std::size_t i = 0; i < face.vertices.size(); ++i) {
          if (!Inside(face.vertices[i], vertices)) continue;
          laidOut[k] = face.vertices[i];
          anyNormal = anyNormal || vertices[std::size_t(face.vertices[i])].nrm != V3();
          if (i < face.texcoord.size()) {
            texOf[k] = std::int32_t(t);
            texValues[t++] = face.texcoord[i];
          }
          ++k;
        }
      }
    }
    const std::span<const std::int32_t> vertexOf =
        asListed ? faces.Vertices() : std::span<const std::int32_t>(laidOut);
    const auto start = [&](std::size_t j) {
      return asListed ? faces.CornerStart(j) : std::size_t(cornerStart[j]);
    };
    const std::size_t corners = vertexOf.size();
    if (anyNormal && !m_normals) m_normals = std::make_unique<VertexClasses>(vertices, true);
    const FirstUses pos = NumberByFirstUse(corners, m_points->Entries(), [&](std::size_t k) {
      const std::size_t v = std::size_t(vertexOf[k]);
      return m_points->EntryOf(v, vertices[v].pnt);
    });
    FirstUses nrm;
    if (anyNormal) {
      nrm = NumberByFirstUse(corners, m_normals->Entries(), [&](std::size_t k) {
        const std::size_t v = std::size_t(vertexOf[k]);
        return vertices[v].nrm != V3() ? m_normals->EntryOf(v, vertices[v].nrm) : -1;
      });
    }
    // Texture coordinates belong to corners, not vertices: all of them are
    // numbered together, in corner order.
    const ExactNumbering tex = ExactNumbers(texValues);
    PolyList polys(kept.size());
#pragma omp parallel for schedule(dynamic, 4096)
    for (std::int64_t j = 0; j < count; ++j) {
      PolyCorners& poly = polys[std::size_t(j)];
      const std::size_t first = start(std::size_t(j));
      const std::size_t end = start(std::size_t(j) + 1);
      poly.reserve(end - first);
      for (std::size_t k = first; k < end; ++k) {
        const std::int32_t t = texOf.empty() ? -1 : texOf[k];
        poly.emplace_back(pos.numbers[k], anyNormal ? nrm.numbers[k] : -1,
                          t < 0 ? -1 : tex.numbers[std::size_t(t)]);
      }
    }
    const auto values = [&](const FirstUses& uses, V3 PLY_Vert::*member) {
      std::vector<V3> out;
      out.reserve(uses.firsts.size());
      for (std::uint32_t k : uses.firsts) out.push_back(vertices[std::size_t(vertexOf[k])].*member);
      return out;
    };
    Gons1 part;
    part.SetPosition(values(pos, &PLY_Vert::pnt));
    part.SetNormal(values(nrm, &PLY_Vert::nrm));
    part.SetTexUV(ExactDistinct(texValues, tex));
    part.SetPoly(std::move(polys));
    return part;
  }

  void Finish(Gons1 part, const PartRun& run) {
    part.SetColor(run.col);
    part.SetName(L"");
    if (run.tex >= 0 && std::size_t(run.tex) < textures.size()) {
      const std::wstring& name = textures[std::size_t(run.tex)];
      part.SetName(name);
      const std::wstring file = ExistingTexture(m_textures, name, true);
      if (!file.empty()) {
        part.SetTexture(file);
        part.SetColor(0xFFFFFFFFu);
      }
    }
    if (part.GetCountNormal() == 0) Gons_CalcNormal(&part, 30);
    model.push_back(std::move(part));
  }

  TextureResolver m_textures;
  ValueMerge<V3, 3> m_pos;
  ValueMerge<V3, 3> m_nrm;
  ValueMerge<V2, 2> m_tex;
  PolyCorners m_corners;
  PolyList m_polys;
  std::unique_ptr<VertexClasses> m_points;
  std::unique_ptr<VertexClasses> m_normals;
};

class ArrayParts {
 public:
  explicit ArrayParts(const std::wstring& path) : m_textures(path) {}

  std::vector<std::wstring> textures;

  void Corner(const FaceView& face, const PLY_Vert& v, std::size_t i) {
    Pi3 c(m_pos.Add(P3(v.pnt.x, v.pnt.y, v.pnt.z)), -1, -1);
    if (v.nrm != V3()) c.y = m_nrm.Add(P3(v.nrm.x, v.nrm.y, v.nrm.z));
    if (i < face.texcoord.size()) c.z = m_tex.Add(P2(face.texcoord[i].x, face.texcoord[i].y));
    m_corners.Add(c);
  }
  void EndFace() { m_polys.push_back(std::exchange(m_corners, Pi3A())); }
  void AddFaces(FlatFaces&& faces, std::vector<PLY_Vert>&& vertices) {
    FaceRuns<ArrayParts> runs(vertices, this);
    for (std::size_t f = 0; f < faces.Size(); ++f) runs.Add(faces[f]);
    runs.Finish();
  }
  void End(const PartRun& run) {
    d3D_Pgons1 part;
    part.SetPosition(m_pos);
    part.SetNormal(m_nrm);
    part.SetTexUV(m_tex);
    part.SetPoly(m_polys);
    m_pos.Clear();
    m_nrm.Clear();
    m_tex.Clear();
    m_polys.clear();
    part.SetColor(run.col);
    if (run.tex >= 0 && std::size_t(run.tex) < textures.size()) {
      const std::wstring& name = textures[std::size_t(run.tex)];
      part.SetName(name);
      const std::wstring file = ExistingTexture(m_textures, name, false);
      if (!file.empty()) {
        part.SetTexture(file);
        part.SetColor(0xFFFFFFFFu);
      }
    }
    if (part.GetNormalCount() == 0) part.CalcNormal();
    model.Add(std::move(part));
  }

  d3D_PgonsA model;

 private:
  TextureResolver m_textures;
  P3A m_pos;
  P3A m_nrm;
  P2A m_tex;
  Pi3A m_corners;
  std::vector<Pi3A> m_polys;
};

// A file's header and body: binary bodies and UTF-8 text where the file is
// mapped (read when it cannot be), text in another encoding converted.
struct PlyFile {
  platform::MappedFile mapped;
  std::vector<char> bytes;
  std::unique_ptr<Utf8File> converted;
  Header header;
  std::string_view body;
};

// Whether a text is UTF-8, checked in pieces on all processors: a piece
// ends at a line end, which no sequence spans.
bool IsUtf8Text(std::string_view text) {
  const std::vector<std::string_view> pieces = LinePieces(text);
  const std::int64_t count = std::int64_t(pieces.size());
  bool valid = true;
#pragma omp parallel for schedule(dynamic, 1) reduction(&& : valid)
  for (std::int64_t i = 0; i < count; ++i) valid = IsValidUtf8(pieces[std::size_t(i)]) && valid;
  return valid;
}

std::unique_ptr<PlyFile> OpenPly(const std::wstring& pathName) {
  auto f = std::make_unique<PlyFile>();
  if (!File_IsExist(pathName, false)) return f;
  // Opened as v_c_Load opens it, waiting as long for another program.
  constexpr int kOpenWaitSeconds = 10;
  const platform::SharedFile file = Open_File(pathName.c_str(), L"rb", kOpenWaitSeconds);
  if (!file) return f;
  f->mapped = platform::MappedFile(file);
  // Read instead only when the open file could not be mapped; mapped, its
  // pages come at once, as the checks and the read go through all of them.
  f->mapped.Prefault();
  if (f->mapped.empty()) f->bytes = v_c_Load(pathName.c_str());
  std::string_view raw = f->mapped.empty()
                             ? std::string_view(f->bytes.data(), f->bytes.size())
                             : std::string_view(f->mapped.bytes().data(), f->mapped.bytes().size());
  f->header = ReadHeader(raw);
  if (f->header.encoding == Encoding::Ascii && !IsUtf8Text(raw)) {
    f->mapped = platform::MappedFile();
    std::vector<char>().swap(f->bytes);
    f->converted = std::make_unique<Utf8File>(pathName.c_str());
    raw = f->converted->Text();
    f->header = ReadHeader(raw);
  }
  if (raw.starts_with("\xEF\xBB\xBF") && f->header.bodyStart == 0) raw.remove_prefix(3);
  f->body = raw.substr(f->header.bodyStart);
  return f;
}

template <typename Parts>
void ReadParts(const std::wstring& pathName, Parts* parts) {
  MessageMFC progress(L"Import PLY ...", 0);
  std::unique_ptr<PlyFile> file = OpenPly(pathName);
  parts->textures = file->header.textures;
  PLY_Records r;
  // Flat face lists number their corners in 32 bits.
  if (file->header.encoding == Encoding::Ascii && VerticesFirst(file->header) &&
      file->body.size() < 0xFFFFFFFFu) {
    FlatFaces faces;
    ReadAsciiInPieces(file->header, file->body, &r.vertices, &faces);
    file.reset();
    parts->AddFaces(std::move(faces), std::move(r.vertices));
    return;
  }
  FaceRuns<Parts> runs(r.vertices, parts);
  if (VerticesFirst(file->header)) {
    ReadBody(file->header, file->body, &r, [&runs](PLY_Face&& f) { runs.Add(ViewOf(f)); });
  } else {
    ReadBody(file->header, file->body, &r, nullptr);
  }
  // The file is not needed for the last part, often the only one.
  file.reset();
  for (const PLY_Face& f : r.faces) runs.Add(ViewOf(f));
  // Nor are the records: the last part is made from its own lists.
  r = PLY_Records();
  runs.Finish();
}

}  // namespace

PLY_Records PLY_Read(const std::wstring& pathName) {
  const std::unique_ptr<PlyFile> file = OpenPly(pathName);
  PLY_Records r;
  r.textures = file->header.textures;
  ReadBody(file->header, file->body, &r, nullptr);
  return r;
}

GonsA PLY_ToGonsA(const std::wstring& pathName) {
  VectorParts parts(pathName);
  ReadParts(pathName, &parts);
  GonsA model = std::move(parts.model);
  model.SetName(pathName.c_str());
  model.SetVisible(true);
  return model;
}

d3D_PgonsA PLY_ToPgonsA(const std::wstring& pathName) {
  ArrayParts parts(pathName);
  ReadParts(pathName, &parts);
  d3D_PgonsA model = std::move(parts.model);
  model.SetName(pathName.c_str());
  return model;
}
