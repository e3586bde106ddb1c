/*
 * Picks a writer by the lower-cased extension from one table of functions with a common signature,
 * and completes the mesh before calling it. STL bypasses the table and gets triangles, while the
 * other formats get normals. The copying and the consuming save differ only in how they treat the
 * caller's mesh. The save predicate asks the same table, but the load predicates use a list of
 * their own, so a new format has to be entered in each place it applies to.
 */
#include "convert/save_dispatch.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "convert/dispatch_table.h"
#include "convert/package_thumbnail.h"
#include "convert/parts_c3d.h"
#include "convert/stl_solid.h"
#include "formats/3ds_stl_off/chunk_mesh_3ds.h"
#include "formats/3ds_stl_off/qx3_writer.h"
#include "formats/3ds_stl_off/stl_mesh.h"
#include "formats/3mf_amf/amf_writer.h"
#include "formats/3mf_amf/tmf_package.h"
#include "formats/collada_zip/dae_writer.h"
#include "formats/collada_zip/zae_package.h"
#include "formats/native/nxr_format.h"
#include "formats/native/qpl_writer.h"
#include "formats/obj_mqo_ply_ac3d/ac3d_writer.h"
#include "formats/obj_mqo_ply_ac3d/mqo_writer.h"
#include "formats/obj_mqo_ply_ac3d/obj_writer.h"
#include "formats/obj_mqo_ply_ac3d/ply_writer.h"
#include "formats/support/chunk_3ds.h"
#include "formats/vrml_x3d_web/viewer_page.h"
#include "formats/vrml_x3d_web/wrl_writer.h"
#include "formats/vrml_x3d_web/x3d_writer.h"
#include "foundation/charset.h"
#include "foundation/path.h"
#include "foundation/text_file.h"
#include "model/mesh_triangulation.h"
#include "model/vector_mesh_ops.h"

namespace {

using Writer = bool (*)(const GonsA& mesh, const std::wstring& path);

using SaveRow = DispatchRow<Writer>;

// These wrappers exist for the table: the writers differ in taking a string or a C string, and a
// plain function pointer needs one signature.
bool write_obj(const GonsA& m, const std::wstring& p) { return GonsA_ToOBJ(m, p); }
bool write_wrl(const GonsA& m, const std::wstring& p) { return GonsA_ToWRL(m, p.c_str()); }
bool write_x3d(const GonsA& m, const std::wstring& p) { return GonsA_ToX3D(m, p.c_str()); }
bool write_ac3(const GonsA& m, const std::wstring& p) { return GonsA_ToAC3(m, p); }
bool write_ply(const GonsA& m, const std::wstring& p) { return GonsA_ToPLY(m, p); }
bool write_nxr(const GonsA& m, const std::wstring& p) { return GonsA_ToNXR(m, p); }
bool write_amf(const GonsA& m, const std::wstring& p) { return GonsA_ToAMF(m, p.c_str()); }
// The thumbnail maker is passed by pointer and lives on this stack frame, so it lasts exactly as
// long as the call.
bool write_3mf(const GonsA& m, const std::wstring& p) {
  const PreviewThumbnails thumbnails;
  return GonsA_To3MF(m, p.c_str(), &thumbnails);
}
bool write_mqo(const GonsA& m, const std::wstring& p) { return GonsA_ToMQO(m, p); }
bool write_3ds(const GonsA& m, const std::wstring& p) { return save_3DS(p, GonsA_ToCh3(m, p)); }
bool write_dae(const GonsA& m, const std::wstring& p) { return GonsA_ToDAE(m, p); }
bool write_zae(const GonsA& m, const std::wstring& p) { return GonsA_ToZAE(m, p.c_str()); }
bool write_qx3(const GonsA& m, const std::wstring& p) { return GonsA_Toqx3(m, p); }
bool write_qpl(const GonsA& m, const std::wstring& p) {
  return To_qpl(GonsA_To_PLF(m, false), p, m.GetName());
}
bool write_web(const GonsA& m, const std::wstring& p) { return GonsA_ToWGL(m, p.c_str()); }

// STL is kept apart: it needs triangles, not normals.
constexpr std::array<SaveRow, 19> kSaveTable{{
    {L"obj", write_obj}, {L"qmo", write_obj}, {L"wrl", write_wrl},  {L"x3dv", write_wrl},
    {L"qg3", write_wrl}, {L"x3d", write_x3d}, {L"ac", write_ac3},   {L"ply", write_ply},
    {L"nxr", write_nxr}, {L"amf", write_amf}, {L"3mf", write_3mf},  {L"mqo", write_mqo},
    {L"3ds", write_3ds}, {L"dae", write_dae}, {L"zae", write_zae},  {L"qx3", write_qx3},
    {L"qpl", write_qpl}, {L"htm", write_web}, {L"html", write_web},
}};

constexpr std::wstring_view kStl = L"stl";

// Null means that the extension has no writer; the callers test for it before any work on the
// mesh.
Writer find_writer(std::wstring_view ext) { return DispatchFind(kSaveTable, ext); }

// The facets depend on the positions alone, so a mesh of triangles is
// written as it stands, without a copy.
bool write_stl(const GonsA& mesh, const std::wstring& path) {
  if (STL_IsTriangles(mesh)) return STL_Write(Mesh_STL_Facets<GonsA>(mesh), path.c_str());
  // Needs a name of its own: the facets object keeps only a reference to the mesh, which must live
  // until STL_Write returns.
  const GonsA triangles = GonsA_Triangulation(mesh);
  return STL_Write(Mesh_STL_Facets<GonsA>(triangles), path.c_str());
}

// The table's extensions without "ply" and "mqo", which depend on the content, and without "htm"
// and "html", which are only written; "stl" is added.
constexpr std::array<std::wstring_view, 16> kLoadExtensions{
    L"obj", L"wrl", L"x3dv", L"x3d", L"ac",  L"nxr", L"amf", L"3mf",
    L"3ds", L"dae", L"zae",  L"stl", L"qx3", L"qpl", L"qmo", L"qg3"};

std::wstring head_text(const std::wstring& path, unsigned bytes) {
  return To_tstring(ReadHead(path.c_str(), bytes));
}

}  // namespace

bool GonsA_To(const GonsA& mesh, const std::wstring& path) {
  const std::wstring ext = Path_GetExtLow(path);
  if (ext == kStl) return write_stl(mesh, path);
  const Writer write = find_writer(ext);
  if (write == nullptr) return false;
  // Normals are made on a copy only where a part has none.
  const bool hasNormals = std::all_of(mesh.begin(), mesh.end(),
                                      [](const Gons1& part) { return part.GetCountNormal() > 0; });
  // One part without normals sends the whole mesh through GonsA_CalcNormal, and the caller's mesh
  // stays unchanged. An empty mesh counts as having normals and is written as it stands.
  return hasNormals ? write(mesh, path) : write(GonsA_CalcNormal(mesh, false), path);
}

bool GonsA_To(GonsA&& mesh, const std::wstring& path) {
  const std::wstring ext = Path_GetExtLow(path);
  if (ext == kStl) {
    if (STL_IsTriangles(mesh)) return STL_Write(Mesh_STL_Facets<GonsA>(mesh), path.c_str());
    // The mesh is given up here; from this point only the triangles may be used.
    const GonsA triangles = GonsA_Triangulation(std::move(mesh));
    return STL_Write(Mesh_STL_Facets<GonsA>(triangles), path.c_str());
  }
  const Writer write = find_writer(ext);
  // The null test must come first: it keeps the mesh from being moved away when there is no
  // writer. No check for present normals is made here, as no copy has to be avoided.
  return write != nullptr && write(GonsA_CalcNormal(std::move(mesh), false), path);
}

bool GonsA_IsSupportSave(const std::wstring& path) {
  const std::wstring ext = Path_GetExtLow(path);
  return ext == kStl || find_writer(ext) != nullptr;
}

bool GonsA_IsModelName(const std::wstring& path) {
  const std::wstring ext = Path_GetExtLow(path);
  return std::find(kLoadExtensions.begin(), kLoadExtensions.end(), ext) != kLoadExtensions.end();
}

bool GonsA_IsSupportLoad(const std::wstring& path) {
  // The name decides first, so the file is opened only for the two types that need a look inside.
  if (GonsA_IsModelName(path)) return true;
  const std::wstring ext = Path_GetExtLow(path);
  if (ext == L"mqo") {
    const std::wstring text = head_text(path, 16384);
    // The search respects case, so "BVertex" does not itself count as "vertex". A file whose first
    // "vertex" lies beyond the bytes read is refused.
    return text.find(L"BVertex") == std::wstring::npos &&
           text.find(L"vertex") != std::wstring::npos;
  }
  if (ext == L"ply") return head_text(path, 1024).find(L"ascii") != std::wstring::npos;
  return false;
}

bool Convert3D_IsSupportOpen(const std::wstring& path) {
  return GonsA_IsSupportLoad(path) || PartsA_C3D::IsSupportLoad(path.c_str()) != 0;
}
