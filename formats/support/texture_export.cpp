#include "formats/support/texture_export.h"

#include "formats/support/texture_path.h"
#include "formats/support/work_folder.h"

#include "foundation/deferred_delete.h"
#include "foundation/file_enum.h"
#include "foundation/file_ops.h"
#include "foundation/file_status.h"
#include "foundation/path.h"
#include "foundation/string_edit.h"
#include "foundation/suite_folders.h"
#include "foundation/time_text.h"
#include "foundation/trace_log.h"
#include "image/folder_tree_delete.h"
#include "image/image.h"
#include "image/image_archive.h"
#include "image/q_dib.h"
#include "image/texture_copy.h"
#include "model/gons.h"
#include "model/pgons.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unordered_set>
#include <utility>

namespace {

bool HasSeparator(const std::wstring& path) {
  return path.find_first_of(L"/\\") != std::wstring::npos;
}

// Whether two names lead to one file.
bool SameFile(const std::wstring& a, const std::wstring& b) {
  if (Path_Normalize(a) == Path_Normalize(b)) return true;
  std::error_code error;
  return std::filesystem::equivalent(platform::to_utf8(a), platform::to_utf8(b), error) && !error;
}

// Whether the file holds exactly these bytes.
bool HoldsBytes(const std::wstring& file, const std::vector<std::uint8_t>& bytes) {
  if (F_Stat(file).GetSize() != bytes.size()) return false;
  std::ifstream in(platform::to_utf8(file), std::ios::binary);
  std::vector<char> chunk(1 << 16);
  std::size_t at = 0;
  while (in && at < bytes.size()) {
    in.read(chunk.data(), std::streamsize(std::min(chunk.size(), bytes.size() - at)));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got == 0 || !std::equal(chunk.begin(), chunk.begin() + std::ptrdiff_t(got),
                                bytes.begin() + std::ptrdiff_t(at),
                                [](char c, std::uint8_t b) { return std::uint8_t(c) == b; })) {
      return false;
    }
    at += got;
  }
  return at == bytes.size();
}

// The names of the copies in one output folder: a texture that lies in the
// folder keeps its own name, which no other copy then takes; a name taken
// already, or held by a file of the folder that this export did not make,
// gets "_1", "_2", ... after its title. Names are compared without letter
// case, so the package unpacks alike everywhere.
class CopyNames {
 public:
  CopyNames(std::wstring folder, const std::vector<std::wstring>& sources)
      : m_folder(std::move(folder)) {
    for (const std::wstring& source : sources) {
      if (SameFile(m_folder + Path_GetName(source), source)) Reserve(Path_GetName(source));
    }
  }

  // A free name for a copy named `name` that holds `bytes`. A file of the
  // folder is never given out to be overwritten; one that already holds
  // the bytes (the copy of an earlier export) is the copy.
  std::wstring Take(const std::wstring& name, const std::vector<std::uint8_t>& bytes) {
    const std::wstring ext = Path_GetExt(name);
    std::wstring chosen = name;
    for (unsigned n = 1;; ++n) {
      if (!m_taken.contains(String_ToLower(chosen))) {
        const std::wstring path = m_folder + chosen;
        if (!Exists(path)) break;
        if (HoldsBytes(path, bytes)) {
          Reserve(chosen);
          return path;
        }
      }
      chosen = Path_GetTitle(name) + L"_" + std::to_wstring(n) + (ext.empty() ? L"" : L"." + ext);
    }
    Reserve(chosen);
    return m_folder + chosen;
  }

 private:
  void Reserve(const std::wstring& name) { m_taken.insert(String_ToLower(name)); }
  // Any entry, a dangling link included.
  static bool Exists(const std::wstring& path) {
    std::error_code error;
    return std::filesystem::symlink_status(platform::to_utf8(path), error).type() !=
           std::filesystem::file_type::not_found;
  }

  std::wstring m_folder;
  std::unordered_set<std::wstring> m_taken;
};

bool IsFile(const std::wstring& path) { return !path.empty() && F_Stat(path).IsRegular(); }

void LogLeftOut(const std::wstring& texture) {
  LogMessage((L"Texture left out, no picture: " + texture).c_str());
}

bool WriteBytes(const std::wstring& file, const std::vector<std::uint8_t>& bytes) {
  ImageArchive archive(file);
  archive.Write(bytes);
  return archive.Commit();
}

// A TGA texture's PNG, JPEG or BMP sibling, the first that is a picture;
// the texture itself otherwise.
std::wstring Sibling(const std::wstring& texture) {
  if (Path_GetExtLow(texture) != L"tga") return texture;
  for (const wchar_t* ext : {L"png", L"jpg", L"bmp"}) {
    const std::wstring other = Path_ChangeExt(texture, ext);
    if (Texture_IsShippable(other)) return other;
  }
  return texture;
}

// What one export did: per texture its copy (empty when it was left out),
// the distinct copies shipped, and the files it wrote.
struct Shipped {
  std::vector<std::wstring> textures;
  std::vector<std::wstring> copies;
  std::vector<std::wstring> shipped;
  std::vector<std::wstring> made;

  void Add(const std::wstring& texture, const std::wstring& copy) {
    textures.push_back(texture);
    copies.push_back(copy);
    if (!copy.empty() && std::find(shipped.begin(), shipped.end(), copy) == shipped.end()) {
      shipped.push_back(copy);
    }
  }
};

// Ships `file` into the folder as the copy `name` (through `names`, reusing
// an earlier export's copy of the very bytes, converted or not): the copy,
// or empty when the file was left out or could not be written. A file that
// already is its copy is neither written over itself nor encoded again.
std::wstring ShipInto(CopyNames& names, const std::wstring& folder, const std::wstring& file,
                      const std::wstring& name, Shipped& shipped) {
  const std::wstring wanted = folder + name;
  if (SameFile(wanted, file)) {
    if (Texture_IsShippable(file)) return wanted;
    LogLeftOut(file);
    return {};
  }
  const std::vector<std::uint8_t> bytes = Texture_ShipBytes(file, name);
  if (bytes.empty()) return {};
  const std::wstring copy = names.Take(name, bytes);
  if (IsFile(copy)) return copy;
  if (!(folder.empty() || Folder_Create(folder)) || !WriteBytes(copy, bytes)) return {};
  shipped.made.push_back(copy);
  return copy;
}

// Ships each texture (as `choose` gives the file to ship and its copy's
// name) into the folder.
template <typename Choose>
Shipped ShipAll(const std::vector<std::wstring>& textures, const std::wstring& folder,
                Choose choose) {
  Shipped shipped;
  CopyNames names(folder, textures);
  for (const std::wstring& texture : textures) {
    const auto [file, name] = choose(texture);
    shipped.Add(texture, ShipInto(names, folder, file, name, shipped));
  }
  return shipped;
}

GonsA PointAtCopies(const GonsA& model, const Shipped& shipped) {
  GonsA out = model;
  for (Gons1& part : out) {
    const auto match =
        std::find(shipped.textures.begin(), shipped.textures.end(), part.GetTexture());
    if (match == shipped.textures.end()) continue;
    const std::wstring& copy = shipped.copies[std::size_t(match - shipped.textures.begin())];
    if (!copy.empty()) part.SetTexture(copy);
  }
  return out;
}

bool HasPolygon(const d3D_Pgons1& part) { return part.GetCount() > 0; }

// The output folder of the array mesh's writers with a final separator;
// empty when it does not exist.
std::wstring OutputFolder(const std::wstring& fileName) {
  if (Folder_IsExist(fileName)) return Path_AddLastSP(Path_DelLastSP(fileName));
  const std::wstring folder = HasSeparator(fileName) ? Path_GetDir(fileName) : GetCWD();
  return Folder_IsExist(folder) ? Path_AddLastSP(folder) : std::wstring();
}

// A fresh work folder of one export below the minute's folder in the
// program's temporary folder; empty when none can be made.
std::wstring ExportFolder(const wchar_t* name) {
  const std::wstring program = Path_DelLastSP(Get_Quenta_tmp());
  return Get_work_folder_in(program, program + L"/" + name + L"/" + Now_Format(L"%y%m%d/%H%M"));
}

}  // namespace

bool Texture_IsShippable(const std::wstring& file) {
  return IsFile(file) && Image_IsPictureFile(file);
}

std::vector<std::uint8_t> Texture_ShipBytes(const std::wstring& texture,
                                            const std::wstring& copyName) {
  if (Image::IsSupportSave(copyName.c_str()) == 0) return {};
  Image image;
  if (!IsFile(texture) || image.LoadPicture(texture) == 0) {
    LogLeftOut(texture);
    return {};
  }
  // The image writers keep a deeper picture's extra bits only as the text
  // dump.
  if (image.GetBitCount() > 32) image.SetBitCount(32);
  return image.Encode(copyName);
}

bool Texture_Ship(const std::wstring& texture, const std::wstring& copy) {
  const std::vector<std::uint8_t> bytes = Texture_ShipBytes(texture, copy);
  return !bytes.empty() && WriteBytes(copy, bytes);
}

std::wstring Texture_ShipName(const std::wstring& file) {
  const std::wstring name = String_Change_7bit(Path_GetName(file));
  return Image::IsSupportSave(name.c_str()) != 0 ? name : Path_GetTitle(name) + L".png";
}

std::vector<std::wstring> GonsA_ExtractTexture(const GonsA& gnsa) {
  std::vector<std::wstring> textures;
  for (const Gons1& part : gnsa) {
    const std::wstring texture = part.GetTexture();
    if (!IsFile(texture)) continue;
    if (std::find(textures.begin(), textures.end(), texture) == textures.end()) {
      textures.push_back(texture);
    }
  }
  return textures;
}

GonsA GonsA_Copy_texture(const GonsA& ga_, const std::wstring& saveName,
                         std::vector<std::wstring>* shipped) {
  const Shipped made =
      ShipAll(GonsA_ExtractTexture(ga_), FolderBeside(saveName), [](const std::wstring& texture) {
        const std::wstring file = Sibling(texture);
        return std::pair(file, Texture_ShipName(file));
      });
  if (shipped != nullptr) *shipped = made.shipped;
  return PointAtCopies(ga_, made);
}

GonsA GonsA_Change_texture_name(const GonsA& ga_, const std::wstring& saveName,
                                std::vector<std::wstring>* shipped) {
  static DelFF_E uploadFiles;
  uploadFiles.Remove();
  const Shipped made =
      ShipAll(GonsA_ExtractTexture(ga_), FolderBeside(saveName), [](const std::wstring& texture) {
        const std::wstring file = Sibling(texture);
        // A TGA file arrives as a bitmap.
        if (Path_GetExtLow(file) == L"tga") {
          return std::pair(file, String_Change_7bit(Path_GetName(file)) + L".bmp");
        }
        return std::pair(file, Texture_ShipName(file));
      });
  uploadFiles.Add(made.made);
  if (shipped != nullptr) *shipped = made.shipped;
  return PointAtCopies(ga_, made);
}

int PgonsA_ExtractTexture(const d3D_PgonsA& pgsa, std::vector<std::wstring>* texFiles) {
  std::vector<std::wstring> textures;
  for (const d3D_Pgons1& part : pgsa.PartList()) {
    if (!HasPolygon(part)) continue;
    std::wstring texture = part.GetTexture();
    if (texture.empty()) continue;
    if (!IsFile(texture)) texture = TextureCopy::GetDrawName(texture);
    if (IsFile(texture) && std::find(textures.begin(), textures.end(), texture) == textures.end()) {
      textures.push_back(texture);
    }
  }
  if (texFiles != nullptr) *texFiles = std::move(textures);
  return 1;
}

bool PgonsA_IsExistFace(const d3D_PgonsA& pgsa) {
  const std::vector<d3D_Pgons1>& parts = pgsa.PartList();
  return std::any_of(parts.begin(), parts.end(), HasPolygon);
}

int PgonsA_CopyTexture(d3D_PgonsA* pgsa, const std::wstring& fileName, const wchar_t* texType,
                       std::vector<std::wstring>* shipped) {
  if (pgsa == nullptr) return 0;
  const std::wstring type = String_ToLower(texType != nullptr ? texType : L"");
  const bool convert = !type.empty() && Image::IsSupportSave((L"x." + type).c_str()) != 0;
  const std::wstring folder = OutputFolder(fileName);
  if (folder.empty()) return 0;

  std::vector<std::wstring> textures;
  PgonsA_ExtractTexture(*pgsa, &textures);
  CopyNames names(folder, textures);
  Shipped made;
  for (const std::wstring& texture : textures) {
    std::wstring name = Texture_ShipName(texture);
    if (convert && Path_GetExtLow(name) != type) name = Path_GetTitle(name) + L"." + type;
    made.Add(texture, ShipInto(names, folder, texture, name, made));
  }

  for (int i = 0; i < pgsa->GetCount(); ++i) {
    d3D_Pgons1& part = (*pgsa)[i];
    if (!HasPolygon(part)) continue;
    const std::wstring drawn = TextureCopy::GetDrawName(part.GetTexture());
    const auto match = std::find(made.textures.begin(), made.textures.end(), drawn);
    if (match == made.textures.end()) continue;
    const std::wstring& copy = made.copies[std::size_t(match - made.textures.begin())];
    if (!copy.empty() && File_IsExist(drawn) && File_IsExist(copy)) part.SetTexture(copy);
  }
  if (shipped != nullptr) *shipped = made.shipped;
  return 1;
}

bool Texture_FormatHolds(const std::wstring& fileName) {
  const std::wstring ext = Path_GetExtLow(fileName);
  return ext != L"stl" && ext != L"off" && ext != L"dxf" && ext != L"svg";
}

int PgonsA_CopyTexture(d3D_PgonsA* pgsa, const std::wstring& fileName) {
  const std::wstring ext = Path_GetExtLow(fileName);
  if (!Texture_FormatHolds(fileName)) return 1;
  if (ext == L"amf") {
    const std::wstring folder = ExportFolder(L"Export.AMF");
    if (folder.empty()) return 0;
    PgonsA_CopyTexture(pgsa, folder + L"/temp.amf", L"bmp");
    std::vector<std::wstring> files;
    FolderF_EnumFiles(folder + L"/*", &files);
    for (const std::wstring& file : files) {
      if (Image::IsSupportExt(file.c_str()) == 0) continue;
      Image image;
      if (image.Load(file) == 0) continue;
      if (image.GetWidth() + image.GetHeight() > 512) image.Stretch(256, 256);
      DIB_Save(ToPelkan(image), file.c_str());
    }
    DelFF_AE_FilesTree(folder);
    return 1;
  }
  if (ext == L"3mf") {
    const std::wstring folder = ExportFolder(L"Export.png");
    if (folder.empty()) return 0;
    const int done = PgonsA_CopyTexture(pgsa, folder + L"/" + Path_GetName(fileName), L"png");
    DelFF_AE_FilesTree(folder);
    return done;
  }
  return PgonsA_CopyTexture(pgsa, fileName, L"png");
}

int PgonsA_ResizeDIB(const std::wstring& daePath, std::int32_t size) {
  std::vector<std::wstring> files;
  FolderF_EnumFiles(Path_AddLastSP(daePath) + L"*", &files);
  const std::uint64_t twice = std::uint64_t{static_cast<std::uint32_t>(size)} * 2;
  for (const std::wstring& file : files) {
    if (Image::IsSupportSave(file.c_str()) == 0) continue;
    Image image;
    if (image.Load(file) == 0) continue;
    if (std::uint64_t{image.GetWidth()} + image.GetHeight() <= twice) continue;
    image.Resize(static_cast<unsigned>(size), static_cast<unsigned>(size));
    image.Save(file);
  }
  return 1;
}
