// Reading an SVG file through an edited copy when the XML reader refuses its
// document type declaration: the declaration becomes a comment.
#include "draw2d/svg_in.h"

#include <string>
#include <string_view>
#include <vector>

#include "document/xml_reader.h"
#include "foundation/charset.h"
#include "foundation/deferred_delete.h"
#include "foundation/file_ops.h"
#include "foundation/file_status.h"
#include "foundation/path.h"
#include "foundation/suite_folders.h"
#include "foundation/text_file.h"
#include "platform/shared_file.h"
#include "platform/text_codec.h"

namespace {

// No copy is made of a file the suite could not hold in memory anyway.
constexpr std::uint64_t kCopyLimit = std::uint64_t(1) << 31;

// The folder of the copies of each encoding.
const wchar_t* EncodingLabel(std::int32_t code) {
  switch (code) {
    case kCharCodeUnknown:
      return L"Unknown_";
    case kCharCodeUtf8:
      return L"UTF__8__";
    case kCharCodeUtf16LE:
      return L"UTF_16__";
    case kCharCodeUtf16BE:
      return L"UTF_16BE";
    case kCharCodeShiftJis:
      return L"ShiftJIS";
    default:
      return L"Other___";
  }
}

// Whether the reader found an element: not the empty text's "root", not a
// lone comment or processing instruction.
bool HoldsElement(const Xml_E& root) {
  if (root.IsEmpty() || root.IsComment()) return false;
  const std::string_view name = root.GetNameUtf8();
  if (name.empty() || name.front() == '?' || name == "xml") return false;
  return !(name == "root" && root.GetChildCount() == 0);
}

// The text with its document type declaration, from "<!D" up to the root
// "<svg", made a comment; nothing when the text lacks any of the marks.
std::optional<std::wstring> CommentOutDoctype(const std::wstring& text) {
  const std::size_t npos = std::wstring::npos;
  const std::size_t xml = text.find(L"<?xml");
  if (xml == npos) return std::nullopt;
  std::size_t at = xml;
  std::size_t doctype = npos, root = npos;
  for (const wchar_t* mark : {L"?>", L"<!D", L">", L"<svg", L">"}) {
    at = text.find(mark, at);
    if (at == npos || at == 0) return std::nullopt;
    if (doctype == npos && mark[1] == L'!') doctype = at;
    if (mark[1] == L's') root = at;
  }
  return text.substr(0, doctype) + L"<!--\t" + text.substr(doctype, root - doctype) + L"\t-->\r\n" +
         text.substr(root);
}

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// The copy's content: the file edited for the encodings that are, as it
// stands for the others or when it has none of the marks.
std::vector<std::uint8_t> CopyContent(std::vector<std::uint8_t> bytes, std::int32_t code) {
  const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::wstring text;
  switch (code) {
    case kCharCodeUnknown:
    case kCharCodeUtf8: {
      // UTF-8 is read as UTF-8 (a mark dropped); an unknown text that is no
      // UTF-8 as code page 932.
      std::string_view body = raw;
      if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
      const std::vector<char> probe(body.begin(), body.end());
      text = code == kCharCodeUtf8 || get_char_code_mb(probe) != kCharCodeUnknown
                 ? platform::from_utf8(body)
                 : platform::from_cp932(body);
      break;
    }
    case kCharCodeUtf16LE:
      text = platform::from_utf16le(raw.substr(2));
      break;
    case kCharCodeUtf16BE: {
      std::string swapped(raw.substr(2));
      for (std::size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
      text = platform::from_utf16le(swapped);
      break;
    }
    default:
      return bytes;
  }
  const std::optional<std::wstring> edited = CommentOutDoctype(text);
  if (!edited) return bytes;
  switch (code) {
    case kCharCodeUtf16LE:
      return Bytes("\xFF\xFE" + platform::to_utf16le(*edited));
    case kCharCodeUtf16BE: {
      // Back in the form it came, so that its mark still tells.
      std::string units = platform::to_utf16le(*edited);
      for (std::size_t i = 0; i + 1 < units.size(); i += 2) std::swap(units[i], units[i + 1]);
      return Bytes("\xFE\xFF" + units);
    }
    default:
      return Bytes(platform::to_utf8(*edited));
  }
}

}  // namespace

std::wstring SvgIn::GetEditSVG(const wchar_t* fileName) {
  const std::wstring source = fileName != nullptr ? fileName : L"";
  const std::wstring root = Get_Quenta_tmp_name(L"Edit_SVG.tmp");
  if (source.empty() || root.empty()) return {};
  const std::int32_t code = FileGetCharCode(source);
  const std::wstring dated = Path_AddLastSP(root) + L"20120620";
  const std::wstring folder = Path_AddLastSP(dated) + EncodingLabel(code);
  const std::wstring copy = Path_AddLastSP(folder) + Path_GetName(source);
  if (!Folder_Create(folder)) return {};
  DelFF_AE_Add(std::vector<std::wstring>{root, dated, folder, copy});
  if (FileIsExist(copy)) return copy;
  std::optional<std::vector<std::uint8_t>> bytes = platform::ReadWholeFile(source, kCopyLimit);
  if (!bytes) return {};
  // Written whole under our own mode: a read-only source gives a writable copy.
  if (!platform::ReplaceWholeFile(copy, CopyContent(std::move(*bytes), code))) return {};
  return copy;
}

Xml_E SvgIn::Read(const wchar_t* fileName) {
  Xml_E root = Load_xml_2018_12(fileName);
  if (HoldsElement(root)) return root;
  const std::wstring copy = GetEditSVG(fileName);
  return copy.empty() ? root : Load_xml_2018_12(copy.c_str());
}
