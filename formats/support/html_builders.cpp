/*
 * Builds page elements by value: each function fills a fresh Xml_E and returns it, so calls share
 * no state. The larger builders stack on the smaller ones: a_br_img joins two links made by a and
 * a_img, a_img wraps the image from img_at, and img_at extends img.
 */
#include "formats/support/html_builders.h"

#include "document/xml_style.h"

namespace {

Xml_E styled_div(const std::wstring& style, const std::wstring& text) {
  Xml_E e(L"div", text.c_str());
  e.AddAttribute(L"style", style);
  return e;
}

}  // namespace

namespace HtmOut {

Xml_E html() {
  Xml_E e(L"html");
  e.AddAttribute(L"lang", L"ja");
  return e;
}

Xml_E div(const std::wstring& text) { return Xml_E(L"div", text.c_str()); }

Xml_E div_c() { return styled_div(CSS_text_align_center(), L""); }

Xml_E div_r(const std::wstring& text) { return styled_div(CSS_text_align_right(), text); }

Xml_E a(const std::wstring& href, const std::wstring& text) {
  Xml_E e(L"a", text.empty() ? L" " : text.c_str());
  e.AddAttribute(L"href", href);
  return e;
}

Xml_E img(const std::wstring& className, const std::wstring& src) {
  Xml_E e(L"img");
  // Without a class name src becomes the first attribute, rather than following an empty class.
  if (!className.empty()) e.AddAttribute(L"class", className);
  e.AddAttribute(L"src", src);
  return e;
}

Xml_E img_at(const std::wstring& className, const std::wstring& src, const std::wstring& name) {
  Xml_E e = img(className, src);
  e.AddAttribute(L"alt", name);
  e.AddAttribute(L"title", name);
  return e;
}

Xml_E a_img(const std::wstring& className, const std::wstring& src, const std::wstring& name) {
  // name serves twice: as the link's target here, and as the image's alt and title through img_at.
  Xml_E e = a(name, L"");
  // The image tag is markup: the link shows the image, not its text.
  if (!src.empty()) e.SetMarkup(img_at(className, src, name).ToText());
  return e;
}

Xml_E a_br_img(const std::wstring& className, const std::wstring& src, const std::wstring& name,
               const std::wstring& text) {
  // The order of the AddChild calls is the order on the page. An empty src still adds the third
  // child, a link without an image.
  Xml_E e;
  e.AddChild(a(name, text));
  e.AddChild(Xml_E(L"br"));
  e.AddChild(a_img(className, src, name));
  return e;
}

Xml_E script(const std::wstring& type, const std::wstring& src) {
  Xml_E e(L"script", L"\t");
  e.AddAttribute(L"type", type);
  if (!src.empty()) e.AddAttribute(L"src", src);
  return e;
}

Xml_E script(const std::wstring& src) { return script(L"text/javascript", src); }

}  // namespace HtmOut
