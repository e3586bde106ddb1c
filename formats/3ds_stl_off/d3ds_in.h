// The older 3DS reader of the array mesh: it walks the file header by
// header with one small cursor class instead of building a chunk tree,
// reading the materials met before the first object and then every
// triangle mesh to the end of the file, one part per face-material group
// (or per object without groups).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "formats/support/texture_path.h"
#include "geometry/point.h"
#include "model/material.h"
#include "model/parts_array.h"
#include "model/pgons.h"

// The bytes of a 3DS file and the position of the next read.
struct D3dsStream {
  std::string_view bytes;
  std::size_t pos = 0;
};

// One chunk header of the walk and the last value read after it. Every
// read returns 1, or 0 when the stream ends first (nothing is then stored).
class D3ds_Chunk {
 public:
  D3ds_Chunk() = default;
  D3ds_Chunk(const D3ds_Chunk&) = default;
  D3ds_Chunk& operator=(const D3ds_Chunk&) = default;
  virtual ~D3ds_Chunk() = default;

  // The header at the stream's position; 0 for a short header or a length
  // of 0.
  virtual int Read(D3dsStream& f);
  // Back to the header's first byte; 0 when no header was read.
  virtual int Rewind(D3dsStream& f);
  virtual int ReadByt(D3dsStream& f);
  virtual int ReadWrd(D3dsStream& f);
  virtual int ReadFlt(D3dsStream& f);
  // Red, green, blue bytes into 0x00BBGGRR.
  virtual int ReadCl3(D3dsStream& f);
  // The bytes up to a zero byte appended to the text (as UTF-8 when they
  // are, else one character per byte); 0 when the stream ends first.
  virtual int ReadStr(D3dsStream& f);
  virtual int ReadFl3(D3dsStream& f);
  virtual int ReadFl2(D3dsStream& f);
  // Past the chunk's data and sub-chunks (a length below 6 skips nothing).
  virtual int SkipReadData(D3dsStream& f);
  virtual std::uint16_t GetID() const { return m_id; }
  virtual std::uint32_t GetLen() const { return m_len; }
  virtual std::uint8_t GetByt() const { return m_byt; }
  virtual std::uint16_t GetWrd() const { return m_wrd; }
  // No read fills it: 0.
  virtual std::uint32_t GetUit() const { return m_uit; }
  virtual float GetFlt() const { return m_flt; }
  virtual std::uint32_t GetCl3() const { return m_cl3; }
  virtual std::wstring GetStr() const { return m_str; }
  virtual P3 GetDb3() const { return m_db3; }
  virtual P2 GetDb2() const { return m_db2; }
  virtual bool IsMAIN3DS() const { return m_id == 0x4D4D; }
  virtual bool IsEDIT3DS() const { return m_id == 0x3D3D; }
  virtual bool IsKEYF3DS() const { return m_id == 0xB000; }
  virtual bool IsEDITMAT() const { return m_id == 0xAFFF; }
  virtual bool IsEDITOBJ() const { return m_id == 0x4000; }
  virtual bool IsOBJTRIM() const { return m_id == 0x4100; }
  virtual bool IsTRIFCL1() const { return m_id == 0x4120; }

 private:
  std::uint16_t m_id = 0;
  std::uint32_t m_len = 0;
  int m_headerRead = 0;
  std::size_t m_headerPos = 0;
  std::uint8_t m_byt = 0;
  std::uint16_t m_wrd = 0;
  std::uint32_t m_uit = 0;
  float m_flt = 0;
  std::uint32_t m_cl3 = 0;
  std::wstring m_str;
  P3 m_db3;
  P2 m_db2;
};

class D3dsIn {
 public:
  D3dsIn() = default;
  D3dsIn(const D3dsIn&) = delete;
  D3dsIn& operator=(const D3dsIn&) = delete;
  virtual ~D3dsIn() = default;

  // 1 when the file was read; 0 for a missing file (logged), one that
  // cannot be read (a logged message box) or one that does not begin with
  // MAIN3DS.
  virtual int Read(const wchar_t* pathName);
  virtual int ReadBinary(const wchar_t* pathName);
  // The file name and every part with its face count, to the trace log.
  virtual int Dump();
  // A copy of the mesh read (without a name).
  virtual d3D_PgonsA Get() const { return m_pgonsA; }
  // The drawing model read beside it: one part per mesh part, named after
  // its material (the object for a mesh without groups).
  const PartsA& GetPartsA() const { return m_partsA; }
  // The walkers, each at the header of a MATERIAL, an OBJECT or a TRIMESH.
  virtual int ReadEMat(D3dsStream& f);
  virtual int ReadEObj(D3dsStream& f);
  virtual int ReadEOTri(D3dsStream& f);
  virtual int SetObjName(const std::wstring& name);
  virtual std::wstring GetObjName() const { return m_objName; }
  // Texture names are resolved against this file's folder.
  virtual int SetFileName(const std::wstring& name);
  virtual std::wstring GetFileName() const { return m_fileName; }

  // The walk of ReadBinary over a file's bytes.
  int ReadBytes(std::string_view bytes);

 private:
  std::wstring m_fileName;
  TextureResolver m_textures{L""};  // of m_fileName
  PartsA m_partsA;
  d3D_PgonsA m_pgonsA;
  std::wstring m_objName;
  T_Ary<Material> m_materials;
  // The materials by name, the first of a name winning: a face group finds
  // its material in one look-up however many the file has.
  std::unordered_map<std::wstring, std::int32_t> m_materialIndex;

  void AddMaterial(const Material& mat);
};

// The 3DS file read with D3dsIn, named pathName; an empty mesh without a
// name when the file could not be read.
d3D_PgonsA d3DS_ToPgonsA(const wchar_t* pathName);

// The 3DS file as a drawing model (PgonsA_ToPartsA of d3DS_ToPgonsA); empty
// when the file could not be read.
PartsA d3DS_ToPartsA(const wchar_t* pathName);
