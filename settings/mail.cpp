/*
 * Turns a list of attachment paths into a message for the desktop's mail program, and lays out
 * copies of the files when that does not work. The path list is the source: MakeFileNames derives
 * two lists of names that match it index by index, and the subject and note text are built from
 * those. The list forms of SetPathName, AddPathName and Send replace subject and note text, so a
 * caller's own text has to be set after the paths; the single-path forms leave both alone. Paths
 * are tested again on sending, because a file can vanish after it was added.
 */
#include "settings/mail.h"

#include "foundation/deferred_delete.h"
#include "foundation/file_op.h"
#include "foundation/file_ops_older.h"
#include "foundation/file_status.h"
#include "foundation/path.h"
#include "foundation/shell_exec.h"
#include "foundation/size_text.h"
#include "foundation/string_list.h"
#include "foundation/suite_folders.h"
#include "foundation/time_text.h"
#include "foundation/trace_log.h"
#include "platform/host.h"
#include "platform/process.h"
#include "platform/text_codec.h"
#include "settings/env.h"
#include "settings/profile.h"

#include <filesystem>
#include <system_error>

namespace {

constexpr const wchar_t* kSection = L"SendMail";
constexpr const wchar_t* kNoName = L"????????.???";
constexpr const wchar_t* kNoTitle = L"????????";

// Built at the first call and then kept, so the static getters and setters below share one object.
Env& suite_settings() {
  static Env env(Profile::GetReg_Common().c_str());
  return env;
}

// An existing file; folders and missing paths are left out.
bool usable(const std::wstring& path) {
  if (path.empty() || !FileIsExist(path)) return false;
  return FileIsDirectory(FolderDelLastSP(path)) == 0;
}

// The text after the last "\", else after the last "/".
std::wstring name_of(const std::wstring& path) {
  // "/tmp/a.txt" gives "a.txt"; a text without any separator gives the placeholder name.
  std::size_t sep = path.rfind(L'\\');
  if (sep == std::wstring::npos) sep = path.rfind(L'/');
  return sep == std::wstring::npos ? std::wstring(kNoName) : path.substr(sep + 1);
}

// The error-code form of absolute() reports failure without throwing; the path then goes on as it
// was given.
std::wstring absolute_of(const std::wstring& path) {
  std::error_code ec;
  const std::filesystem::path full =
      std::filesystem::absolute(platform::to_utf8(Path_Normalize(path)), ec);
  return ec ? path : platform::from_utf8(full.string());
}

// A subject is one line in a mail header.
std::wstring one_line(std::wstring text) {
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n')) text.pop_back();
  // The line ends at the back are already gone, so they leave no trailing blanks; each inner CR or
  // LF becomes one space, and "A\r\nB\r\n" ends as "A", two spaces, "B".
  for (wchar_t& c : text) {
    if (c == L'\r' || c == L'\n') c = L' ';
  }
  return text;
}

// Each text once, joined by `sp` and ended with CR LF.
std::wstring joined_once(std::vector<std::wstring> names, const wchar_t* sp) {
  // The list is a copy, so dropping repeated names here leaves the caller's list in step with the
  // paths.
  TrimSameString(names);
  std::wstring text;
  StringArrayToLine1(names, text, sp);
  return text;
}

}  // namespace

SendMail::SendMail() = default;

int SendMail::IsSupport() const { return 1; }

// The old paths are dropped before the support test, so a result of 0 also leaves the list empty.
int SendMail::SetPathName(const std::vector<std::wstring>& paths) {
  ClearPathName();
  if (!IsSupport()) return 0;
  return AddPathName(paths);
}

int SendMail::AddPathName(const std::vector<std::wstring>& paths) {
  for (const std::wstring& path : paths) {
    if (usable(path)) pathNames.push_back(path);
  }
  // Runs over the whole list, so a path added by an earlier call is not attached twice.
  TrimSameString(pathNames);
  MakeFileNames();
  MakeSubject();
  MakeNoteText();
  return 1;
}

// Subject and note text stay as they are, which lets a caller set them before or after this call.
int SendMail::AddPathName(const std::wstring& pathName) {
  pathNames.push_back(pathName);
  MakeFileNames();
  return 1;
}

int SendMail::SetPathName(const std::wstring& pathName) {
  ClearPathName();
  return AddPathName(pathName);
}

int SendMail::Send(const std::vector<std::wstring>& paths) {
  SetPathName(paths);
  return Send();
}

int SendMail::Send(const std::wstring& pathName) {
  SetPathName(pathName);
  return Send();
}

int SendMail::SetSubject(const std::wstring& text) {
  subject = text;
  return 1;
}

int SendMail::SetNoteText(const std::wstring& text) {
  noteText = text;
  return 1;
}

int SendMail::Clear() {
  subject.clear();
  noteText.clear();
  ClearPathName();
  ClearRecipient();
  return 1;
}

// The three lists go together because they share their indexes; the subject and note text made
// from them remain.
int SendMail::ClearPathName() {
  pathNames.clear();
  fileNames.clear();
  baseNames.clear();
  return 1;
}

int SendMail::ClearRecipient() {
  recipients.clear();
  return 1;
}

int SendMail::SetRecipient(const std::wstring& recipient) {
  ClearRecipient();
  return AddRecipient(recipient);
}

int SendMail::AddRecipient(const std::wstring& recipient) {
  if (!IsSupport()) return 0;
  recipients.push_back(recipient);
  return 1;
}

int SendMail::MakeFileNames() {
  // Both lists get the length of the path list first, so an empty path keeps its place with empty
  // names.
  fileNames.assign(pathNames.size(), std::wstring());
  baseNames.assign(pathNames.size(), std::wstring());
  for (std::size_t i = 0; i < pathNames.size(); ++i) {
    const std::wstring& path = pathNames[i];
    if (path.empty()) continue;
    fileNames[i] = name_of(path);
    const std::wstring name = GetFileName(path);
    if (name.empty() || name == L" " || name == kNoName) {
      baseNames[i] = kNoTitle;
    } else {
      // Only the last extension is cut: "report.v2.pdf" becomes "report.v2".
      const std::size_t dot = name.rfind(L'.');
      baseNames[i] = dot == std::wstring::npos ? name : name.substr(0, dot);
    }
  }
  return 1;
}

// The joined text ends with CR LF, which stays in the stored subject; ComposeMail takes it off
// through one_line.
int SendMail::MakeSubject() { return SetSubject(joined_once(baseNames, L" ")); }

int SendMail::MakeNoteText() { return SetNoteText(joined_once(fileNames, L"\r\n")); }

int SendMail::CheckSizeAlert() const {
  const std::int32_t limit = GetSizeAlert();
  if (limit < 0 || pathNames.empty()) return 1;
  // 64 bits: a few large attachments overflow a 32-bit sum and would hide
  // the very notice they call for.
  std::int64_t sum = 0;
  for (const std::wstring& path : pathNames) {
    if (usable(path)) sum += static_cast<std::int64_t>(F_Stat(path).GetSize());
  }
  // The limit is widened before the multiplication, as 3000 million would not fit 32 bits. With a
  // limit of 2 the notice appears from exactly 2000000 bytes on, and with 0 for any list that is
  // not empty.
  if (sum >= static_cast<std::int64_t>(limit) * 1000000) {
    const std::wstring text = L"添付ファイルの合計サイズは" + ToStringX(sum) + L" バイトになります";
    LogMessageBox(text.c_str(), platform::mb_ok);
  }
  return 1;
}

std::optional<int> ComposeMail(const std::wstring& subject, const std::wstring& noteText,
                               const std::vector<std::wstring>& attachments,
                               const std::vector<std::wstring>& recipients) {
  const std::wstring program = platform::find_program(L"xdg-email");
  if (program.empty()) return std::nullopt;
  // Each value travels as an argument of its own, so blanks and quotes in a subject or path need
  // no escaping.
  platform::StartRequest request;
  request.program = program;
  request.arguments.push_back(L"--utf8");
  const std::wstring line = one_line(subject);
  if (!line.empty()) request.arguments.insert(request.arguments.end(), {L"--subject", line});
  if (!noteText.empty()) request.arguments.insert(request.arguments.end(), {L"--body", noteText});
  for (const std::wstring& path : attachments) {
    // Absolute paths never read as options.
    if (usable(path))
      request.arguments.insert(request.arguments.end(), {L"--attach", absolute_of(path)});
  }
  for (const std::wstring& recipient : recipients) {
    // An address is never an option of the mail program.
    if (!recipient.empty() && recipient.front() != L'-') request.arguments.push_back(recipient);
  }
  const std::optional<int> status = platform::run_and_wait(request);
  // A program that was found but could not be run gives -1, which keeps it apart from the empty
  // result for a program that was not found.
  return status ? *status : -1;
}

int SendMail::Send() const {
  if (!IsSupport()) return 0;
  CheckSizeAlert();
  const std::optional<int> status = ComposeMail(subject, noteText, pathNames, recipients);
  // Only a status of 0 ends here. A missing program goes to the copies silently, while one that
  // failed is reported first; the result is 1 on both ways, so it does not tell which one was
  // taken.
  if (status && *status == 0) return 1;
  if (status) LogMessageBox(L"Failed to send mail message.", platform::mb_ok);
  Copy();
  return 1;
}

std::wstring SendMail::CopyFile() const {
  // Static, so that the list outlives this call: the user still needs the copies after the folder
  // has been opened.
  static DelFileE dfe;
  const std::wstring sendFolder = Get_Quenta_tmp_name(L"Send.tmp");
  if (sendFolder.empty()) return {};
  const std::wstring dated = Now_Format(L"%Y%m%d/%H%M%S");
  const std::wstring folder = sendFolder + L"/" + dated + L"/";
  CreateFolder(folder);
  // The folder ends in "/", which is removed so that Path_GetDir can give the day's folder above
  // it. The time folder, the day folder and "Send.tmp" are all put on the list.
  const std::wstring timeFolder = Path_DelLastSP(folder);
  dfe.Add(timeFolder.c_str());
  dfe.Add(Path_GetDir(timeFolder).c_str());
  dfe.Add(sendFolder.c_str());
  for (const std::wstring& path : pathNames) {
    const std::wstring destination = folder + name_of(path);
    FileOp(path).Copy(destination);
    dfe.Add(destination.c_str());
  }
  return folder;
}

int SendMail::Copy() const {
  if (pathNames.empty()) return 0;
  ShellExec shell;
  const std::wstring folder = CopyFile();
  if (folder.empty()) return 0;
  shell.SetFile(folder);
  shell.Execute();
  return 1;
}

std::int32_t SendMail::GetSizeAlert() {
  return static_cast<std::int32_t>(suite_settings().GetInt(kSection, L"AlertMessageSize", 2));
}

int SendMail::SetSizeAlert(std::int32_t size) {
  return suite_settings().SetInt(kSection, L"AlertMessageSize", size);
}

int SendMail::IsAddressAddSMTP() {
  return static_cast<int>(suite_settings().GetInt(kSection, L"AddressAddSMTP", 1));
}

int SendMail::SetAddressAddSMTP(int status) {
  return suite_settings().SetInt(kSection, L"AddressAddSMTP", status);
}
