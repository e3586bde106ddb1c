// Writing an Xml_E tree as an XML file: the declaration line, then one
// element per line indented by TABs (at most 13), UTF-8 without byte-order
// mark, CR LF after every line. Texts and attribute values are escaped ("&",
// "<", ">" and '"' as entities; CR, and TAB and LF in values, as character
// references) unless an element's text is marked as markup; comments never
// hold "--"; characters XML cannot hold become U+FFFD. Names are written as
// they are.
#pragma once

#include <string>
#include <vector>

#include "document/xml_element.h"

class Xml_Out {
 public:
  Xml_Out() = delete;

  // Writes the tree to xmlName through a temporary file renamed over it, so
  // a failure (false) leaves an old file as it was. A nameless root writes
  // the declaration alone.
  static bool ExportI(const Xml_E& elements, const wchar_t* xmlName);
  // The lines of one element and its subtree at that depth, without line
  // ends; a comment with children is one entry of several lines. A nameless
  // element gives nothing.
  static std::vector<std::wstring> CreateElement(const Xml_E& elements, int indent);
  // One comment child per string, in order; true.
  static bool AddComment(Xml_E& xml_e, const std::vector<std::wstring>& cmt_ary);
  // One comment child per line of the text (lines end at CR LF); true.
  static bool AddComment(Xml_E& xml_e, const wchar_t* comment);
  // Replaces the whole element by a comment holding the text; true.
  static bool SetComment(Xml_E* xml_e, const wchar_t* comment);
};
