/*
 * Builds the head, comment and table cell elements of HTML pages, writes a finished tree to disk
 * and escapes text for three different places. The element builders leave escaping to the XML
 * writer, while the free functions at the end are for text that goes into addresses, scripts or
 * hand-made markup. Each of those fits one context only, so they can't be exchanged for one
 * another.
 */
#include "formats/vrml_x3d_web/html_page.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "document/utf8_text.h"
#include "document/xml_style.h"
#include "document/xml_writer.h"
#include "formats/support/export_header.h"
#include "foundation/path.h"
#include "foundation/string_edit.h"
#include "foundation/string_split.h"
#include "foundation/suite_folders.h"
#include "foundation/text_file.h"

namespace HtmOut {

Xml_E charset_UTF_8() {
  Xml_E e(L"meta");
  e.AddAttribute(L"charset", L"UTF-8");
  return e;
}

Xml_E meta_viewport() {
  Xml_E e(L"meta");
  e.AddAttribute(L"name", L"viewport");
  e.AddAttribute(L"content", L"width=device-width,initial-scale=1.0");
  return e;
}

Xml_E title(const std::wstring& text) {
  if (text.empty()) return Xml_E();
  return Xml_E(L"title", text.c_str());
}

Xml_E link(const std::wstring& rel, const std::wstring& href) {
  Xml_E e(L"link");
  e.AddAttribute(L"rel", rel);
  e.AddAttribute(L"href", href);
  return e;
}

Xml_E link_ss(const std::wstring& href) { return link(L"stylesheet", href); }

Xml_E comment(const std::wstring& text) {
  Xml_E e;
  e.SetComment(text);
  return e;
}

Xml_E comment() {
  return Header_Comment(
      HeaderRequest(HeaderRow::HtmOut_comment, {L"Wed Jul  7 16:51:38 2021", L"htmout"}));
}

Xml_E td_a_br_img(const std::wstring& className, const std::wstring& src, const std::wstring& name,
                  const std::wstring& text) {
  Xml_E e(L"td");
  e.AddAttribute(L"style", CSS_text_align_center());
  e.AddChild(a_br_img(className, src, name, text));
  return e;
}

Xml_E td_img_td_a(const std::wstring& className, const std::wstring& src, const std::wstring& name,
                  const std::wstring& text) {
  // The cell gets a blank as its text only when there is no image; otherwise the image link added
  // below is its sole content.
  Xml_E image(L"td", src.empty() ? L" " : L"");
  image.AddAttribute(L"style", CSS_text_align_center());
  if (!src.empty()) image.AddChild(a_img(className, src, name));
  Xml_E link(L"td");
  link.AddChild(a(name, text));
  // A nameless element carries the two sibling cells through a single return value.
  Xml_E group;
  group.AddChild(std::move(image));
  group.AddChild(std::move(link));
  return group;
}

bool Export(const Xml_E& tree, const wchar_t* path) {
  std::vector<std::wstring> lines{L"<!DOCTYPE html>"};
  for (std::wstring& line : Xml_Out::CreateElement(tree, 0)) lines.push_back(std::move(line));
  // A null path becomes an empty string, since a std::wstring must not be built from null.
  const std::wstring target = path ? path : L"";
  if (SaveUTF8(target.c_str(), lines, false)) return true;
  // The result of this second save is not reported: the caller gets false in either case, because
  // the page is not at the path it asked for.
  const std::wstring rescue = Path_AddLastSP(Get_Quenta_tmp()) + String_ChangePathSP(target);
  SaveUTF8(rescue.c_str(), lines, false);
  return false;
}

}  // namespace HtmOut

std::wstring HT_Url_Encode(const std::wstring& name) {
  std::wstring out;
  // The bytes are taken as unsigned so that values from 0x80 up stay positive and print as two
  // digits. A blank becomes "%20", and the two UTF-8 bytes of "é" become "%C3%A9". An existing "%"
  // is encoded too, so a name must pass through here only once.
  for (const unsigned char c : ToUtf8(name)) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      out += wchar_t(c);
    } else {
      wchar_t hex[4];
      std::swprintf(hex, 4, L"%%%02X", unsigned(c));
      out += hex;
    }
  }
  return out;
}

std::wstring HT_Js_String(const std::wstring& text) {
  std::wstring out;
  for (const wchar_t c : text) {
    if (c < 0x20 || c == L'"' || c == L'\'' || c == L'\\' || c == L'<' || c == L'>' || c == L'&' ||
        c == 0x2028 || c == 0x2029) {
      wchar_t esc[8];
      std::swprintf(esc, 8, L"\\u%04x", unsigned(c));
      out += esc;
    } else {
      out += c;
    }
  }
  return out;
}

std::wstring HT_Html_Escape(const std::wstring& text) {
  std::wstring out;
  for (const wchar_t c : text) {
    // The input is read once and the output is never read again, so the ampersands of inserted
    // entities are not escaped a second time. Text that already holds entities would have theirs
    // escaped, so apply this once.
    switch (c) {
      case L'&':
        out += L"&amp;";
        break;
      case L'<':
        out += L"&lt;";
        break;
      case L'>':
        out += L"&gt;";
        break;
      case L'"':
        out += L"&quot;";
        break;
      case L'\'':
        out += L"&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}
