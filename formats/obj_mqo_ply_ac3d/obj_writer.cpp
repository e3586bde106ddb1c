#include "formats/obj_mqo_ply_ac3d/obj_writer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/obj_mqo_ply_ac3d/format_common.h"
#include "formats/support/fixed_text.h"
#include "formats/support/text_out.h"
#include "formats/support/texture_path.h"
#include "foundation/file_ops.h"
#include "foundation/number_text.h"
#include "foundation/path.h"
#include "foundation/progress.h"
#include "foundation/string_edit.h"
#include "foundation/string_split.h"
#include "foundation/time_text.h"
#include "foundation/trace_log.h"
#include "geometry/normal.h"
#include "model/mesh_read.h"
#include "model/vector_search.h"
#include "platform/leftovers.h"

namespace {

using V2 = Vector2<double>;
using V3 = Vector3<double>;
using VL3 = Vector3<std::int32_t>;

const WriterStamp kVectorStamp{L"Wed Jul  7 16:40:10 2021", L"fe_obj"};
const WriterStamp kArrayStamp{L"Wed Jun 21 17:19:20 2017", L"P_A_OBJ"};

// One counter per writer for the material files of titles that are not
// 7-bit text.
std::atomic<unsigned> g_vectorCounter{0};
std::atomic<unsigned> g_arrayCounter{0};

std::wstring MaterialFileName(const std::wstring& outPath, std::atomic<unsigned>* counter) {
  if (Path_GetExtLow(outPath) != L"obj") return Path_GetName(outPath);
  std::wstring name = Path_GetTitle(outPath) + L".mtl";
  if (String_IsOnly7bit(name)) return name;
  const std::wstring folder = FolderBeside(outPath);
  // The first free name: two models written in the same minute must not
  // share one material file.
  for (int tries = 0; tries < 1000; ++tries) {
    name = Now_Format(L"%H%M") + L"_" + u32to0t(++*counter % 1000, 10, 3) + L".mtl";
    if (!File_IsExist(folder + name, false)) break;
  }
  return name;
}

std::wstring MaterialFilePath(const std::wstring& outPath, const std::wstring& name) {
  return FolderBeside(outPath) + name;
}

const char* const kVertexSection = "#\t-------------------- vertex ---------------------";
const char* const kTextureSection = "#\t-------------------- texture --------------------";
const char* const kNormalSection = "#\t-------------------- normal ---------------------";
const char* const kFaceSection = "#\t-------------------- face -----------------------";

void CountLine(TextOut& out, std::size_t count, const std::wstring& name) {
  (out << "#\t").Int(std::int64_t(count)) << '\t';
  out.Wide(name).End();
}

// "p/t/n" with empty fields for missing numbers, then four blanks.
void Corner(LineText& out, std::int32_t p, std::int32_t t, std::int32_t n, std::int64_t P,
            std::int64_t T, std::int64_t N) {
  out.Made(3 * kPutUintRoom + 6, [&](char* at) {
    const auto number = [&at](std::int32_t i, std::int64_t base) {
      if (i >= 0) at = Put_uint_fast(at, std::uint64_t(i + base + 1));
    };
    number(p, P);
    *at++ = '/';
    number(t, T);
    *at++ = '/';
    number(n, N);
    for (int k = 0; k < 4; ++k) *at++ = ' ';
    return at;
  });
}

// The number text of the array-mesh writer (15 significant digits).
void Significant(LineText& out, double v) {
  TextBuffer text;
  text.Wide(ToString(v, 15));
  out << text.Bytes();
}

// The value through single precision. GCC 12's vectoriser drops such round
// trips where two stand side by side, so the float is held where the
// optimiser cannot see through it.
double Single(double v) {
  float f = float(v);
  asm("" : "+m"(f));
  return f;
}

// The key, then the values separated by four blanks, each written by put.
template <typename Text, typename Put>
void Values(Text& b, std::string_view key, std::initializer_list<double> values, Put put) {
  b << key;
  bool first = true;
  for (double v : values) {
    if (!first) b << "    ";
    put(b, v);
    first = false;
  }
}

// A section of the file: its title line, then for every part its count
// line, the lines of its items in blocks of at most items(part)
// (lines(buffer, part, from, to)) and "#".
template <typename Count, typename Lines, typename Items>
void SectionBlocks(TextOut& out, const char* title, const std::vector<std::wstring>& names,
                   Count count, Lines lines, Items items) {
  out << title;
  out.End();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::size_t n = count(i);
    CountLine(out, n, names[i]);
    out.Blocks(
        n, [&](TextBuffer& b, std::size_t from, std::size_t to) { lines(b, i, from, to); },
        items(i));
    out << "#";
    out.End();
  }
}

// The same with one line per item (line(lineText, part, item)).
template <typename Count, typename Line>
void Section(TextOut& out, const char* title, const std::vector<std::wstring>& names, Count count,
             Line line) {
  SectionBlocks(
      out, title, names, count,
      [&line](TextBuffer& to, std::size_t i, std::size_t from, std::size_t end) {
        LineText b(to);
        for (std::size_t k = from; k < end; ++k) line(b, i, k);
      },
      [](std::size_t) { return TextOut::kItemsPerTask; });
}

// The lines of a block that depend only on three numbers, each distinct
// one made once: a smooth mesh with a normal at every corner gives each
// value again at the corners around its position, most of them within a
// few hundred lines. A block whose lines hardly repeat stops looking.
class RepeatedLines {
 public:
  // The bits of the three numbers.
  using Key = std::array<std::uint64_t, 3>;

  // The most lines of a block: the corners around a position of a grid
  // come up to a few thousand lines apart (neighbouring rows), so a long
  // block finds many more of its values again than a short one.
  static constexpr std::size_t kItems = 16384;

  // Lines looked at before a block stops looking for repeats: it stops
  // when fewer than an eighth of them were.
  static constexpr std::size_t kTrial = 512;

  RepeatedLines() {
    // For the trial; a block whose lines repeat grows them.
    m_lines.reserve(kTrial);
    m_text.Bytes().reserve(kTrial * 48);
  }

  // Whether the lines of these keys (a list's first kTrial) repeat as a
  // block's trial asks; a list whose lines do not is better written
  // without looking, in short blocks.
  static bool Repeating(std::vector<Key> keys) {
    std::sort(keys.begin(), keys.end());
    std::size_t repeats = 0;
    for (std::size_t k = 1; k < keys.size(); ++k) repeats += keys[k] == keys[k - 1] ? 1 : 0;
    return !keys.empty() && repeats * 8 >= keys.size();
  }

  // The line of key, as make(LineText&) makes it without its end, and the
  // end.
  template <typename Make>
  void Put(LineText& out, const Key& key, Make make) {
    if (m_stopped) {
      make(out);
      out.End();
      return;
    }
    std::uint32_t& slot = m_slots[Hash(key)];
    if (slot > 0 && Same(m_lines[slot - 1].key, key)) {
      ++m_repeats;
    } else {
      // Made once, with its end, where its copies are taken from.
      const std::size_t at = m_text.Bytes().size();
      {
        LineText b(m_text);
        make(b);
        b.End();
      }
      m_lines.push_back({key, at, m_text.Bytes().size() - at});
      slot = std::uint32_t(m_lines.size());
    }
    const Line& line = m_lines[slot - 1];
    out << std::string_view(m_text.Bytes()).substr(line.at, line.size);
    if (++m_seen == kTrial && m_repeats * 8 < m_seen) m_stopped = true;
  }

 private:
  // Twice the lines of a block, so that few distinct ones share a slot.
  static constexpr int kSlotBits = std::bit_width(2 * kItems - 1);
  static constexpr std::size_t kSlots = std::size_t(1) << kSlotBits;
  struct Line {
    Key key;
    std::size_t at;  // in m_text
    std::size_t size;
  };

  // Element by element: the array's own comparison calls memcmp.
  static bool Same(const Key& a, const Key& b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
  }
  static std::size_t Hash(const Key& k) {
    std::uint64_t h = k[0] * 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 29) ^ k[1]) * 0xC2B2AE3D27D4EB4Full;
    h = (h ^ (h >> 29) ^ k[2]) * 0x165667B19E3779F9ull;
    return std::size_t(h >> (64 - kSlotBits));
  }

  std::vector<std::uint32_t> m_slots = std::vector<std::uint32_t>(kSlots);  // 0, or 1 + line
  std::vector<Line> m_lines;  // the distinct lines made
  TextBuffer m_text;          // their text with their ends, one after another
  std::size_t m_seen = 0;
  std::size_t m_repeats = 0;
  bool m_stopped = false;
};

// The lines in front of a part's faces.
void FaceHead(TextOut& out, const std::wstring& name, std::size_t faces) {
  out << "#";
  out.End() << "usemtl  ";
  out.Wide(name).End() << "g       ";
  out.Wide(name).End();
  CountLine(out, faces, name);
}

std::wstring FixedTriple(std::uint32_t c) {
  char text[64];
  const int n = std::snprintf(text, sizeof text, "%f %f %f", (c & 0xFF) / 255.0,
                              ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
  return std::wstring(text, text + n);
}

std::wstring TrimmedTriple(std::uint32_t c) {
  return To_tstring_rz((c & 0xFF) / 255.0, 0, 15) + L" " +
         To_tstring_rz(((c >> 8) & 0xFF) / 255.0, 0, 15) + L" " +
         To_tstring_rz(((c >> 16) & 0xFF) / 255.0, 0, 15);
}

// The material text: the header block, "#", one block per part followed by
// an empty line.
void PutMaterials(TextOut& out, const std::vector<std::wstring>& header,
                  const std::vector<std::wstring>& blocks) {
  PutLines(out, header);
  out << "#";
  out.End();
  for (const std::wstring& block : blocks) out.Wide(block).End();
}

// Writes the OBJ file and, for an "obj" file, its material file. Neither
// file is replaced unless both were written whole: an old OBJ file never
// pairs with a new material file.
template <typename WriteBody>
bool WriteFiles(const std::wstring& outPath, const std::wstring& mtlName,
                const std::vector<std::wstring>& header, const std::vector<std::wstring>& blocks,
                WriteBody writeBody) {
  const std::wstring mtlPath = MaterialFilePath(outPath, mtlName);
  std::optional<TextOut> mtl;
  if (mtlPath != outPath) {
    mtl.emplace(mtlPath, true);
    PutMaterials(*mtl, header, blocks);
    if (!mtl->Finish()) return false;
  }
  TextOut out(outPath, true);
  PutLines(out, header);
  out << "#";
  out.End() << "mtllib  ";
  out.Wide(LineSafe(mtlName, false)).End() << "#";
  out.End();
  writeBody(out);
  PutMaterials(out, header, blocks);
  if (!out.Finish()) return false;
  // Both are put in place, or (the program ending) neither.
  const platform::EndHeldOff hold;
  if (!hold.held()) return false;
  return (!mtl || mtl->Close()) && out.Close();
}

}  // namespace

std::wstring OBJ_MaterialFileName(const std::wstring& outPath) {
  return MaterialFileName(outPath, &g_vectorCounter);
}

std::wstring Material_To_MTL(const Material& material, const std::wstring& outPath) {
  const std::wstring name = LineSafe(material.GetName(), false);
  const std::wstring tex = LineSafe(GetSaveTexturePath(outPath, material.GetTexture()), false);
  const std::uint32_t c = material.GetColor();
  const std::wstring hex = u32to0t(c, 16, 8);
  std::vector<std::wstring> lines{L"newmtl " + name};
  if (name == L"bg" && !tex.empty()) {
    lines.insert(lines.end(), {L"map_Kd " + tex, L"Ks 0.0 0.0 0.0", L"Ns 100", L"illum 2"});
  } else {
    if (tex.empty()) {
      lines.push_back(L"Kd " + TrimmedTriple(c) + L" #" + hex);
    } else {
      lines.push_back(L"map_Kd " + tex);
      lines.push_back(L"#   Kd " + TrimmedTriple(c) + L" #" + hex);
    }
    lines.insert(lines.end(), {L"Ks 0.1 0.1 0.1", L"Ns 100", L"illum 2"});
  }
  lines.push_back(L"#\t");
  return String_Join_Line(lines);
}

std::wstring Pgons1_To_MTL(const d3D_Pgons1& part, const std::wstring& outPath) {
  const std::wstring tex = LineSafe(GetSaveTextureName(outPath, part.GetTexture()), false);
  const std::uint32_t c = part.GetColor();
  std::vector<std::wstring> lines{L"newmtl " + LineSafe(part.GetName(), false)};
  if (tex.empty()) {
    lines.push_back(L"Kd " + FixedTriple(c));
  } else {
    lines.push_back(L"map_Kd " + tex);
    lines.push_back(L"#   Kd " + FixedTriple(c) + L" #" + u32to0t(c, 16, 8));
  }
  lines.insert(lines.end(), {L"Ks 0.1 0.1 0.1", L"Ns 100", L"illum 2", L"#\t"});
  return String_Join_Line(lines);
}

bool GonsA_ToOBJ(const GonsA& gnsa, const std::wstring& outPath) {
  const std::vector<std::wstring> names = UniquePartNames(gnsa, false);
  const std::wstring mtlName = MaterialFileName(outPath, &g_vectorCounter);
  const std::vector<std::wstring> header =
      Header_CommentLines(Header_Request(HeaderRow::GonsA_ToOBJ, kVectorStamp, gnsa, outPath));
  std::vector<std::wstring> blocks;
  for (std::size_t i = 0; i < gnsa.size(); ++i) {
    Material m = gnsa[i].GetMaterial();
    m.SetName(names[i]);
    blocks.push_back(Material_To_MTL(m, outPath));
  }
  MessageMFC progress(L"Export OBJ ...", std::uint32_t(gnsa.size()));

  const auto rz15 = [](LineText& b, double v) { b.Rz(v, 15); };
  const auto rz7 = [](LineText& b, double v) { b.Rz(v, 7); };
  return WriteFiles(outPath, mtlName, header, blocks, [&](TextOut& out) {
    // Each point is turned as its line is made.
    const V3_Turn turn(kTurnOut);
    Section(
        out, kVertexSection, names, [&](std::size_t i) { return gnsa[i].Positions().size(); },
        [&](LineText& b, std::size_t i, std::size_t k) {
          const V3 p = turn(gnsa[i].Positions()[k]);
          Values(b, "v   ", {p.x, p.y, p.z}, rz15);
          b.End();
        });
    Section(
        out, kTextureSection, names, [&](std::size_t i) { return gnsa[i].TexUVs().size(); },
        [&](LineText& b, std::size_t i, std::size_t k) {
          const V2& t = gnsa[i].TexUVs()[k];
          Values(b, "vt  ", {Single(t.x), Single(t.y)}, rz7);
          b.End();
        });
    // A normal as written (turned, in single precision) and its line.
    const auto normal = [&](std::size_t i, std::size_t k) {
      const V3 turned = turn(gnsa[i].Normals()[k]);
      return V3(Single(turned.x), Single(turned.y), Single(turned.z));
    };
    const auto key = [](const V3& n) -> RepeatedLines::Key {
      return {std::bit_cast<std::uint64_t>(n.x), std::bit_cast<std::uint64_t>(n.y),
              std::bit_cast<std::uint64_t>(n.z)};
    };
    const auto normalLine = [&rz7](LineText& b, const V3& n) {
      Values(b, "vn  ", {n.x, n.y, n.z}, rz7);
      const Vector3<float> f(float(n.x), float(n.y), float(n.z));
      (b << "# ").Hex(std::uint32_t(V3_GetDirection(f)));
    };
    std::vector<bool> repeating(gnsa.size());
    for (std::size_t i = 0; i < gnsa.size(); ++i) {
      std::vector<RepeatedLines::Key> first;
      for (std::size_t k = 0; k < std::min(gnsa[i].Normals().size(), RepeatedLines::kTrial); ++k)
        first.push_back(key(normal(i, k)));
      repeating[i] = RepeatedLines::Repeating(std::move(first));
    }
    SectionBlocks(
        out, kNormalSection, names, [&](std::size_t i) { return gnsa[i].Normals().size(); },
        [&](TextBuffer& to, std::size_t i, std::size_t from, std::size_t end) {
          if (!repeating[i]) {
            LineText b(to);
            for (std::size_t k = from; k < end; ++k) {
              normalLine(b, normal(i, k));
              b.End();
            }
            return;
          }
          RepeatedLines lines;
          LineText b(to);
          for (std::size_t k = from; k < end; ++k) {
            const V3 n = normal(i, k);
            lines.Put(b, key(n), [&](LineText& made) { normalLine(made, n); });
          }
        },
        [&](std::size_t i) {
          return repeating[i] ? RepeatedLines::kItems : TextOut::kItemsPerTask;
        });
    out << kFaceSection;
    out.End();
    std::int64_t P = 0;
    std::int64_t T = 0;
    std::int64_t N = 0;
    for (std::size_t i = 0; i < gnsa.size(); ++i) {
      progress.SetBarInc();
      const Gons1& part = gnsa[i];
      FaceHead(out, names[i], part.Polys().size());
      out.Blocks(part.Polys().size(), [&](TextBuffer& to, std::size_t from, std::size_t end) {
        LineText b(to);
        for (std::size_t k = from; k < end; ++k) {
          const auto& poly = part.Polys()[k];
          b << (poly.size() < 3 ? "#f  " : "f   ");
          for (const VL3& c : poly) Corner(b, c.x, c.z, c.y, P, T, N);
          b.TrimLineEnd();
          b.End();
        }
      });
      out << "g       ";
      out.Wide(names[i]).End();
      for (const std::vector<std::int32_t>& line : part.Lines()) {
        out << "l   ";
        for (std::size_t k = 0; k + 1 < line.size(); ++k) {
          out.Int(line[k] + P + 1) << "/   ";
          out.Int(line[k + 1] + P + 1) << "/   ";
        }
        out.TrimLineEnd();
        out.End();
      }
      P += part.GetCountPosition();
      T += std::int64_t(part.TexUVs().size());
      N += part.GetCountNormal();
    }
  });
}

int PgonsA_ToOBJ(const d3D_PgonsA& pgonsAry, const std::wstring& outPath) {
  d3D_PgonsA model = pgonsAry;
  model.Rotate(P3(kTurnOut.x, kTurnOut.y, kTurnOut.z));
  model.SetUniqueName();
  const std::wstring mtlName = MaterialFileName(outPath, &g_arrayCounter);
  const std::vector<std::wstring> header =
      Header_CommentLines(Header_Request(HeaderRow::PgonsA_ToOBJ, kArrayStamp, pgonsAry, outPath));
  std::vector<std::wstring> names;
  std::vector<std::wstring> blocks;
  for (int i = 0; i < model.GetCount(); ++i) {
    d3D_Pgons1& part = model[i];
    GiveDefaultTexUV(&part);
    names.push_back(LineSafe(part.GetName(), false));
    blocks.push_back(Pgons1_To_MTL(part, outPath));
  }
  MessageMFC progress(L"Export OBJ ...", std::uint32_t(model.GetCount()));
  q_Trace(L"objAry に連結");
  const std::vector<d3D_Pgons1>& parts = model.PartList();
  const bool written = WriteFiles(outPath, mtlName, header, blocks, [&](TextOut& out) {
    Section(
        out, kVertexSection, names,
        [&](std::size_t i) { return std::size_t(parts[i].GetPositionCount()); },
        [&](LineText& b, std::size_t i, std::size_t k) {
          const P3 p = parts[i].Positions()[int(k)];
          Values(b, "v   ", {p.x, p.y, p.z}, Significant);
          b.End();
        });
    Section(
        out, kTextureSection, names,
        [&](std::size_t i) { return std::size_t(parts[i].GetTexUV_Count()); },
        [&](LineText& b, std::size_t i, std::size_t k) {
          const P2 t = parts[i].TexUVs()[int(k)];
          Values(b, "vt  ", {t.x, t.y}, Significant);
          b.End();
        });
    Section(
        out, kNormalSection, names,
        [&](std::size_t i) { return std::size_t(parts[i].GetNormalCount()); },
        [&](LineText& b, std::size_t i, std::size_t k) {
          const P3 n = parts[i].Normals()[int(k)];
          Values(b, "vn  ", {n.x, n.y, n.z}, Significant);
          (b << "   # ").Hex(std::uint32_t(n.GetDirection())).End();
        });
    out << kFaceSection;
    out.End();
    std::int64_t P = 0;
    std::int64_t T = 0;
    std::int64_t N = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      progress.SetBarInc();
      const d3D_Pgons1& part = parts[i];
      FaceHead(out, names[i], part.Polys().size());
      for (const Pi3A& poly : part.Polys()) {
        LineText line(out);
        line << "f   ";
        for (int k = 0; k < poly.GetSize(); ++k)
          Corner(line, poly[k].x, poly[k].z, poly[k].y, P, T, N);
        line.TrimLineEnd();
        line.End();
      }
      P += part.GetPositionCount();
      T += part.GetTexUV_Count();
      N += part.GetNormalCount();
    }
  });
  q_Trace(L"新しい SaveUTF8");
  return written ? 1 : 0;
}
