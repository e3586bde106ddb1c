/*
 * Collects name and value pairs in insertion order and joins them into the text of a style
 * attribute. Both AddStyle overloads end in the pointer one, where a null name or value is stored
 * as an empty string. Incomplete pairs are still stored and counted; only ToText leaves them out.
 */
#include "document/xml_style.h"

#include "foundation/string_edit.h"

namespace {

const wchar_t* or_empty(const wchar_t* text) { return text != nullptr ? text : L""; }

}  // namespace

Xml_Style::Xml_Style(const wchar_t* name, const wchar_t* val)
    : m_name(or_empty(name)), m_value(or_empty(val)) {}

bool Xml_Style::SetStyle(const std::wstring& name, const std::wstring& val) {
  m_name = name;
  m_value = val;
  return true;
}

bool Xml_Style::SetStyle(const wchar_t* name, const wchar_t* val) {
  m_name = or_empty(name);
  m_value = or_empty(val);
  return true;
}

bool v_Xml_Style::AddStyle(const wchar_t* attN, const wchar_t* value) {
  m_styles.emplace_back(attN, value);
  return true;
}

// Goes through c_str(), so a name or value is cut at an embedded null character.
bool v_Xml_Style::AddStyle(const std::wstring& attN, const std::wstring& value) {
  return AddStyle(attN.c_str(), value.c_str());
}

int v_Xml_Style::GetCount() const { return static_cast<int>(m_styles.size()); }

Xml_Style v_Xml_Style::GetStyle(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= m_styles.size()) return Xml_Style();
  return m_styles[static_cast<std::size_t>(index)];
}

std::wstring v_Xml_Style::ToText() const {
  std::wstring text;
  for (const Xml_Style& style : m_styles) {
    const std::wstring name = style.GetName();
    const std::wstring value = style.GetValue();
    if (name.empty() || value.empty()) continue;
    // Nothing is escaped here: a ";" inside a value reaches the text as it is. The TAB after the
    // last entry is what the final trim removes.
    text += name + L" : " + value + L" ;\t";
  }
  return String_TrimBoth(text);
}

std::wstring CSS_margin_auto() {
  v_Xml_Style style;
  style.AddStyle(L"margin-left", L"auto");
  style.AddStyle(L"margin-right", L"auto");
  return style.ToText();
}

std::wstring CSS_text_align_center() {
  v_Xml_Style style;
  style.AddStyle(L"text-align", L"center");
  return style.ToText();
}

std::wstring CSS_text_align_right() {
  v_Xml_Style style;
  style.AddStyle(L"text-align", L"right");
  return style.ToText();
}
