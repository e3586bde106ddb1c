#include "formats/3mf_amf/zipped_document.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "formats/collada_zip/zip_archive.h"
#include "foundation/deferred_delete.h"
#include "foundation/file_enum.h"
#include "foundation/file_status.h"
#include "foundation/path.h"
#include "foundation/text_file.h"
#include "platform/text_codec.h"

namespace {

// Model parts are XML, which packs well, but not a thousandfold.
constexpr std::uint64_t kMaxRatio = 200;

// A member's folders, then its name.
std::vector<std::wstring> parts_of(const std::wstring& name) {
  std::vector<std::wstring> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = name.find(L'/', start);
    parts.push_back(name.substr(start, end - start));
    if (end == std::wstring::npos) return parts;
    start = end + 1;
  }
}

// Whether the walk of the unpacked folder meets file a before file b: it
// lists the top folder, then each folder it found, in the order found,
// each folder's entries by name.
bool walked_before(const ZipMember& a, const ZipMember& b) {
  const std::vector<std::wstring> pa = parts_of(a.name);
  const std::vector<std::wstring> pb = parts_of(b.name);
  if (pa.size() != pb.size()) return pa.size() < pb.size();
  return pa < pb;
}

// The member the walk would take as the document: the first file matching
// the pattern. Null when there is none, or when another member has its
// name or lies below it (unpacking would then fail).
const ZipMember* document_member(const std::vector<ZipMember>& members,
                                 const std::wstring& pattern) {
  const ZipMember* first = nullptr;
  for (const ZipMember& m : members) {
    if (!m.folder && ExtractFiles_match(m.name, pattern) &&
        (first == nullptr || walked_before(m, *first)))
      first = &m;
  }
  if (first == nullptr) return nullptr;
  for (const ZipMember& m : members) {
    if (&m != first && (m.name == first->name || m.name.starts_with(first->name + L"/")))
      return nullptr;
  }
  return first;
}

// The archive unpacked whole and walked for the document.
void unpack_whole(ZippedDocument& document, ZipReader& archive, const std::wstring& pattern) {
  const std::wstring& folder = document.unpacked->Path();
  if (!archive.Extract(folder)) return;
  const std::vector<std::wstring> found = ExtractFiles(EnumFilesTree1(folder.c_str()), pattern);
  if (found.empty()) return;
  document.path = found.front();
  document.basePath = Path_GetDir(found.front());
}

}  // namespace

std::unique_ptr<Utf8File> ZippedDocument::TakeText(Utf8File::Read read) {
  if (member != nullptr) {
    std::vector<char> text;
    if (!archive->ReadMember(member->name, &text)) return nullptr;
    return std::make_unique<Utf8File>(std::move(text));
  }
  if (!inMemory) return std::make_unique<Utf8File>(path.c_str(), read);
  inMemory = false;
  return std::make_unique<Utf8File>(std::move(bytes));
}

std::unique_ptr<ZipMemberStream> ZippedDocument::TakeStream(std::uint64_t* size) {
  if (member == nullptr) return nullptr;
  ZipResult result;
  *size = member->size;
  return archive->OpenMember(member->name, &result);
}

std::wstring ZippedDocument::Keep(const std::wstring& file) {
  if (!unpacked || unpacked->Path().empty()) return file;
  const std::wstring folder = Path_AddLastSP(unpacked->Path());
  if (!file.starts_with(folder)) return file;
  // Looked up first: the file is no longer where it was once it is kept.
  if (const auto found = kept.find(file); found != kept.end()) return found->second;
  if (!F_Stat(file).IsRegular()) return file;
  if (keptFolder.empty()) keptFolder = Get_convert_tmp(L"read.textures");
  if (keptFolder.empty()) return {};
  namespace fs = std::filesystem;
  const std::wstring target = Path_AddLastSP(keptFolder) + file.substr(folder.size());
  std::error_code error;
  fs::create_directories(fs::path(platform::to_utf8(target)).parent_path(), error);
  fs::rename(platform::to_utf8(file), platform::to_utf8(target), error);
  if (error) return {};
  DelFF_AE_Add(target);
  return kept[file] = target;
}

ZippedDocument ZippedDocument_Open(const std::wstring& file, const wchar_t* extension,
                                   ZippedRead read) {
  ZippedDocument document;
  if (!File_Is_ZIP(file.c_str())) {
    document.path = document.basePath = file;
    return document;
  }
  document.unpacked = std::make_unique<ScopedWorkFolder>(file.c_str());
  const std::wstring& folder = document.unpacked->Path();
  if (folder.empty()) return document;
  ZipLimits limits;
  limits.maxTotalBytes = Zip_LoadBudget(file);
  limits.maxRatio = kMaxRatio;
  const std::wstring pattern = std::wstring(L"*") + extension;
  // Opened and checked once for the listing, the unpacking and the read.
  auto opened = std::make_unique<ZipReader>(file, limits);
  ZipReader& archive = *opened;
  if (!archive.Result()) return document;
  const ZipMember* member = document_member(archive.Members(), pattern);
  if (member == nullptr) {
    unpack_whole(document, archive, pattern);
    return document;
  }
  // The rest (textures) is unpacked around where the document would lie.
  const auto others = [member](const ZipMember& m) { return m.name != member->name; };
  if (!archive.Extract(folder, {}, others)) return document;
  if (read == ZippedRead::left_in_archive) {
    document.member = member;
    document.archive = std::move(opened);
  } else if (archive.ReadMember(member->name, &document.bytes)) {
    document.inMemory = true;
  } else {
    return document;
  }
  document.path = Path_AddLastSP(Path_DelLastSP(folder)) + member->name;
  document.basePath = Path_GetDir(document.path);
  return document;
}
