/*
 * Reads the bytes of a 3DS file into a triangle mesh and a drawing model that gain their parts in
 * step. ReadBytes, ReadEMat, ReadEObj and ReadEOTri share one stream position and enter a chunk by
 * reading just its header and going on with the header behind it. ReadEMat and ReadEOTri rewind
 * before an id they do not handle and return, so the caller reads that header again. Materials
 * live only for one walk: ReadEMat stores them by name, ReadEOTri looks them up for each face
 * group, and ReadBytes drops them at the end. SetFileName has to come before the walk, because
 * texture names are resolved while materials are read.
 */
#include "formats/3ds_stl_off/d3ds_in.h"

#include <array>
#include <optional>
#include <vector>

#include "formats/3ds_stl_off/byte_io.h"
#include "formats/3ds_stl_off/chunk_ids_3ds.h"
#include "formats/3ds_stl_off/chunk_reader_3ds.h"
#include "formats/3ds_stl_off/d3ds_in.h"
#include "formats/support/texture_path.h"
#include "foundation/file_status.h"
#include "foundation/number_text.h"
#include "foundation/progress.h"
#include "foundation/trace_log.h"
#include "geometry/color.h"
#include "model/parts_mesh_convert.h"

namespace {

// The next n bytes, or nothing (the position unchanged) when fewer remain.
const char* Take(D3dsStream& f, std::size_t n) {
  // The position is compared first so that the subtraction cannot wrap; testing pos + n against
  // the size instead could overflow for a large n.
  if (f.pos > f.bytes.size() || f.bytes.size() - f.pos < n) return nullptr;
  const char* p = f.bytes.data() + f.pos;
  f.pos += n;
  return p;
}

// The chunks a material or a mesh passes over without ending: every
// material property (other programs write more than the listed ones).
bool SkippedInMaterial(std::uint16_t id) {
  // The range takes in the 0xA... properties below MATERIAL; of the cases listed after it, 0x0012
  // and 0xFFFF lie outside that range. ReadEMat asks here only after the ids it decodes, so a
  // name, colour or texture map is not skipped.
  if (id >= 0xA000 && id < id3ds::MATERIAL) return true;
  switch (id) {
    case 0xA010:
    case 0xA030:
    case 0xA040:
    case 0xA041:
    case 0xA050:
    case 0xA052:
    case 0xA053:
    case 0xA081:
    case 0xA084:
    case 0xA087:
    case 0xA08A:
    case 0xA100:
    case 0xA351:
    case 0xA353:
    case 0x0012:
    case 0xFFFF:
      return true;
    default:
      return false;
  }
}

// An id that is neither decoded by ReadEOTri nor listed here ends the mesh.
bool SkippedInMesh(std::uint16_t id) {
  switch (id) {
    case 0x4111:
    case 0x4150:
    case 0x4160:
    case 0x4165:
    case 0x4170:
    case 0xFFFF:
      return true;
    default:
      return false;
  }
}

void ShowProgress(MessageMFC& msg, const D3dsStream& f) {
  // The position is clamped to the bar's maximum while still a size_t, so the narrowing to 32 bits
  // cannot wrap.
  msg.SetBarCount(std::uint32_t(std::min<std::size_t>(f.pos, msg.GetBarMax())));
}

}  // namespace

int D3ds_Chunk::Read(D3dsStream& f) {
  const std::size_t at = f.pos;
  const char* p = Take(f, 6);
  if (p == nullptr) return 0;
  m_id = Get_U16(p);
  m_len = Get_U32(p + 2);
  // The position from before the six header bytes were taken, which is where Rewind returns to.
  m_headerPos = at;
  if (m_len < 6) return 0;  // shorter than its own header: the walk ends
  m_headerRead = 1;
  return 1;
}

int D3ds_Chunk::Rewind(D3dsStream& f) {
  if (m_headerRead == 0) return 0;
  f.pos = m_headerPos;
  return 1;
}

int D3ds_Chunk::ReadByt(D3dsStream& f) {
  const char* p = Take(f, 1);
  if (p == nullptr) return 0;
  m_byt = std::uint8_t(*p);
  return 1;
}

int D3ds_Chunk::ReadWrd(D3dsStream& f) {
  const char* p = Take(f, 2);
  if (p == nullptr) return 0;
  m_wrd = Get_U16(p);
  return 1;
}

int D3ds_Chunk::ReadFlt(D3dsStream& f) {
  const char* p = Take(f, 4);
  if (p == nullptr) return 0;
  m_flt = Get_F32(p);
  return 1;
}

int D3ds_Chunk::ReadCl3(D3dsStream& f) {
  const char* p = Take(f, 3);
  if (p == nullptr) return 0;
  // Each char goes through uint8_t first: where char is signed, a byte of 0x80 or more would
  // otherwise extend its sign over the higher colours. The bytes 10 20 30 (hex) give 0x00302010.
  m_cl3 = std::uint32_t(std::uint8_t(p[0])) | std::uint32_t(std::uint8_t(p[1])) << 8 |
          std::uint32_t(std::uint8_t(p[2])) << 16;
  return 1;
}

int D3ds_Chunk::ReadStr(D3dsStream& f) {
  if (f.pos >= f.bytes.size()) return 0;
  const std::string_view rest = f.bytes.substr(f.pos);
  const std::size_t zero = rest.find('\0');
  if (zero == std::string_view::npos) {
    // Without a closing zero the rest of the stream is given up, so the next header read fails and
    // the loop that asked for it stops.
    f.pos = f.bytes.size();
    return 0;
  }
  m_str += Name_From3DS(rest.substr(0, zero));
  f.pos += zero + 1;
  return 1;
}

int D3ds_Chunk::ReadFl3(D3dsStream& f) {
  const char* p = Take(f, 12);
  if (p == nullptr) return 0;
  m_db3 = P3(Get_F32(p), Get_F32(p + 4), Get_F32(p + 8));
  return 1;
}

int D3ds_Chunk::ReadFl2(D3dsStream& f) {
  const char* p = Take(f, 8);
  if (p == nullptr) return 0;
  m_db2 = P2(Get_F32(p), Get_F32(p + 4));
  return 1;
}

// Counts from the current position, not from the header, so it belongs directly after Read: a
// length of 20 moves 14 bytes on. Called after a value has been read, it would overshoot by that
// value's size. A length past the end stops at the end of the stream.
int D3ds_Chunk::SkipReadData(D3dsStream& f) {
  const std::size_t skip = m_len > 6 ? m_len - 6 : 0;
  f.pos = f.bytes.size() - f.pos < skip ? f.bytes.size() : f.pos + skip;
  return 1;
}

int D3dsIn::SetObjName(const std::wstring& name) {
  m_objName = name;
  return 1;
}

int D3dsIn::SetFileName(const std::wstring& name) {
  m_fileName = name;
  // The resolver is tied to the name given here; ReadBinary and ReadBytes called on their own keep
  // whichever one is already set.
  m_textures = TextureResolver(name);
  return 1;
}

int D3dsIn::Read(const wchar_t* pathName) {
  const std::wstring path = pathName == nullptr ? L"" : pathName;
  if (!FileIsExist(path)) {
    LogMessage((L"ファイルが存在しない...." + path).c_str());
    return 0;
  }
  SetFileName(path);
  return ReadBinary(path.c_str());
}

int D3dsIn::ReadBinary(const wchar_t* pathName) {
  const auto bytes = Load_ReportedBytes(pathName == nullptr ? L"" : pathName, false);
  return bytes ? ReadBytes(*bytes) : 0;
}

int D3dsIn::ReadBytes(std::string_view bytes) {
  D3dsStream f{bytes, 0};
  D3ds_Chunk main;
  if (main.Read(f) == 0 || !main.IsMAIN3DS()) return 0;
  MessageMFC msg(L"3DS 読み込み中 ...", ProgressMaxOf(bytes.size()));
  if (main.GetLen() > 6) {
    for (;;) {
      ShowProgress(msg, f);
      D3ds_Chunk chunk;
      if (chunk.Read(f) == 0) break;
      // Only the header has been consumed, so going on with the loop means entering the chunk: the
      // next header read is its first child.
      if (chunk.IsEDIT3DS() || chunk.IsKEYF3DS()) continue;
      if (chunk.IsEDITMAT()) {
        // The walkers expect to read the header of their first chunk themselves. As each one
        // consumes that header, the loop moves forward even when the walker returns at once.
        chunk.Rewind(f);
        ReadEMat(f);
      } else if (chunk.IsEDITOBJ()) {
        chunk.Rewind(f);
        ReadEObj(f);
      } else {
        chunk.SkipReadData(f);
      }
    }
  }
  // The index holds positions in m_materials, so both are emptied together; a later read then
  // starts its numbering at 0 again.
  m_materials.Clear();
  m_materialIndex.clear();
  return 1;
}

// Reads a run of materials, not just one: a further MATERIAL header stores the material collected
// so far, and the last one is stored after the loop. A material without a name is not stored,
// since face groups find theirs by name.
int D3dsIn::ReadEMat(D3dsStream& f) {
  MessageMFC msg(L"3DS Material 読み込み中 ...", ProgressMaxOf(f.bytes.size()));
  Material mat;
  mat.SetColor(0xC0C0C0);
  for (;;) {
    ShowProgress(msg, f);
    D3ds_Chunk chunk;
    if (chunk.Read(f) == 0) break;
    const std::uint16_t id = chunk.GetID();
    if (id == id3ds::MATERIAL) {
      if (!mat.GetName().empty()) {
        AddMaterial(mat);
        mat.Clear();
      }
    } else if (id == id3ds::MAT_NAME01) {
      if (chunk.ReadStr(f) != 0) mat.SetName(chunk.GetStr());
    } else if (id == id3ds::MAT_DIFFUSE) {
      // Only the first sub-chunk is read here. One that follows it comes up as an ordinary header
      // in the outer loop, which passes over 0x0012.
      D3ds_Chunk sub;
      if (sub.Read(f) == 0) break;
      std::optional<std::uint32_t> c;
      if (sub.GetID() == id3ds::COL_TRU && sub.ReadCl3(f) != 0) c = sub.GetCl3();
      if (sub.GetID() == id3ds::COL_RGB && sub.ReadFl3(f) != 0) {
        const P3 rgb = sub.GetDb3();
        c = To_Color(Vector3<double>(rgb.x, rgb.y, rgb.z));
      }
      if (c) {
        // Pure white and pure black are replaced by a light and a dark grey; other colours stay as
        // read.
        mat.SetColor(*c == 0xFFFFFF ? 0xDCDCDC : *c == 0 ? 0x242424 : *c);
      } else {
        // No colour means that no data byte was taken, since a failed read leaves the position
        // alone, so the skip still counts from the end of the sub-chunk's header.
        sub.SkipReadData(f);
      }
    } else if (id == id3ds::MAT_TEXMAP) {
      // The map's sub-chunks up to its name. A map without one ends at the
      // next material or object, which is left for the walk to read.
      D3ds_Chunk sub;
      bool found = false;
      while (sub.Read(f) != 0) {
        if (sub.GetID() == id3ds::MAT_MAPNAME) {
          found = true;
          break;
        }
        if (sub.GetID() == id3ds::OBJECT || sub.GetID() == id3ds::MATERIAL) {
          sub.Rewind(f);
          break;
        }
        sub.SkipReadData(f);
      }
      // The name is read from the position just behind the MAT_MAPNAME header. Sub-chunks of the
      // map that follow the name are left to the outer loop.
      if (found && sub.ReadStr(f) != 0) mat.SetTexture(m_textures.Path(sub.GetStr()));
    } else if (SkippedInMaterial(id)) {
      chunk.SkipReadData(f);
    } else {
      chunk.Rewind(f);
      break;
    }
  }
  if (!mat.GetName().empty()) AddMaterial(mat);
  return 1;
}

void D3dsIn::AddMaterial(const Material& mat) {
  // The count before Add is the index the new material will get. emplace keeps an existing entry:
  // for the names A, B, A the index holds A at 0 and B at 1, though the array has three materials.
  m_materialIndex.emplace(mat.GetName(), m_materials.GetCount());
  m_materials.Add(mat);
}

// Runs until no further header can be read, so one call covers the objects that follow as well.
// Materials met from here on are skipped, not stored. The name set at an OBJECT header stays in
// m_objName for ReadEOTri, which uses it for a mesh without groups.
int D3dsIn::ReadEObj(D3dsStream& f) {
  MessageMFC msg(L"3DS Object 読み込み中 ...", ProgressMaxOf(f.bytes.size()));
  for (;;) {
    ShowProgress(msg, f);
    D3ds_Chunk chunk;
    if (chunk.Read(f) == 0) break;
    if (chunk.IsEDITOBJ()) {
      if (chunk.ReadStr(f) != 0) SetObjName(chunk.GetStr());
    } else if (chunk.IsOBJTRIM()) {
      chunk.Rewind(f);
      ReadEOTri(f);
    } else {
      chunk.SkipReadData(f);
    }
  }
  return 1;
}

// Collects the vertex, mapping and face lists in the order they come and makes a part as soon as a
// face group is read. A group therefore sees only the lists before it: vertices that came later
// would leave its triangles invalid.
int D3dsIn::ReadEOTri(D3dsStream& f) {
  MessageMFC msg(L"3DS Trimesh 読み込み中 ...", ProgressMaxOf(f.bytes.size()));
  P3A vertices;
  P2A mapping;
  std::vector<std::array<std::uint16_t, 3>> triangles;
  bool grouped = false;
  // A triangle whose vertex numbers lie outside the vertices read is none.
  auto valid = [&](const std::array<std::uint16_t, 3>& t) {
    const auto n = std::uint32_t(vertices.GetCount());
    return t[0] < n && t[1] < n && t[2] < n;
  };
  // A part holds only the vertices and coordinates its own triangles use
  // (numbered in order of first use, as packing would number them), so that
  // it costs what its faces cost, however many vertices the mesh has.
  std::vector<std::int32_t> positionMap;
  std::vector<std::int32_t> texMap;
  auto finish = [&](d3D_Pgons1&& part, Parts1&& drawing,
                    const std::vector<std::array<std::uint16_t, 3>>& tris) {
    // Growing fills new entries with -1, meaning not used yet; the older ones were set back to -1
    // by the previous call.
    positionMap.resize(std::size_t(vertices.GetCount()), -1);
    texMap.resize(std::size_t(mapping.GetCount()), -1);
    P3A positions;
    P2A texUV;
    std::vector<std::uint16_t> taken;
    P3A corners;
    for (const auto& t : tris) {
      corners.Clear();
      for (std::uint16_t v : t) corners.Add(vertices[v]);
      drawing.SetFace(corners, 0);
      Pi3A poly;
      for (std::uint16_t v : t) {
        std::int32_t& n = positionMap[v];
        // Vertices get their part number at first use: triangles 5 7 9 and 9 7 4 become 0 1 2 and
        // 2 1 3. The coordinates are numbered separately, and a vertex beyond the mapping list
        // gets -1.
        if (n < 0) {
          n = positions.Add(vertices[v]);
          taken.push_back(v);
        }
        std::int32_t uv = -1;
        if (v < mapping.GetCount()) {
          std::int32_t& m = texMap[v];
          if (m < 0) m = texUV.Add(mapping[v]);
          uv = m;
        }
        poly.Add(Pi3(n, -1, uv));
      }
      part.d3D_Polygons::Add(poly);
    }
    // Only the entries this part touched are reset; clearing both maps for each group would cost
    // the whole mesh every time.
    for (std::uint16_t v : taken) {
      positionMap[v] = -1;
      if (v < texMap.size()) texMap[v] = -1;
    }
    part.SetPosition(positions);
    part.SetTexUV(texUV);
    part.PackPosition();
    part.CalcNormal();
    m_partsA.Add(std::move(drawing));
    m_pgonsA.Add(std::move(part));
  };
  for (;;) {
    ShowProgress(msg, f);
    D3ds_Chunk chunk;
    if (chunk.Read(f) == 0) break;
    const std::uint16_t id = chunk.GetID();
    if (id == id3ds::TRIMESH) continue;
    if (id == id3ds::VERTEXL) {
      // A failed count means fewer than two bytes remain, so the next header read ends the loop.
      if (chunk.ReadWrd(f) == 0) continue;
      const std::uint16_t n = chunk.GetWrd();
      for (std::uint16_t i = 0; i < n && chunk.ReadFl3(f) != 0; ++i) vertices.Add(chunk.GetDb3());
    } else if (id == id3ds::MAPPINGCOORS) {
      if (chunk.ReadWrd(f) == 0) continue;
      const std::uint16_t n = chunk.GetWrd();
      for (std::uint16_t i = 0; i < n && chunk.ReadFl2(f) != 0; ++i) mapping.Add(chunk.GetDb2());
    } else if (id == id3ds::FACEL) {
      if (chunk.ReadWrd(f) == 0) continue;
      const std::uint16_t n = chunk.GetWrd();
      for (std::uint16_t i = 0; i < n; ++i) {
        const char* p = Take(f, 8);
        if (p == nullptr) break;
        // Each face takes eight bytes, of which the fourth word is not kept. Triangles with bad
        // vertex numbers are stored too, because groups refer to faces by their place in this list
        // and dropping one would shift the rest.
        triangles.push_back({Get_U16(p), Get_U16(p + 2), Get_U16(p + 4)});
      }
    } else if (id == id3ds::FACE_MATERIAL) {
      if (chunk.ReadStr(f) == 0) continue;
      const std::wstring name = chunk.GetStr();
      d3D_Pgons1 part;
      part.SetColor(0x8080C0);
      part.SetName(name);
      Parts1 drawing;
      drawing.SetColor(0x8080C0);
      drawing.SetLayer(name);
      // A name without a stored material leaves the default colour set above.
      if (const auto m = m_materialIndex.find(name); m != m_materialIndex.end()) {
        part.SetMaterial(m_materials[m->second]);
        drawing.SetColor(m_materials[m->second].GetColor());
      }
      if (chunk.ReadWrd(f) == 0) continue;
      const std::uint16_t n = chunk.GetWrd();
      std::vector<std::array<std::uint16_t, 3>> listed;
      for (std::uint16_t i = 0; i < n && chunk.ReadWrd(f) != 0; ++i) {
        const std::uint16_t face = chunk.GetWrd();
        if (face < triangles.size() && valid(triangles[face])) listed.push_back(triangles[face]);
      }
      finish(std::move(part), std::move(drawing), listed);
      // A single group, even one with no usable face, rules out the whole-mesh part below.
      grouped = true;
    } else if (SkippedInMesh(id)) {
      chunk.SkipReadData(f);
    } else {
      chunk.Rewind(f);
      break;
    }
  }
  if (!grouped) {
    // The whole mesh as one part, coloured from the palette by the number
    // of parts before it.
    d3D_Pgons1 part;
    // The palette repeats after 16 parts: with 18 parts before it, the mesh takes entry 2.
    ColorHSV hsv(ColorToRef(short(m_partsA.GetCount() % 16), 1));
    const std::uint32_t color = hsv.ChangeValueR(128).ToRef();
    part.SetColor(color);
    Parts1 drawing;
    drawing.SetColor(color);
    drawing.SetLayer(m_objName);
    std::vector<std::array<std::uint16_t, 3>> all;
    for (const auto& t : triangles) {
      if (valid(t)) all.push_back(t);
    }
    finish(std::move(part), std::move(drawing), all);
  }
  return 1;
}

int D3dsIn::Dump() {
  LogMessage(m_fileName.c_str());
  for (const Parts1& part : m_partsA.PartList()) {
    LogMessage((L"\t" + part.GetLayer()).c_str());
    LogMessage((L"\t" + std::to_wstring(part.GetFaceCount())).c_str());
  }
  return 1;
}

d3D_PgonsA d3DS_ToPgonsA(const wchar_t* pathName) {
  D3dsIn in;
  if (in.Read(pathName) == 0) return d3D_PgonsA();
  d3D_PgonsA mesh = in.Get();
  mesh.SetName(pathName);
  return mesh;
}

// The drawing model is converted from the mesh; the one that D3dsIn collects beside it is not used
// here.
PartsA d3DS_ToPartsA(const wchar_t* pathName) { return PgonsA_ToPartsA(d3DS_ToPgonsA(pathName)); }
