// Reading XML text into an Xml_E tree, and the probes the format dispatch
// uses to recognise an XML file and its root element.
//
// The reader is a forgiving scanner for the documents the suite writes and
// the exchange formats it reads. Each element keeps its name, its attributes
// (quotes removed, references decoded) and the text before its first child
// (CDATA sections included, references decoded, white space trimmed at both
// ends); text between or after children is dropped. Comments become comment
// elements (Xml_E::SetComment, so their text gains a TAB at each end);
// processing instructions become elements named by their target. The five
// predefined entities and character references are decoded; any other
// reference stays as it is written. A document type declaration is skipped
// whole: nothing is ever loaded from outside the text. A closing tag closes
// the open element of its name (an element left open, such as an HTML void
// tag, takes the following siblings as children); a closing tag that matches
// no open element is ignored.
//
// A piece that does not end (a truncated file) ends the element it is in.
// At the top level an unterminated comment, processing instruction or CDATA
// section is passed over from its "<" on, and any other unterminated piece
// ends the text. Nesting deeper than kXmlMaxDepth refuses the whole text:
// the result is then that of an empty text, and the refusal is written to
// the trace log. Reading takes time linear in the length of the text.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "document/xml_element.h"

class MessageMFC;

inline constexpr int kXmlMaxDepth = 1000;

// The document element of the file's text (LoadText's encoding detection;
// the declaration's encoding is not looked at). A missing file reads as the
// empty text.
Xml_E Load_xml_2018_12(const wchar_t* xml_file);
// For readers of large documents, which turn the many small elements of a
// long list into their own values as they come: take is called with every
// element below the document element as soon as it is complete, and with
// the names of the elements open around it (the document element first,
// its parent last); an element it answers true for stays out of the tree.
using XmlTake = std::function<bool(Xml_E& element, const std::vector<std::string_view>& open)>;
Xml_E Load_xml_2018_12(const wchar_t* xml_file, const XmlTake& take);
// The same for a text already read as UTF-8 (Utf8File).
Xml_E Parse_xml_utf8(std::string_view text, const XmlTake& take);
// The document element: the first top-level element. When there is none,
// the only top-level item (a comment or processing instruction), or the
// last of several; an empty text, or one without "<", gives an element named
// "root" without children.
Xml_E Parse_xml(const std::wstring& xml_str);
// Parses the element, comment or processing instruction at the first "<" at
// or after *index; on return *index is at the ">" that ended it (where the
// parse stopped for a piece that did not end). bar, when given, follows the
// position. An unterminated piece gives the empty element.
Xml_E Parse_xml_element(const std::wstring& str, unsigned int* index, MessageMFC* bar);
// The name after the first "<" at or after index_: up to a blank, TAB, CR,
// LF, "/" or ">". Empty when there is no "<" and for a closing tag.
std::wstring Parse_xml_tag(const std::wstring& str, unsigned int index_);
// The element made of the inside of a tag (without "<" and ">"): the first
// token names it, every later token "name=value" is an attribute. Empty for
// a blank inside, "?...?" and a comment.
Xml_E Parse_xml_attribute(const std::wstring& tag_attr);
// The tokens of a tag's inside: runs of characters other than white space
// and "/", where a quoted part (double quote or apostrophe) runs to the next
// same quote and keeps its quotes and what is inside them.
std::vector<std::wstring> Parse_attribute(const std::wstring& ta_str);
// True when the character at *index is sc, or when sc comes later (then
// *index moves to it); false, and *index unchanged, otherwise.
bool Parse_advance(const std::wstring& str, unsigned int* index, wchar_t sc);
// True for at least 5 characters beginning with "!--" and ending with "--".
bool xml_Is_comment(const std::wstring& str);
// The last character; 0 for the empty string.
wchar_t String_GetLast_TC(const std::wstring& str);

// True when the file's text holds "<?xml": its first 1024 bytes are tried
// as code page 932 and as UTF-16LE, then the whole text (as LoadText reads
// it). False for a missing or unreadable file.
bool File_Is_xml(const wchar_t* fileName);
// The name of the first element after the XML declaration, passing over
// comments, processing instructions and a document type declaration. Empty
// when the text has no "<?xml" or no such element.
std::wstring String_GetXmlRootName(const std::wstring& str);
// The same for a file that File_Is_xml accepts; empty otherwise.
std::wstring File_GetXmlRootName(const wchar_t* fileName);
