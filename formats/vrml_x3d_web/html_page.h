// The HTML pages built as element trees (the upload index, the list and
// slider pages): the builders of their head, comments and table cells, and
// the writer of a tree as an HTML5 file. Texts and attribute values are
// escaped by the XML writer, so a title or a name reaches the page as text;
// markup that a builder makes (an element's text form) stays markup.
#pragma once

#include <string>

#include "document/xml_element.h"
#include "formats/support/html_builders.h"

namespace HtmOut {

// "meta" charset="UTF-8".
Xml_E charset_UTF_8();
// "meta" name="viewport" content="width=device-width,initial-scale=1.0".
Xml_E meta_viewport();
// "title" with the text; nothing (the empty element) for an empty title.
Xml_E title(const std::wstring& text);
// "link" rel href, and the style sheet link.
Xml_E link(const std::wstring& rel, const std::wstring& href);
Xml_E link_ss(const std::wstring& href);
// A comment holding the text.
Xml_E comment(const std::wstring& text);
// The exporter's header comment: the writer, the program's build and the
// time of writing, and the contact line when set.
Xml_E comment();
// A centred "td" holding a_br_img of the four values.
Xml_E td_a_br_img(const std::wstring& className, const std::wstring& src, const std::wstring& name,
                  const std::wstring& text);
// Two cells: a centred one with the image link (one blank without an
// image), and one with the text link.
Xml_E td_img_td_a(const std::wstring& className, const std::wstring& src, const std::wstring& name,
                  const std::wstring& text);

// Writes "<!DOCTYPE html>" and the tree, every line ended by CR LF, UTF-8
// without byte-order mark. False when the page could not be written at
// path; the page is then written once more into the suite's temporary
// folder, named after the whole path, so that it is not lost.
bool Export(const Xml_E& tree, const wchar_t* path);

}  // namespace HtmOut

// A file name or relative path as it may stand in a src or href address:
// every byte of its UTF-8 form outside the unreserved characters (letters,
// digits, "-", ".", "_", "~") and "/" as "%" and two hexadecimal digits.
std::wstring HT_Url_Encode(const std::wstring& name);
// A text as it may stand between the quotes of a script string: quotes,
// backslashes, control characters, "<", ">" and "&" as \u escapes (so that
// "</script>" cannot end the script).
std::wstring HT_Js_String(const std::wstring& text);
// A text as it may stand in an HTML text or attribute value.
std::wstring HT_Html_Escape(const std::wstring& text);
