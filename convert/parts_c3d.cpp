#include "convert/parts_c3d.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/xml_reader.h"
#include "draw2d/parts_preview.h"
#include "draw2d/svg_in.h"
#include "draw2d/svg_out.h"
#include "formats/3ds_stl_off/d3ds_in.h"
#include "formats/3ds_stl_off/d3ds_out.h"
#include "formats/3ds_stl_off/off_format.h"
#include "formats/3ds_stl_off/stl_drawing.h"
#include "formats/collada_zip/dae_writer.h"
#include "formats/dxf/dxf_to_parts.h"
#include "formats/dxf/parts_to_dxf.h"
#include "formats/native/qpx_text.h"
#include "formats/obj_mqo_ply_ac3d/obj_reader.h"
#include "formats/obj_mqo_ply_ac3d/obj_writer.h"
#include "formats/vrml_x3d_web/vrml_in.h"
#include "formats/vrml_x3d_web/vrml_out.h"
#include "formats/vrml_x3d_web/x3d_writer.h"
#include "foundation/cache_file.h"
#include "foundation/charset.h"
#include "foundation/deferred_delete.h"
#include "foundation/file_ops_older.h"
#include "foundation/file_status.h"
#include "foundation/number_text.h"
#include "foundation/path.h"
#include "foundation/progress.h"
#include "foundation/suite_folders.h"
#include "foundation/text_file.h"
#include "model/mesh_convert.h"
#include "model/parts_mesh_convert.h"
#include "model/parts_ops.h"
#include "platform/temp_folders.h"
#include "platform/text_codec.h"
#include "settings/profile.h"

namespace {

// Set by the packager at start (SetWriteVRM).
std::atomic<bool> g_writeVRM{false};

constexpr const wchar_t* kSection = L"PartsAry\\Convert3D";
constexpr const wchar_t* kUseCache = L"UseCacheQPX";
// How far the cache's modification time may lie from its source's.
constexpr std::int64_t kCacheSeconds = 3;

bool ext_is(const wchar_t* pathName, const wchar_t* ext) { return Path_GetExtLow(pathName) == ext; }

bool ext_in(const wchar_t* pathName, std::initializer_list<const wchar_t*> exts) {
  const std::wstring ext = Path_GetExtLow(pathName);
  for (const wchar_t* e : exts) {
    if (ext == e) return true;
  }
  return false;
}

// A regular file whose status can be read.
bool is_readable(const wchar_t* pathName) {
  const F_Stat status(pathName);
  return !status.IsError() && status.IsRegular();
}

// What tells one state of a file from another: a file replaced or written
// while it was read differs from before in at least one of these.
struct SourceStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};

  bool operator==(const SourceStamp& o) const {
    return device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
           changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
  }
};

std::optional<SourceStamp> stamp_of(const wchar_t* pathName) {
  struct stat st {};
  if (::stat(platform::to_utf8(pathName).c_str(), &st) != 0) return std::nullopt;
  return SourceStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// FNV-1a of the absolute path's UTF-8 bytes: stable across runs and builds.
std::uint64_t path_hash(const wchar_t* pathName) {
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(pathName, ec).lexically_normal();
  const std::string bytes = To_UTF8((ec ? std::wstring(pathName) : full.wstring()).c_str());
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const char c : bytes) {
    h ^= std::uint8_t(c);
    h *= 0x100000001b3ull;
  }
  return h;
}

}  // namespace

namespace {

// The reader and the writer of each extension, and the root element that
// selects the reader for an XML file of another extension.
struct Route {
  const wchar_t* ext;
  const wchar_t* root;
  int (PartsA_C3D::*read)(const wchar_t*);
  int (PartsA_C3D::*write)(const wchar_t*) const;
};

constexpr Route kRoutes[] = {
    {L"stl", nullptr, &PartsA_C3D::ImportSTL, &PartsA_C3D::ExportSTL},
    {L"dxf", nullptr, &PartsA_C3D::ImportDXF, &PartsA_C3D::ExportDXF},
    {L"wrl", nullptr, &PartsA_C3D::ImportVRM, &PartsA_C3D::ExportVRM},
    {L"3ds", nullptr, &PartsA_C3D::Import3DS, &PartsA_C3D::Export3DS},
    {L"obj", nullptr, &PartsA_C3D::ImportOBJ, &PartsA_C3D::ExportOBJ},
    {L"qmo", nullptr, &PartsA_C3D::ImportOBJ, &PartsA_C3D::ExportOBJ},
    {L"off", nullptr, &PartsA_C3D::ImportOFF, &PartsA_C3D::ExportOFF},
    {L"x3d", L"X3D", &PartsA_C3D::ImportX3D, &PartsA_C3D::ExportX3D},
    {L"nxr", L"nxr", &PartsA_C3D::ImportNXR, &PartsA_C3D::ExportNXR},
    {L"dae", L"COLLADA", &PartsA_C3D::ImportDAE, &PartsA_C3D::ExportDAE},
    {L"svg", L"svg", &PartsA_C3D::ImportSVG, &PartsA_C3D::ExportSVG},
    {L"qx3", L"q_xml_3DS", &PartsA_C3D::Import_qx, &PartsA_C3D::Export_qx},
};

const Route* route_of(const std::wstring& ext) {
  for (const Route& route : kRoutes) {
    if (ext == route.ext) return &route;
  }
  return nullptr;
}

// Root names are compared exactly.
const Route* route_of_root(const std::wstring& root) {
  for (const Route& route : kRoutes) {
    if (route.root != nullptr && root == route.root) return &route;
  }
  return nullptr;
}

}  // namespace

PartsA_C3D& PartsA_C3D::operator=(const PartsA& other) {
  Clear();
  PartsA::operator=(other);
  return *this;
}

int PartsA_C3D::IsSupportLoad(const wchar_t* pathName) {
  return ext_in(pathName, {L"stl", L"dxf", L"wrl", L"3ds", L"obj", L"qmo", L"off", L"svg", L"qpx"})
             ? 1
             : 0;
}

int PartsA_C3D::IsSupportSave(const wchar_t* pathName) {
  return ext_in(pathName, {L"stl", L"dxf", L"3ds", L"obj", L"qmo", L"off", L"dae", L"svg", L"qpx"})
             ? 1
             : 0;
}

int PartsA_C3D::GetUseCache() { return int(Profile(L"").GetInt(kSection, kUseCache, 0)); }

int PartsA_C3D::SetUseCache(const int use) {
  Profile(L"").SetInt(kSection, kUseCache, use);
  return 1;
}

std::wstring PartsA_C3D::GetCacheName(const wchar_t* pathName) {
  if (PartsA::IsTextFile(pathName) != 0) return pathName;
  const std::wstring version = ToString(PartsA::GetCurrentVersion(), 15);
  const std::wstring ext = Path_GetExtLow(pathName);
  const std::wstring base = L"PartsA.tmp";
  // A folder this run makes goes again at its end (when empty by then).
  const bool existed = FolderIsExist(Path_AddLastSP(platform::suite_temp_folder()) + base + L"/" +
                                     version + L"/" + ext);
  const std::wstring folder = CacheFile::GetFolder(base, version, ext);
  if (folder.empty()) return pathName;  // no private folder: no cache
  if (!existed) DelFF_AE_Add(folder);
  std::wstring hash = u64tot(path_hash(pathName), 16);
  hash.insert(0, 16 - hash.size(), L'0');
  return folder + Path_GetName(pathName) + L"." + hash + L"." +
         std::to_wstring(F_Stat::GetSize(pathName)) + L".qpx";
}

std::wstring PartsA_C3D::GetReadName(const wchar_t* pathName) {
  if (GetUseCache() == 0) return pathName;
  const std::wstring cache = GetCacheName(pathName);
  if (cache == pathName) return pathName;
  if (!FileIsExist(cache, 0)) return pathName;
  const F_Stat source(pathName);
  const F_Stat cached(cache);
  if (source.IsError() || cached.IsError()) return pathName;
  const std::int64_t diff = cached.GetMTime() - source.GetMTime();
  if (diff > kCacheSeconds || diff < -kCacheSeconds) {
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(cache), ec);
  }
  return FileIsExist(cache, 0) ? cache : std::wstring(pathName);
}

int PartsA_C3D::Import(const wchar_t* pathName) { return Import(pathName, true); }

int PartsA_C3D::Import(const wchar_t* pathName, const bool sourcePreview) {
  return Import(pathName, sourcePreview ? CachePreviews::both : CachePreviews::cacheOnly);
}

int PartsA_C3D::Import(const wchar_t* pathName, const CachePreviews previews) {
  const bool sourcePreview = previews == CachePreviews::both;
  Clear();
  const std::wstring readName = GetReadName(pathName);
  if (readName != pathName) {
    const int cached = Import(readName.c_str());
    if (cached != 0) {
      // The source's preview is drawn again when it is missing or stale.
      const std::wstring preview = CacheFile::GetCF_Name(pathName, 0);
      CacheFile cacheFile;
      if (!preview.empty()) cacheFile.DelOldCache(preview, pathName);
      if (sourcePreview && !preview.empty() && cacheFile.IsExist(preview) == 0)
        PartsA_MakeThumbnail(pathName, *this);
      return cached;
    }
    // A cache that cannot be read goes; the source is read instead.
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(readName), ec);
  }
  if (!is_readable(pathName)) return 0;
  // The cache is named and stamped from the file as it is now; it is
  // written only when the file is still the same after the read.
  const std::optional<SourceStamp> before = stamp_of(pathName);
  const std::wstring ext = Path_GetExtLow(pathName);
  int result = 0;
  if (const Route* route = route_of(ext)) {
    result = (this->*route->read)(pathName);
  } else if (PartsA::IsTextFile(pathName) != 0) {
    result = ImportTxt(pathName);
  } else if (File_Is_xml(pathName)) {
    if (const Route* byRoot = route_of_root(File_GetXmlRootName(pathName))) {
      result = (this->*byRoot->read)(pathName);
    }
  }
  if (result == 0) {
    Clear();
    return 0;
  }
  SetName(pathName);
  // A file that gave nothing leaves neither a cache nor a preview.
  if (ext != L"qpx" && GetCount() > 0 && before && before == stamp_of(pathName))
    WriteCache(pathName, previews);
  return result;
}

int PartsA_C3D::Export(const wchar_t* pathName) { return Export(pathName, CachePreviews::both); }

int PartsA_C3D::Export(const wchar_t* pathName, const CachePreviews previews) {
  const Route* route = route_of(Path_GetExtLow(pathName));
  if (route == nullptr) return PartsA::IsTextFile(pathName) != 0 ? ExportTxt(pathName) : 0;
  const int result = (this->*route->write)(pathName);
  if (result != 0) WriteCache(pathName, previews);
  return result;
}

int PartsA_C3D::MakeEdge(const int force) { return PartsA_Fnc_MakeEdge(this, force); }

int PartsA_C3D::MakeWire() {
  if (GetLineCount() != 0 || GetEdgeCount() != 0) return 1;
  Message progress;
  progress.SetBar(std::wstring(L"稜線情報生成中 ..."), std::int32_t(GetFaceCount()),
                  std::uint32_t(0x008000));
  for (Parts1& part : parts) {
    for (int f = 0; f < part.GetFaceCount(); ++f) {
      progress.SetBarInc();
      P3A loop = part.GetPAFace(f);
      if (loop.GetCount() == 0) continue;
      loop.Add(loop.GetAt(0));
      for (int i = 0; i + 1 < loop.GetCount(); ++i) part.SetLine(loop.GetAt(i), loop.GetAt(i + 1));
    }
  }
  return 1;
}

int PartsA_C3D::WriteCache(const wchar_t* pathName) const { return WriteCache(pathName, true); }

int PartsA_C3D::WriteCache(const wchar_t* pathName, const bool sourcePreview) const {
  return WriteCache(pathName, sourcePreview ? CachePreviews::both : CachePreviews::cacheOnly);
}

int PartsA_C3D::WriteCache(const wchar_t* pathName, const CachePreviews previews) const {
  const std::wstring cache = GetCacheName(pathName);
  if (cache == pathName || PartsA::IsTextFile(cache.c_str()) == 0) return 0;
  // MakeEdge (0) leaves a model that is flat, has edges or has no face as
  // it is: that one is written as it stands, without a copy of it (a
  // solid's, cached on reading and on every save, is large).
  const bool asItIs = PartsA_Is2D(*this) != 0 || GetEdgeCount() > 0 || GetFaceCount() == 0;
  std::optional<PartsA_C3D> edged;
  if (!asItIs) {
    edged.emplace(*this);
    edged->MakeEdge(0);
  }
  const PartsA_C3D& copy = edged ? *edged : *this;
  // The text is written beside the cache and renamed over it, so a failed
  // write leaves no partial cache; the previews are made all the same.
  const int written = copy.PartsA_C3D::ExportTxt(cache.c_str());
  if (written != 0) FileSetSameMTime(cache.c_str(), pathName);
  if (previews == CachePreviews::none) return written != 0 ? 1 : 0;
  std::vector<std::wstring> files{cache};
  if (previews == CachePreviews::both) files.emplace_back(pathName);
  bool previewed = false;
  for (const std::wstring& preview : PartsA_MakeThumbnails(files, copy))
    previewed = previewed || !preview.empty();
  return written != 0 || previewed ? 1 : 0;
}

// ---- Readers

int PartsA_C3D::ImportSTL(const wchar_t* pathName) {
  if (!ext_is(pathName, L"stl")) return 0;
  StlIn stl;
  if (stl.Read(pathName) == 0) return 0;
  *this = stl.GetPartsA();
  MakeEdge(0);
  return 1;
}

int PartsA_C3D::ImportDXF(const wchar_t* pathName) {
  PartsA read;
  if (PartsA_ImportDXF(pathName, &read) == 0) return 0;
  *this = read;
  MakeEdge(0);
  return 1;
}

int PartsA_C3D::ImportVRM(const wchar_t* pathName) {
  if (!ext_is(pathName, L"wrl")) return 0;
  VrmlIn vrml;
  if (vrml.Read(pathName) == 0) return 0;
  *this = PartsA_BindSameExtent(vrml.GetVrmlData());
  MakeEdge(0);
  return 1;
}

int PartsA_C3D::Import3DS(const wchar_t* pathName) {
  if (!ext_is(pathName, L"3ds")) return 0;
  const d3D_PgonsA mesh = d3DS_ToPgonsA(pathName);
  // The reader names every mesh it could read after its file.
  if (mesh.GetCount() == 0 && mesh.GetName().empty()) return 0;
  *this = PgonsA_ToPartsA(mesh);
  MakeEdge(0);
  return 1;
}

int PartsA_C3D::ImportOBJ(const wchar_t* pathName) {
  *this = PgonsA_ToPartsA(OBJ_ToPgonsA(pathName));
  MakeEdge(0);
  return 1;
}

int PartsA_C3D::ImportSVG(const wchar_t* pathName) {
  return ext_is(pathName, L"svg") ? SVG_ToPartsA(pathName, this) : 0;
}

int PartsA_C3D::ImportOFF(const wchar_t* pathName) {
  if (!ext_is(pathName, L"off")) return 0;
  *this = OFF_ToPartsA(pathName);
  return 1;
}

// Readers of these formats into the drawing model are not part of the suite.
int PartsA_C3D::ImportX3D(const wchar_t*) { return 0; }
int PartsA_C3D::ImportNXR(const wchar_t*) { return 0; }
int PartsA_C3D::ImportDAE(const wchar_t*) { return 0; }
int PartsA_C3D::Import_qx(const wchar_t*) { return 0; }

int PartsA_C3D::ImportTxt(const wchar_t* pathName) {
  if (PartsA::IsTextFile(pathName) == 0) return 0;
  Clear();
  const std::vector<char> bytes = v_c_Load(pathName);
  if (bytes.empty()) return 0;
  return PartsA_ImportTxtBytes(*this, std::string_view(bytes.data(), bytes.size()));
}

// ---- Writers

int PartsA_C3D::ExportSTL(const wchar_t* pathName) const {
  return ext_is(pathName, L"stl") ? PartsA_ToSTL(*this, pathName) : 0;
}

int PartsA_C3D::ExportDXF(const wchar_t* pathName) const {
  return PartsA_ExportDXF(*this, pathName);
}

void PartsA_C3D::SetWriteVRM(bool on) { g_writeVRM.store(on); }

int PartsA_C3D::ExportVRM(const wchar_t* pathName) const {
  if (!g_writeVRM.load() || !ext_is(pathName, L"wrl")) return 0;
  VrmlOut out(pathName);
  PartsA_CnvVrmlOut(*this, out);
  return out.Close() ? 1 : 0;
}

int PartsA_C3D::Export3DS(const wchar_t* pathName) const {
  return ext_is(pathName, L"3ds") ? PgonsA_To3DS(PartsA_ToPgonsA(*this), pathName, 0) : 0;
}

int PartsA_C3D::ExportOBJ(const wchar_t* pathName) const {
  return PgonsA_ToOBJ(PartsA_ToPgonsA(*this), pathName);
}

int PartsA_C3D::ExportOFF(const wchar_t* pathName) const {
  return ext_is(pathName, L"off") ? PartsA_ToOFF(*this, pathName) : 0;
}

int PartsA_C3D::ExportX3D(const wchar_t* pathName) const {
  return GonsA_ToX3D(To_GonsA(PartsA_ToPgonsA(*this)), pathName) ? 1 : 0;
}

int PartsA_C3D::ExportDAE(const wchar_t* pathName) const {
  return ext_is(pathName, L"dae") ? PartsA_ToDAE(*this, pathName, 0, nullptr) : 0;
}

int PartsA_C3D::ExportSVG(const wchar_t* pathName) const {
  return ext_is(pathName, L"svg") ? PartsA_ToSVG(*this, pathName, nullptr) : 0;
}

// Writers of these formats from the drawing model are not part of the suite.
int PartsA_C3D::ExportNXR(const wchar_t*) const { return 0; }
int PartsA_C3D::Export_qx(const wchar_t*) const { return 0; }

int PartsA_C3D::ExportTxt(const wchar_t* pathName) const {
  if (PartsA::IsTextFile(pathName) == 0) return 0;
  std::vector<char> bytes;
  if (!PartsA_ExportTxtBytes(*this, GetModuleFileNameW(), bytes)) return 0;
  return v_c_Save(pathName, bytes) ? 1 : 0;
}
