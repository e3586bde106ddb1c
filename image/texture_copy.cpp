/*
 * Keeps PNG and TGA copies of textures below one private folder, with a CSV table that leads from
 * a texture to those copies. GetDrawName is the way in for drawing: it runs Copy, which copies,
 * converts, logs and registers the texture, then GetDrawPath, which picks the file to load and
 * asks the table when the source is gone. Changes to the table go through TextureToPath::Update,
 * which reads the file afresh under its lock before the edit, so a row pointer is good only until
 * the next Read or Update of that table. A texture is known by its full path, which also decides
 * the folder of its copies.
 */
#include "image/texture_copy.h"

#include "document/utf8_text.h"
#include "foundation/file_ops.h"
#include "foundation/file_ops_older.h"
#include "foundation/file_status.h"
#include "foundation/path.h"
#include "foundation/string_edit.h"
#include "foundation/string_split.h"
#include "foundation/suite_folders.h"
#include "foundation/text_file.h"
#include "foundation/time_text.h"
#include "image/image.h"
#include "platform/locked_file.h"
#include "platform/md5.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr wchar_t kRoot[] = L"Tex_Path";
constexpr wchar_t kTable[] = L"Tex_Path.csv";
constexpr wchar_t kLog[] = L"CopyDIB.txt";

// Empty below an empty parent: the tree could not be made private.
std::wstring Folder(const std::wstring& parent, const wchar_t* name) {
  if (parent.empty()) return {};
  const std::wstring folder = Path_AddLastSP(parent) + name;
  Folder_Create(folder);
  return folder;
}

// An empty answer passes through Folder, CopyFolder and CopyIn as empty, so the copy names built
// on it come out empty too instead of landing beside the working folder.
std::wstring RootFolder() { return Get_Quenta_tmp_name(kRoot); }

// What tells textures apart: the absolute path, without "." and ".." steps
// and doubled separators.
std::wstring FullPath(const std::wstring& src) {
  std::error_code ec;
  // The clean-up works on the text alone and follows no symbolic links: /a/b/../c//d.png becomes
  // /a/c/d.png. A relative path is taken from the current folder, so its result changes with that
  // folder.
  const std::filesystem::path absolute =
      std::filesystem::absolute(platform::to_utf8(src), ec).lexically_normal();
  return ec ? src : platform::from_utf8(absolute.string());
}

// The folder of src's copies in `folder`: one per full path, named by a
// short digest of it, so that textures of one file name from different
// folders never share a copy while the copy keeps the file's own name.
std::wstring CopyFolder(const std::wstring& folder, const std::wstring& src) {
  // The digest is taken of the full path, so two spellings of one path share a folder. Its first
  // 12 hex digits are the folder name; changing that length or FullPath would leave the copies
  // made so far unfound.
  if (folder.empty()) return {};
  return Folder(
      folder, platform::from_utf8(platform::md5_hex(platform::to_utf8(FullPath(src))).substr(0, 12))
                  .c_str());
}

// The file name of src in its copy folder below `folder`, with the
// extension `ext` added unless the name has it already (then written in
// lower case).
std::wstring CopyIn(const std::wstring& folder, const std::wstring& src, const wchar_t* ext) {
  const std::wstring copies = CopyFolder(folder, src);
  if (copies.empty()) return {};
  std::wstring name = Path_GetName(src);
  // ext has to be given in lower case and without a dot, since it is compared with the lowered
  // extension: Wood.PNG becomes Wood.png, while wood.bmp becomes wood.bmp.png.
  name = Path_GetExtLow(name) == ext ? Path_ChangeExt(name, ext) : name + L"." + ext;
  return Path_AddLastSP(copies) + name;
}

// Rows of one texture: the same full path; rows without a path (made by
// hand) by their name.
bool SameTexture(const TextureTo_1& a, const TextureTo_1& b) {
  // A row with a path never matches one without, even when their names are equal.
  if (a.GetPath().empty() && b.GetPath().empty()) return a.GetName() == b.GetName();
  return !a.GetPath().empty() && !b.GetPath().empty() &&
         FullPath(a.GetPath()) == FullPath(b.GetPath());
}

// The one writer of the process, handed out by reference so that SetThumbnailMaker can replace it.
// It is empty until then, which ConvertImage tests before calling it.
TextureCopy::ThumbnailMaker& Thumbnails() {
  static TextureCopy::ThumbnailMaker maker;
  return maker;
}

// Both kinds of slash count, so C:\tex\wood.bmp is taken as a path and wood as a bare name.
bool HasSeparator(const std::wstring& path) {
  return path.find_first_of(L"/\\") != std::wstring::npos;
}

std::wstring LogLine(const wchar_t* label, const std::wstring& src) {
  return Now_Format(L"%Y/%m/%d %H:%M:%S") + label + src;
}

}  // namespace

// ---- TextureTo_1 ----

long TextureTo_1::GetFieldNo(const std::wstring& fieldName) {
  // These numbers must agree with the cases of SetDataCSV; the 0 for an unknown column ends in its
  // default branch.
  if (fieldName == L"Name") return 1;
  if (fieldName == L"Path") return 2;
  if (fieldName == L"PNG") return 3;
  if (fieldName == L"TGA") return 4;
  return 0;
}

bool TextureTo_1::SetDataCSV(const std::wstring& fieldData, long fieldNo) {
  switch (fieldNo) {
    case 1:
      return SetName(fieldData);
    case 2:
      return SetPath(fieldData);
    case 3:
      return SetPathPNG(fieldData);
    case 4:
      return SetPathTGA(fieldData);
    default:
      AddUnkData(fieldData);
      return false;
  }
}

std::wstring TextureTo_1::MakeHead() { return L"Name,Path,PNG,TGA"; }

// The order of the values must stay that of MakeHead, because a later reading assigns them by the
// header's columns.
std::wstring TextureTo_1::MakeCSV1() {
  return CSV_Quote(m_name) + L"," + CSV_Quote(m_path) + L"," + CSV_Quote(m_png) + L"," +
         CSV_Quote(m_tga);
}

// Sorting by name brings rows of one texture together, which CheckTTP relies on when it compares
// neighbours.
std::wstring TextureTo_1::GetSortKey() { return m_name; }

bool TextureTo_1::SetName(const std::wstring& name) {
  m_name = name;
  return true;
}

bool TextureTo_1::SetPath(const std::wstring& path) {
  m_path = path;
  return true;
}

bool TextureTo_1::SetPathPNG(const std::wstring& path) {
  m_png = path;
  return true;
}

bool TextureTo_1::SetPathTGA(const std::wstring& path) {
  m_tga = path;
  return true;
}

// ---- TextureToPath ----

std::unique_ptr<qDocCSV1> TextureToPath::GetRegBuffer() { return std::make_unique<TextureTo_1>(); }

std::wstring TextureToPath::GetPathTTP() {
  const std::wstring root = RootFolder();
  return root.empty() ? std::wstring() : Path_AddLastSP(root) + kTable;
}

bool TextureToPath::FromBytes(const std::string& bytes) {
  // One table object is filled several times, as by the two Update calls of Copy, so what it held
  // before has to go first.
  ClearCSV();
  ClearForRead();
  std::wstring text;
  LoadText(std::vector<char>(bytes.begin(), bytes.end()), text, 0);
  SetArray(String_SplitLine_CSV(text.c_str(), L","));
  return Import();
}

std::string TextureToPath::ToBytes() {
  // Export comes first because it puts the rows into the lines that GetArray hands out.
  Export();
  const std::vector<std::wstring> lines = GetArray();
  // The UTF-8 byte order mark is written only when some line goes beyond 7-bit characters; a table
  // of plain ASCII paths stays without it.
  const bool only7bit = std::all_of(lines.begin(), lines.end(), String_IsOnly7bit);
  return (only7bit ? std::string() : std::string("\xEF\xBB\xBF")) + ToUtf8(String_Join_Line(lines));
}

bool TextureToPath::Read() {
  const std::wstring file = GetPathTTP();
  platform::FileBytes read = platform::read_locked(file);
  if (read.status == platform::ReadStatus::missing) {
    // Answering "nothing changed" still makes the file, because Update writes whenever there was
    // none. If another program made it in the meantime, Update leaves that file alone, and the
    // second read picks it up.
    Update([](TextureToPath&) { return false; });
    read = platform::read_locked(file);
  }
  if (read.status != platform::ReadStatus::ok) {
    ClearCSV();
    return false;
  }
  return FromBytes(read.bytes);
}

bool TextureToPath::Update(const std::function<bool(TextureToPath&)>& change) {
  // The callback gets the file's present bytes, or null when there is no file, and edits that
  // state rather than what this object held before. Returning no value leaves the file as it is.
  return platform::rewrite_locked(GetPathTTP(),
                                  [&](const std::string* current) -> std::optional<std::string> {
                                    if (current != nullptr) {
                                      FromBytes(*current);
                                    } else {
                                      ClearCSV();
                                      ClearForRead();
                                    }
                                    // A missing file is made even when nothing changed.
                                    if (!change(*this) && current != nullptr) return std::nullopt;
                                    return ToBytes();
                                  });
}

bool TextureToPath::Reg(std::unique_ptr<TextureTo_1> reg) {
  if (!reg) return false;
  // Counting down keeps the numbers of the rows still to be visited unchanged when one is erased.
  // Rows of another type than TextureTo_1 are erased as well.
  for (unsigned i = GetCount(); i-- > 0;) {
    const auto* row = dynamic_cast<const TextureTo_1*>(GetData1(i));
    if (row == nullptr || SameTexture(*row, *reg)) ErsData1(i);
  }
  return AddData1(std::move(reg));
}

TextureTo_1* TextureToPath::GetTT1(const std::wstring& name) const {
  for (unsigned i = 0; i < GetCount(); ++i) {
    auto* row = dynamic_cast<TextureTo_1*>(GetData1(i));
    if (row != nullptr && row->GetName() == name) return row;
  }
  return nullptr;
}

TextureTo_1* TextureToPath::GetTT1Path(const std::wstring& path) const {
  if (path.empty()) return nullptr;
  // Both sides are brought to full paths, so a row written with ".." steps is still found. Rows
  // without a path are passed over, as they can only be found by name.
  const std::wstring full = FullPath(path);
  for (unsigned i = 0; i < GetCount(); ++i) {
    auto* row = dynamic_cast<TextureTo_1*>(GetData1(i));
    if (row != nullptr && !row->GetPath().empty() && FullPath(row->GetPath()) == full) return row;
  }
  return nullptr;
}

// Only the rows in memory change, and the source path is left alone. To reach the file this has to
// run inside an Update whose change answers true.
bool TextureToPath::CheckCopy() {
  for (unsigned i = 0; i < GetCount(); ++i) {
    auto* row = dynamic_cast<TextureTo_1*>(GetData1(i));
    if (row == nullptr) continue;
    if (!File_IsExist(row->GetPathPNG())) row->SetPathPNG(L"");
    if (!File_IsExist(row->GetPathTGA())) row->SetPathTGA(L"");
  }
  return true;
}

// ---- TextureCopy ----

std::wstring TextureCopy::GetCopyPath(const std::wstring&) { return Folder(RootFolder(), L"DIB"); }

std::wstring TextureCopy::GetCopyName(const std::wstring& srcDIB) {
  const std::wstring folder = CopyFolder(GetCopyPath(srcDIB), srcDIB);
  return folder.empty() ? std::wstring() : Path_AddLastSP(folder) + Path_GetName(srcDIB);
}

std::wstring TextureCopy::GetCopyNameOTH(const std::wstring& srcDIB) {
  const std::wstring folder = CopyFolder(Folder(GetCopyPath(srcDIB), L"OTH"), srcDIB);
  return folder.empty() ? std::wstring() : Path_AddLastSP(folder) + Path_GetName(srcDIB);
}

std::wstring TextureCopy::GetCopyNameTGA(const std::wstring& srcDIB) {
  return CopyIn(Folder(GetCopyPath(srcDIB), L"TGA"), srcDIB, L"tga");
}

std::wstring TextureCopy::GetCopyNamePNG(const std::wstring& srcDIB) {
  return CopyIn(Folder(GetCopyPath(srcDIB), L"PNG"), srcDIB, L"png");
}

std::wstring TextureCopy::GetPathTTP(const std::wstring& srcDIB) {
  TextureToPath table;
  // The result needs no test: after a failed read the table is empty, no row is found and srcDIB
  // comes back.
  table.Read();
  // A path names one texture; a bare name is all there is to go by.
  const bool path = HasSeparator(srcDIB);
  const TextureTo_1* row = path ? table.GetTT1Path(srcDIB) : table.GetTT1(srcDIB);
  if (row == nullptr) return srcDIB;
  // The order is the preference: the source first, then PNG, then TGA. For a moved wood.bmp whose
  // PNG copy is still there, the PNG copy is the answer.
  for (const std::wstring& file : {row->GetPath(), row->GetPathPNG(), row->GetPathTGA()}) {
    if (File_IsExist(file)) return file;
  }
  return srcDIB;
}

std::wstring TextureCopy::GetDrawPath(const std::wstring& srcDIB) {
  if (srcDIB.empty()) return {};
  std::wstring p = srcDIB;
  // From here p may be another file than srcDIB: the source path of a row or one of its copies.
  // When the table knows nothing, p stays srcDIB and the copy name below is worked out from it.
  if (File_IsNothing(p)) p = GetPathTTP(p);
  const bool exists = File_IsExist(p);
  if (exists && Image::IsSupportExt(p.c_str()) != 0) return p;
  // Only the extension matters here; no file called copy.png is needed.
  const bool readsPng = Image::IsSupportExt(L"copy.png") != 0;
  const std::wstring copy = readsPng ? GetCopyNamePNG(p) : GetCopyNameTGA(p);
  // Without a PNG reader the TGA copy is the answer, made or not.
  if (exists && !readsPng) return copy;
  return File_IsExist(copy) ? copy : srcDIB;
}

bool TextureCopy::Copy(const std::wstring& srcDIB) {
  if (srcDIB.empty() || File_IsNothing(srcDIB)) return false;
  // A model may name any file as its texture; only a picture enters the tree.
  if (!Image_IsPictureFile(srcDIB)) return false;
  const std::wstring oth = GetCopyNameOTH(srcDIB);
  const std::wstring png = GetCopyNamePNG(srcDIB);
  const std::wstring tga = GetCopyNameTGA(srcDIB);
  // Both are asked before anything is copied, since a copy made below would make its own format
  // look as if it had been there already.
  const bool pngExisted = File_IsExist(png);
  const bool tgaExisted = File_IsExist(tga);
  const std::wstring ext = Path_GetExtLow(srcDIB);
  bool copiedPNG = false, copiedTGA = false, copiedOTH = false;
  // The source is copied as it is into just one of the three folders; the formats it does not have
  // come from ConvertImage further down.
  if (ext == L"png") {
    copiedPNG = CopyNewFile(srcDIB.c_str(), png.c_str()) != 0;
  } else if (ext == L"tga") {
    copiedTGA = CopyNewFile(srcDIB.c_str(), tga.c_str()) != 0;
  } else {
    copiedOTH = CopyNewFile(srcDIB.c_str(), oth.c_str()) != 0;
  }

  const std::wstring title = Path_GetTitle(srcDIB);
  bool rowExisted = false;
  TextureToPath table;
  // Only refreshes a row that is already there, and tells through rowExisted whether there was
  // one. A new texture gets its row in the second Update, after the conversions.
  table.Update([&](TextureToPath& t) {
    TextureTo_1* row = t.GetTT1Path(srcDIB);
    if (row == nullptr) return false;
    rowExisted = true;
    row->SetPath(srcDIB);
    row->SetPathPNG(png);
    row->SetPathTGA(tga);
    return true;
  });
  // The quick way out for a known texture: nothing was copied now and both copies were there
  // before, so no image has to be opened.
  if (rowExisted && !copiedPNG && !copiedTGA && !copiedOTH && pngExisted && tgaExisted) {
    return false;
  }

  bool convertedPNG = false, convertedTGA = false;
  if (ext == L"png") {
    convertedTGA = ConvertImage(srcDIB, tga);
  } else if (ext == L"tga") {
    convertedPNG = ConvertImage(srcDIB, png);
  } else {
    convertedTGA = ConvertImage(srcDIB, tga);
    convertedPNG = ConvertImage(srcDIB, png);
  }

  std::vector<std::wstring> lines;
  if (copiedPNG) lines.push_back(LogLine(L" Copy    PNG ", srcDIB));
  if (copiedTGA) lines.push_back(LogLine(L" Copy    TGA ", srcDIB));
  if (copiedOTH) lines.push_back(LogLine(L" Copy        ", srcDIB));
  if (convertedPNG) lines.push_back(LogLine(L" Convert PNG ", srcDIB));
  if (convertedTGA) lines.push_back(LogLine(L" Convert TGA ", srcDIB));
  // With nothing copied or converted, a known texture is done, while a new one still goes on to be
  // registered.
  if (lines.empty()) {
    if (rowExisted) return false;
  } else {
    const std::wstring log = Path_AddLastSP(Folder(GetCopyPath(srcDIB), L"OTH")) + kLog;
    qDocText::Insert(log.c_str(), String_Join_Line(lines));
  }

  // The backup's name carries the time of the table's last change, so this call keeps the state
  // before the registration and the one after it keeps the new state. Within the same minute the
  // second finds its name taken and copies nothing.
  BackupTTP();
  table.Update([&](TextureToPath& t) {
    auto buffer = std::make_unique<TextureTo_1>();
    // The row is looked up again because the table has been read anew since the first Update. It
    // is copied, not pointed to, as Reg erases the old row; a PNG or TGA path that is not set
    // below stays as it was.
    if (const TextureTo_1* row = t.GetTT1Path(srcDIB)) *buffer = *row;
    buffer->SetName(title);
    buffer->SetPath(srcDIB);
    if (File_IsExist(png)) buffer->SetPathPNG(png);
    if (File_IsExist(tga)) buffer->SetPathTGA(tga);
    t.Reg(std::move(buffer));
    t.Sort();
    return true;
  });
  BackupTTP();
  return true;
}

bool TextureCopy::ConvertImage(const std::wstring& srcDIB, const std::wstring& cpyDIB) {
  if (Image::IsSupportExt(srcDIB.c_str()) == 0 || Image::IsSupportSave(cpyDIB.c_str()) == 0) {
    return false;
  }
  // Equal times mean current. Testing for equality instead of "newer" also converts again when the
  // source is replaced by an older file.
  if (File_IsExist(cpyDIB) && F_Stat(cpyDIB).GetMTime() == F_Stat(srcDIB).GetMTime()) return false;
  Image image;
  if (image.Load(srcDIB) == 0 || image.Save(cpyDIB) == 0) return false;
  // This time stamp is what the test above looks at; without it the next call would convert the
  // same file again.
  FileSetSameMTime(cpyDIB.c_str(), srcDIB.c_str());
  if (const ThumbnailMaker& maker = Thumbnails()) {
    maker(srcDIB, image);
    maker(cpyDIB, image);
  }
  return true;
}

TextureToPath* TextureCopy::GetTTP() {
  static TextureToPath table;
  table.Read();
  return &table;
}

bool TextureCopy::CheckTTP() {
  TextureToPath table;
  // Copy changes the table file through an Update of its own, so the paths are only gathered under
  // the lock and copied after it is released.
  std::vector<std::wstring> recopy;
  table.Update([&](TextureToPath& t) {
    bool changed = false;
    for (unsigned i = 0; i < t.GetCount(); ++i) {
      const auto* row = dynamic_cast<const TextureTo_1*>(t.GetData1(i));
      if (row == nullptr) continue;
      const bool png = File_IsExist(row->GetPathPNG());
      const bool tga = File_IsExist(row->GetPathTGA());
      const bool path = File_IsExist(row->GetPath());
      if (!png && !tga && !path) {
        // Stepping back makes the next round look at the row that moved into this place. At row 0
        // the unsigned i wraps round and the loop's increment brings it back to 0.
        t.ErsData1(i--);
        changed = true;
      } else if (path && (!png || !tga)) {
        recopy.push_back(row->GetPath());
      }
    }
    return changed;
  });
  for (const std::wstring& path : recopy) Copy(path);
  table.Update([](TextureToPath& t) {
    t.Sort();
    bool changed = false;
    for (unsigned i = 1; i < t.GetCount(); ++i) {
      const auto* prev = dynamic_cast<const TextureTo_1*>(t.GetData1(i - 1));
      const auto* cur = dynamic_cast<const TextureTo_1*>(t.GetData1(i));
      if (prev == nullptr || cur == nullptr || !SameTexture(*prev, *cur)) continue;
      if (File_IsExist(prev->GetPath())) {
        // The erasing call stands before the "or", because an earlier change would otherwise
        // short-circuit it and the row would stay.
        changed = t.ErsData1(i) || changed;
      } else if (File_IsExist(cur->GetPath())) {
        changed = t.ErsData1(i - 1) || changed;
      }
    }
    return changed;
  });
  return true;
}

bool TextureCopy::BackupTTP() {
  const std::wstring table = TextureToPath().GetPathTTP();
  // The table's own modification time, not the present, names the backup: a table last changed at
  // 14:05 local time gives a name ending in _1405.csv.
  const std::time_t changed = static_cast<std::time_t>(F_Stat(table).GetMTime());
  std::tm local{};
  const std::wstring stamp =
      localtime_r(&changed, &local) != nullptr ? Time_Format(local, L"%Y%m%d_%H%M") : L"";
  const std::wstring backup =
      GetBackNameTTP(Path_AddLastSP(Path_GetDir(table)) + L"Log/" + Path_GetTitle(table) + L"_" +
                     stamp + L"." + Path_GetExt(table));
  Folder_Create(Path_GetDir(backup));
  // A backup is not overwritten, so the first one taken for a minute is the one that stays.
  if (File_IsExist(backup)) return false;
  return File_Copy(table, backup, false);
}

// Virtual, so a derived class can send the backups to another name; BackupTTP makes the folder of
// whatever name comes back.
std::wstring TextureCopy::GetBackNameTTP(const std::wstring& backTTP) { return backTTP; }

std::wstring TextureCopy::GetDrawName(const std::wstring& srcDIB) {
  // The key is the name as given, not its full path, so two spellings are answered separately. An
  // answer holds until the process ends, even if the file changes later.
  static std::unordered_map<std::wstring, std::wstring> answered;
  // Declared outside the critical block, since OpenMP does not allow a return out of it. Look-up,
  // copying and storing share the block, so a second thread asking for the same name waits and
  // then finds the answer.
  std::wstring result;
#pragma omp critical(TextureCopy_GetDrawName)
  {
    const auto known = answered.find(srcDIB);
    if (known != answered.end()) {
      result = known->second;
    } else {
      TextureCopy copy;
      if (File_IsExist(srcDIB)) copy.Copy(srcDIB);
      result = copy.GetDrawPath(srcDIB);
      answered.emplace(srcDIB, result);
    }
  }
  return result;
}

// Installing an empty function turns the preview refresh off again.
void TextureCopy::SetThumbnailMaker(ThumbnailMaker maker) { Thumbnails() = std::move(maker); }
