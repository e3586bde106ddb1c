// Style lists: name and value pairs that the HTML and SVG builders turn into
// the text of a style attribute ("margin : auto ;\ttext-align : center ;"),
// and the ready-made style texts of the web pages.
#pragma once

#include <string>
#include <vector>

class Xml_Style {
 public:
  Xml_Style() = default;
  Xml_Style(const wchar_t* name, const wchar_t* val);
  Xml_Style(const Xml_Style&) = default;
  Xml_Style(Xml_Style&&) noexcept = default;
  Xml_Style& operator=(const Xml_Style&) = default;
  Xml_Style& operator=(Xml_Style&&) noexcept = default;
  virtual ~Xml_Style() = default;

  // Both return true.
  virtual bool SetStyle(const std::wstring& name, const std::wstring& val);
  virtual bool SetStyle(const wchar_t* name, const wchar_t* val);
  virtual std::wstring GetName() const { return m_name; }
  virtual std::wstring GetValue() const { return m_value; }

 private:
  std::wstring m_name;
  std::wstring m_value;
};

class v_Xml_Style {
 public:
  virtual ~v_Xml_Style() = default;

  // Appends an entry, also for a name already present; true.
  virtual bool AddStyle(const wchar_t* attN, const wchar_t* value);
  virtual bool AddStyle(const std::wstring& attN, const std::wstring& value);
  virtual int GetCount() const;
  // The entry at the index; one with empty name and value out of range.
  virtual Xml_Style GetStyle(int index) const;
  // "name : value ;" for every entry with a name and a value, joined by
  // TABs; entries missing either are left out.
  virtual std::wstring ToText() const;

 private:
  std::vector<Xml_Style> m_styles;
};

// "margin-left : auto ;\tmargin-right : auto ;"
std::wstring CSS_margin_auto();
// "text-align : center ;"
std::wstring CSS_text_align_center();
// "text-align : right ;"
std::wstring CSS_text_align_right();
