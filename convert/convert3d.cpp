#include "convert/convert3d.h"

#include <algorithm>
#include <array>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/dispatch_table.h"
#include "convert/package_thumbnail.h"
#include "convert/save_dispatch.h"
#include "convert/stl_solid.h"
#include "document/xml_reader.h"
#include "draw2d/parts_preview.h"
#include "formats/3ds_stl_off/d3ds_in.h"
#include "formats/3ds_stl_off/d3ds_out.h"
#include "formats/3ds_stl_off/qx3_writer.h"
#include "formats/3ds_stl_off/stl_mesh.h"
#include "formats/3mf_amf/amf_writer.h"
#include "formats/3mf_amf/tmf_package.h"
#include "formats/collada_zip/dae_writer.h"
#include "formats/collada_zip/zip_archive.h"
#include "formats/native/nxr_format.h"
#include "formats/native/qpl_reader.h"
#include "formats/obj_mqo_ply_ac3d/ac3d_reader.h"
#include "formats/obj_mqo_ply_ac3d/ac3d_writer.h"
#include "formats/obj_mqo_ply_ac3d/mqo_reader.h"
#include "formats/obj_mqo_ply_ac3d/mqo_writer.h"
#include "formats/obj_mqo_ply_ac3d/obj_reader.h"
#include "formats/obj_mqo_ply_ac3d/obj_writer.h"
#include "formats/obj_mqo_ply_ac3d/ply_reader.h"
#include "formats/obj_mqo_ply_ac3d/ply_writer.h"
#include "formats/support/texture_export.h"
#include "formats/vrml_x3d_web/viewer_page.h"
#include "formats/vrml_x3d_web/wrl_reader.h"
#include "formats/vrml_x3d_web/wrl_writer.h"
#include "formats/vrml_x3d_web/x3d_writer.h"
#include "foundation/cache_file.h"
#include "foundation/file_ops.h"
#include "foundation/path.h"
#include "foundation/text_file.h"
#include "model/gons_triangle_stream.h"
#include "model/mesh_convert.h"
#include "model/mesh_triangulation.h"
#include "model/parts_mesh_convert.h"
#include "model/parts_ops.h"
#include "model/vector_mesh_ops.h"
#include "platform/allocator.h"
#include "view/preview_image.h"

namespace {

// Keeps a promise when it goes, however its scope is left.
class PromiseOnExit {
 public:
  explicit PromiseOnExit(std::promise<void>& promise) : m_promise(promise) {}
  ~PromiseOnExit() { m_promise.set_value(); }
  PromiseOnExit(const PromiseOnExit&) = delete;
  PromiseOnExit& operator=(const PromiseOnExit&) = delete;

 private:
  std::promise<void>& m_promise;
};

using MeshReader = d3D_PgonsA (*)(const std::wstring& path);

using ReadRow = DispatchRow<MeshReader>;

d3D_PgonsA read_3ds(const std::wstring& path) {
  d3D_PgonsA mesh = d3DS_ToPgonsA(path.c_str());
  if (mesh.GetCount() > 0) mesh.SetName(path.c_str());
  return mesh;
}
d3D_PgonsA read_wrl(const std::wstring& path) { return WRL_ToPgonsA(path.c_str()); }

// The array-mesh readers that read a file again when the vector mesh came
// out empty: by extension, then, for a file that is not XML, by content.
constexpr std::array<ReadRow, 6> kAgainByExtension{{
    {L"obj", OBJ_ToPgonsA},
    {L"qmo", OBJ_ToPgonsA},
    {L"3ds", read_3ds},
    {L"ac", AC3_ToPgonsA},
    {L"wrl", read_wrl},
    {L"x3dv", read_wrl},
}};

constexpr std::array<ReadRow, 5> kAgainByContent{{
    {L"obj", OBJ_ToPgonsA},
    {L"ply", PLY_ToPgonsA},
    {L"mqo", MQO_ToPgonsA},
    {L"wrl", read_wrl},
    {L"ac3", AC3_ToPgonsA},
}};

using MeshWriter = int (*)(const d3D_PgonsA& mesh, const std::wstring& path);

using WriteRow = DispatchRow<MeshWriter>;

int write_obj(const d3D_PgonsA& m, const std::wstring& p) { return PgonsA_ToOBJ(m, p); }
int write_3ds(const d3D_PgonsA& m, const std::wstring& p) { return PgonsA_To3DS(m, p.c_str(), 1); }
int write_ply(const d3D_PgonsA& m, const std::wstring& p) { return PgonsA_ToPLY(m, p); }
int write_ac3(const d3D_PgonsA& m, const std::wstring& p) { return PgonsA_ToAC3(m, p); }
int write_wrl(const d3D_PgonsA& m, const std::wstring& p) { return PgonsA_ToWRL(m, p.c_str()); }
int write_mqo(const d3D_PgonsA& m, const std::wstring& p) { return PgonsA_ToMQO(m, p); }
int write_x3d(const d3D_PgonsA& m, const std::wstring& p) {
  return PgonsA_ToX3D(m, p.c_str(), nullptr);
}
int write_dae(const d3D_PgonsA& m, const std::wstring& p) {
  return PgonsA_ToDAE(m, p.c_str(), nullptr);
}
int write_nxr(const d3D_PgonsA& m, const std::wstring& p) { return PgonsA_ToNXR(m, p, nullptr); }
int write_qx3(const d3D_PgonsA& m, const std::wstring& p) { return PgonsA_To_qx3(m, p, 0); }
int write_amf(const d3D_PgonsA& m, const std::wstring& p) { return PgonsA_ToAMF(m, p.c_str()); }
int write_3mf(const d3D_PgonsA& m, const std::wstring& p) {
  const PreviewThumbnails thumbnails;
  return PgonsA_To3MF(m, p.c_str(), &thumbnails);
}

// Any other extension goes to the drawing model's writer.
constexpr std::array<WriteRow, 14> kMeshWriters{{
    {L"obj", write_obj},
    {L"qmo", write_obj},
    {L"3ds", write_3ds},
    {L"ply", write_ply},
    {L"ac", write_ac3},
    {L"wrl", write_wrl},
    {L"x3dv", write_wrl},
    {L"mqo", write_mqo},
    {L"x3d", write_x3d},
    {L"dae", write_dae},
    {L"nxr", write_nxr},
    {L"qx3", write_qx3},
    {L"amf", write_amf},
    {L"3mf", write_3mf},
}};

// Outputs whose textures are copied beside them: through the writer's own
// texture form, or as PNG files.
constexpr std::array<std::wstring_view, 2> kOwnTextureForm{L"3mf", L"amf"};
constexpr std::array<std::wstring_view, 8> kPngTextures{L"3ds", L"obj",  L"ply", L"ac",
                                                        L"wrl", L"x3dv", L"mqo", L"qmo"};

template <typename List>
bool listed(const List& list, std::wstring_view ext) {
  for (const std::wstring_view item : list)
    if (item == ext) return true;
  return false;
}

// Whether a load gave nothing to show: parts without a position (a file
// of elements the readers pass over) count as none.
bool holds_nothing(const d3D_PgonsA& mesh, const PartsA& drawing) {
  for (int i = 0; i < mesh.GetCount(); ++i)
    if (mesh[i].GetPositionCount() > 0) return false;
  return drawing.GetPositionCount() == 0 && drawing.GetTextCount() == 0;
}

bool has_face(const GonsA& mesh) {
  for (const Gons1& part : mesh)
    if (part.GetCountPoly() > 0) return true;
  return false;
}

// The vector-mesh copy the savers take, in triangles (a mesh of triangles
// comes out of the triangulation as it went in, so it is not run).
GonsA triangles_of(const d3D_PgonsA& mesh) {
  GonsA copy = To_GonsA(mesh);
  return STL_IsTriangles(mesh) ? copy : GonsA_Triangulation(std::move(copy));
}

bool without_texture_or_lines(const GonsA& mesh) {
  for (const Gons1& part : mesh)
    if (!part.GetTexture().empty() || !part.Lines().empty()) return false;
  return true;
}

// Outputs that write texture coordinates only for a part with a texture: an
// untextured mesh is saved to them without making any.
constexpr std::array<std::wstring_view, 2> kCoordinatesWithTexture{L"dae", L"x3d"};

// A part whose first corner has no texture coordinate: the copy back from
// the array mesh would give it some. While they are pending, a part without
// texture coordinates counts as GonsA_CalcTexUV leaves it, with one at every
// corner.
bool corner_without_texture_coordinate(const GonsA& mesh, bool pending) {
  for (const Gons1& part : mesh) {
    if (pending && part.TexUVs().empty()) continue;
    const auto& polys = part.Polys();
    if (!polys.empty() && !polys.front().empty() && polys.front()[0].z < 0) return true;
  }
  return false;
}

bool zero_along_any_axis(const E6& e) {
  return e.max.x - e.min.x == 0 || e.max.y - e.min.y == 0 || e.max.z - e.min.z == 0;
}

// Whether a mesh is read, and its preview drawn: a model file, or a zip
// archive holding one (by the name of a member).
bool reads_mesh(const std::wstring& path) {
  if (GonsA_IsSupportLoad(path)) return true;
  if (!File_Is_ZIP(path.c_str())) return false;
  const std::vector<ZipMember> members = Zip_List(path).members;
  return std::any_of(members.begin(), members.end(), [](const ZipMember& member) {
    return !member.folder && GonsA_IsModelName(member.name);
  });
}

// The files that get the mesh's preview with a path: for an OBJ file the
// material files beside it that exist, then the path.
std::vector<std::wstring> mesh_preview_files(const std::wstring& path, const std::wstring& ext) {
  std::vector<std::wstring> files;
  if (ext == L"obj") {
    for (const std::wstring& material : {path + L".mtl", GetBaseName(path) + L".mtl"})
      if (File_IsExist(material)) files.push_back(material);
  }
  files.push_back(path);
  return files;
}

}  // namespace

Convert3D::DrawingBeside::DrawingBeside() = default;

Convert3D::DrawingBeside::DrawingBeside(const DrawingBeside& other) { other.Finish(); }

Convert3D::DrawingBeside& Convert3D::DrawingBeside::operator=(const DrawingBeside& other) {
  Finish();
  other.Finish();
  return *this;
}

Convert3D::DrawingBeside::DrawingBeside(DrawingBeside&& other) noexcept { other.Finish(); }

Convert3D::DrawingBeside& Convert3D::DrawingBeside::operator=(DrawingBeside&& other) noexcept {
  Finish();
  other.Finish();
  return *this;
}

Convert3D::DrawingBeside::~DrawingBeside() { Finish(); }

void Convert3D::DrawingBeside::Hold(std::unique_ptr<PreviewRendering> rendering,
                                    std::function<void()> picture, std::function<void()> write,
                                    std::vector<std::wstring> writes) {
  Finish();
  m_rendering = std::move(rendering);
  auto pictured = std::make_shared<std::promise<void>>();
  m_pictured = pictured->get_future().share();
  m_writes = std::move(writes);
  m_held = [picture = std::move(picture), write = std::move(write), pictured] {
    {
      // Told however the picture ends: a caller waiting for it goes on.
      const PromiseOnExit told(*pictured);
      picture();
    }
    write();
  };
}

bool Convert3D::DrawingBeside::Held() const { return m_held != nullptr; }

void Convert3D::DrawingBeside::Begin() const {
  if (!m_held) return;
  const std::function<void()> draw = std::exchange(m_held, nullptr);
  if (m_rendering->DrawBeside(draw)) return;
  // Without the rendering's thread the drawing is made here.
  m_rendering->Wait();
  m_rendering.reset();
  draw();
}

bool Convert3D::DrawingBeside::WaitForPicture(const std::wstring& preview) const {
  Begin();
  if (!m_rendering || !m_pictured.valid() ||
      std::find(m_writes.begin(), m_writes.end(), preview) != m_writes.end())
    return false;
  m_pictured.wait();
  return true;
}

void Convert3D::DrawingBeside::Finish() const {
  Begin();
  if (m_rendering) {
    m_rendering->Wait();
    m_rendering.reset();
  }
  m_pictured = {};
  m_writes.clear();
}

Convert3D::~Convert3D() { FinishPreview(); }

void Convert3D::FinishPreview() const { m_drawingBeside.Finish(); }

bool Convert3D::Clear() {
  FinishPreview();
  m_partsA.Clear();
  m_pgonsA.Clear();
  m_read.clear();
  m_readPending = false;
  m_heldStl.reset();
  m_readNormals = nullptr;
  m_folders.clear();
  m_refusal.clear();
  m_pending = Pending::none;
  m_texPending = false;
  m_readPath.clear();
  m_readMeshPreview = false;
  m_cacheToPreview.clear();
  m_meshPicture = q_DIB();
  m_notices.clear();
  return true;
}

const d3D_PgonsA& Convert3D::PgonsA() {
  FinishPreview();
  MeshAsRead();
  return PgonsWithTexUV();
}

const d3D_PgonsA& Convert3D::MeshAsRead() {
  ReadHeld();
  if (m_readPending) {
    m_readPending = false;
    GiveReadNormals();
    m_pgonsA = To_PgonsA(GonsA_CalcNormal(std::move(m_read), false));
    m_read = GonsA();
  }
  return m_pgonsA;
}

void Convert3D::GiveReadNormals() {
  if (m_readNormals) std::exchange(m_readNormals, nullptr)(m_read);
}

void Convert3D::ReadHeld() {
  if (!m_heldStl) return;
  // A drawing begun reads the bytes; one not yet begun draws the mesh made
  // here, beside what follows, as for a file read into the mesh.
  if (!m_drawingBeside.Held()) FinishPreview();
  // Held here alone, the records' pages go as they are merged.
  m_read = m_heldStl.use_count() == 1 ? STL_ToGonsA(std::move(*m_heldStl))
                                      : STL_ToGonsA(m_heldStl->bytes());
  m_read.SetName(m_readPath.c_str());
  m_read.SetVisible(true);
  m_heldStl.reset();
  m_drawingBeside.Begin();
}

int Convert3D::GetPartCount() const {
  if (m_heldStl) return m_heldParts;
  return m_readPending ? int(m_read.size()) : m_pgonsA.GetCount();
}

const d3D_PgonsA& Convert3D::PgonsWithTexUV() {
  if (m_texPending) {
    m_texPending = false;
    m_pgonsA = PgonsA_CalcTexUV(std::move(m_pgonsA), 0);
  }
  return m_pgonsA;
}

void Convert3D::SetPgonsA(d3D_PgonsA mesh) {
  FinishPreview();
  m_pgonsA = std::move(mesh);
  m_read.clear();
  m_readPending = false;
  m_heldStl.reset();
  m_readNormals = nullptr;
  m_texPending = false;
  m_readMeshPreview = false;
  m_meshPicture = q_DIB();
}

void Convert3D::SetPartsA(const PartsA& parts) {
  FinishPreview();
  m_partsA = parts;
  m_pending = Pending::none;
  m_readMeshPreview = false;
}

int Convert3D::Import(const wchar_t* pathName, int isWire) {
  LoadScope scope;
  return Import(pathName, isWire, scope);
}

int Convert3D::Import(const wchar_t* pathName, int isWire, LoadScope& scope) {
  Clear();
  const std::wstring path = pathName != nullptr ? pathName : L"";
  if (path.empty()) return 0;
  m_readPath = path;
  // A model's preview is drawn at the end, beside the caller's next steps.
  auto rendering = std::make_unique<PreviewRendering>(isWire == 0 && reads_mesh(path));
  const std::wstring ext = Path_GetExtLow(path);
  // A binary STL file is held as read while only an STL save and the
  // preview, which take its facets one by one, need it.
  if (ext == L"stl" && isWire == 0 && !CacheAtImport()) {
    if (std::optional<FileBytes> records = STL_WholeRecords(path.c_str())) {
      m_heldParts = int(STL_ColorRuns(records->bytes()));
      m_heldStl = std::make_shared<FileBytes>(std::move(*records));
      m_readPending = true;
      m_texPending = true;
      m_pending = Pending::solid;
      m_readMeshPreview = true;
      ImportPreview(path, ext, false, std::move(rendering));
      return 1;
    }
  }
  const std::size_t foldersBefore = scope.folders.size();
  // Normals are made here when something needs them (a preview only of
  // the triangles it shows, an STL file none).
  const bool normalsWhenNeeded = std::exchange(scope.normalsWhenNeeded, true);
  const std::size_t noticesBefore = scope.notices.size();
  const std::size_t saidBefore = scope.noticesSaid;
  GonsA read = To_GonsA(path, scope);
  scope.normalsWhenNeeded = normalsWhenNeeded;
  m_notices.assign(scope.notices.begin() + std::ptrdiff_t(noticesBefore), scope.notices.end());
  // Only a mesh with faces has normals left out.
  std::function<void(GonsA&)> readNormals = std::exchange(scope.normalsLater, nullptr);
  m_folders.assign(scope.folders.begin() + std::ptrdiff_t(foldersBefore), scope.folders.end());
  m_refusal = scope.refusal;
  // A read that gives nothing keeps no folder it unpacked.
  const auto nothing = [this] {
    m_folders.clear();
    return 0;
  };
  // A reader that said what is wrong with a file it read nothing of has
  // said all there is (here or in an earlier route of the load): no other
  // reader takes it up.
  if (read.empty() && scope.noticesSaid != saidBefore) return nothing();

  // A mesh with faces is kept as read: its normals, its array form and its
  // texture coordinates are made when something needs them.
  if (has_face(read)) {
    m_read = std::move(read);
    m_readNormals = std::move(readNormals);
    m_readPending = true;
    m_texPending = true;
    m_pending = Pending::solid;
    m_readMeshPreview = isWire == 0;
    if (isWire != 0 || CacheAtImport()) BuildPending(PartsA_C3D::CachePreviews::none);
    ImportPreview(path, ext, false, std::move(rendering));
    return 1;
  }
  m_pgonsA = To_PgonsA(GonsA_CalcNormal(std::move(read), false));
  int meshRead = 0;
  if (PgonsA_IsExistFace(m_pgonsA))
    meshRead = 1;
  else if (m_pgonsA.IsEmpty() == 0)
    meshRead = 0;
  else
    meshRead = ReadMeshAgain(path, ext);
  m_texPending = true;

  // The previews the cases below would write for the path are all replaced
  // by the one written at the end, so only that one is made.
  bool flat = false;
  // A drawing read through the drawing model has its cache already.
  bool cacheWritten = false;
  if (meshRead == 1 && m_pgonsA.GetCount() > 0) {
    m_pending = Pending::solid;
  } else if (m_pgonsA.IsEmpty() == 0) {
    m_partsA = PgonsA_ToPartsA(PgonsWithTexUV());
    flat = zero_along_any_axis(m_partsA.GetExtent());
  } else {
    if (!ReadDrawing(path, ext, cacheWritten)) return nothing();
    m_pgonsA = PartsA_ToPgonsA(m_partsA);
    m_texPending = false;
    flat = PartsA_Is2D(m_partsA) != 0;
  }

  m_readMeshPreview = isWire == 0 && !flat && PgonsA_IsExistFace(MeshAsRead());
  bool cacheUsed = false;
  bool drawingPreviewed = false;
  if (m_pending == Pending::none && m_partsA.GetCount() == 0) {
    if (PartsA_C3D::GetUseCache() != 0) {
      const std::wstring readName = PartsA_C3D::GetReadName(path.c_str());
      if (readName != path && m_partsA.Import(readName.c_str()) != 0) {
        cacheUsed = true;
        MakeThumbnail(m_partsA, readName.c_str());
      }
      if (m_pgonsA.GetCount() != m_partsA.GetCount() && meshRead == 1) {
        m_partsA = PgonsA_ToPartsA(PgonsWithTexUV());
        m_partsA.WriteCache(path.c_str(), false);
        cacheWritten = true;
      }
    }
    if (isWire != 0) {
      if (m_partsA.GetCount() == 0)
        m_partsA = PgonsA_ToPartsA(PgonsWithTexUV());
      else if (m_pgonsA.GetCount() == 0)
        m_pgonsA = PartsA_ToPgonsA(m_partsA);
    }
  }
  if (m_pending != Pending::none && (isWire != 0 || CacheAtImport())) {
    BuildPending(PartsA_C3D::CachePreviews::none);
    cacheWritten = true;
  }
  if (!cacheUsed && m_pending == Pending::none) {
    m_partsA.MakeEdge(0);
    // The cache and the file, seen alike, share one rendering.
    if (m_partsA.GetCount() > 0 && !cacheWritten) {
      m_partsA.WriteCache(path.c_str(), !m_readMeshPreview);
      drawingPreviewed = !m_readMeshPreview;
    }
  }
  if (holds_nothing(m_pgonsA, m_partsA)) {
    std::vector<std::wstring> notices = std::move(m_notices);
    std::wstring refusal = std::move(m_refusal);
    Clear();
    m_notices = std::move(notices);
    m_refusal = std::move(refusal);
    return 0;
  }
  ImportPreview(path, ext, drawingPreviewed, std::move(rendering));
  return 1;
}

void Convert3D::ImportPreview(const std::wstring& path, const std::wstring& ext,
                              bool drawingPreviewed, std::unique_ptr<PreviewRendering> rendering) {
  const std::wstring cache = std::exchange(m_cacheToPreview, std::wstring());
  if (!m_readMeshPreview) {
    if (!drawingPreviewed) {
      BuildPending();
      if (cache.empty())
        MakeThumbnail(m_partsA, path.c_str());
      else
        PartsA_MakeThumbnails({cache, path}, m_partsA);
    }
    return;
  }
  if (!cache.empty()) PartsA_MakeThumbnail(cache.c_str(), m_partsA);
  // What the drawing reads is settled here, and the names are had here:
  // the drawing then reads the mesh only, while the caller may read it too.
  const bool fromRead = PictureFromRead();
  if (!fromRead) MeshAsRead();
  std::vector<std::pair<std::wstring, std::wstring>> previews;
  for (std::wstring& file : mesh_preview_files(path, ext)) {
    std::wstring preview = CacheFile::GetCF_Name(file.c_str(), 0);
    if (!preview.empty()) previews.emplace_back(std::move(file), std::move(preview));
  }
  if (previews.empty()) return;
  std::vector<std::wstring> writes;
  for (const auto& named : previews) writes.push_back(named.second);
  // The STL records held are read here while they are: nothing changes
  // them but after the drawing or before it begins.
  const auto picture = [this, fromRead] { m_meshPicture = MeshPicture(fromRead, m_heldStl); };
  const auto write = [this, previews = std::move(previews)] {
    for (const auto& [file, preview] : previews)
      PgonsA_WriteThumbnail(file.c_str(), preview.c_str(), m_meshPicture);
  };
  // Normals the reader left out are made by every save but an STL one: a
  // drawing on the rendering's thread waits for Export to make them, and
  // then makes none of its own. So does the drawing of STL records held,
  // which every save but an STL one reads into the mesh first.
  const bool waits = (m_readNormals || m_heldStl) && rendering->Beside();
  m_drawingBeside.Hold(std::move(rendering), picture, write, std::move(writes));
  if (!waits) m_drawingBeside.Begin();
}

std::wstring Convert3D::MeshPreview(const std::wstring& docName) {
  const std::wstring preview = CacheFile::GetCF_Name(docName.c_str(), 0);
  // The picture drawn beside is written here once made, while the drawing
  // writes its own files: each write's wait for the disk overlaps the other's.
  if (!preview.empty() && m_drawingBeside.WaitForPicture(preview) && !m_meshPicture.IsEmpty()) {
    std::wstring written = PgonsA_WriteThumbnail(docName.c_str(), preview.c_str(), m_meshPicture);
    FinishPreview();
    return written;
  }
  FinishPreview();
  if (preview.empty()) return {};
  if (m_meshPicture.IsEmpty()) {
    const bool fromRead = PictureFromRead();
    // The drawing makes texture coordinates itself where a texture shows
    // them.
    if (!fromRead) MeshAsRead();
    m_meshPicture = MeshPicture(fromRead, m_heldStl);
  }
  return PgonsA_WriteThumbnail(docName.c_str(), preview.c_str(), m_meshPicture);
}

bool Convert3D::PictureFromRead() const {
  return m_heldStl || (m_readPending && GonsA_TriangleStream::Fits(m_read));
}

q_DIB Convert3D::MeshPicture(bool fromRead, std::shared_ptr<const FileBytes> held) const {
  if (held) {
    const std::unique_ptr<TriangleStream> stream = STL_ToTriangleStream(std::move(held));
    return stream ? TriangleStream_ThumbnailPicture(*stream) : q_DIB();
  }
  if (fromRead) {
    GonsA_TriangleStream stream(m_read);
    return TriangleStream_ThumbnailPicture(stream);
  }
  return PgonsA_ThumbnailPicture(m_pgonsA);
}

void Convert3D::MeshPreviews(const std::wstring& path, const std::wstring& ext) {
  for (const std::wstring& file : mesh_preview_files(path, ext)) MeshPreview(file);
}

bool Convert3D::CacheAtImport() const {
  return PartsA_C3D::GetUseCache() != 0 && !m_drawingOnDemand;
}

std::wstring Convert3D::MakeThumbnail(const wchar_t* docName) {
  FinishPreview();
  // A solid's drawing model still to be made has the mesh's extent: a
  // solid that is not flat has its mesh's preview without it.
  if (m_pending == Pending::solid && !zero_along_any_axis(PgonsA().GetExtent()) &&
      PgonsA_IsExistFace(PgonsA()))
    return MeshPreview(docName);
  const PartsA_C3D& parts = PartsWithEdges();
  if (zero_along_any_axis(parts.GetExtent())) return MakeThumbnail(parts, docName);
  if (PgonsA_IsExistFace(MeshFromDrawing())) return MeshPreview(docName);
  if (parts.GetCount() > 0) return MakeThumbnail(parts, docName);
  return {};
}

std::wstring Convert3D::MakeThumbnail(const PartsA_C3D& ptsa, const wchar_t* docName) {
  return PartsA_MakeThumbnail(docName, ptsa);
}

std::wstring Convert3D::MakeThumbnail(const d3D_PgonsA& pgsa, const wchar_t* docName, int isWhite) {
  const std::wstring preview = CacheFile::GetCF_Name(docName, 0);
  if (preview.empty()) return {};
  return PgonsA_MakeThumbnail(docName, preview.c_str(), pgsa, isWhite);
}

int Convert3D::ReadMeshAgain(const std::wstring& path, const std::wstring& ext) {
  if (const MeshReader read = DispatchFind(kAgainByExtension, ext)) {
    m_pgonsA = read(path);
    return 1;
  }
  if (File_Is_xml(path.c_str())) return 0;
  if (const MeshReader read = DispatchFind(kAgainByContent, CheckInText(path))) {
    m_pgonsA = read(path);
    return 1;
  }
  return 0;
}

bool Convert3D::ReadDrawing(const std::wstring& path, const std::wstring& ext, bool& cached) {
  if (ext == L"qpl") {
    m_partsA = qpl_ToPartsA(path);
  } else if (ext == L"qnp") {
    m_partsA = qnp_ToPartsA(path, -1, -1);
  } else {
    // The previews of the file and of its cache are made once the model is
    // complete, from one picture where both show the drawing.
    cached = true;
    if (m_partsA.Import(path.c_str(), PartsA_C3D::CachePreviews::none) == 0) return false;
    const std::wstring cache = PartsA_C3D::GetCacheName(path.c_str());
    if (cache != path && FileIsExist(cache.c_str(), 0)) m_cacheToPreview = cache;
    return true;
  }
  return true;
}

// The drawing model of a solid read as a mesh: convex faces, ridges by
// their angle, no face paint; then kept in the drawing-model cache.
void Convert3D::BuildPending(PartsA_C3D::CachePreviews previews) {
  if (m_pending == Pending::none) return;
  m_pending = Pending::none;
  m_partsA = PgonsA_ToPartsA(PgonsA());
  PartsA_Fnc_MakeConvex(&m_partsA);
  PartsA_Fnc_ChangeEdge(&m_partsA, 'w');
  PartsA_Fnc_ClearFacePaint(&m_partsA);
  m_partsA.MakeEdge(0);
  // The file read has its own preview, or gets it at the end of Import.
  if (m_partsA.GetCount() > 0 && !m_readPath.empty() &&
      m_partsA.WriteCache(m_readPath.c_str(), previews) != 0 &&
      previews == PartsA_C3D::CachePreviews::none)
    m_cacheToPreview = PartsA_C3D::GetCacheName(m_readPath.c_str());
}

int Convert3D::Export(const wchar_t* pathName, int newType) {
  const std::wstring path = pathName != nullptr ? pathName : L"";
  const std::wstring ext = Path_GetExtLow(path);
  // STL facets come from the positions alone: a mesh of triangles is
  // written as it stands, without texture coordinates or a copy.
  if (ext == L"stl" && newType != 0) {
    m_drawingBeside.Begin();
    bool written = false;
    if (m_heldStl) {
      written = STL_Write(Records_STL_Facets(m_heldStl->bytes()), path.c_str());
      if (!written) return 0;
    } else if (m_readPending && STL_IsTriangles(m_read)) {
      written = STL_Write(Mesh_STL_Facets<GonsA>(m_read), path.c_str());
      if (!written) return 0;
    } else if (!m_readPending && STL_IsTriangles(m_pgonsA)) {
      written = STL_Write(Mesh_STL_Facets<d3D_PgonsA>(m_pgonsA), path.c_str());
      if (!written) return 0;
    }
    if (written) {
      if (m_previews) MeshPreview(path);
      return 1;
    }
  }
  ReadHeld();
  const bool page = ext == L"html" || ext == L"htm";
  // A mesh still as read, with no texture to copy and no lines the array
  // mesh would renumber, is saved from where it is: the array mesh and the
  // copy back would give the savers the same model.
  if (!page && newType != 0 && m_readPending && GonsA_IsSupportSave(path) &&
      without_texture_or_lines(m_read)) {
    // The texture coordinates write nothing a drawing reads: they are made
    // beside one begun already. Then the mesh is changed: that drawing
    // ends first, and one not yet begun waits for the normals made here,
    // then reads the mesh beside the save, which only reads it too.
    const bool texture = m_texPending && !listed(kCoordinatesWithTexture, ext);
    if (texture) {
      GonsA_CalcTexUV(&m_read);
      m_texPending = false;
    }
    if (!m_drawingBeside.Held()) FinishPreview();
    GiveReadNormals();
    m_read = GonsA_CalcNormal(std::move(m_read), false);
    // The holes the reader's tables and the drawing left are filled only in
    // part by the coordinates: the rest would count in the peak.
    if (texture) platform::release_free_pages();
    m_read.SetVisible(true);
    m_drawingBeside.Begin();
    if (!corner_without_texture_coordinate(m_read, m_texPending) &&
        (STL_IsTriangles(m_read) ? GonsA_To(m_read, path)
                                 : GonsA_To(GonsA_Triangulation(m_read), path))) {
      if (m_previews) MeshPreview(path);
      return 1;
    }
  }
  // What follows changes the mesh: a drawing not yet begun is drawn with
  // the normals of a mesh still as read, first.
  if (m_drawingBeside.Held()) GiveReadNormals();
  FinishPreview();
  PgonsA();
  if (page) {
    d3D_PgonsA pageMesh = m_pgonsA;
    PgonsA_CopyTexture(&pageMesh, Path_ChangeExt(path, std::wstring(L"qmo")));
    return GonsA_ToWGL(To_GonsA(pageMesh), path.c_str()) ? 1 : 0;
  }
  if (listed(kOwnTextureForm, ext)) PgonsA_CopyTexture(&m_pgonsA, path);
  if (listed(kPngTextures, ext)) PgonsA_CopyTexture(&m_pgonsA, path, L"png");

  if (GonsA_IsSupportSave(path) && newType != 0 && GonsA_To(triangles_of(m_pgonsA), path)) {
    if (m_previews) MeshPreview(path);
    return 1;
  }
  if (const MeshWriter write = DispatchFind(kMeshWriters, ext)) {
    const int written = write(m_pgonsA, path);
    if (written != 0 && m_previews) MeshPreviews(path, ext);
    return written;
  }
  // The drawing model's writer caches the model and writes its preview.
  BuildPending();
  return m_partsA.Export(
      path.c_str(), m_previews ? PartsA_C3D::CachePreviews::both : PartsA_C3D::CachePreviews::none);
}

PartsA Convert3D::GetPartsA() {
  FinishPreview();
  return PartsWithEdges();
}

const PartsA_C3D& Convert3D::PartsWithEdges() {
  BuildPending();
  if (m_partsA.GetCount() == 0) m_partsA = PgonsA_ToPartsA(PgonsA());
  if (!zero_along_any_axis(m_partsA.GetExtent()) && m_partsA.GetEdgeCount() == 0 &&
      m_partsA.GetFaceCount() > 0) {
    PartsA_Fnc_MakeConvex(&m_partsA);
    PartsA_Fnc_ChangeEdge(&m_partsA, 'h');
  }
  return m_partsA;
}

d3D_PgonsA Convert3D::GetPgonsA() {
  FinishPreview();
  return MeshFromDrawing();
}

const d3D_PgonsA& Convert3D::MeshFromDrawing() {
  if (GetPartCount() == 0) {
    m_pgonsA = PartsA_ToPgonsA(m_partsA);
    m_meshPicture = q_DIB();
  }
  return PgonsA();
}

bool Convert3D::IsSupportSave(const wchar_t* pathName) {
  const std::wstring path = pathName != nullptr ? pathName : L"";
  return GonsA_IsSupportSave(path) || PartsA_C3D::IsSupportSave(path.c_str()) != 0;
}
