// The XML element tree of the suite: every XML or HTML based writer builds a
// tree of Xml_E values and hands it to Xml_Out (xml_writer.h); every XML
// based reader gets one from Load_xml_2018_12 (xml_reader.h) and walks it.
//
// An element holds a name, a text, attributes and child elements, all owned
// by value. A comment is an element named "---" whose text is the comment.
// Names, texts and values are held as UTF-8 and stored as they were given:
// the writer escapes them, the reader decodes them. A wide character that is
// no Unicode character (a lone surrogate half) is held as U+FFFD.
//
// Lookups return references into the tree, so walking a large tree copies
// nothing; a reference stays good while the element it came from is neither
// changed nor destroyed. Called on a temporary tree (Load_xml_2018_12(p)
// .GetChildElement(L"x")) they return the found subtree by value instead.
// A missing element, attribute or child is the empty element (IsEmpty).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Xml_Attribute {
 public:
  Xml_Attribute() = default;
  Xml_Attribute(const wchar_t* name, const wchar_t* val);
  Xml_Attribute(const Xml_Attribute&) = default;
  Xml_Attribute(Xml_Attribute&&) noexcept = default;
  Xml_Attribute& operator=(const Xml_Attribute&) = default;
  Xml_Attribute& operator=(Xml_Attribute&&) noexcept = default;
  virtual ~Xml_Attribute() = default;

  // Both return true.
  virtual bool SetAttribute(const std::wstring& name, const std::wstring& val);
  virtual bool SetAttribute(const wchar_t* name, const wchar_t* val);
  virtual std::wstring GetName() const;
  virtual std::wstring GetValue() const;

  const std::string& GetNameUtf8() const { return m_name; }
  const std::string& GetValueUtf8() const { return m_value; }

 private:
  friend class Xml_E;
  template <typename Char>
  friend class XmlScanner;

  std::string m_name;
  std::string m_value;
};

class Xml_E {
 public:
  // The empty element: no name, text, attributes or children.
  Xml_E() = default;
  explicit Xml_E(const wchar_t* name);
  Xml_E(const wchar_t* name, const wchar_t* text);
  // The name (and text) as UTF-8.
  explicit Xml_E(std::string_view nameUtf8);
  Xml_E(std::string_view nameUtf8, std::string_view textUtf8);
  // Copies are deep; a moved-from element is empty.
  Xml_E(const Xml_E& other) = default;
  Xml_E(Xml_E&& other) noexcept;
  Xml_E& operator=(const Xml_E& other);
  Xml_E& operator=(Xml_E&& other) noexcept;
  virtual ~Xml_E() = default;

  // Every operation that returns bool returns true.
  virtual bool Clear();
  // True with no name, no text, no attributes and no children.
  virtual bool IsEmpty() const;
  virtual bool SetName(const std::wstring& name);
  virtual bool SetName(const wchar_t* name);
  // Also drops the markup mark (SetMarkup).
  virtual bool SetText(const std::wstring& text);
  virtual bool SetText(const wchar_t* text);
  // Makes this element a comment: the name "---" and the text TAB, cmt, TAB
  // with every "--" broken by a TAB ("a--b" is held as TAB a - TAB b TAB).
  // Attributes and children stay.
  virtual bool SetComment(const wchar_t* cmt);
  virtual bool SetComment(const std::wstring& cmt);
  // Appends an attribute; one of the same name stays first for lookups.
  virtual bool AddAttribute(const wchar_t* attN, const wchar_t* value);
  virtual bool AddAttribute(const std::wstring& attN, const std::wstring& value);
  virtual std::wstring GetName() const;
  virtual std::wstring GetText() const;
  virtual bool IsComment() const;
  virtual int GetAttributeCount() const;
  // The value of the first attribute of that name (case counts); empty when
  // there is none.
  virtual std::wstring GetAttribute(const wchar_t* attrName) const;
  virtual std::wstring GetAttribute(const std::wstring& attrName) const;
  // The attribute at the index; one with empty name and value out of range.
  virtual const Xml_Attribute& GetAttribute(int index) const;
  // Appends ch; a nameless ch adds its children instead (each through
  // AddChild, so nameless grandchildren are flattened too) and its own text
  // and attributes are dropped. The empty element adds nothing.
  virtual bool AddChild(const Xml_E& ch);
  bool AddChild(Xml_E&& ch);
  virtual int GetChildCount() const;
  // The child at the index; the empty element out of range.
  virtual const Xml_E& GetChild(int index) const&;
  Xml_E GetChild(int index) &&;
  // The first descendant (never this element) of that name, depth first in
  // document order; the empty element when there is none or name is empty.
  virtual const Xml_E& GetChildElement(const wchar_t* name) const&;
  virtual const Xml_E& GetChildElement(const std::wstring& name) const&;
  const Xml_E& GetChildElement(std::string_view nameUtf8) const&;
  Xml_E GetChildElement(const wchar_t* name) &&;
  Xml_E GetChildElement(const std::wstring& name) &&;
  Xml_E GetChildElement(std::string_view nameUtf8) &&;
  // This element when it has that name, else GetChildElement.
  virtual const Xml_E& GetElement(const wchar_t* name) const&;
  virtual const Xml_E& GetElement(const std::wstring& name) const&;
  const Xml_E& GetElement(std::string_view nameUtf8) const&;
  Xml_E GetElement(const wchar_t* name) &&;
  Xml_E GetElement(const std::wstring& name) &&;
  Xml_E GetElement(std::string_view nameUtf8) &&;
  // The element as one line of XML text, and its children's texts joined by
  // TABs (xml_writer.cpp).
  virtual std::wstring ToText() const;
  virtual std::wstring Child_ToText() const;

  // Ready-made markup as the text: written as it stands, never escaped. For
  // builders that put element texts (ToText) into a text.
  bool SetMarkup(const std::wstring& markup);
  bool IsMarkup() const { return m_markup; }

  // The same content as UTF-8, without conversions: for readers of large
  // files (numbers parse straight from GetTextUtf8) and writers of large
  // texts. Invalid UTF-8 given to a setter is held with U+FFFD in place.
  const std::string& GetNameUtf8() const { return m_name; }
  const std::string& GetTextUtf8() const { return m_text; }
  bool SetTextUtf8(std::string text);
  bool AddAttributeUtf8(std::string_view attN, std::string_view value);
  // The same, taking the value over (writers of large lists).
  bool MoveAttributeUtf8(std::string_view attN, std::string&& value);
  // The first attribute's value of that name; empty when there is none.
  const std::string& GetAttributeUtf8(std::string_view attrName) const;
  // On a temporary element the lists come by value, so that a range-for
  // over Load_xml_2018_12(p).GetChildren() walks a living list.
  const std::vector<Xml_Attribute>& GetAttributes() const& { return m_attributes; }
  std::vector<Xml_Attribute> GetAttributes() && { return std::move(m_attributes); }
  const std::vector<Xml_E>& GetChildren() const& { return m_children; }
  std::vector<Xml_E> GetChildren() && { return std::move(m_children); }

  // The element that lookups answer when they find nothing.
  static const Xml_E& Empty();

 private:
  template <typename Char>
  friend class XmlScanner;

  const Xml_E* FindDescendant(std::string_view name) const;

  std::string m_name;
  std::string m_text;
  std::vector<Xml_Attribute> m_attributes;
  std::vector<Xml_E> m_children;
  bool m_markup = false;
};
