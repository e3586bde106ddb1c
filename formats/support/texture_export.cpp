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
#include "image/folder_tree_delete.h"
#include "image/image.h"
#include "image/q_dib.h"
#include "image/texture_copy.h"
#include "model/gons.h"
#include "model/pgons.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unordered_set>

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

// Whether two files hold the same bytes.
bool SameBytes(const std::wstring& a, const std::wstring& b) {
  if (F_Stat(a).GetSize() != F_Stat(b).GetSize()) return false;
  std::ifstream first(platform::to_utf8(a), std::ios::binary);
  std::ifstream second(platform::to_utf8(b), std::ios::binary);
  std::vector<char> x(1 << 16), y(1 << 16);
  while (first && second) {
    first.read(x.data(), std::streamsize(x.size()));
    second.read(y.data(), std::streamsize(y.size()));
    if (first.gcount() != second.gcount() ||
        !std::equal(x.begin(), x.begin() + first.gcount(), y.begin())) {
      return false;
    }
  }
  return first.eof() && second.eof();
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

  // The copy of `source` named `name`, or another free name. A file of the
  // folder is never given out to be overwritten; one that already holds
  // the bytes of `source` (a copy of an earlier export) is its copy when
  // `reuse` is set.
  std::wstring Take(const std::wstring& source, const std::wstring& name, bool reuse) {
    const std::wstring wanted = m_folder + name;
    if (SameFile(wanted, source)) return wanted;
    const std::wstring ext = Path_GetExt(name);
    std::wstring chosen = name;
    for (unsigned n = 1;; ++n) {
      if (!m_taken.contains(String_ToLower(chosen))) {
        const std::wstring path = m_folder + chosen;
        if (!Exists(path)) break;
        if (reuse && SameBytes(path, source)) {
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

// The pictures among the files, order kept.
std::vector<std::wstring> Pictures(const std::vector<std::wstring>& files) {
  std::vector<std::wstring> pictures;
  std::copy_if(files.begin(), files.end(), std::back_inserter(pictures), Texture_IsShippable);
  return pictures;
}

bool IsFile(const std::wstring& path) { return !path.empty() && F_Stat(path).IsRegular(); }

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

// What one export did: the copy of every texture, and the files it made.
struct Shipped {
  std::vector<std::wstring> textures;
  std::vector<std::wstring> copies;
  std::vector<std::wstring> made;
};

// Copies each texture (as `prepare` turns it into the file to ship) into
// folder under its 7-bit name.
template <typename Prepare>
Shipped Ship(const std::vector<std::wstring>& textures, const std::wstring& folder,
             Prepare prepare) {
  Shipped shipped;
  shipped.textures = textures;
  CopyNames names(folder, textures);
  for (const std::wstring& texture : textures) {
    const std::wstring file = prepare(texture, shipped.made);
    const std::wstring copy = names.Take(file, String_Change_7bit(Path_GetName(file)), true);
    shipped.copies.push_back(copy);
    if (SameFile(copy, file) || IsFile(copy)) continue;
    if ((folder.empty() || Folder_Create(folder)) && File_Copy(file, copy, true)) {
      shipped.made.push_back(copy);
    }
  }
  return shipped;
}

GonsA PointAtCopies(const GonsA& model, const Shipped& shipped) {
  GonsA out = model;
  for (Gons1& part : out) {
    const auto match =
        std::find(shipped.textures.begin(), shipped.textures.end(), part.GetTexture());
    if (match != shipped.textures.end()) {
      part.SetTexture(shipped.copies[std::size_t(match - shipped.textures.begin())]);
    }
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

GonsA GonsA_Copy_texture(const GonsA& ga_, const std::wstring& saveName) {
  const Shipped shipped = Ship(
      Pictures(GonsA_ExtractTexture(ga_)), FolderBeside(saveName),
      [](const std::wstring& texture, std::vector<std::wstring>&) { return Sibling(texture); });
  return PointAtCopies(ga_, shipped);
}

GonsA GonsA_Change_texture_name(const GonsA& ga_, const std::wstring& saveName) {
  static DelFF_E uploadFiles;
  uploadFiles.Remove();
  const Shipped shipped = Ship(Pictures(GonsA_ExtractTexture(ga_)), FolderBeside(saveName),
                               [](const std::wstring& texture, std::vector<std::wstring>& made) {
                                 const std::wstring file = Sibling(texture);
                                 if (Path_GetExtLow(file) != L"tga") return file;
                                 Image image;
                                 if (image.Load(file) == 0) return file;
                                 const std::wstring bitmap =
                                     Get_Quenta_tmp_date() + Path_GetName(file) + L".bmp";
                                 if (image.Save(bitmap) == 0) return file;
                                 made.push_back(bitmap);
                                 return bitmap;
                               });
  uploadFiles.Add(shipped.made);
  return PointAtCopies(ga_, shipped);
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

int PgonsA_CopyTexture(d3D_PgonsA* pgsa, const std::wstring& fileName, const wchar_t* texType) {
  if (pgsa == nullptr) return 0;
  const std::wstring type = String_ToLower(texType != nullptr ? texType : L"");
  const bool convert = !type.empty() && Image::IsSupportSave((L"x." + type).c_str()) != 0;
  const std::wstring folder = OutputFolder(fileName);
  if (folder.empty()) return 0;

  std::vector<std::wstring> textures;
  PgonsA_ExtractTexture(*pgsa, &textures);
  textures = Pictures(textures);
  CopyNames names(folder, textures);
  std::vector<std::wstring> copies;
  for (const std::wstring& texture : textures) {
    std::wstring name = String_Change_7bit(Path_GetName(texture));
    if (convert && Path_GetExtLow(name) != type) name = Path_GetTitle(name) + L"." + type;
    const std::wstring copy = names.Take(texture, name, !convert);
    copies.push_back(copy);
    if (SameFile(copy, texture) || IsFile(copy)) continue;
    if (convert) {
      Image image;
      if (image.Load(texture) != 0) image.Save(copy);
    } else {
      File_Copy(texture, copy, true);
    }
  }

  for (int i = 0; i < pgsa->GetCount(); ++i) {
    d3D_Pgons1& part = (*pgsa)[i];
    if (!HasPolygon(part)) continue;
    const std::wstring drawn = TextureCopy::GetDrawName(part.GetTexture());
    const auto match = std::find(textures.begin(), textures.end(), drawn);
    if (match == textures.end()) continue;
    const std::wstring& copy = copies[std::size_t(match - textures.begin())];
    if (File_IsExist(drawn) && File_IsExist(copy)) part.SetTexture(copy);
  }
  return 1;
}

int PgonsA_CopyTexture(d3D_PgonsA* pgsa, const std::wstring& fileName) {
  const std::wstring ext = Path_GetExtLow(fileName);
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
