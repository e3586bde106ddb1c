/*
 * Stores the values collected from a COLLADA document and gives the records their text for dumps.
 * The setters keep their argument as given, without checking it, and return true in every case.
 * Derived records build their text and their emptiness test on those of their base, so a change in
 * dae_ID or dae_URL also shows in the records derived from them.
 */
#include "formats/support/dae_records.h"

#include <utility>

#include "foundation/number_text.h"

namespace {

// Calls whichever To_tstring the record type has: a geometry adds no text of its own and lists
// just its id, while a material lists id and url through dae_URL.
template <typename Record>
std::wstring list_text(const std::vector<Record>& records) {
  std::wstring out;
  for (const Record& r : records) out += r.To_tstring() + L"\r\n";
  return out;
}

}  // namespace

bool dae_ID::set_ID(const std::wstring& id) {
  m_id = id;
  return true;
}

bool dae_URL::is_empty() const { return dae_ID::is_empty() && m_url.empty(); }

std::wstring dae_URL::To_tstring() const { return get_ID() + L"\t" + m_url; }

bool dae_URL::set_URL(const std::wstring& url) {
  m_url = url;
  return true;
}

std::wstring dae_image::To_tstring() const { return get_ID() + L"\t" + m_texture; }

bool dae_image::SetTexture(const std::wstring& tex) {
  m_texture = tex;
  return true;
}

std::wstring dae_effect::To_tstring() const {
  // A record whose colour was never set shows the default as "ff4080c0".
  return get_ID() + L"\t" + u32to0t(m_color, 16, 8) + L"\t" + m_imageId;
}

bool dae_effect::SetColor(std::uint32_t col) {
  m_color = col;
  return true;
}

bool dae_effect::SetImageID(const std::wstring& id) {
  m_imageId = id;
  return true;
}

bool dae_geometry::SetGonsA(const GonsA& gonsA) {
  m_gonsA = gonsA;
  return true;
}

bool dae_geometry::SetGonsA(GonsA&& gonsA) {
  m_gonsA = std::move(gonsA);
  return true;
}

// The matrix and the binding list do not count: a node that was given nothing but a matrix is
// still empty.
bool dae_node::is_empty() const {
  return dae_URL::is_empty() && m_node.empty() && m_symbol.empty() && m_material.empty();
}

std::wstring dae_node::To_tstring() const { return dae_URL::To_tstring() + L"\t" + m_material; }

bool dae_node::set_matrix(const Matrix4<double>& m) {
  m_matrix = m;
  return true;
}

bool dae_node::SetSymbol(const std::wstring& symbol) {
  m_symbol = symbol;
  return true;
}

bool dae_node::SetMaterial(const std::wstring& material) {
  m_material = material;
  return true;
}

bool dae_node::AddBinding(const std::wstring& symbol, const std::wstring& material) {
  // Tested before the new pair is appended, so only the first binding sets the single symbol and
  // material, replacing values set earlier through SetSymbol or SetMaterial. Adding (s1, m1) and
  // then (s2, m2) leaves s1 and m1 there and both pairs in the list.
  if (m_bindings.empty()) {
    m_symbol = symbol;
    m_material = material;
  }
  m_bindings.emplace_back(symbol, material);
  return true;
}

std::wstring dae_asset::To_tstring() const { return To_tstring_f(m_unit, 0, 6); }

bool dae_asset::SetUnit(double unit) {
  m_unit = unit;
  return true;
}

bool dae_asset::SetUpAxis(int upAxis) {
  m_upAxis = upAxis;
  return true;
}

std::wstring To_tstring(const std::vector<dae_effect>& records) { return list_text(records); }
std::wstring To_tstring(const std::vector<dae_geometry>& records) { return list_text(records); }
std::wstring To_tstring(const std::vector<dae_image>& records) { return list_text(records); }
std::wstring To_tstring(const std::vector<dae_material>& records) { return list_text(records); }
std::wstring To_tstring(const std::vector<dae_node>& records) { return list_text(records); }
