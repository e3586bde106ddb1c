/*
 * Streams a drawing model straight into a text file as VRML nodes, so the order of calls is the
 * order of the output. A colour is stored first and written by the next node that opens; points
 * must follow inside that node before the line or face lists that number them, and then the node
 * is closed. Faces travel as one flat list of indices in fours, which is cut into groups only when
 * it is written.
 */
#include "formats/vrml_x3d_web/vrml_out.h"

#include <cstdio>

#include "foundation/charset.h"
#include "geometry/pgon.h"
#include "geometry/point_array.h"
#include "model/parts_array.h"

VrmlOut::VrmlOut(const std::wstring& path) : m_out(path, false) {
  m_out << "#VRML V1.0 ascii\n# Data Converted By K.Orlent\n";
}

VrmlOut::~VrmlOut() { Close(); }

bool VrmlOut::Close() {
  // The destructor calls this again after an explicit Close, so a second call must write nothing;
  // it reports false even when the first succeeded.
  if (m_closed) return false;
  m_closed = true;
  m_out << "#END\n";
  return m_out.IsOpen() && m_out.Close();
}

// "%g" gives at most 13 characters for a finite value, such as -1.23457e-308, so the buffer cannot
// be outgrown. 1234567 is written as 1.23457e+06.
void VrmlOut::Number(double v) {
  char text[32];
  const int n = std::snprintf(text, sizeof text, "%g", v);
  m_out << std::string_view(text, std::size_t(n));
}

// Red is the lowest byte: 0x00FF8000 gives red 0, green 128/255 and blue 1. The colour stays in
// force for later Separators until the next call.
bool VrmlOut::Diffuse(std::uint32_t rgb) {
  m_red = double(rgb & 0xFF) / 255.0;
  m_green = double((rgb >> 8) & 0xFF) / 255.0;
  m_blue = double((rgb >> 16) & 0xFF) / 255.0;
  // The whole value is compared, so white as 0x00FFFFFF still gets a Material.
  m_material = rgb != 0xFFFFFFFF;
  return true;
}

// Leaves its brace open, so each call needs a matching EndNode.
bool VrmlOut::Separator(const std::wstring& name) {
  if (!name.empty()) m_out << "DEF\t" << ts_toMBs(name.c_str()) << '\t';
  m_out << "Separator\t{\n";
  return Material();
}

bool VrmlOut::EndNode() {
  m_out << "\t}\n";
  return true;
}

bool VrmlOut::Material() {
  if (!m_material) return true;
  m_out << "\tMaterial\t{\n\t\tdiffuseColor\t";
  Number(m_red);
  m_out << '\t';
  Number(m_green);
  m_out << '\t';
  Number(m_blue);
  m_out << "\n\t\t}\n";
  return true;
}

bool VrmlOut::Coordinate(const P3A& points) {
  m_out << "\tCoordinate3\t{\n\t\tpoint\t[\n";
  for (int i = 0; i < points.GetSize(); ++i) {
    const P3 p = points[i];
    m_out << "\t\t\t";
    Number(p.x);
    m_out << '\t';
    Number(p.y);
    m_out << '\t';
    Number(p.z);
    m_out << ",\n";
  }
  m_out << "\t\t\t]\n\t\t}\n";
  return true;
}

// The caller has already opened the set node; this closes both the list and that node. The -1 ends
// each piece, so {0, 1, 2, 2} ends as a face of four indices followed by -1.
void VrmlOut::IndexList(const std::vector<std::vector<std::uint32_t>>& pieces) {
  m_out << "\t\tcoordIndex\t[\n";
  for (const auto& piece : pieces) {
    m_out << "\t\t\t";
    for (const std::uint32_t index : piece) m_out.Int(index) << ",\t";
    m_out << "-1,\n";
  }
  m_out << "\t\t\t]\n\t\t}\n";
}

namespace {

std::vector<std::vector<std::uint32_t>> groups(const std::vector<std::uint32_t>& flat,
                                               std::size_t size) {
  std::vector<std::vector<std::uint32_t>> pieces;
  // An incomplete group at the end is dropped: ten indices in fours give two groups.
  for (std::size_t i = 0; i + size <= flat.size(); i += size)
    pieces.emplace_back(flat.begin() + std::ptrdiff_t(i), flat.begin() + std::ptrdiff_t(i + size));
  return pieces;
}

}  // namespace

bool VrmlOut::IndexLine(const std::vector<std::uint32_t>& pairs) {
  m_out << "\tIndexedLineSet\t{\n";
  IndexList(groups(pairs, 2));
  return true;
}

bool VrmlOut::IndexFace(const std::vector<std::uint32_t>& quads) {
  m_out << "\tIndexedFaceSet\t{\n";
  IndexList(groups(quads, 4));
  return true;
}

bool VrmlOut::Line(const P3A& points, const std::vector<std::uint32_t>& pairs) {
  Separator(L"");
  Coordinate(points);
  IndexLine(pairs);
  return EndNode();
}

bool VrmlOut::Face(const P3A& points, const std::vector<std::uint32_t>& quads) {
  Separator(L"");
  Coordinate(points);
  IndexFace(quads);
  return EndNode();
}

bool VrmlOut::Polygon(const Pgon& polygon) {
  P3A points;
  polygon.GetVertex(&points);
  std::vector<std::vector<std::uint32_t>> pieces(std::size_t(polygon.GetCvexCount()));
  // The pieces hold indices into the vertices fetched above and are written at their own length,
  // not in fours. No division is made here.
  for (int c = 0; c < polygon.GetCvexCount(); ++c) polygon.GetConvex(c, &pieces[std::size_t(c)]);
  Separator(L"");
  Coordinate(points);
  m_out << "\tIndexedFaceSet\t{\n";
  IndexList(pieces);
  return EndNode();
}

namespace {

// A face as groups of four of the part's position numbers.
void add_face(const Parts1& part, const ::Face& face, std::vector<std::uint32_t>& quads) {
  const auto corners = face.VertNos();
  auto add = [&quads](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    quads.insert(quads.end(), {a, b, c, d});
  };
  if (corners.size() == 3) {
    add(corners[0], corners[1], corners[2], corners[2]);
    return;
  }
  if (corners.size() == 4) {
    add(corners[0], corners[1], corners[2], corners[3]);
    return;
  }
  if (corners.size() < 3) return;
  P3A points;
  for (const std::int32_t corner : corners) points.Add(part.GetPosition(corner));
  Pgon polygon(points);
  polygon.DivideByConvex(4);
  for (int c = 0; c < polygon.GetCvexCount(); ++c) {
    P3A piece;
    polygon.GetConvex(c, &piece);
    // Only three or four corners can fill a group of four; another length would shift every later
    // face in the flat list.
    if (piece.GetSize() < 3 || piece.GetSize() > 4) continue;
    std::vector<std::uint32_t> numbers;
    for (int i = 0; i < piece.GetSize(); ++i) {
      // The pieces come back as points, so each corner is looked up to regain its position number.
      // A miss leaves the list short, and the check after the loop then drops the whole piece.
      const int number = part.Positions().Search(piece[i]);
      if (number < 0) break;
      numbers.push_back(std::uint32_t(number));
    }
    if (numbers.size() != std::size_t(piece.GetSize())) continue;
    if (numbers.size() == 3) numbers.push_back(numbers[2]);
    quads.insert(quads.end(), numbers.begin(), numbers.end());
  }
}

}  // namespace

void PartsA_CnvVrmlOut(const PartsA& model, VrmlOut& out) {
  for (const Parts1& part : model.PartList()) {
    // The colour must be set before the Separator, which writes it.
    out.Diffuse(part.GetColor());
    out.Separator(part.GetLayer());
    out.Coordinate(part.Positions());
    if (part.GetLineCount() > 0) {
      std::vector<std::uint32_t> pairs;
      for (int i = 0; i < part.GetLineCount(); ++i) {
        const Line1 line = part.GetLine(i);
        pairs.insert(pairs.end(), {std::uint32_t(line.GetLineS()), std::uint32_t(line.GetLineE())});
      }
      out.IndexLine(pairs);
    }
    if (part.GetFaceCount() > 0) {
      std::vector<std::uint32_t> quads;
      for (int i = 0; i < part.GetFaceCount(); ++i) add_face(part, part.GetFace(i), quads);
      out.IndexFace(quads);
    }
    // Closes the part's node only; closing the writer is left to its owner.
    out.EndNode();
  }
}
