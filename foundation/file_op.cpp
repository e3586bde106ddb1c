/*
 * Carries out copy, move, delete, recycle and create for one named file or folder, and asks or
 * informs the user through message boxes. SetFileName fills the status fields that the operations
 * test before they act. The free helpers at the top do the disk work and report through errno or a
 * returned code, which the methods store in lastError before SetFailedCall turns it into text.
 * Copy, Move and Delete try a plain call first and fall back on ExecShFileOp, which sends undoable
 * deletes to MoveToTrash. MoveToTrash reserves a name with an info file before it moves the entry,
 * so that order has to stay.
 */
#include "foundation/file_op.h"

#include "foundation/disk_info.h"
#include "foundation/file_ops.h"
#include "foundation/file_status.h"
#include "foundation/path.h"
#include "foundation/suite_folders.h"
#include "foundation/time_text.h"
#include "foundation/trace_log.h"
#include "platform/file_attributes.h"
#include "platform/host.h"
#include "platform/posix_util.h"
#include "platform/text_codec.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Both separators name folders; the file system gets "/".
fs::path native(const std::wstring& name) {
  return fs::path(platform::to_utf8(Path_Normalize(name)));
}

// The way back from native(): file-system bytes are read as UTF-8 into the wide strings that the
// rest of the layer uses.
std::wstring wide(const fs::path& p) { return platform::from_utf8(p.string()); }

// Asks about the entry itself, so a symbolic link whose target is gone still counts as existing
// and its name as taken. A status that can't be read answers false.
bool exists_no_follow(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// Follows links, unlike exists_no_follow: a link to a folder is a folder here. Errors answer
// false.
bool is_folder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// Takes an errno value, kept unsigned in lastError, and gives the system's text for it.
std::wstring system_message(std::uint32_t code) {
  char buffer[256] = {};
  // The GNU strerror_r may return a static text instead of filling the buffer.
  const char* text = ::strerror_r(static_cast<int>(code), buffer, sizeof buffer);
  return text != nullptr ? platform::from_utf8(text) : std::wstring();
}

// Seconds since the epoch in the local time zone, laid out by fmt. A time that localtime_r can't
// express gives an empty string.
std::wstring local_time_text(std::int64_t seconds, const wchar_t* fmt) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm stm{};
  if (::localtime_r(&t, &stm) == nullptr) return std::wstring();
  return Time_Format(stm, fmt);
}

// Copies a file or a folder with its contents to `to`, which must not exist;
// what a failed copy made is removed again.
bool copy_new(const fs::path& from, const fs::path& to) {
  // errno is set by hand here and below because std::filesystem reports through error_code, while
  // ExecShFileOp's callers read errno.
  if (exists_no_follow(to)) {
    errno = EEXIST;
    return false;
  }
  std::error_code ec;
  // Links inside the tree are copied as links. Without copy_symlinks their targets would be copied
  // in their place.
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  if (!ec) return true;
  // A second error_code, so that the clean-up can't overwrite the reason the copy failed.
  std::error_code ignored;
  fs::remove_all(to, ignored);
  errno = ec.value();
  return false;
}

// Renames, or copies and removes the source across file systems; `to` must
// not exist.
bool move_new(const fs::path& from, const fs::path& to) {
  // rename() silently replaces an existing file, so the check has to come before it.
  if (exists_no_follow(to)) {
    errno = EEXIST;
    return false;
  }
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  // Only EXDEV, a destination on another file system, is worth a copy; any other reason would be
  // reported to the caller unchanged.
  if (errno != EXDEV) return false;
  if (!copy_new(from, to)) return false;
  std::error_code ec;
  fs::remove_all(from, ec);
  if (ec) errno = ec.value();
  return !ec;
}

// Copies a plain file through a temporary file beside `to` that becomes `to`
// only once it is whole, so a copy that fails (a full disk, a read error)
// leaves an old `to` as it was. Into an existing folder only, as a plain copy
// does. 0, or why not: EEXIST for an existing `to` that may not be replaced.
int copy_file_whole(const fs::path& from, const fs::path& to, bool replace) {
  // With `replace` set an existing `to` is no obstacle; Copy passes true only after the user has
  // agreed.
  if (!replace && exists_no_follow(to)) return EEXIST;
  // File_Copy would create a missing folder by itself, so the rule is enforced here. `to` needs a
  // folder part: a bare name has an empty parent_path and ends in ENOENT, which is why Copy passes
  // the full name.
  if (!is_folder(to.parent_path())) return ENOENT;
  // File_Copy answers only true or false. Clearing errno first keeps an older value from passing
  // for the reason; if it is still 0 after a failure, EIO stands in.
  errno = 0;
  if (File_Copy(wide(from), wide(to), false)) return 0;
  return errno != 0 ? errno : EIO;
}

// Moves `from` over the existing file `to`: renamed over it in one step, or
// across file systems copied whole over it before the source goes. The old
// file is gone only once the new one stands in its place. 0, or why not.
int move_over(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) == 0) return 0;
  if (errno != EXDEV) return errno;
  errno = 0;
  // With false as the last argument an existing `to` is accepted. File_Move's own rename refuses
  // to replace, so it goes on to copy the content and then removes the source.
  if (File_Move(wide(from).c_str(), wide(to).c_str(), false)) return 0;
  return errno != 0 ? errno : EIO;
}

// Into an existing folder the entry keeps its own name.
fs::path destination_for(const fs::path& from, const fs::path& to) {
  // "/a/x.txt" to the folder "/b" gives "/b/x.txt"; to a path that is no folder, the path is taken
  // as the new name.
  return is_folder(to) ? to / from.filename() : to;
}

// The trash specification's Path: the bytes of the absolute path with every
// byte outside the unreserved set and "/" written as %XX.
std::string url_encode(const std::string& path) {
  // Works on bytes, not characters: a space (0x20) becomes "%20" and a two-byte UTF-8 letter
  // becomes two escapes. The loop variable is unsigned so that bytes from 0x80 up give an index of
  // 0 to 15 in `hex`.
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : path) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0xF];
    }
  }
  return out;
}

// An entry already there counts as success and keeps the mode it has; 0700 applies only to a
// folder made here.
bool make_private_folder(const fs::path& folder) {
  return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// The n-th name tried in the Trash: the name itself, then "title.n.ext".
std::string trash_name(const fs::path& name, int n, bool folder) {
  // For n = 2, "a.txt" becomes "a.2.txt", while a folder "a.txt" becomes "a.txt.2" because a dot
  // in a folder name starts no extension. ".profile" has no extension for std::filesystem either
  // and becomes ".profile.2".
  if (n == 1) return name.string();
  const std::string number = "." + std::to_string(n);
  if (folder || !name.has_extension() || name.stem().empty()) return name.string() + number;
  return name.stem().string() + number + name.extension().string();
}

}  // namespace

// Makes the path absolute, writes the info file under the first free name, then moves the entry to
// the same name in files/. Only a taken name leads to another round; any other failure ends the
// call.
bool MoveToTrash(const std::wstring& path) {
  fs::path source = native(path);
  std::error_code ec;
  source = fs::absolute(source, ec).lexically_normal();
  if (ec) {
    errno = ec.value();
    return false;
  }
  // A path that ended in a separator has no last name after normalising: "/a/b/" becomes "/a/b".
  // The name is needed for the entry in files/. "/" stays "/" and is refused below.
  if (source.has_filename() == false) source = source.parent_path();
  if (!exists_no_follow(source)) {
    errno = ENOENT;
    return false;
  }
  if (source == source.root_path()) {
    errno = EBUSY;
    return false;
  }
  const std::wstring data_home = SH_GetFolderPath(CSIDL_LOCAL_APPDATA);
  if (data_home.empty()) {
    errno = ENOENT;
    return false;
  }
  const fs::path trash = native(data_home) / "Trash";
  // The result isn't looked at: if the parent is missing after this, the mkdir of the Trash folder
  // fails and leaves its reason in errno.
  fs::create_directories(trash.parent_path(), ec);
  if (!make_private_folder(trash) || !make_private_folder(trash / "files") ||
      !make_private_folder(trash / "info")) {
    return false;
  }

  const bool folder = is_folder(source);
  const std::string deleted =
      platform::to_utf8(local_time_text(std::time(nullptr), L"%Y-%m-%dT%H:%M:%S"));
  const std::string info_text =
      "[Trash Info]\nPath=" + url_encode(source.string()) + "\nDeletionDate=" + deleted + "\n";
  // The info file is made first and exclusively: it reserves the name.
  constexpr int max_tries = 10000;
  for (int n = 1; n <= max_tries; ++n) {
    const std::string name = trash_name(source.filename(), n, folder);
    const fs::path info = trash / "info" / (name + ".trashinfo");
    const fs::path target = trash / "files" / name;
    // O_EXCL makes creation fail when the name exists, so two programs trashing the same name at
    // once can't both get it.
    const int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    const bool written = platform::write_all(fd, info_text);
    // Kept at once, since close() and unlink() may change errno.
    const int write_error = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
      ::unlink(info.c_str());
      errno = written ? EIO : write_error;
      return false;
    }
    // Something sits in files/ without an info file. The reservation is given back and the next
    // number tried, so that entry isn't touched.
    if (exists_no_follow(target)) {
      ::unlink(info.c_str());
      continue;
    }
    if (move_new(source, target)) return true;
    const int move_error = errno;
    ::unlink(info.c_str());
    errno = move_error;
    return false;
  }
  errno = EEXIST;
  return false;
}

// A virtual call from a constructor reaches FileOp's own SetFileName, not an override in a derived
// class.
FileOp::FileOp(const std::wstring& fn) { SetFileName(fn); }

int FileOp::SetFileName(const std::wstring& fn) {
  fileName = fn;
  // One trailing separator is dropped, but a lone "/" stays, as it names the root.
  if (!fileName.empty() && (fileName.back() == L'\\' || fileName.back() == L'/') &&
      fileName.size() > 1) {
    fileName.pop_back();
  }
  // Everything known of the former name is cleared first, so a missing or empty name keeps no old
  // times, size or attributes. The empty name is how Move resets the object.
  exists = 0;
  timeC = timeM = timeA = 0;
  size = 0;
  attribute = 0;
  fullName.clear();
  if (fileName.empty()) return 1;

  std::error_code ec;
  const fs::path full = fs::absolute(native(fileName), ec).lexically_normal();
  fullName = wide(full);
  if (fullName.size() > 1 && fullName.back() == L'/') fullName.pop_back();

  const F_Stat status(fullName);
  const std::uint32_t flags = platform::get_file_attributes(fullName);
  // Both queries have to succeed before any field is filled; exists = 1 therefore means that
  // times, size and attributes belong together.
  if (!status.IsError() && flags != platform::invalid_file_attributes) {
    exists = 1;
    timeC = status.GetCTime();
    timeM = status.GetMTime();
    timeA = status.GetATime();
    size = status.GetSize();
    attribute = flags;
    return 1;
  }
  // The return value is 1 here too, so callers learn of a missing entry from IsExist.
  SetError(fileName + L"\r\nファイルが存在しないか，複数のファイルが指定されています");
  // The root always stands, even when it cannot be queried.
  if (fullName == L"/") {
    attribute |= platform::file_attribute_directory;
    exists = 1;
    ClearError();
  }
  return 1;
}

// An empty text is the cleared state: isError goes to 0 and the text becomes a fixed "OK" line.
// ClearError relies on this.
int FileOp::SetError(const std::wstring& err) {
  errorText = err;
  isError = err.empty() ? 0 : 1;
  if (err.empty()) errorText = L"＿＿＿　ＯＫ　＿＿＿";
  return 1;
}

// lastError must already hold the errno value. It is shown as eight hex digits, ENOENT (2) as
// "00000002", followed by the name of the call and the system's text.
void FileOp::SetFailedCall(const std::wstring& path, const wchar_t* call) {
  wchar_t code[16];
  std::swprintf(code, 16, L"%08x", lastError);
  SetError(path + L"\r\nError(" + code + L") " + call + L" " + system_message(lastError));
}

void FileOp::ShowError() const { LogMessageBox(errorText.c_str(), platform::mb_ok); }

int FileOp::Refuse(const std::wstring& err) {
  SetError(err);
  ShowError();
  return 0;
}

bool FileOp::AskContinue() const {
  std::uint32_t type = platform::mb_yes_no | platform::mb_icon_question;
  // Whoever cannot be asked has not agreed: No is the default answer then.
  platform::Host& host = platform::host();
  if (!host.has_main_window() || !host.is_ui_thread()) type |= platform::mb_default_button2;
  const std::wstring text = errorText + L"\r\n継続しますか";
  return LogMessageBox(text.c_str(), type) == platform::id_yes;
}

std::wstring FileOp::GetFileInfStr() const {
  // With no name, the first line says so and the next check ends the text, since an empty name
  // never has exists set.
  std::wstring text = fileName.empty() ? L"ファイルが指定されていません\r\n" : fileName + L"\r\n";
  if (!exists) return text + L"ファイルが存在しません\r\n";
  const wchar_t* fmt = L"%Y/%m/%d %H:%M:%S";
  text += L"作成日時　" + local_time_text(timeC, fmt) + L"\r\n";
  text += L"更新日時　" + local_time_text(timeM, fmt) + L"\r\n";
  text += L"アクセス　" + local_time_text(timeA, fmt) + L"\r\n";
  wchar_t bits[16];
  std::swprintf(bits, 16, L"%02x　", attribute);
  text += L"属性　　　";
  text += bits;
  static const struct {
    std::uint32_t bit;
    const wchar_t* word;
  } words[] = {{0x01, L"ReadOnly "}, {0x02, L"Hidden "},    {0x04, L"System "},
               {0x08, L"Volume "},   {0x10, L"Directory "}, {0x20, L"Archive "}};
  // Attributes of 0x21 print as "21" and then "ReadOnly Archive ", the words in the order of the
  // table.
  for (const auto& w : words) {
    if (attribute & w.bit) text += w.word;
  }
  text += L"\r\n";
  text += L"サイズ　　" + std::to_wstring(size) + L"\r\n";
  text += L"FullName　" + fullName + L"\r\n";
  return text;
}

std::wstring FileOp::MakeBackName() const {
  const std::int64_t when =
      fileName.empty() ? static_cast<std::int64_t>(std::time(nullptr)) : timeM;
  std::wstring ext = GetFileExt(fileName);
  // The format already ends in a dot, so a leading one in the extension would double it.
  if (!ext.empty() && ext.front() == L'.') ext.erase(0, 1);
  return GetFileTitle(fileName) + local_time_text(when, L".%Y%m%d.%H%M%S.") + ext;
}

// Acts on the given paths alone and leaves the object's fields as they are. Each refusal sets
// errno, which the caller should read before making another call.
int FileOp::ExecShFileOp(unsigned func, const wchar_t* src, const wchar_t* dst,
                         unsigned short flag) {
  const std::wstring source = src != nullptr ? src : L"";
  const std::wstring target = dst != nullptr ? dst : L"";
  if (source.empty()) {
    errno = ENOENT;
    return 0;
  }
  const fs::path from = native(source);
  switch (func) {
    case FO_COPY:
    case FO_MOVE: {
      if (target.empty()) {
        errno = ENOENT;
        return 0;
      }
      // Checked without following, so a dangling link can still be copied or moved as a link.
      if (!exists_no_follow(from)) {
        errno = ENOENT;
        return 0;
      }
      const fs::path to = destination_for(from, native(target));
      return (func == FO_COPY ? copy_new(from, to) : move_new(from, to)) ? 1 : 0;
    }
    case FO_DELETE: {
      if (flag & FOF_ALLOWUNDO) return MoveToTrash(source) ? 1 : 0;
      if (!exists_no_follow(from)) {
        errno = ENOENT;
        return 0;
      }
      if (is_folder(from)) {
        // A folder goes with everything in it only when the user agrees.
        FileOp question;
        question.SetError(source + L"\r\nフォルダを削除します");
        if (!question.AskContinue()) {
          errno = ECANCELED;
          return 0;
        }
      }
      std::error_code ec;
      fs::remove_all(from, ec);
      if (ec) errno = ec.value();
      return ec ? 0 : 1;
    }
    default:
      errno = EINVAL;
      return 0;
  }
}

// Tries a plain file copy that may not replace; if the destination exists, asks and repeats it
// with replacement allowed. What still fails goes to ExecShFileOp, which copies folders too and
// itself never replaces an existing entry.
int FileOp::Copy(const std::wstring& d) {
  if (fileName.empty()) return Refuse(fileName + L"\r\n複写元のファイルが指定されていません");
  if (d.empty()) return Refuse(fullName + L"\r\n複写先が指定されていません");
  if (d == fileName) return Refuse(fullName + L"\r\n同じファイルに複写することはできません");
  FileOp target(d);
  if (exists && target.IsExist() && (target.GetAttribute() & platform::file_attribute_directory)) {
    // An existing folder as destination means a file inside it: "/a/x.txt" copied to "/b" aims at
    // "/b/x.txt". The status is queried again for that path.
    target.SetFileName(target.GetFileName() + L"/" + Path_GetName(fileName));
  }
  const fs::path from = native(fileName);
  const fs::path to = native(target.GetFullName());
  int error = copy_file_whole(from, to, false);
  if (error == 0) return 1;
  lastError = static_cast<std::uint32_t>(error);
  SetFailedCall(fullName, L"CopyFile");
  if (error == EEXIST) {
    // Replaces the text just set, so the question names the destination, the file that would be
    // lost.
    SetFailedCall(target.GetFullName(), L"CopyFile");
    if (!AskContinue()) return 0;
    ClearError();
    error = copy_file_whole(from, to, true);
    if (error == 0) return 1;
    lastError = static_cast<std::uint32_t>(error);
    SetFailedCall(fullName, L"CopyFile");
    ShowError();
  }
  if (ExecShFileOp(FO_COPY, fullName.c_str(), d.c_str(), FOF_ALLOWUNDO)) return 1;
  lastError = static_cast<std::uint32_t>(errno);
  SetFailedCall(fullName, L"FO_COPY");
  ShowError();
  return 0;
}

int FileOp::Move(const std::wstring& d) {
  if (fileName.empty()) return Refuse(fileName + L"\r\n移動元のファイルが指定されていません");
  if (d.empty()) return Refuse(fullName + L"\r\n移動先が指定されていません");
  if (d == fileName) return Refuse(fullName + L"\r\n同じファイルに移動することはできません");
  FileOp target(d);
  const fs::path from = native(fileName);
  const fs::path to = native(d);
  // Only an existing destination that isn't a folder needs the question; a folder is moved into
  // further down.
  if (exists && target.IsExist() && !(target.GetAttribute() & platform::file_attribute_directory)) {
    SetError(target.GetFullName() + L"\r\n移動先のファイルが既に存在します");
    if (!AskContinue()) return 0;
    ClearError();
    // The file the user lets go is replaced, never deleted first: a move
    // that fails leaves it as it was.
    const int error = move_over(from, to);
    if (error == 0) {
      // The old path no longer holds the file, so the object gives up its name. Later operations
      // are refused until SetFileName is called again.
      SetFileName(std::wstring());
      return 1;
    }
    lastError = static_cast<std::uint32_t>(error);
    SetFailedCall(fullName, L"FO_MOVE");
    ShowError();
    return 0;
  }
  // A plain rename never replaces: an existing entry left here is a folder
  // to move into.
  if (!exists_no_follow(to) && ::rename(from.c_str(), to.c_str()) == 0) {
    SetFileName(std::wstring());
    return 1;
  }
  if (ExecShFileOp(FO_MOVE, fullName.c_str(), d.c_str(), FOF_ALLOWUNDO)) return 1;
  lastError = static_cast<std::uint32_t>(errno);
  SetFailedCall(fullName, L"FO_MOVE");
  ShowError();
  return 0;
}

int FileOp::Delete() {
  if (fileName.empty()) return Refuse(fileName + L"\r\n削除対象のファイルが指定されていません");
  if (attribute & platform::file_attribute_readonly) {
    SetError(fullName + L"\r\nファイルが読込み専用に設定されています");
    if (!AskContinue()) return 0;
    ClearError();
    // Clears the read-only bit and keeps the rest of the low byte: 0x21 becomes 0x20.
    attribute &= ~platform::file_attribute_readonly & 0xFFu;
    platform::set_file_attributes(fullName, attribute);
  }
  const fs::path path = native(fileName);
  // unlink removes a symbolic link itself, so a link to a folder goes and the folder stays. A real
  // folder makes it fail and is handled below.
  if (::unlink(path.c_str()) == 0) return 1;
  // Saved before the folder test and the calls after it can change errno.
  int error = errno;
  if (is_folder(path)) {
    if (ExecShFileOp(FO_DELETE, fullName.c_str(), nullptr, 0)) return 1;
    SetError(fullName + L"\r\nフォルダを削除します");
    ShowError();
    ClearError();
    if (::rmdir(path.c_str()) == 0) return 1;
    error = errno;
  }
  lastError = static_cast<std::uint32_t>(error);
  SetFailedCall(fullName, L"DeleteFile");
  ShowError();
  return 0;
}

int FileOp::Recycle() {
  if (fileName.empty()) return Refuse(fileName + L"\r\n削除対象のファイルが指定されていません");
  DiskInfo disk(fullName.c_str());
  if (disk.GetDriveTypeW() != DRIVE_FIXED) {
    // Only fixed disks keep their deleted entries in the user's Trash.
    SetError(fullName + L"\r\n固定ディスク以外のファイルは削除になります");
    if (!AskContinue()) return 0;
    std::error_code ec;
    // remove_all gives the number of entries removed, so 0 means there was nothing to delete. On
    // an error it returns the largest value, which is also above 0, hence the look at ec.
    return fs::remove_all(native(fullName), ec) > 0 && !ec ? 1 : 0;
  }
  return ExecShFileOp(FO_DELETE, fullName.c_str(), nullptr, FOF_ALLOWUNDO);
}

// Walks the full name from the root and makes each missing level: for "/a/b", first "/a", then
// "/a/b". After a failed level the user may go on to the next.
int FileOp::Create() {
  if (fileName.empty()) return Refuse(fileName + L"\r\n生成対象のフォルダが指定されていません");
  if (!Path_LastIsSP(fullName) && exists)
    return Refuse(fullName + L"\r\n生成対象のフォルダが既に存在します");
  // fullName is absolute, so its leading "/" is cut off here and put back before each piece in the
  // loop.
  const std::wstring rest = fullName.size() > 1 ? fullName.substr(1) : std::wstring();
  if (rest.empty()) return Refuse(fullName + L"\r\nルートフォルダを作成しようとしました");
  std::wstring prefix;
  // Holds the outcome of the latest mkdir; levels that already exist leave it unchanged.
  bool lastCreated = false;
  std::size_t start = 0;
  while (start < rest.size()) {
    std::size_t end = rest.find(L'/', start);
    if (end == std::wstring::npos) end = rest.size();
    prefix += L"/" + rest.substr(start, end - start);
    // Steps over the separator. After the last piece this lies beyond the end of `rest`, which
    // ends the loop.
    start = end + 1;
    FileOp level(prefix);
    if (level.IsExist()) continue;
    const fs::path path = native(prefix);
    lastCreated = ::mkdir(path.c_str(), 0777) == 0;
    if (lastCreated) continue;
    lastError = static_cast<std::uint32_t>(errno);
    SetError(level.GetFullName() + L"\r\nフォルダの作成に失敗しました");
    if (!AskContinue()) return 0;
  }
  if (lastCreated) return 1;
  SetFailedCall(fullName, L"CreateDirectory");
  ShowError();
  return 0;
}
