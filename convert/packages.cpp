/*
 * Turns a mesh into a zip archive in one of several layouts. Each exporter works on a copy of the
 * model, moves its textures to JPEG files, writes the model files into a work folder and attaches
 * their paths to a Package. Zip then gathers the attached files in a second folder and archives
 * that. Textures have to be redirected before a model file is written, so that it is written from
 * a mesh that already names the JPEG copies.
 */
#include "convert/packages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "convert/convert3d.h"
#include "convert/owned_folder.h"
#include "convert/save_dispatch.h"
#include "formats/collada_zip/dae_writer.h"
#include "formats/collada_zip/zae_package.h"
#include "formats/collada_zip/zip_func.h"
#include "formats/support/texture_export.h"
#include "foundation/file_ops.h"
#include "foundation/path.h"
#include "foundation/string_edit.h"
#include "foundation/time_text.h"
#include "model/parts_mesh_convert.h"

namespace {

// The files a package holds, gathered from where they were made (or lie)
// into a folder of their own, which is then zipped.
class Package {
 public:
  // Two folders keep anything the writers leave in the first out of the archive unless it was
  // attached.
  explicit Package(const std::wstring& outPath)
      : m_out(outPath), m_work(OwnedFolder::Make(outPath)), m_pack(OwnedFolder::Make(outPath)) {}

  // Work and Zip dereference the folders without a test, so callers check this first.
  bool Ready() const { return m_work != nullptr && m_pack != nullptr; }
  const std::wstring& Work() const { return m_work->Path(); }

  // Only the path is recorded; whether the file exists is first asked in Zip.
  void Attach(const std::wstring& file) { m_files.push_back(file); }
  // Points the model's textures at JPEG copies beside `member` and attaches
  // the copies: a package takes nothing else of its textures, so a texture
  // left out by the shipping rule stays out.
  void AttachTextures(d3D_PgonsA* model, const std::wstring& member) {
    std::vector<std::wstring> shipped;
    PgonsA_CopyTexture(model, member, L"jpg", &shipped);
    for (const std::wstring& copy : shipped) Attach(copy);
  }

  // A copy of the model whose textures are JPEG files beside `member`,
  // attached.
  d3D_PgonsA TexturedCopy(const d3D_PgonsA& model, const std::wstring& member) {
    d3D_PgonsA copy = model;
    AttachTextures(&copy, member);
    return copy;
  }

  // Files that were not written are left out.
  int Zip() {
    // Only the file name is kept, so members sit side by side and attached files need distinct
    // names.
    for (const std::wstring& file : m_files)
      if (File_IsExist(file))
        File_Copy(file, Path_AddLastSP(m_pack->Path()) + Path_GetName(file), false);
    // Runs after the copying, so it works on the pack folder's copies and not on the attached
    // files.
    PgonsA_ResizeDIB(m_pack->Path(), 256);
    return zip_create(m_pack->Path().c_str(), m_out.c_str()) ? 1 : 0;
  }

 private:
  std::wstring m_out;
  std::shared_ptr<const OwnedFolder> m_work;
  std::shared_ptr<const OwnedFolder> m_pack;
  std::vector<std::wstring> m_files;
};

std::wstring package_title(const std::wstring& outPath) {
  const std::wstring title = Path_GetTitle(outPath);
  return String_IsOnly7bit(title) ? title : Now_Format(L"%Y%m%d_%H%M%S");
}

P3 extent_size(const d3D_PgonsA& model) {
  const E6 e = model.GetExtent();
  return P3(e.max.x - e.min.x, e.max.y - e.min.y, e.max.z - e.min.z);
}

constexpr std::array<const wchar_t*, 9> kZipCandidates{L"stl", L"wrl", L"dxf", L"3ds", L"obj",
                                                       L"x3d", L"dae", L"qmo", L"qx3"};
constexpr std::array<const wchar_t*, 9> kZipOrder{L"dae", L"3ds", L"x3d", L"stl", L"dxf",
                                                  L"wrl", L"obj", L"qmo", L"qx3"};

// Writes base.ext for each extension through the converter and attaches
// it; OBJ brings its material file.
template <typename Extensions>
void attach_exports(Package& package, Convert3D& convert, const std::wstring& base,
                    const Extensions& exts) {
  for (const auto& ext : exts) {
    const std::wstring member = base + L"." + ext;
    // The result is not consulted: if no file appears, Zip passes over the attached path.
    convert.Export(member.c_str(), 1);
    package.Attach(member);
    if (std::wstring_view(ext) == L"obj") package.Attach(base + L".mtl");
  }
}

}  // namespace

double Nocsi_Scale(double diagonal) {
  double scale = 1;
  // A diagonal of 250 passes the bounds 10 and 100 but not 1000, giving 0.01 and a scaled diagonal
  // of 2.5. Exactly 10 keeps 1, and the sixth bound is the last.
  for (double bound = 10; bound <= 1000000 && diagonal > bound; bound *= 10) scale /= 10;
  return scale;
}

int PgonsA_ToZAE(const d3D_PgonsA& model, const std::wstring& outPath) {
  d3D_PgonsA copy = model;
  const P3 size = extent_size(copy);
  copy.Translate(P3(-size.x / 2, -size.y / 2, -size.z / 2));
  copy.Rotate(P3(std::numbers::pi / 2, 0, 0));

  Package package(outPath);
  if (!package.Ready()) return 0;
  // An empty mesh attaches nothing, yet the zip step still runs and decides the result.
  if (copy.GetCount() > 0) {
    // Takes the output's title even when it is not 7-bit text, unlike the other packages.
    const std::wstring dae = package.Work() + L"/" + Path_GetTitle(outPath) + L".dae";
    package.AttachTextures(&copy, dae);
    PgonsA_ToDAE(copy, dae.c_str(), nullptr);
    package.Attach(dae);
    package.Attach(DaeOut::MakeManifestZAE(dae.c_str()));
  }
  return package.Zip();
}

int PgonsA_ToZIP(const d3D_PgonsA& model, const std::wstring& outPath) {
  Package package(outPath);
  if (!package.Ready()) return 0;
  const std::wstring base = package.Work() + L"/" + package_title(outPath);
  d3D_PgonsA copy = package.TexturedCopy(model, base + L".qmo");

  Convert3D convert;
  convert.SetPreviews(false);
  // The drawing model has to be made before the next line moves the mesh away.
  convert.SetPartsA(PgonsA_ToPartsA(copy));
  convert.SetPgonsA(std::move(copy));
  std::vector<std::wstring> accepted;
  // The test looks only at the extension, so a made-up name will do and no such file is created.
  for (const wchar_t* ext : kZipCandidates)
    if (PartsA_C3D::IsSupportSave((outPath + L"_3D__." + ext).c_str()) != 0)
      accepted.emplace_back(ext);
  std::vector<std::wstring> members;
  // The accepted formats are written in this order, not in that of the candidates.
  for (const wchar_t* ext : kZipOrder)
    if (std::find(accepted.begin(), accepted.end(), ext) != accepted.end())
      members.emplace_back(ext);
  attach_exports(package, convert, base, members);
  return package.Zip();
}

int PgonsA_ToZIP(const d3D_PgonsA& model, const PartsA& drawing, const std::wstring& outPath,
                 const std::vector<std::wstring>& others) {
  Package package(outPath);
  if (!package.Ready()) return 0;
  const std::wstring base = package.Work() + L"/" + package_title(outPath);
  d3D_PgonsA copy = package.TexturedCopy(model, base + L".dae");
  // Written directly from the mesh, so a package without other formats needs no converter.
  PgonsA_ToDAE(copy, (base + L".dae").c_str(), nullptr);
  package.Attach(base + L".dae");
  if (!others.empty()) {
    Convert3D convert;
    convert.SetPreviews(false);
    // A drawing made here comes from the textured copy, and so before that copy is moved; one
    // passed in is used as it is.
    convert.SetPartsA(drawing.IsEmpty() ? PartsA(PgonsA_ToPartsA(copy)) : drawing);
    convert.SetPgonsA(std::move(copy));
    attach_exports(package, convert, base, others);
  }
  return package.Zip();
}

int PgonsA_ToNocsi(const d3D_PgonsA& model, const std::wstring& outPath) {
  d3D_PgonsA copy = model;
  const P3 size = extent_size(copy);
  const double scale = Nocsi_Scale(std::sqrt(size.x * size.x + size.y * size.y + size.z * size.z));
  copy.Scale(P3(scale, scale, scale));
  // Measured again after scaling, so that the shifts below are in scaled units.
  const E6 scaled = copy.GetExtent();
  // First the lowest corner goes to the origin, then x and y move back by half their size. An
  // extent of x 2..6, y 0..2, z 1..4 ends as x -2..2, y -1..1, z 0..3.
  copy.Translate(P3(-scaled.min.x, -scaled.min.y, -scaled.min.z));
  copy.Translate(P3(-(scaled.max.x - scaled.min.x) / 2, -(scaled.max.y - scaled.min.y) / 2, 0));

  Package package(outPath);
  if (!package.Ready()) return 0;
  const std::wstring obj = package.Work() + L"/" + package_title(outPath) + L".obj";
  package.AttachTextures(&copy, obj);

  Convert3D convert;
  convert.SetPreviews(false);
  convert.SetPartsA(PgonsA_ToPartsA(copy));
  convert.SetPgonsA(std::move(copy));
  convert.Export(obj.c_str(), 1);
  package.Attach(obj);
  package.Attach(Path_ChangeExt(obj, std::wstring(L"mtl")));
  return package.Zip();
}
