#include "apps/pelkan/pelkan_doc.h"

#include "apps/common/file_notices.h"
#include "apps/pelkan/pelkan_view.h"
#include "convert/archive_convert.h"
#include "convert/convert3d.h"
#include "convert/load_dispatch.h"
#include "convert/packages.h"
#include "convert/parts_to.h"
#include "convert/save_dispatch.h"
#include "convert/svg_views.h"
#include "draw2d/polygon_lists.h"
#include "draw2d/projections.h"
#include "formats/native/qpl_reader.h"
#include "formats/native/qpl_writer.h"
#include "formats/support/texture_export.h"
#include "foundation/cache_file.h"
#include "foundation/file_status.h"
#include "foundation/path.h"
#include "foundation/progress.h"
#include "foundation/trace_log.h"
#include "model/mesh_convert.h"
#include "model/mesh_triangulation.h"
#include "model/parts_mesh_convert.h"
#include "model/parts_ops.h"
#include "model/vector_mesh_ops.h"
#include "net/upload_driver.h"
#include "platform/host.h"
#include "view/preview_image.h"

#include <omp.h>

#include <algorithm>
#include <filesystem>
#include <utility>

namespace {

// The drawing model the view shows of an opened mesh: the converter's (its
// convex faces, as Convert3D::GetPartsA makes them) made convex again and
// given the view's ridges. GetPartsA's own ridges are not made: the second
// convex pass rebuilds every part from its faces alone, which drops them,
// and the ridges are made anew after it.
PartsA ViewDrawing(const d3D_PgonsA& mesh) {
  PartsA parts = PgonsA_ToPartsA(mesh);
  const E6 e = parts.GetExtent();
  if (e.W() != 0 && e.D() != 0 && e.H() != 0 && parts.GetFaceCount() > 0)
    PartsA_Fnc_MakeConvex(&parts);
  PartsA_Fnc_MakeConvex(&parts);
  PartsA_Fnc_ChangeEdge(&parts, 'w');
  return parts;
}

constexpr wchar_t kOverwrite[] = L"\nは既にあります。上書きしますか?";
// The size of the bitmap and metafile outputs.
constexpr int kPictureSide = 1000;

bool Exists(const std::wstring& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::path(path), ec);
}

// The 3D preview of an output, in the preview cache.
void MakeThumbnail3D(const d3D_PgonsA& mesh, const std::wstring& outPath) {
  Convert3D::MakeThumbnail(mesh, outPath.c_str(), 1);
}

bool Is2DExtension(const std::wstring& ext) {
  return ext == L"svg" || ext == L"emf" || ext == L"dib" || ext == L"bmp" || ext == L"png";
}

// The file an output of this extension is finally written as.
std::wstring WrittenName(const std::wstring& path) {
  if (Path_GetExtLow(path) == L"ncs") return Path_ChangeExt(path, L"zip");
  if (Path_GetExtLow(path) == L"dib") return Path_ChangeExt(path, L"png");
  return path;
}

}  // namespace

const std::vector<ConvertCommand>& ConvertCommands() {
  using N = ConvertCommand::Needs;
  static const std::vector<ConvertCommand> commands = {
      {32031, L"3ds", N::volume}, {32032, L"obj", N::volume}, {32033, L"x3d", N::volume},
      {32034, L"dae", N::volume}, {32035, L"wrl", N::volume}, {32047, L"ncs", N::volume},
      {32048, L"zae", N::volume}, {32049, L"zip", N::volume}, {32051, L"nxr", N::volume},
      {32066, L"qpl", N::path},   {32067, L"qpx", N::path},   {32068, L"qmo", N::volume},
      {32069, L"qx3", N::volume}, {32084, L"stl", N::volume}, {32085, L"dxf", N::path},
      {32087, L"svg", N::path},   {32088, L"dib", N::path},   {32089, L"emf", N::path},
  };
  return commands;
}

CPelkanDoc::~CPelkanDoc() {
  WritePendingPreview();
  m_drawing.Drop();
}

void CPelkanDoc::WritePendingPreview() {
  if (*m_pendingPreview) std::exchange(*m_pendingPreview, nullptr)();
}

bool CPelkanDoc::Clear() {
  // The preview draws the mesh whether or not its drawing model has come.
  WritePendingPreview();
  m_drawing.Drop();
  m_partsA.Clear();
  m_pgonsA.Clear();
  m_folders.clear();
  return true;
}

bool CPelkanDoc::OnNewDocument() {
  m_path.clear();
  return Clear();
}

bool CPelkanDoc::HasVolume() const {
  // A drawing model still to come is a solid's, of the mesh's extent.
  const E6 e = DrawingToCome() ? m_pgonsA.GetExtent() : m_partsA.GetExtent();
  return e.W() != 0 && e.D() != 0 && e.H() != 0;
}

bool CPelkanDoc::IsFlat() const { return !HasVolume(); }

OpenedMesh ReadOpenedMesh(const std::wstring& path) {
  OpenedMesh opened;
  LoadScope& load = *opened.load;
  const std::size_t saidBefore = load.noticesSaid;
  GonsA read = To_GonsA(path, load);
  // A part with a polygon, as PgonsA_IsExistFace asks of the array mesh,
  // without the copy.
  if (std::none_of(read.begin(), read.end(),
                   [](const Gons1& part) { return !part.Polys().empty(); })) {
    // The open's next route reads the file for its drawing: it takes this
    // read, not the file again.
    load.readAlready = LoadScope::Read{path, std::move(read), load.noticesSaid - saidBefore};
    return opened;
  }
  opened.mesh = To_PgonsA(GonsA_CalcNormal(std::move(read), false));
  return opened;
}

MeshDrawing MakeMeshDrawing(d3D_PgonsA read) {
  MeshDrawing made;
  made.drawing = ViewDrawing(read);
  PartsA_Fnc_ClearFacePaint(&made.drawing);
  made.mesh = PgonsA_CalcTexUV(std::move(read), 0);
  return made;
}

void CPelkanDoc::MakeDrawing() {
  const E6 e = m_pgonsA.GetExtent();
  const bool solid = e.W() != 0 && e.D() != 0 && e.H() != 0;
  if (!solid || !runAfterShown || !postToWindow) {
    MeshDrawing made = MakeMeshDrawing(std::move(m_pgonsA));
    // Moved into the emptied model: the drawing model's own assignment
    // from a PartsA would copy it.
    static_cast<PartsA&>(m_partsA) = std::move(made.drawing);
    m_pgonsA = std::move(made.mesh);
    return;
  }
  m_drawing.Hold([this]() -> std::function<void()> {
    auto made = std::make_shared<MeshDrawing>(MakeMeshDrawing(m_pgonsA));
    return [this, made] {
      static_cast<PartsA&>(m_partsA) = std::move(made->drawing);
      m_pgonsA = std::move(made->mesh);
      if (drawingArrived) drawingArrived();
    };
  });
}

PelkanReadAhead::PelkanReadAhead(std::wstring path)
    : ReadAhead(std::move(path), [](const std::wstring& file) {
        omp_set_num_threads(1);  // this thread's loops only
        return std::optional(ReadOpenedMesh(file));
      }) {}

bool CPelkanDoc::OnOpenDocument(const std::wstring& typed) {
  // One name for the file however it was typed (the recent files and the
  // preview cache are kept by it).
  const std::wstring path = Path_Absolute(typed);
  // Waits for a read ahead still under way.
  std::optional<OpenedMesh> read = takeReadAhead ? takeReadAhead(path) : std::nullopt;
  Message progress(L"");
  Clear();
  if (!read) read = ReadOpenedMesh(path);
  // Every route reads within this one load: an archive is unpacked once,
  // or refused once.
  const std::shared_ptr<LoadScope> load = read->load;
  if (read->mesh.GetCount() > 0) {
    m_pgonsA = std::move(read->mesh);
    MakeDrawing();
  }
  if (m_pgonsA.GetCount() == 0) {
    Convert3D second;
    d3D_PgonsA packed = path.empty() ? d3D_PgonsA() : Zxx_ToPgonsA(path, *load);
    if (packed.GetCount() == 0)
      second.Import(path.c_str(), 1, *load);
    else
      second.SetPgonsA(std::move(packed));
    m_pgonsA = second.GetPgonsA();
    m_partsA = second.GetPartsA();
  }
  if (m_pgonsA.GetCount() == 0 && m_partsA.GetCount() == 0) {
    const std::wstring ext = Path_GetExtLow(path);
    if (ext == L"qpl") m_partsA = qpl_ToPartsA(path);
    if (Path_GetExt(path) == L"qnp") m_partsA = qnp_ToPartsA(path, -1, -1);
  }
  bool opened = m_pgonsA.GetCount() > 0 || m_partsA.GetCount() > 0;
  if (!opened) {
    // Nothing the load unpacked outlasts it, not even while its messages
    // are shown.
    load->archives.clear();
    load->folders.clear();
  }
  // A refused archive says why.
  notices::ShowOpenNotices(load->notices, path, !opened, load->refusal);
  if (opened) {
    m_folders = load->folders;
    const std::wstring preview = CacheFile::GetCF_Name(path.c_str(), 0);
    if (!preview.empty()) {
      // The models stay as they are until the document is emptied, which
      // writes a preview still waiting first. A flat drawing's preview is
      // the drawing itself; a model's is its shaded mesh.
      *m_pendingPreview = [this, path, preview] {
        if (IsFlat() || m_pgonsA.GetCount() == 0)
          Convert3D::MakeThumbnail(m_partsA, path.c_str());
        else
          PgonsA_MakeThumbnail(path.c_str(), preview.c_str(), m_pgonsA, 1);
      };
      if (!runAfterShown) WritePendingPreview();
    }
    opened = !addRecentFile || addRecentFile(path, preview);
    // The drawing model is begun first: the preview is drawn beside it.
    if (opened && m_drawing.Pending()) runAfterShown(m_drawing.BeginLater(postToWindow));
    if (opened && *m_pendingPreview)
      runAfterShown([pending = std::weak_ptr(m_pendingPreview)] {
        if (const auto work = pending.lock(); work && *work) std::exchange(*work, nullptr)();
      });
  }
  progress.Reset();
  if (!opened) {
    // Nothing of a failed open stays: no half model, no path to convert from.
    OnNewDocument();
    return false;
  }
  m_path = path;
  return true;
}

std::wstring CPelkanDoc::GetExportName(const std::wstring& extIn) const {
  const std::wstring ext = extIn == L"dib" ? L"png" : extIn;
  if (m_path.empty()) return L"." + ext;
  const std::wstring first = Path_ChangeExt(m_path, ext);
  // A package is checked under the name it is written as.
  if (!Exists(WrittenName(first))) return first;
  return m_path + L"." + ext;
}

bool CPelkanDoc::CannotSave(const std::wstring& outPath, const wchar_t* notice) const {
  platform::host().message_box(notice + outPath, L"Pelkan", platform::mb_ok);
  return false;
}

bool CPelkanDoc::OnConvertCommand(int id) {
  for (const ConvertCommand& command : ConvertCommands()) {
    if (command.id != id) continue;
    const std::wstring out = GetExportName(command.extension);
    const std::wstring written = WrittenName(out);
    if (!m_path.empty() && Exists(written) &&
        platform::host().message_box(written + kOverwrite, L"Pelkan",
                                     platform::mb_yes_no | platform::mb_icon_question |
                                         platform::mb_default_button2) != platform::id_yes)
      return false;
    return ConvertTo(out);
  }
  return false;
}

bool CPelkanDoc::OnUploadCommand(int id) {
  static constexpr wchar_t kLetters[] = {L'c', L's', L'o', L't'};
  if (id < ID_UPLOAD_FIRST || id > ID_UPLOAD_LAST) return false;
  FinishDrawing();
  const UploadDocument document{m_path, m_pgonsA, m_partsA};
  const std::wstring source = m_path;
  const UploadMakers makers{[source](const d3D_PgonsA& mesh, const std::wstring& preview) {
                              return !RenderModelPreview(source, preview, mesh, 1).empty();
                            },
                            [](const PartsA& drawing, const std::wstring& path) {
                              return PartsA_ToSVG4(path.c_str(), drawing);
                            }};
  return Upload_and_post(kLetters[id - ID_UPLOAD_FIRST], document, makers);
}

bool CPelkanDoc::IsCommandEnabled(int id) const {
  if (id == ID_FILE_EXPORT) return HasParts();
  for (const ConvertCommand& command : ConvertCommands())
    if (command.id == id)
      return command.needs == ConvertCommand::Needs::volume ? HasVolume() : !m_path.empty();
  return true;
}

bool CPelkanDoc::ConvertTo(const std::wstring& outPath) {
  if (m_path.empty()) return false;
  FinishDrawing();
  // A place that takes no file fails every route alike: said at once, before
  // any route copies textures there or waits on the file.
  if (!notices::CanWrite(WrittenName(outPath))) return CannotSave(outPath, notices::kCannotWrite);
  const notices::FolderSnapshot before(WrittenName(outPath));
  if (WriteOutput(outPath)) return true;
  before.RemoveAdded();
  return CannotSave(outPath);
}

bool CPelkanDoc::WriteOutput(const std::wstring& outPath) {
  const std::wstring ext = Path_GetExtLow(outPath);
  const bool is2D = IsFlat() || Is2DExtension(ext);

  if (GonsA_IsSupportSave(outPath)) {
    if (GonsA_To(GonsA_Triangulation(To_GonsA(m_pgonsA)), outPath)) {
      MakeThumbnail3D(m_pgonsA, outPath);
      return true;
    }
  }
  if (ext == L"qpl") {
    return To_qpl(PartsA_ToPLF(m_partsA.GetDrawPartsA()), outPath, m_partsA.GetName());
  }
  if (!is2D) {
    // Textures are copied for the output from a copy: converting never
    // changes the document's own model.
    d3D_PgonsA mesh = m_pgonsA;
    PgonsA_CopyTexture(&mesh, outPath);
    std::wstring packagePath = outPath;
    int packaged = -1;
    if (ext == L"ncs") {
      packagePath = Path_ChangeExt(outPath, L"zip");
      packaged = PgonsA_ToNocsi(mesh, packagePath);
    } else if (ext == L"zae") {
      packaged = PgonsA_ToZAE(mesh, packagePath);
    } else if (ext == L"zip") {
      packaged = PgonsA_ToZIP(mesh, packagePath);
    } else if (Convert3D::IsSupportSave(outPath.c_str())) {
      Convert3D exporter;
      exporter.SetPgonsA(mesh);
      exporter.SetPartsA(m_partsA);
      if (exporter.Export(outPath.c_str(), 1)) {
        MakeThumbnail3D(mesh, outPath);
        return true;
      }
    }
    if (packaged == 1) {
      MakeThumbnail3D(mesh, packagePath);
      return true;
    }
  }
  return Convert2D(outPath, ext);
}

bool CPelkanDoc::Convert2D(const std::wstring& outPath, const std::wstring& ext) {
  CPelkanView* view = firstView ? firstView() : nullptr;
  // Only a flat output changes the display to the drawing it writes.
  const bool isDrawing = ext == L"svg" || ext == L"dxf" || ext == L"qpx";
  const bool isPicture = ext == L"png" || ext == L"bmp" || ext == L"emf";
  if (view == nullptr || !(isDrawing || isPicture)) return false;
  const std::wstring mode = view->DrawModeName();
  if (HasVolume() && mode != kModeHide && mode != kModeHideDot)
    view->OnMessage(view::ViewMsg::Cmd(ID_DRAW_HIDE));
  CPelkanView::Content content = view->CurrentContent();
  if (content.shaded) content.parts = m_partsA;

  bool written = false;
  if (isDrawing) {
    PartsA_C3D drawing;
    drawing =
        ext == L"svg" && HasVolume() ? Proj2D_AxisOrder(content.parts, L"xz0") : content.parts;
    written = drawing.Export(outPath.c_str()) != 0;
  } else {
    PartsA_To picture(content.parts);
    const platform::Size side{kPictureSide, kPictureSide};
    written = (ext == L"emf" ? picture.ToEMF(outPath.c_str(), content.eye, side)
                             : picture.ToPelkan(outPath.c_str(), content.eye, side)) != 0;
  }
  return written;
}

std::wstring CPelkanDoc::ExportFilter() const {
  std::wstring filter = L"EMF|*.emf|BMP|*.bmp|BMP|*.png|qpl|*.qpl|qpx|*.qpx|";
  if (HasVolume()) filter += L"qmo|*.qmo|qx3|*.qx3|STL|*.stl|AMF|*.amf|3MF|*.3mf|";
  return filter + L"すべてのファイル (*.*)|*.*||";
}

std::wstring CPelkanDoc::ExportDefaultName() const {
  if (m_path.empty()) return {};
  return Path_AddLastSP(GetFileDir(m_path), L'/') + Path_GetTitle(m_path);
}
