/*
 * Setters of the STL records: each copies its argument unchecked into the member its getter
 * returns, and the result is true whatever the value.
 */
#include "formats/support/mesh_records.h"

bool STL_face::SetVertex1(const Vector3<double>& v) {
  m_vertex1 = v;
  return true;
}

bool STL_face::SetVertex2(const Vector3<double>& v) {
  m_vertex2 = v;
  return true;
}

bool STL_face::SetVertex3(const Vector3<double>& v) {
  m_vertex3 = v;
  return true;
}

bool STL_face::SetNormal(const Vector3<double>& v) {
  m_normal = v;
  return true;
}

bool STL_face::SetColor(std::uint16_t color) {
  m_color = color;
  return true;
}

bool STL_solid::SetName(const std::wstring& name) {
  m_name = name;
  return true;
}
