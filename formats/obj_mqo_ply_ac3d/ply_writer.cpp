#include "formats/obj_mqo_ply_ac3d/ply_writer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <omp.h>

#include "formats/obj_mqo_ply_ac3d/format_common.h"
#include "formats/support/fixed_text.h"
#include "formats/support/text_out.h"
#include "formats/support/texture_path.h"
#include "foundation/progress.h"
#include "model/mesh_convert.h"
#include "model/mesh_read.h"

namespace {

using V2 = Vector2<double>;
using V3 = Vector3<double>;

const WriterStamp kVectorStamp{L"Wed Jul  7 16:46:46 2021", L"ga_ply"};
const WriterStamp kArrayStamp{L"Mon Apr 17 17:45:18 2023", L"PgA_PLY"};

// The texture lines and every part's texture number.
struct Numbering {
  std::vector<std::wstring> textures;
  std::vector<std::int32_t> numbers;

  void Add(std::size_t i, const std::wstring& reference) {
    if (reference.empty()) {
      numbers.push_back(-std::int32_t(i + 1));
    } else {
      numbers.push_back(std::int32_t(textures.size()));
      textures.push_back(LineSafe(reference, false));
    }
  }
};

std::uint32_t VertexColor(const Material& m) {
  return m.GetTexture().empty() ? (m.GetColor() & 0x00FFFFFFu) | 0xFF000000u : 0xFFFFFFFFu;
}

void Head(TextOut& out, const HeaderRequest& header, const Numbering& n, std::size_t vertices,
          std::size_t faces) {
  out << "ply";
  out.End() << "format ascii 1.0";
  out.End();
  PutLines(out, Header_CommentLines(header));
  for (const std::wstring& t : n.textures) {
    out << "comment TextureFile ";
    out.Wide(t).End();
  }
  out << "comment";
  out.End() << "element vertex ";
  out.Int(std::int64_t(vertices)).End();
  for (const char* p : {"float x", "float y", "float z", "float nx", "float ny", "float nz",
                        "int flags", "uchar red", "uchar green", "uchar blue", "uchar alpha"}) {
    out << "property " << p;
    out.End();
  }
  out << "comment";
  out.End() << "element face ";
  out.Int(std::int64_t(faces)).End();
  for (const char* p : {"list uchar int vertex_indices", "int flags", "list uchar float texcoord",
                        "int texnumber"}) {
    out << "property " << p;
    out.End();
  }
  out << "comment";
  out.End() << "end_header";
  out.End();
}

// "x y z" with 15 decimals.
template <typename Text>
void Triple(Text& out, const V3& v) {
  out.Rz(v.x, 15) << ' ';
  out.Rz(v.y, 15) << ' ';
  out.Rz(v.z, 15);
}

// What follows the normal on a vertex line: the flags and the colour.
std::string VertexTail(std::uint32_t col) {
  TextBuffer out;
  out << "     0     ";
  for (int shift = 0; shift < 32; shift += 8) out.Int((col >> shift) & 0xFF) << ' ';
  return std::move(out.Bytes());
}

// "u v" with 15 decimals.
template <typename Text>
void Pair(Text& out, const V2& t) {
  out.Rz(t.x, 15) << ' ';
  out.Rz(t.y, 15);
}

// The texts of the entries of a list, each made by put(buffer, value) once,
// for a part whose corners repeat them (a vertex line or a texture
// coordinate per corner): lines are then put together from copies. Made in
// blocks on all processors.
template <typename V>
class EntryTexts {
 public:
  EntryTexts(const std::vector<V>& list, bool wanted, void (*put)(TextBuffer&, const V&)) {
    if (!wanted) return;
    m_made = true;
    const std::size_t blocks = (list.size() + kBlock - 1) / kBlock;
    m_blocks.resize(blocks);
    m_ends.resize(list.size());
    const std::int64_t count = std::int64_t(blocks);
#pragma omp parallel for schedule(dynamic, 1) if (count > 1)
    for (std::int64_t b = 0; b < count; ++b) {
      // Made in the thread's own room and kept at its length: a text grown
      // piece by piece would leave room unused in every block.
      thread_local TextBuffer text;
      text.Bytes().clear();
      const std::size_t first = std::size_t(b) * kBlock;
      for (std::size_t i = first; i < std::min(list.size(), first + kBlock); ++i) {
        put(text, list[i]);
        m_ends[i] = std::uint32_t(text.Bytes().size());
      }
      m_blocks[std::size_t(b)] = text.Bytes();
    }
    TextBuffer zero;
    put(zero, V());
    m_zero = std::move(zero.Bytes());
  }
  bool Made() const { return m_made; }
  // Entry i's text; the zero value's for a number outside the list.
  std::string_view operator[](std::int32_t i) const {
    if (i < 0 || std::size_t(i) >= m_ends.size()) return m_zero;
    const std::size_t at = std::size_t(i);
    const std::size_t begin = at % kBlock == 0 ? 0 : m_ends[at - 1];
    return std::string_view(m_blocks[at / kBlock]).substr(begin, m_ends[at] - begin);
  }

 private:
  static constexpr std::size_t kBlock = 4096;
  std::vector<std::string> m_blocks;
  std::vector<std::uint32_t> m_ends;  // within the entry's block
  std::string m_zero;
  bool m_made = false;
};

template <typename T>
T At(const std::vector<T>& list, std::int32_t i) {
  return i >= 0 && std::size_t(i) < list.size() ? list[std::size_t(i)] : T();
}

// "x y z" with 15 decimals, as Triple writes it, made in place in at most
// kTripleRoom bytes.
constexpr std::size_t kTripleRoom = 3 * kPutRzRoom + 2;

char* PutTriple(char* at, const V3& v) {
  at = Put_rz_fast(at, v.x, 15);
  *at++ = ' ';
  at = Put_rz_fast(at, v.y, 15);
  *at++ = ' ';
  return Put_rz_fast(at, v.z, 15);
}

// The triples of a list formatted corner by corner, kept a while: the
// corners of one vertex stand a few faces apart, and a table per thread
// that keeps each entry's text by its number (modulo the table's size)
// mostly finds it made. Only the thread's own table is used, so blocks of
// lines may be made on all processors.
class RecentTriples {
 public:
  explicit RecentTriples(const std::vector<V3>& list)
      : m_list(list),
        m_slots(std::bit_ceil(std::clamp<std::size_t>(list.size(), 1, kSlots))),
        m_tables(std::size_t(std::max(omp_get_max_threads(), 1))) {}

  // Entry i's text, the zero vector's for a number outside the list.
  void Put(LineText& out, std::int32_t i) {
    std::vector<Slot>& table = m_tables[std::size_t(omp_get_thread_num()) % m_tables.size()];
    if (table.empty()) table.resize(m_slots);
    Slot& slot = table[std::uint32_t(i) & (m_slots - 1)];
    if (slot.made && slot.number == i) {
      out.Made(sizeof slot.text, [&slot](char* at) {
        std::memcpy(at, slot.text, sizeof slot.text);
        return at + slot.size;
      });
      return;
    }
    out.Made(kTripleRoom, [&](char* at) {
      char* const end = PutTriple(at, At(m_list, i));
      const std::size_t size = std::size_t(end - at);
      // A longer text (a huge number) is made anew each time.
      slot.made = size <= sizeof slot.text;
      if (slot.made) {
        slot.number = i;
        slot.size = std::uint8_t(size);
        std::memcpy(slot.text, at, sizeof slot.text);
      }
      return end;
    });
  }

 private:
  // At most, for a large list; a small one takes no more than it has.
  static constexpr std::size_t kSlots = 4096;
  // One cache line: three numbers of 15 decimals and their blanks fit.
  struct Slot {
    std::int32_t number = 0;
    std::uint8_t size = 0;
    bool made = false;
    char text[58];
  };

  const std::vector<V3>& m_list;
  std::size_t m_slots;
  std::vector<std::vector<Slot>> m_tables;
};

// Whether the corners name the entries of a list twice each on average:
// their texts are then made once and copied. A list of about one entry per
// corner (normals that no corners share) is formatted corner by corner, as
// the texts would cost a pass and their memory for nothing.
template <typename V>
bool Repeated(std::size_t corners, const std::vector<V>& list) {
  return corners >= 2 * list.size();
}

// One face line of `corners` corners numbered from `first`, with their
// texture coordinates put by uv(out, k).
template <typename UV>
void FaceLine(LineText& out, std::size_t corners, std::int64_t first, std::int32_t texNumber,
              UV uv) {
  out.Int(std::int64_t(corners)) << ' ';
  for (std::size_t k = 0; k < corners; ++k) out.Int(first + std::int64_t(k)) << ' ';
  (out << "     0     ").Int(std::int64_t(2 * corners)) << ' ';
  for (std::size_t k = 0; k < corners; ++k) {
    uv(out, k);
    out << "  ";
  }
  (out << "     ").Int(texNumber) << ' ';
  out.End();
}

}  // namespace

bool GonsA_ToPLY(const GonsA& gnsa, const std::wstring& outName) {
  Numbering n;
  std::size_t vertices = 0;
  std::size_t faces = 0;
  for (std::size_t i = 0; i < gnsa.size(); ++i) {
    n.Add(i, GetSaveTexturePath(outName, gnsa[i].GetTexture()));
    faces += gnsa[i].Polys().size();
    for (const auto& poly : gnsa[i].Polys()) vertices += poly.size();
  }
  MessageMFC progress(L"GonsA_ToPLY ...", std::uint32_t(gnsa.size()));
  TextOut out(outName, false);
  Head(out, Header_Request(HeaderRow::GonsA_ToPLY, kVectorStamp, gnsa, outName), n, vertices,
       faces);
  for (const Gons1& part : gnsa) {
    progress.SetBarInc();
    const std::string tail = VertexTail(VertexColor(part));
    std::size_t corners = 0;
    for (const auto& poly : part.Polys()) corners += poly.size();
    // A value repeated by the corners is formatted once.
    const EntryTexts<V3> positions(part.Positions(), Repeated(corners, part.Positions()),
                                   Triple<TextBuffer>);
    const EntryTexts<V3> normals(part.Normals(), Repeated(corners, part.Normals()),
                                 Triple<TextBuffer>);
    RecentTriples recentPositions(part.Positions());
    RecentTriples recentNormals(part.Normals());
    out.Blocks(part.Polys().size(), [&](TextBuffer& to, std::size_t from, std::size_t end) {
      LineText b(to);
      for (std::size_t f = from; f < end; ++f) {
        for (const auto& c : part.Polys()[f]) {
          if (positions.Made()) {
            b << positions[c.x];
          } else {
            recentPositions.Put(b, c.x);
          }
          b << "     ";
          if (normals.Made()) {
            b << normals[c.y];
          } else {
            recentNormals.Put(b, c.y);
          }
          (b << tail).End();
        }
      }
    });
  }
  std::int64_t first = 0;
  std::vector<std::int64_t> firsts;
  for (std::size_t i = 0; i < gnsa.size(); ++i) {
    const Gons1& part = gnsa[i];
    // The first vertex number of every polygon, so that lines can be made
    // in any order.
    firsts.clear();
    firsts.reserve(part.Polys().size());
    const std::int64_t partFirst = first;
    for (const auto& poly : part.Polys()) {
      firsts.push_back(first);
      first += std::int64_t(poly.size());
    }
    // A texture coordinate repeated by the corners is formatted once.
    const EntryTexts<V2> uvs(part.TexUVs(), Repeated(std::size_t(first - partFirst), part.TexUVs()),
                             Pair<TextBuffer>);
    out.Blocks(part.Polys().size(), [&](TextBuffer& to, std::size_t from, std::size_t end) {
      LineText b(to);
      for (std::size_t f = from; f < end; ++f) {
        const auto& poly = part.Polys()[f];
        FaceLine(b, poly.size(), firsts[f], n.numbers[i], [&](LineText& t, std::size_t k) {
          if (uvs.Made()) {
            t << uvs[poly[k].z];
          } else {
            Pair(t, At(part.TexUVs(), poly[k].z));
          }
        });
      }
    });
  }
  return out.Close();
}

bool PgonsA_ToPLY(const d3D_PgonsA& pgonsAry, const std::wstring& outName) {
  Numbering n;
  std::vector<d3D_Polygons> meshes;
  std::size_t vertices = 0;
  std::size_t faces = 0;
  const std::vector<d3D_Pgons1>& parts = pgonsAry.PartList();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    n.Add(i, GetSaveTextureName(outName, parts[i].GetTexture()));
    d3D_Polygons mesh = Pgons_ToTriangle(parts[i]);
    GiveDefaultTexUV(&mesh);
    faces += mesh.Polys().size();
    for (const Pi3A& poly : mesh.Polys()) vertices += std::size_t(poly.GetSize());
    meshes.push_back(std::move(mesh));
  }
  MessageMFC progress(L"PgonsA_ToPLY ...", std::uint32_t(parts.size()));
  TextOut out(outName, false);
  Head(out, Header_Request(HeaderRow::PgonsA_ToPLY, kArrayStamp, pgonsAry, outName), n, vertices,
       faces);
  for (std::size_t i = 0; i < meshes.size(); ++i) {
    progress.SetBarInc();
    const std::string tail = VertexTail(VertexColor(parts[i]));
    for (const Pi3A& poly : meshes[i].Polys()) {
      for (int k = 0; k < poly.GetSize(); ++k) {
        const P3 p = meshes[i].Positions()[poly[k].x];
        const P3 nv = meshes[i].Normals()[poly[k].y];
        Triple(out, V3(p.x, p.y, p.z));
        out << "     ";
        Triple(out, V3(nv.x, nv.y, nv.z));
        (out << tail).End();
      }
    }
  }
  std::int64_t first = 0;
  for (std::size_t i = 0; i < meshes.size(); ++i) {
    for (const Pi3A& poly : meshes[i].Polys()) {
      LineText line(out);
      FaceLine(line, std::size_t(poly.GetSize()), first, n.numbers[i],
               [&](LineText& b, std::size_t k) {
                 const P2 t = meshes[i].TexUVs()[poly[int(k)].z];
                 Pair(b, V2(t.x, t.y));
               });
      first += poly.GetSize();
    }
  }
  return out.Close();
}
