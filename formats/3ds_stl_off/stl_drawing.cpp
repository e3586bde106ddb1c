/*
 * Reads ASCII and binary STL into an STL_Solid, turns that into parts, and writes STL in either
 * form. Read picks the form from the file's bytes and calls the matching reader; GetPartsA works
 * on the stored faces, so it has to come after a read. StlOut writes ASCII faces as they arrive
 * but holds binary faces in its solid until Close, because the face count stands ahead of them in
 * the file. PartsA_ToSTL drives the writing side and uses the binary form.
 */
#include "formats/3ds_stl_off/stl_drawing.h"

#include <charconv>

#include "formats/3ds_stl_off/stl_mesh.h"
#include "foundation/file_status.h"
#include "foundation/number_text.h"
#include "foundation/progress.h"
#include "foundation/text_file.h"
#include "foundation/trace_log.h"
#include "model/mesh_convert.h"
#include "model/parts_mesh_convert.h"
#include "model/unique_name.h"
#include "platform/text_codec.h"
#include "settings/env.h"

namespace {

bool IsBlank(wchar_t c) {
  return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == 0x3000;
}

std::wstring_view Trim(std::wstring_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Whether s begins with the keyword, letters compared without case; *rest
// is what follows, leading white space removed.
bool Begins(std::wstring_view s, std::wstring_view keyword, std::wstring_view* rest) {
  // The keyword must be given in lower case, since only the letters of s are folded. No gap is
  // needed after it: "solidbox" matches "solid" and leaves "box".
  if (s.size() < keyword.size()) return false;
  for (std::size_t i = 0; i < keyword.size(); ++i) {
    wchar_t c = s[i];
    if (c >= L'A' && c <= L'Z') c = wchar_t(c - L'A' + L'a');
    if (c != keyword[i]) return false;
  }
  *rest = Trim(s.substr(keyword.size()));
  return true;
}

// Up to three numbers of the text split at blanks (the rest ignored);
// *count is the number of tokens.
void Numbers(std::wstring_view s, double* v, std::size_t* count) {
  *count = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == L' ' || s[i] == L'\r' || s[i] == L'\n')) ++i;
    const std::size_t start = i;
    while (i < s.size() && s[i] != L' ' && s[i] != L'\r' && s[i] != L'\n') ++i;
    if (i == start) break;
    // Tokens past the third are counted but not stored, and entries without a token keep the
    // caller's value: "1 2" sets v[0] and v[1], leaves v[2] alone and gives a count of 2.
    if (*count < 3) v[*count] = ttod(s.substr(start, i - start));
    ++*count;
  }
}

void LogLine(const wchar_t* text, std::size_t line) {
  LogMessage((std::wstring(text) + std::to_wstring(line)).c_str());
}

// The ASCII reader takes no colour from the file, so its faces get this one from the settings. The
// Env is built at the first call and kept; the value is asked for again at each read.
std::uint16_t AsciiColor() {
  static Env env(Profile::GetReg_Common().c_str());
  return To_STL_Color(env.GetInt(L"PartsAry\\Convert3D", L"Color_STL", 4243520));
}

// Needs 32 free characters at p. Six significant digits are kept: 0.12345678 becomes "0.123457"
// and 1234567 becomes "1.23457e+06".
template <typename T>
char* PutG(char* p, T v) {
  return std::to_chars(p, p + 32, double(v), std::chars_format::general, 6).ptr;
}

char* PutText(char* p, std::string_view s) {
  s.copy(p, s.size());
  return p + s.size();
}

P3 UnitNormal(const P3A& points) { return points.GetFaceNormal().Uni(); }

}  // namespace

STL_Face::STL_Face(const P3& nv, const P3A& vt, std::uint16_t color)
    : m_normal(nv), m_vertices(vt), m_color(color) {}

int STL_Face::SetNormal(const P3& nv) {
  m_normal = nv;
  return 1;
}

int STL_Face::SetVertex(const P3A& vt) {
  m_vertices = vt;
  return 1;
}

int STL_Face::SetColor(std::uint16_t color) {
  m_color = color;
  return 1;
}

int STL_Solid::SetName(const std::wstring& name) {
  m_name = name;
  return 1;
}

int STL_Solid::SetFaceCount(std::uint32_t count) {
  m_count = count;
  return 1;
}

// The count that was set and the faces stored can differ, as after a file header announced more
// than the file holds. The smaller one wins, so a loop up to this count stays inside m_faces.
std::uint32_t STL_Solid::GetFaceCount() const {
  return std::min<std::uint64_t>(m_count, m_faces.size());
}

int STL_Solid::AddFace(const STL_Face& face) {
  m_faces.push_back(face);
  m_count = std::uint32_t(m_faces.size());
  return 1;
}

STL_Face STL_Solid::GetFace(int index) const {
  if (index < 0 || std::size_t(index) >= m_faces.size()) return STL_Face();
  return m_faces[std::size_t(index)];
}

int StlIn::SetFileName(const std::wstring& name) {
  m_fileName = name;
  return 1;
}

int StlIn::Read(const wchar_t* fileName) {
  const std::wstring path = fileName == nullptr ? L"" : fileName;
  const auto bytes = Load_ReportedBytes(path, true);
  if (!bytes) return 0;
  SetFileName(path);
  switch (STL_FormOf(*bytes)) {
    case STL_Form::binary:
      return ReadBinary(std::string_view(*bytes));
    case STL_Form::ascii:
      return ReadASCII(std::string_view(*bytes));
    case STL_Form::not_stl:
      break;
  }
  LogMessageBox(STL_FaultText(STL_Fault::not_stl, path).c_str());
  return 0;
}

// A loaded file that is not recognised as ASCII counts as binary, even if it is no STL at all.
int StlIn::IsBinary(const wchar_t* fileName) {
  const auto bytes = Load_FileBytes(fileName == nullptr ? L"" : fileName);
  return bytes && STL_FormOf(*bytes) != STL_Form::ascii ? 1 : 0;
}

int StlIn::IsASCII(const wchar_t* fileName) { return IsBinary(fileName) == 0 ? 1 : 0; }

int StlIn::ReadASCII(const wchar_t* fileName) {
  const auto bytes = Load_FileBytes(fileName == nullptr ? L"" : fileName);
  if (!bytes || bytes->empty()) return 0;
  return ReadASCII(std::string_view(*bytes));
}

int StlIn::ReadBinary(const wchar_t* fileName) {
  const std::wstring path = fileName == nullptr ? L"" : fileName;
  const auto bytes = Load_ReportedBytes(path, false);
  if (!bytes) return 0;
  if (bytes->size() < 80) {
    LogMessageBox(STL_FaultText(STL_Fault::not_stl, path).c_str());
    return 0;
  }
  return ReadBinary(std::string_view(*bytes));
}

// Goes line by line without insisting on the order of the keywords: the normal and the vertices
// gather in two variables and become a face at "endloop". A line that matches no keyword, such as
// "endsolid", is passed over.
int StlIn::ReadASCII(std::string_view bytes) {
  std::wstring text;
  LoadText(std::vector<char>(bytes.begin(), bytes.end()), text, 0);
  if (text.empty()) return 0;
  const std::uint16_t color = AsciiColor();
  P3 normal;
  P3A vertices;
  std::size_t lineNo = 0;
  std::size_t pos = 0;
  const std::wstring_view all(text);
  while (pos < all.size()) {
    std::size_t end = all.find_first_of(L"\r\n", pos);
    if (end == std::wstring_view::npos) end = all.size();
    const std::wstring_view line = Trim(all.substr(pos, end - pos));
    // A CR LF pair counts as one line end; otherwise the line numbers in the log, which start at
    // 0, would count it twice.
    pos = end < all.size() && all[end] == L'\r' && end + 1 < all.size() && all[end + 1] == L'\n'
              ? end + 2
              : end + 1;
    const std::size_t i = lineNo++;
    std::wstring_view rest;
    if (Begins(line, L"solid", &rest)) {
      m_solid.SetName(std::wstring(rest));
      continue;
    }
    if (Begins(line, L"facet", &rest)) {
      std::wstring_view numbers;
      if (Begins(rest, L"normal", &numbers)) {
        // Starts from the current normal, so a missing token leaves its component at the value set
        // after the last face.
        double v[3] = {normal.x, normal.y, normal.z};
        std::size_t count = 0;
        Numbers(numbers, v, &count);
        normal = P3(v[0], v[1], v[2]);
        if (count != 3) LogLine(L"'normal' が正しくない....", i);
        continue;
      }
      LogLine(L"'normal' が存在しない....", i);
    }
    if (Begins(line, L"outer", &rest)) {
      std::wstring_view after;
      if (Begins(rest, L"loop", &after)) continue;
      LogLine(L"'loop' が存在しない....", i);
    }
    if (Begins(line, L"vertex", &rest)) {
      double v[3] = {0, 0, 0};
      std::size_t count = 0;
      Numbers(rest, v, &count);
      vertices.Add(P3(v[0], v[1], v[2]));
      if (count != 3) LogLine(L"'vertex' が正しくない....", i);
    } else if (Begins(line, L"endloop", &rest) ||
               (Begins(line, L"endfacet", &rest) && vertices.GetCount() > 0)) {
      // Because the vertices are cleared here, the "endfacet" that follows an "endloop" finds none
      // and adds nothing. It adds the face itself when "endloop" was missing.
      m_solid.AddFace(STL_Face(normal, vertices, color));
      normal = P3();
      vertices.Clear();
    }
  }
  return 1;
}

// Expects 80 bytes of name, a 4-byte count and records of 50 bytes from offset 84. A record that
// is cut off is not read: with a count of 10 and 234 bytes, three faces result, since 84 + 3 * 50
// = 234.
int StlIn::ReadBinary(std::string_view bytes) {
  if (bytes.size() < 80) return 0;
  std::string_view header = bytes.substr(0, 80);
  header = header.substr(0, header.find('\0'));
  m_solid.SetName(platform::from_cp932(header));
  // Put together byte by byte, lowest first, so neither alignment nor the machine's byte order
  // matters; bytes past the end of the input count as 0.
  std::uint32_t count = 0;
  for (std::size_t k = 0; k < 4 && 80 + k < bytes.size(); ++k)
    count |= std::uint32_t(static_cast<unsigned char>(bytes[80 + k])) << (8 * k);
  m_solid.SetFaceCount(count);
  std::size_t at = 84;
  for (std::uint32_t i = 0; i < count && bytes.size() >= at + 50; ++i, at += 50) {
    // Point 0 of a record is the normal and points 1 to 3 are the vertices, 12 bytes each; the
    // colour word follows at offset 48.
    const char* p = bytes.data() + at;
    auto point = [p](int k) {
      return P3(Get_F32(p + 12 * k), Get_F32(p + 12 * k + 4), Get_F32(p + 12 * k + 8));
    };
    P3A vertices;
    for (int k = 1; k <= 3; ++k) vertices.Add(point(k));
    m_solid.AddFace(STL_Face(point(0), vertices, Get_U16(p + 48)));
  }
  return 1;
}

// Neighbouring faces of one colour form a part, and equal colours that are apart are not joined:
// faces in red, red, blue, red give three parts.
PartsA StlIn::GetPartsA() const {
  MessageMFC msg(L"STL 読み込み中 ...", GetFaceCount());
  std::vector<Parts1> runs;
  Parts1 current;
  std::uint32_t previous = 0;
  // The run gets the colour of its own faces, so the caller passes previous and not the new
  // colour. The position test covers the first face, when a change of colour is seen but nothing
  // has been gathered.
  auto close = [&](std::uint32_t color) {
    if (current.GetPositionCount() == 0) return;
    current.SetColor(color);
    runs.push_back(std::move(current));
    current = Parts1();
  };
  const std::vector<STL_Face>& faces = m_solid.Faces();
  for (std::size_t i = 0; i < faces.size() && i < GetFaceCount(); ++i) {
    const std::uint32_t c = STL_Color_To(faces[i].GetColor());
    if (c != previous) close(previous);
    current.SetFace(faces[i].GetVertex(), 0);
    previous = c;
  }
  close(previous);
  PartsA model;
  for (std::size_t j = 0; j < runs.size(); ++j) {
    runs[j].SetLayer(L"STL_" + PartNumber3(std::int64_t(j) + 1));
    runs[j].SetStyle(0);
    runs[j].SetDrawFace(1);
    model.Add(std::move(runs[j]));
  }
  return model;
}

// The solid does not keep the form it was read from, so the file is loaded again under m_fileName
// to find it.
int StlIn::Dump() {
  LogMessage(m_fileName.c_str());
  LogMessage(IsBinary(m_fileName.c_str()) != 0 ? L"Binary" : L"ASCII");
  LogMessage(m_solid.GetName().c_str());
  LogMessage(std::to_wstring(m_solid.GetFaceCount()).c_str());
  auto point = [](const P3& p) {
    auto field = [](double v) {
      std::wstring s = ToString(v, 15);
      if (s.size() < 6) s.insert(0, 6 - s.size(), L' ');
      return s;
    };
    return L"(" + field(p.x) + L"," + field(p.y) + L"," + field(p.z) + L")";
  };
  for (const STL_Face& face : m_solid.Faces()) {
    LogMessage((point(face.GetNormal()) + L"\u3000" + std::to_wstring(face.GetColor())).c_str());
    for (int k = 0; k < face.GetVertCount(); ++k)
      LogMessage((L"\t" + point(face.GetVertex(k))).c_str());
  }
  return 1;
}

StlOut::StlOut(const wchar_t* outName, int typeBin)
    : m_typeBin(typeBin), m_file(outName == nullptr ? L"Test.stl" : outName) {
  if (m_typeBin != 0) {
    std::string header = platform::to_cp932(m_name, "__").bytes;
    // Cut or filled with zeros to exactly 80 bytes, because the count written in Close has to
    // follow at offset 80.
    header.resize(80, '\0');
    m_file.Append(header);
  } else {
    m_file.Append("solid " + platform::to_cp932(m_name, "__").bytes + " \r\n");
  }
}

StlOut::~StlOut() { Close(); }

int StlOut::SetDiffuse(std::uint32_t diffu) {
  m_diffuse = diffu;
  return 1;
}

// The value 0xFFFFFFFF for col stands for the colour given to SetDiffuse. The normal is worked out
// from the points in the order of fi4a, and a number beyond p3a yields a default point.
int StlOut::Face(const P3A& p3a, const std::vector<std::uint32_t>& fi4a, std::uint32_t col) {
  if (col == 0xFFFFFFFF) col = m_diffuse;
  P3A points;
  for (std::uint32_t i : fi4a) points.Add(i < std::uint32_t(p3a.GetCount()) ? p3a[int(i)] : P3());
  WriteFace(STL_Face(UnitNormal(points), points, To_STL_Color(col)));
  return 1;
}

int StlOut::Polygon(const Pgon& pgon, std::uint32_t col) {
  if (col == 0xFFFFFFFF) col = m_diffuse;
  Pgon convex(pgon);
  // Works on the copy, as pgon is const. Each piece gets a normal of its own, and WriteFace leaves
  // out pieces that do not have three points.
  convex.DivideByConvex(3);
  for (int c = 0; c < convex.GetCvexCount(); ++c) {
    P3A points;
    convex.GetConvex(c, &points);
    WriteFace(STL_Face(UnitNormal(points), points, To_STL_Color(col)));
  }
  return 1;
}

int StlOut::WriteFace(const STL_Face& stlFace) {
  if (stlFace.GetVertCount() != 3) return 0;
  if (m_typeBin != 0) return m_solid.AddFace(stlFace);
  // One facet stays below 300 characters: twelve numbers of at most 13 each, and under 100 for the
  // fixed text and separators.
  char* p = m_file.Reserve(512);
  auto vec = [&p](const P3& v) {
    p = PutG(p, v.x);
    *p++ = ' ';
    p = PutG(p, v.y);
    *p++ = ' ';
    p = PutG(p, v.z);
  };
  p = PutText(p, " facet normal ");
  vec(stlFace.GetNormal());
  p = PutText(p, "\r\n  outer loop\r\n");
  for (int k = 0; k < 3; ++k) {
    p = PutText(p, "   vertex ");
    vec(stlFace.GetVertex(k));
    p = PutText(p, "\r\n");
  }
  m_file.Commit(PutText(p, "  endloop\r\n endfacet\r\n"));
  return 1;
}

int StlOut::WriteFaceB(const STL_Face& stlFace) {
  if (stlFace.GetVertCount() != 3) return 0;
  if (m_typeBin == 0) return 1;
  // Twelve 4-byte floats and the 2-byte colour make up the 50 bytes, the step by which ReadBinary
  // advances.
  char* p = m_file.Reserve(50);
  auto vec = [&p](const P3& v) {
    p = Put_F32(p, float(v.x));
    p = Put_F32(p, float(v.y));
    p = Put_F32(p, float(v.z));
  };
  vec(stlFace.GetNormal());
  for (int k = 0; k < 3; ++k) vec(stlFace.GetVertex(k));
  m_file.Commit(Put_U16(p, stlFace.GetColor()));
  return 1;
}

// The work is done once; later calls, such as the destructor's, return the stored result. The
// binary count goes out before the faces and matches them, because WriteFace admits three-vertex
// faces only and WriteFaceB therefore skips none.
bool StlOut::Close() {
  if (m_closed) return m_result;
  m_closed = true;
  if (m_typeBin != 0) {
    m_file.Commit(Put_U32(m_file.Reserve(4), m_solid.GetFaceCount()));
    for (const STL_Face& face : m_solid.Faces()) WriteFaceB(face);
  } else {
    m_file.Append("endsolid " + platform::to_cp932(m_name, "__").bytes + "\r\n");
  }
  m_result = m_file.Close();
  return m_result;
}

int PartsA_ToSTL(const PartsA& pa_, const wchar_t* pathName) {
  const PartsA draw = pa_.GetDrawPartsA();
  StlOut out(pathName, 1);
  for (const Parts1& part : draw.PartList()) {
    const d3D_Polygons triangles = Pgons_ToTriangle(Parts_ToPolygons(part));
    for (const Pi3A& poly : triangles.Polys()) {
      // This test also protects the reading of poly[2] below. The indices refer to the positions
      // shared by all triangles of the part, so they are passed on without renumbering.
      if (poly.GetCount() != 3) continue;
      out.Face(triangles.Positions(),
               {std::uint32_t(poly[0].x), std::uint32_t(poly[1].x), std::uint32_t(poly[2].x)},
               part.GetColor());
    }
  }
  // Closed here and not left to the destructor, which would lose the result.
  return out.Close() ? 1 : 0;
}
