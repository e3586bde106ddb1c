/*
 * Wraps the format readers in functions of one signature, so that constant tables can hold them
 * and a lookup yields either a reader or null. To_GonsA runs the lookups in turn, and an empty
 * model is what moves a text file on from its first reader to the tables keyed by content. The
 * LoadScope passed along carries the state of the load: wrappers take from it whether normals may
 * be left out, and put into it what is to be said of the file.
 */
#include "convert/load_dispatch.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "convert/archive_load.h"
#include "convert/dispatch_table.h"
#include "document/xml_reader.h"
#include "formats/3ds_stl_off/chunk_mesh_3ds.h"
#include "formats/3ds_stl_off/qx3_reader.h"
#include "formats/3ds_stl_off/stl_mesh.h"
#include "formats/3mf_amf/amf_reader.h"
#include "formats/3mf_amf/tmf_reader.h"
#include "formats/collada_zip/dae_reader.h"
#include "formats/native/nxr_format.h"
#include "formats/native/qpl_reader.h"
#include "formats/obj_mqo_ply_ac3d/ac3d_reader.h"
#include "formats/obj_mqo_ply_ac3d/mqo_reader.h"
#include "formats/obj_mqo_ply_ac3d/obj_reader.h"
#include "formats/obj_mqo_ply_ac3d/ply_reader.h"
#include "formats/vrml_x3d_web/wrl_reader.h"
#include "formats/vrml_x3d_web/x3d_reader.h"
#include "foundation/charset.h"
#include "foundation/path.h"
#include "foundation/text_file.h"

namespace {

using Reader = GonsA (*)(const std::wstring& path, LoadScope& scope);

using Row = DispatchRow<Reader>;

// The reader is handed the scope's own normalsLater to fill, so what it leaves there outlasts this
// call and reaches the caller with the model.
GonsA read_obj(const std::wstring& path, LoadScope& scope) {
  return scope.normalsWhenNeeded ? OBJ_ToGonsA(path, &scope.normalsLater) : OBJ_ToGonsA(path);
}
GonsA read_x3d(const std::wstring& path, LoadScope&) { return X3D_ToGonsA(path.c_str()); }
GonsA read_wrl(const std::wstring& path, LoadScope&) { return WRL_ToGonsA(path.c_str()); }
GonsA read_ac3(const std::wstring& path, LoadScope&) { return AC3_ToGonsA(path); }
GonsA read_nxr(const std::wstring& path, LoadScope&) { return NXR_ToGonsA(path); }
GonsA read_amf(const std::wstring& path, LoadScope&) { return AMF_ToGonsA(path.c_str()); }
// The flag is turned round: the scope says normals may wait, the reader is told whether to make
// them now.
GonsA read_3mf(const std::wstring& path, LoadScope& scope) {
  return tMF_ToGonsA(path.c_str(), !scope.normalsWhenNeeded);
}
// Named after the path and visible, as the chunk conversion makes it.
GonsA read_3ds(const std::wstring& path, LoadScope& scope) {
  return d3DS_ToGonsA(path.c_str(), !scope.normalsWhenNeeded);
}
GonsA read_qx3(const std::wstring& path, LoadScope&) { return qx3_ToGonsA(path.c_str()); }
GonsA read_dae(const std::wstring& path, LoadScope&) { return DAE_ToGonsA(path.c_str()); }
GonsA read_zae(const std::wstring& path, LoadScope& scope) { return ZAE_ToGonsA(path, scope); }
// A fault does not discard the model: whatever was read is returned along with the notice.
GonsA read_stl(const std::wstring& path, LoadScope& scope) {
  STL_Fault fault = STL_Fault::none;
  GonsA model = STL_ToGonsA(path.c_str(), &fault);
  if (fault != STL_Fault::none) scope.Notice(STL_FaultText(fault, path));
  return model;
}
GonsA read_qpl(const std::wstring& path, LoadScope&) { return qpl_ToGonsA(path, false); }
GonsA read_ply(const std::wstring& path, LoadScope&) { return PLY_ToGonsA(path); }
GonsA read_mqo(const std::wstring& path, LoadScope&) { return MQO_ToGonsA(path); }

// PLY and Metasequoia have no row: they are told by their content.
constexpr std::array<Row, 16> kByExtension{{
    {L"obj", read_obj},
    {L"qmo", read_obj},
    {L"x3d", read_x3d},
    {L"wrl", read_wrl},
    {L"x3dv", read_wrl},
    {L"ac", read_ac3},
    {L"nxr", read_nxr},
    {L"amf", read_amf},
    {L"3mf", read_3mf},
    {L"model", read_3mf},
    {L"3ds", read_3ds},
    {L"qx3", read_qx3},
    {L"dae", read_dae},
    {L"zae", read_zae},
    {L"stl", read_stl},
    {L"qpl", read_qpl},
}};

// Keys match in exact case, unlike the extensions, which are lowered before their lookup.
constexpr std::array<Row, 6> kByXmlRoot{{
    {L"X3D", read_x3d},
    {L"COLLADA", read_dae},
    {L"nxr", read_nxr},
    {L"q_xml_3DS", read_qx3},
    {L"amf", read_amf},
    {L"model", read_3mf},
}};

// The keys are the results of Check_InText_Of. "non" has no row, so its lookup gives a null reader
// and the model stays empty; a class added there needs a row here to be read.
constexpr std::array<Row, 6> kByContentClass{{
    {L"obj", read_obj},
    {L"wrl", read_wrl},
    {L"ac3", read_ac3},
    {L"stl", read_stl},
    {L"ply", read_ply},
    {L"mqo", read_mqo},
}};

constexpr unsigned kHeadBytes = 16384;

bool contains(const std::wstring& text, std::wstring_view word) {
  return text.find(word) != std::wstring::npos;
}

bool begins(const std::wstring& text, std::wstring_view word) { return text.starts_with(word); }

std::wstring check_file(const std::wstring& path, bool withStl) {
  return Check_InText_Of(To_tstring(ReadHead(path.c_str(), kHeadBytes)), withStl);
}

// What a text file still may be when its reader by extension read nothing.
GonsA read_by_content(const std::wstring& path, const std::wstring& ext, LoadScope& scope) {
  GonsA model;
  if (File_Is_xml(path.c_str())) {
    if (const Reader read = DispatchFind(kByXmlRoot, File_GetXmlRootName(path.c_str())))
      model = read(path, scope);
  } else if (const Reader read = DispatchFind(kByContentClass, Check_InText(path))) {
    model = read(path, scope);
  }
  // A file named mqo is tried as Metasequoia even when its head lacks the marker words: without
  // "vertex" there its class may be "non", which has no reader.
  if (model.empty() && ext == L"mqo") model = MQO_ToGonsA(path);
  return model;
}

}  // namespace

// The order of the tests decides when several match, and case counts. A text that begins with
// "solid" but holds "mtllib" further on is "obj", since that test comes first.
std::wstring Check_InText_Of(const std::wstring& text, bool withStl) {
  if (contains(text, L"Metasequoia") && contains(text, L"vertex")) return L"mqo";
  if (contains(text, L"ply") && contains(text, L"ascii")) return L"ply";
  if (contains(text, L"mtllib")) return L"obj";
  if (begins(text, L"#VRML") || begins(text, L"#X3D") || begins(text, L"#Inventor")) return L"wrl";
  if (begins(text, L"AC3Db")) return L"ac3";
  if (withStl && begins(text, L"solid")) return L"stl";
  return L"non";
}

std::wstring Check_InText(const std::wstring& path) { return check_file(path, true); }

std::wstring CheckInText(const std::wstring& path) { return check_file(path, false); }

// The count rises even for a text already listed: the same notice given twice leaves one entry and
// adds 2 to noticesSaid.
void LoadScope::Notice(std::wstring text) {
  ++noticesSaid;
  if (std::find(notices.begin(), notices.end(), text) == notices.end())
    notices.push_back(std::move(text));
}

GonsA To_GonsA(const std::wstring& path, LoadScope& scope) {
  if (scope.readAlready && scope.readAlready->path == path) {
    // Moved out before the reset, which would destroy it. The kept read serves one call only; its
    // notices are added to the count but not listed again.
    LoadScope::Read kept = std::move(*scope.readAlready);
    scope.readAlready.reset();
    scope.noticesSaid += kept.said;
    return std::move(kept.model);
  }
  const std::wstring ext = Path_GetExtLow(path);
  const std::size_t noticesBefore = scope.notices.size();
  GonsA model;
  // A known extension rules out the zip test, even when its reader returns nothing.
  if (const Reader read = DispatchFind(kByExtension, ext))
    model = read(path, scope);
  else if (File_Is_ZIP(path.c_str()))
    model = ZIP_ToGonsA(path, scope);
  if (model.empty() && File_Is_Text(path.c_str())) {
    // What the reader by extension said of a text gives way to a reader
    // that reads it by its content.
    const std::vector<std::wstring> said(scope.notices.begin() + std::ptrdiff_t(noticesBefore),
                                         scope.notices.end());
    // Cuts the list back to its length before the first reader, so the copy must be taken first.
    // With 2 notices before and 1 added, `said` holds the third and the list returns to 2. If the
    // content reader also reads nothing, that one is said again, and Notice keeps it single if the
    // second reader gave the same text.
    scope.notices.resize(noticesBefore);
    model = read_by_content(path, ext, scope);
    if (model.empty())
      for (const std::wstring& text : said) scope.Notice(text);
  }
  return model;
}

// The scope ends with this call, so its notices and refusal are lost to the caller;
// normalsWhenNeeded stays false, so no normals are left for later.
GonsA To_GonsA(const std::wstring& path) {
  LoadScope scope;
  return To_GonsA(path, scope);
}
