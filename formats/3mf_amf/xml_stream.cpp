/*
 * Writes XML piecewise into a text buffer, so a caller can emit a large document without building
 * its whole tree; open and close calls must be paired by the caller.
 */
#include "formats/3mf_amf/xml_stream.h"

#include <algorithm>
#include <string>

#include "document/xml_writer.h"

void XmlStream_Declaration(TextBuffer& out) {
  out << R"(<?xml version="1.0" encoding="UTF-8"?>)";
  out.End();
}

// Depths beyond the length of kTabs get no further tabs; depth must not be negative.
void XmlStream_Indent(TextBuffer& out, int depth) {
  constexpr std::string_view kTabs = "\t\t\t\t\t\t\t\t\t\t\t\t\t";
  out << kTabs.substr(0, std::size_t(std::min<int>(depth, int(kTabs.size()))));
}

void XmlStream_Open(TextBuffer& out, std::string_view name, int depth) {
  XmlStream_Indent(out, depth);
  out << '<' << name << "\t>";
  out.End();
}

// Indents one tab deeper than XmlStream_Open does for the same depth.
void XmlStream_Close(TextBuffer& out, std::string_view name, int depth) {
  XmlStream_Indent(out, depth + 1);
  out << "</" << name << '>';
  out.End();
}

void XmlStream_Element(TextBuffer& out, const Xml_E& element, int depth) {
  for (const std::wstring& line : Xml_Out::CreateElement(element, depth)) {
    out.Wide(line);
    out.End();
  }
}
