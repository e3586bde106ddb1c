/*
 * Produces the descriptive header that export writers put into their files. Header_Request takes
 * extent, object count and name from either model type, and Header_Lines turns the request into
 * plain lines chosen by the writer's layout. Header_CommentLines adds the marks of the comment
 * family, Header_Text joins the result into one string, and Header_Comment delivers it as XML
 * comments. Each of these stages calls an earlier one itself, so a caller asks only for the form
 * it needs.
 */
#include "formats/support/export_header.h"

#include "document/xml_writer.h"
#include "formats/support/time_stamps.h"
#include "formats/support/vector_text.h"
#include "foundation/number_text.h"
#include "foundation/string_split.h"
#include "foundation/time_text.h"
#include "model/gons.h"
#include "model/pgons.h"
#include "model/vector_mesh_ops.h"
#include "platform/char_class.h"
#include "settings/env.h"

namespace {

constexpr const wchar_t* kStampForm = L"%a %b %d %H:%M:%S %Y";

// Every label is 13 characters and a tab; the time-like ones have a second,
// empty column.
constexpr const wchar_t* kBuild = L"EXE          \t    \t";
constexpr const wchar_t* kTime = L"Time         \t    \t";
constexpr const wchar_t* kSize = L"Size         \t";
constexpr const wchar_t* kRead = L"Read         \t";
constexpr const wchar_t* kSave = L"Save         \t";
// The same empty column that kBuild and kTime already contain. The QplLabels layout adds it to the
// Size, Read and Save labels so that all values start in one column.
constexpr const wchar_t* kSecondColumn = L"    \t";

// A line break or control character in a value would end the comment line
// and start one of the value's own: each becomes a blank.
std::wstring value(std::wstring text) {
  for (wchar_t& c : text) {
    // The explicit ranges add the control characters U+0080 to U+009F and the Unicode line and
    // paragraph separators to what is_cntrl reports.
    if (platform::is_cntrl(c) || (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029) c = L' ';
  }
  return text;
}

// Files travel to other people: a path names only its file, never the
// folders of the machine that wrote it.
std::wstring file_name(const std::wstring& path) { return value(Path_GetName(path)); }

// The writer's flag selects which of two conversions reads the stamp; both get the same arguments.
std::wstring stamp_text(const HeaderRequest& r, const std::wstring& stamp, const wchar_t* form) {
  return r.writer.generalDateReader ? TS_to_TimeString(stamp.c_str(), form, kStampForm)
                                    : TS_to_Time_string(stamp.c_str(), form, kStampForm);
}

std::wstring title_line(const HeaderRequest& r) {
  std::wstring line = r.writer.title;
  // The two older writers' titles end with their own dated version.
  if (r.writer.layout == HeaderLayout::OlderDae || r.writer.layout == HeaderLayout::Chunk3DS)
    return line;
  // Nothing is put between title and time, so the title has to bring its own separator.
  return line + stamp_text(r, r.stamp.time, L"%Y/%m/%d %H:%M:%S") + L"\t" + value(r.stamp.source);
}

std::wstring build_line(const HeaderRequest& r) {
  return kBuild + stamp_text(r, r.build.date, L"%Y/%m/%d") + L" " + value(r.build.time) + L"\t" +
         file_name(r.module);
}

std::wstring now_text() { return Now_Format(L"%Y/%m/%d %H:%M:%S"); }

std::wstring size_line(const HeaderRequest& r) {
  const Vector3<double> size = r.extentMax - r.extentMin;
  const std::wstring label =
      r.writer.layout == HeaderLayout::QplLabels ? kSize + std::wstring(kSecondColumn) : kSize;
  // A flat drawing has no height: this form ends after the depth, with neither unit, count nor
  // closing TAB.
  if (r.writer.size == SizeForm::Plane)
    return label + L"W = " + ToString(size.x, 15) + L"\tD = " + ToString(size.y, 15);

  const bool metres =
      r.writer.size == SizeForm::Metres || r.writer.size == SizeForm::MetresWithCount;
  // Both metre forms scale by a thousandth, so an extent of 2500 model units is shown as 2.5 with
  // the unit "m" after it.
  const Vector3<double> shown = metres ? size * 0.001 : size;
  const auto number = [&r](double v) {
    return r.writer.significantSizes ? ToString(v, 15) : To_tstring_rz(v, 0, 6);
  };
  std::wstring line =
      label + L"W = " + number(shown.x) + L"\tD = " + number(shown.y) + L"\tH = " + number(shown.z);
  const std::wstring count = L"size= " + i64tot(r.objectCount, 10) + L"\t";
  switch (r.writer.size) {
    case SizeForm::Metres:
      return line + L"\tm";
    case SizeForm::MetresWithCount:
      return line + L"\tm\t" + count;
    case SizeForm::ModelUnitsWithCount:
      return line + L"\t" + count;
    case SizeForm::Qpl:
      line += L"\t" + count;
      // With the minimum at the origin, the sizes above already equal the maximum corner, so the
      // two corners are written only when the model lies elsewhere.
      if (r.extentMin != Vector3<double>())
        line += L"Extent= " + V3_To_tstring(r.extentMin, L" ") + L"\t" +
                V3_To_tstring(r.extentMax, L" ") + L"\t";
      return line;
    default:
      return line + L"\t";
  }
}

// Shortens the text to its file name, so callers pass the full path.
std::wstring labelled(const HeaderRequest& r, const wchar_t* label, const std::wstring& text) {
  const bool second = r.writer.layout == HeaderLayout::QplLabels;
  return label + std::wstring(second ? kSecondColumn : L"") + file_name(text);
}

// The prefix goes before each header line; the opening and closing lines are written as they
// stand, without it.
struct Framing {
  const wchar_t* prefix;
  std::vector<std::wstring> opening;
  std::vector<std::wstring> closing;
};

Framing framing_of(const HeaderWriter& writer) {
  Framing f;
  switch (writer.family) {
    case CommentFamily::HashA:
      f = {L"#\t\t", {L"#"}, {L"#"}};
      break;
    case CommentFamily::HashB:
      f = {L"#\t\t", {L"#\t"}, {L"#\t"}};
      break;
    case CommentFamily::HashC:
      // The additional empty entry is a line without the hash mark, after the closing comment
      // line.
      f = {L"#\t\t", {L"#\t"}, {L"#\t", L""}};
      break;
    case CommentFamily::Ply:
      f = {L"comment\t", {L"comment"}, {L"comment"}};
      break;
    case CommentFamily::XmlOneComment:
      f = {L"\t\t", {}, {}};
      break;
    case CommentFamily::XmlPerLine:
    case CommentFamily::HtmlOneComment:
      f = {L"", {}, {}};
      break;
  }
  // Runs after the switch because it overrides the closing lines of whichever family was chosen.
  if (writer.layout == HeaderLayout::Chunk3DS) f.closing.clear();
  return f;
}

Vector3<double> ToVd3(const P3& p) { return {p.x, p.y, p.z}; }

}  // namespace

std::wstring Header_Contact() {
  return Env(Profile::GetReg_Common().c_str()).GetStr(L"Convert3D", L"HeaderContact", L"");
}

// Fills in what the model and the path supply. The contact, the remark and the module stay as the
// constructor left them, and the path is kept whole here; its folders are dropped when the lines
// are made.
HeaderRequest Header_Request(const HeaderWriter& writer, const WriterStamp& stamp,
                             const GonsA& model, const std::wstring& savePath) {
  HeaderRequest r(writer, stamp);
  const Extent3<double> extent = GonsA_GetExtent(model);
  r.extentMin = extent.min;
  r.extentMax = extent.max;
  r.objectCount = std::int64_t(model.size());
  r.readName = model.GetName();
  r.savePath = savePath;
  return r;
}

// Same result for the other model type, whose extent corners are first converted to the vector
// type of the request.
HeaderRequest Header_Request(const HeaderWriter& writer, const WriterStamp& stamp,
                             const d3D_PgonsA& model, const std::wstring& savePath) {
  HeaderRequest r(writer, stamp);
  const E6 extent = model.GetExtent();
  r.extentMin = ToVd3(extent.min);
  r.extentMax = ToVd3(extent.max);
  r.objectCount = model.GetCount();
  r.readName = model.GetName();
  r.savePath = savePath;
  return r;
}

// The title is the first line in every layout, and contact and remark come last. The default
// layout gives build, time, size, read and save lines between them; HtmlPage stops after the time.
std::vector<std::wstring> Header_Lines(const HeaderRequest& r) {
  std::vector<std::wstring> lines{title_line(r)};
  switch (r.writer.layout) {
    case HeaderLayout::OlderDae:
      lines.push_back(L"Time         \t" + now_text());
      lines.push_back(size_line(r));
      lines.push_back(labelled(r, kSave, r.savePath));
      lines.push_back(L"EXE          \t" + file_name(r.module));
      break;
    case HeaderLayout::Chunk3DS:
      lines.push_back(L"Time\t" + now_text());
      lines.push_back(L"Read\t" + file_name(r.readName));
      break;
    case HeaderLayout::HtmlPage:
      lines.push_back(build_line(r));
      lines.push_back(kTime + now_text());
      break;
    default:
      lines.push_back(build_line(r));
      lines.push_back(kTime + now_text());
      lines.push_back(size_line(r));
      if (r.writer.layout != HeaderLayout::NoRead) lines.push_back(labelled(r, kRead, r.readName));
      lines.push_back(labelled(r, kSave, r.savePath));
      break;
  }
  // The contact stays a single line: a line break inside it becomes a blank, unlike in the remark,
  // which is split first.
  if (!r.contact.empty()) lines.push_back(value(r.contact));
  // Splitting has to come before value, which would turn the line breaks into blanks and merge the
  // remark into one line. Empty remark lines are dropped.
  for (const std::wstring& line : SkipEmpty(String_SplitLine(r.remark.c_str(), false)))
    lines.push_back(value(line));
  return lines;
}

// With HashA, three header lines give five entries: "#", the three lines each after "#" and two
// TABs, and "#" again.
std::vector<std::wstring> Header_CommentLines(const HeaderRequest& r) {
  const Framing f = framing_of(r.writer);
  std::vector<std::wstring> out = f.opening;
  for (const std::wstring& line : Header_Lines(r)) out.push_back(f.prefix + line);
  out.insert(out.end(), f.closing.begin(), f.closing.end());
  return out;
}

// The single-comment families get a line break at both ends, so the comment marks stand apart from
// the text. XmlPerLine gets none, and the others end with one so that what follows starts on a new
// line.
std::wstring Header_Text(const HeaderRequest& r) {
  const std::vector<std::wstring> lines = Header_CommentLines(r);
  switch (r.writer.family) {
    case CommentFamily::XmlPerLine:
      return String_JoinQuiet(lines, L"\r\n");
    case CommentFamily::XmlOneComment:
    case CommentFamily::HtmlOneComment:
      return L"\r\n" + String_JoinQuiet(lines, L"\r\n") + L"\r\n";
    default:
      return String_JoinQuiet(lines, L"\r\n") + L"\r\n";
  }
}

// XmlPerLine passes the lines on as a list, while the single-comment families set one joined text.
// For the hash and Ply families the element comes back without a comment; they use Header_Text or
// Header_CommentLines instead.
Xml_E Header_Comment(const HeaderRequest& r) {
  Xml_E comments;
  switch (r.writer.family) {
    case CommentFamily::XmlPerLine:
      Xml_Out::AddComment(comments, Header_CommentLines(r));
      break;
    case CommentFamily::XmlOneComment:
    case CommentFamily::HtmlOneComment:
      comments.SetComment(Header_Text(r));
      break;
    default:
      break;
  }
  return comments;
}
