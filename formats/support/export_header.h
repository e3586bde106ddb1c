// The comment block at the top of every exported model file: which exporter
// wrote it and when, which build of the program ran, how large the model
// is, which model was read and which file was saved (by file name only:
// the folders of the writing machine never travel with the file), and the
// contact line of the "Convert3D" / "HeaderContact" setting (left out when
// empty). One composer serves every writer; each writer names its row of
// the writer table (HeaderRow) and hands the result to its comment syntax.
//
// Values from outside (model names, paths, the contact setting) never carry
// a line break or another control character into the file: each becomes a
// blank, so no value can end the comment or start a line of its own.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "document/xml_element.h"
#include "foundation/path.h"
#include "foundation/suite_folders.h"
#include "geometry/vector.h"

class GonsA;
class d3D_PgonsA;

// How the lines go into the file.
enum class CommentFamily {
  HashA,           // OBJ, qmo, MTL, OFF: "#\t\t" lines between "#" and "#"
  HashB,           // AC3D, VRML, qpl: between "#\t" and "#\t"
  HashC,           // Metasequoia: as HashB, then one empty line
  Ply,             // "comment\t" lines between "comment" and "comment"
  XmlPerLine,      // every line its own XML comment
  XmlOneComment,   // qx3: one XML comment of "\t\t" lines
  HtmlOneComment,  // the web page: one XML comment of bare lines
};

// The size line: the model's width, depth and height and what follows them.
enum class SizeForm {
  None,                 // no size line
  Metres,               // sizes / 1000, then "\tm"
  MetresWithCount,      // sizes / 1000, then "\tm\tsize= <count>\t"
  ModelUnitsWithCount,  // "\tsize= <count>\t"
  ModelUnits,           // "\t"
  Qpl,                  // "\tsize= <count>\t" and the extent unless it starts at 0
  Plane,                // "W = x\tD = y", 15 significant digits, nothing more
};

// Which lines, in which order.
enum class HeaderLayout {
  Standard,   // title, build, time, size, read, save, contact
  QplLabels,  // Standard with the second column on the size, read and save labels
  NoRead,     // Standard without the read line
  OlderDae,   // title without stamp, time, size, save, build (module only), contact
  Chunk3DS,   // title without stamp, "Time\t" time, "Read\t" name, contact; no closing line
  HtmlPage,   // title, build, time, contact
};

// One row of the writer table.
struct HeaderWriter {
  const wchar_t* title;  // written after the prefix, e.g. "OBJ Exporter \t1.40\t"
  CommentFamily family;
  SizeForm size;
  HeaderLayout layout = HeaderLayout::Standard;
  // The array-mesh and drawing-model writers read their stamps with the
  // general date reader (TS_to_TimeString).
  bool generalDateReader = false;
  // The OBJ, OFF, Metasequoia, PLY, AC3D, NXR and qx3 writers of the array mesh
  // and the drawing model write the sizes with 15 significant digits
  // (ToString), the others with at most 6 decimals.
  bool significantSizes = false;
};

// The writer table.
namespace HeaderRow {
using enum CommentFamily;
using enum SizeForm;
using enum HeaderLayout;
inline constexpr HeaderWriter GonsA_ToOBJ{L"OBJ Exporter \t1.40\t", HashA, ModelUnitsWithCount};
inline constexpr HeaderWriter PgonsA_ToOBJ{
    L"OBJ Exporter \t1.20\t", HashA, ModelUnits, Standard, true, true};
inline constexpr HeaderWriter GonsA_ToAC3{L"AC3D Exporter\t1.10\t", HashB, Metres};
inline constexpr HeaderWriter PgonsA_ToAC3{
    L"AC3D Exporter\t1.01\t", HashB, Metres, Standard, true, true};
inline constexpr HeaderWriter GonsA_ToAMF{L"AMF Exporter \t1.10\t", XmlPerLine, Metres};
inline constexpr HeaderWriter PgonsA_ToAMF{L"AMF Exporter \t1.01\t", XmlPerLine, Metres, Standard,
                                           true};
inline constexpr HeaderWriter GonsA_ToMQO{L"MQO Exporter \t1.20\t", HashC, Metres};
inline constexpr HeaderWriter PgonsA_ToMQO{
    L"MQO Exporter \t1.10\t", HashC, Metres, Standard, true, true};
inline constexpr HeaderWriter GonsA_ToNXR{L"NXR Exporter \t1.20\t", XmlPerLine, Metres};
inline constexpr HeaderWriter PgonsA_ToNXR{
    L"NXR Exporter \t1.12\t", XmlPerLine, Metres, Standard, true, true};
inline constexpr HeaderWriter GonsA_ToPLY{L"PLY Exporter \t1.10\t", Ply, Metres};
inline constexpr HeaderWriter PgonsA_ToPLY{
    L"PLY Exporter \t1.01\t", Ply, Metres, Standard, true, true};
inline constexpr HeaderWriter GonsA_ToWRL{L"WRL Exporter \t1.11\t", HashB, MetresWithCount};
inline constexpr HeaderWriter PgonsA_ToWRL{L"WRL Exporter \t1.01\t", HashB, Metres, Standard, true};
inline constexpr HeaderWriter GonsA_To_model{L"3MF Exporter \t1.10\t", XmlPerLine, Metres};
inline constexpr HeaderWriter PgonsA_To_model{L"3MF Exporter \t1.01\t", XmlPerLine, Metres,
                                              Standard, true};
inline constexpr HeaderWriter GonsA_Toqx3{L"qx3 Exporter \t1.21\t", XmlOneComment, Metres};
inline constexpr HeaderWriter PgonsA_To_qx3{
    L"qx3 Exporter \t1.11\t", XmlOneComment, Metres, Standard, true, true};
inline constexpr HeaderWriter GonsA_ToX3D{L"X3D Exporter \t1.22\t", XmlPerLine, MetresWithCount};
inline constexpr HeaderWriter PgonsA_ToX3D{L"X3D Exporter \t1.11\t", XmlPerLine, Metres, Standard,
                                           true};
inline constexpr HeaderWriter to_DAE_comment{L"DAE Exporter \t1.20\t", XmlPerLine, Metres};
inline constexpr HeaderWriter PgonsA_ToDAE{L"DAE Exporter \t1.11\t", XmlPerLine, Metres, Standard,
                                           true};
inline constexpr HeaderWriter HtmOut_comment{L"HTML Exporter\t1.02\t", HtmlOneComment, None,
                                             HtmlPage};
inline constexpr HeaderWriter To_qpl{L"QPL exporter \t1.02\t", HashB, Qpl, QplLabels};
inline constexpr HeaderWriter PartsA_ToOFF{
    L"OFF Exporter \t1.10\t", HashA, ModelUnits, NoRead, true, true};
inline constexpr HeaderWriter PartsA_ToSVG{L"SVG Exporter \t1.10\t", XmlPerLine, Plane, NoRead,
                                           true};
inline constexpr HeaderWriter PartsA_ToDAE{L"DAE Exporter \t 1.00.2012.10", XmlPerLine, Metres,
                                           OlderDae, true};
inline constexpr HeaderWriter PgonsA_To3DS{L"3DS Exporter \t 1.00.2013.01", HashA, None, Chunk3DS,
                                           true};
}  // namespace HeaderRow

// The writer's own stamp: a fixed time ("Wed Jul  7 16:40:10 2021") and
// source name, the same in every build.
struct WriterStamp {
  std::wstring time;
  std::wstring source;
};

// The program's build date ("Feb 18 2025") and time ("10:50:10").
struct BuildStamp {
  std::wstring date;
  std::wstring time;
};
BuildStamp Program_BuildStamp();

// The contact line's text: "Convert3D" / "HeaderContact" of the suite-wide
// settings, empty by default.
std::wstring Header_Contact();

// Everything one header says. The defaults are the running program's; a
// writer fills in its row, its stamp and the model.
struct HeaderRequest {
  explicit HeaderRequest(const HeaderWriter& row, WriterStamp writerStamp = {})
      : writer(row), stamp(std::move(writerStamp)) {}

  HeaderWriter writer;
  WriterStamp stamp;
  BuildStamp build = Program_BuildStamp();
  std::wstring module = Get_module_name();
  // The model's bounding box in millimetres and its number of parts (for
  // the qpl writer, of records).
  Vector3<double> extentMin;
  Vector3<double> extentMax;
  std::int64_t objectCount = 0;
  std::wstring readName;
  std::wstring savePath;
  std::wstring contact = Header_Contact();
  // Lines that the COLLADA writer of the array mesh adds after the contact
  // line.
  std::wstring remark;
};

// A request for a writer of the vector mesh or of the array mesh: the
// model's extent, part count and name filled in.
HeaderRequest Header_Request(const HeaderWriter& writer, const WriterStamp& stamp,
                             const GonsA& model, const std::wstring& savePath);
HeaderRequest Header_Request(const HeaderWriter& writer, const WriterStamp& stamp,
                             const d3D_PgonsA& model, const std::wstring& savePath);

// The header's lines, without comment syntax.
std::vector<std::wstring> Header_Lines(const HeaderRequest& request);
// The lines as they stand in the file: prefixed and framed by the writer's
// comment family (the XML families add no framing; qx3 lines get "\t\t").
std::vector<std::wstring> Header_CommentLines(const HeaderRequest& request);
// The text the writer hands on: for the line-comment families every
// comment line ended by CR LF; for XmlPerLine the lines joined by CR LF,
// one comment each once split (Xml_Out::AddComment, String_SplitLine); for
// the one-comment families CR LF, then every line ended by CR LF, the text
// of a single comment node.
std::wstring Header_Text(const HeaderRequest& request);
// The header as XML comments, to be added where the writer wants it
// (parent.AddChild): for XmlPerLine an unnamed element holding one comment
// per line, which AddChild puts in its place; for the one-comment families
// (qx3, the web page) the one comment of Header_Text. The line-comment
// families give the empty element, which adds nothing. A "--" in a value
// never reaches the file: comments break it.
Xml_E Header_Comment(const HeaderRequest& request);
