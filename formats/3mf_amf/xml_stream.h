// The 3MF and AMF writers stream their long vertex and triangle lists
// straight into the file instead of building them as an element tree; the
// few small elements around them are built as trees and written here in the
// same layout as the XML writer gives a whole tree (TAB indentation, TABs
// inside tags, a closing tag one level deeper than its opening tag, CR LF).
#pragma once

#include <string_view>

#include "document/xml_element.h"
#include "formats/support/text_out.h"

// "<?xml ...?>" as the XML writer begins every file.
void XmlStream_Declaration(TextBuffer& out);
// The TABs of a line at that depth.
void XmlStream_Indent(TextBuffer& out, int depth);
// An opening tag without attributes on its own line.
void XmlStream_Open(TextBuffer& out, std::string_view name, int depth);
// The closing tag of an element opened at that depth.
void XmlStream_Close(TextBuffer& out, std::string_view name, int depth);
// A small element and its subtree, escaped as the XML writer escapes it.
void XmlStream_Element(TextBuffer& out, const Xml_E& element, int depth);
