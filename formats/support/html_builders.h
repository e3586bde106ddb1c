// Element builders of the web pages (the model list and slider pages and
// the page around the WebGL viewer): each returns one new element with its
// attributes in the order in which they are written.
#pragma once

#include <string>

#include "document/xml_element.h"

namespace HtmOut {

// "html" lang="ja".
Xml_E html();
// "div" with the text.
Xml_E div(const std::wstring& text);
// "div" centring its content.
Xml_E div_c();
// "div" aligning the text to the right.
Xml_E div_r(const std::wstring& text);
// "a" href=href with the text, or one blank for an empty text (so that the
// element keeps its end tag).
Xml_E a(const std::wstring& href, const std::wstring& text);
// "img" class=className (left out when empty) src=src.
Xml_E img(const std::wstring& className, const std::wstring& src);
// img with alt=name and title=name.
Xml_E img_at(const std::wstring& className, const std::wstring& src, const std::wstring& name);
// A link to name showing the image (img_at as its markup); with an empty
// source the link holds one blank.
Xml_E a_img(const std::wstring& className, const std::wstring& src, const std::wstring& name);
// The text link a(name, text), a "br" and the image link a_img, in an
// unnamed element that stands for the three.
Xml_E a_br_img(const std::wstring& className, const std::wstring& src, const std::wstring& name,
               const std::wstring& text);
// "script" type=type src=src (left out when empty), holding one TAB so that
// the element keeps its end tag.
Xml_E script(const std::wstring& type, const std::wstring& src);
// script("text/javascript", src).
Xml_E script(const std::wstring& src);

}  // namespace HtmOut
