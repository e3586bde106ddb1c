// The older STL classes of the drawing model: facets with any number of
// vertices (StlIn reads every "vertex" of an ASCII loop), the solid that
// collects them, the reader StlIn and the writer StlOut, which writes an
// ASCII file as the facets come and a binary one when it is closed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/3ds_stl_off/byte_io.h"
#include "geometry/pgon.h"
#include "geometry/point.h"
#include "geometry/point_array.h"
#include "model/parts_array.h"

class STL_Face {
 public:
  STL_Face() = default;
  STL_Face(const P3& nv, const P3A& vt, std::uint16_t color);
  STL_Face(const STL_Face&) = default;
  STL_Face& operator=(const STL_Face&) = default;
  virtual ~STL_Face() = default;

  virtual P3 GetNormal() const { return m_normal; }
  virtual P3 GetVertex(int index) const { return m_vertices[index]; }
  virtual P3A GetVertex() const { return m_vertices; }
  virtual std::uint16_t GetColor() const { return m_color; }
  virtual int GetVertCount() const { return m_vertices.GetCount(); }
  virtual int SetNormal(const P3& nv);
  virtual int SetVertex(const P3A& vt);
  virtual int SetColor(std::uint16_t color);

 private:
  P3 m_normal;
  P3A m_vertices;
  std::uint16_t m_color = 0;
};

class STL_Solid {
 public:
  STL_Solid() = default;
  STL_Solid(const STL_Solid&) = default;
  STL_Solid& operator=(const STL_Solid&) = default;
  virtual ~STL_Solid() = default;

  virtual int SetName(const std::wstring& name);
  virtual std::wstring GetName() const { return m_name; }
  virtual int SetFaceCount(std::uint32_t count);
  // The smaller of the declared count and the facets held.
  virtual std::uint32_t GetFaceCount() const;
  // Appends a copy; the declared count becomes the number held.
  virtual int AddFace(const STL_Face& face);
  // A copy of the facet; a facet without vertices for a bad index.
  virtual STL_Face GetFace(int index) const;

  const std::vector<STL_Face>& Faces() const { return m_faces; }

 private:
  std::wstring m_name;
  std::uint32_t m_count = 0;
  std::vector<STL_Face> m_faces;
};

class StlIn {
 public:
  StlIn() = default;
  StlIn(const StlIn&) = delete;
  StlIn& operator=(const StlIn&) = delete;
  virtual ~StlIn() = default;

  // Nonzero when the file was read: a missing file is logged, one that
  // cannot be opened or is not STL (STL_FormOf) is reported in a logged
  // message box.
  virtual int Read(const wchar_t* fileName);
  // Keywords are matched at the start of a trimmed line without case; a
  // loop keeps all its "vertex" lines; malformed lines go to the trace log.
  // Facets get the colour of the setting "PartsAry\Convert3D" / "Color_STL".
  virtual int ReadASCII(const wchar_t* fileName);
  virtual int ReadBinary(const wchar_t* fileName);
  // One part per run of facets of one colour (STL_Color_To of their colour
  // words), named STL_001, STL_002, ..., solid pen, faces drawn.
  virtual PartsA GetPartsA() const;
  // The facets and the solid to the trace log.
  virtual int Dump();
  // The rule of every STL reader (STL_FormOf); a file that cannot be
  // read counts as ASCII.
  virtual int IsASCII(const wchar_t* fileName);
  virtual int IsBinary(const wchar_t* fileName);
  virtual int SetName(const std::wstring& name) { return m_solid.SetName(name); }
  virtual std::wstring GetName() const { return m_solid.GetName(); }
  virtual int SetFaceCount(std::uint32_t count) { return m_solid.SetFaceCount(count); }
  virtual std::uint32_t GetFaceCount() const { return m_solid.GetFaceCount(); }
  virtual int SetFileName(const std::wstring& name);
  virtual std::wstring GetFileName() const { return m_fileName; }

  const STL_Solid& GetStlSolid() const { return m_solid; }
  // The readers over a file's bytes.
  int ReadASCII(std::string_view bytes);
  int ReadBinary(std::string_view bytes);

 private:
  std::wstring m_fileName;
  STL_Solid m_solid;
};

class StlOut {
 public:
  // Opens outName ("Test.stl" when null) and writes the beginning: 80 zero
  // bytes (binary), or "solid " and a blank (ASCII).
  StlOut(const wchar_t* outName, int typeBin);
  StlOut(const StlOut&) = delete;
  StlOut& operator=(const StlOut&) = delete;
  // Closes the file when Close was not called.
  virtual ~StlOut();

  // The facets of a planar polygon split into convex triangles; col
  // 0xFFFFFFFF takes the default colour. 1.
  virtual int Polygon(const Pgon& pgon, std::uint32_t col);
  // One facet through the points of p3a at the indexes (the zero point for
  // a bad index), its unit normal from the points. 1.
  virtual int Face(const P3A& p3a, const std::vector<std::uint32_t>& fi4a, std::uint32_t col);
  virtual std::wstring GetName() const { return m_name; }
  virtual int SetDiffuse(std::uint32_t diffu);
  // ASCII: the facet's seven lines; binary: the facet kept for Close. 0 for
  // a facet that is not a triangle.
  virtual int WriteFace(const STL_Face& stlFace);
  // Binary: the facet's 50 bytes; nothing in ASCII. 0 for a facet that is
  // not a triangle.
  virtual int WriteFaceB(const STL_Face& stlFace);
  virtual int IsASCII() const { return m_typeBin == 0; }
  virtual int IsBinary() const { return m_typeBin; }

  // Writes the end (the facet count and records, or "endsolid ") and
  // closes: true when the file was opened and every write and the close
  // succeeded; the old file stays as it was otherwise.
  bool Close();

 private:
  int m_typeBin;
  BlockWriter m_file;
  std::wstring m_name;
  std::uint32_t m_diffuse = 0x808080;
  STL_Solid m_solid;
  bool m_closed = false;
  bool m_result = false;
};

// The display copy of the drawing model as a binary STL file: every face in
// triangles, each facet in its part's pen colour. 1 when the file was
// written whole; 0 otherwise (an old file stays as it was).
int PartsA_ToSTL(const PartsA& pa_, const wchar_t* pathName);
