/*
 * Holds a surface's name, texture and colour as plain values, and a list of such surfaces that is
 * read by copy. The setters replace null texts, skip self-assignment and report success whatever
 * they are given. Reads of the list go through one bounds check, which Append's reads pass too.
 */
#include "model/material.h"

#include <utility>

#include "foundation/number_text.h"

Material::Material(Material&& other) noexcept
    : m_name(std::move(other.m_name)),
      m_texture(std::move(other.m_texture)),
      m_color(other.m_color) {
  // A moved-from std::wstring is valid but its content is unspecified, so these clears are what
  // guarantees empty texts.
  other.m_name.clear();
  other.m_texture.clear();
}

Material& Material::operator=(Material&& other) noexcept {
  // Without this test a self-move would reach the clears below and lose both texts.
  if (this != &other) {
    m_name = std::move(other.m_name);
    m_texture = std::move(other.m_texture);
    m_color = other.m_color;
    other.m_name.clear();
    other.m_texture.clear();
  }
  return *this;
}

bool Material::Clear() {
  m_name.clear();
  m_texture.clear();
  m_color = 0xFFFFFFFF;
  return true;
}

bool Material::SetName(const wchar_t* name) {
  m_name = name != nullptr ? name : L"";
  return true;
}

bool Material::SetName(const std::wstring& name) {
  if (&name != &m_name) m_name = name;
  return true;
}

bool Material::SetTexture(const wchar_t* tex) {
  m_texture = tex != nullptr ? tex : L"";
  return true;
}

bool Material::SetTexture(const std::wstring& tex) {
  if (&tex != &m_texture) m_texture = tex;
  return true;
}

bool Material::SetColor(std::uint32_t col) {
  m_color = col;
  return true;
}

std::wstring Material::GetName() const { return m_name; }

std::wstring Material::GetTexture() const { return m_texture; }

std::uint32_t Material::GetColor() const { return m_color; }

bool Material::SetMaterial(const Material& mat) {
  if (&mat != this) {
    m_name = mat.m_name;
    m_texture = mat.m_texture;
    m_color = mat.m_color;
  }
  return true;
}

Material Material::GetMaterial() const {
  Material m;
  m.m_name = m_name;
  m.m_texture = m_texture;
  m.m_color = m_color;
  return m;
}

// The fields are read through the virtual getters, so a derived class that overrides one changes
// this text too.
std::wstring Material::To_tstring() const {
  return GetName() + L"\t" + u32to0t(GetColor(), 16, 8) + L"\t" + GetTexture();
}

T_Ary<Material>& T_Ary<Material>::operator=(const T_Ary& other) {
  if (this != &other) m_items = other.m_items;
  return *this;
}

Material T_Ary<Material>::operator[](int index) const {
  if (index < 0 || index >= GetCount()) return Material();
  return m_items[std::size_t(index)];
}

std::int32_t T_Ary<Material>::GetCount() const { return std::int32_t(m_items.size()); }

int T_Ary<Material>::Add(const Material& e) {
  m_items.push_back(e);
  return 1;
}

int T_Ary<Material>::Append(const T_Ary& es) {
  // The count is taken once so that appending a list to itself ends.
  const std::int32_t n = es.GetCount();
  // A list of 3 appended to itself has n = 3 and ends with 6; es[i] gives a copy, not a reference
  // into the storage being extended.
  m_items.reserve(m_items.size() + std::size_t(n));
  for (std::int32_t i = 0; i < n; ++i) m_items.push_back(es[i]);
  return 1;
}

int T_Ary<Material>::Clear() {
  m_items.clear();
  return 1;
}
