/*
 * Collects a subject, a text, files and recipients and hands them to the desktop's mail program
 * through ComposeMail; when that does not succeed, it copies the files to a folder and runs a
 * shell request on that folder instead. Adding a list of paths also rewrites the subject and the
 * text from the file names, so a caller's own wording has to be set afterwards.
 */
#include "net/s_mail.h"

#include "foundation/file_status.h"
#include "foundation/path.h"
#include "foundation/shell_exec.h"
#include "foundation/string_edit.h"
#include "foundation/string_split.h"
#include "foundation/trace_log.h"
#include "platform/host.h"
#include "platform/process.h"
#include "platform/text_codec.h"
#include "settings/mail.h"

#include <filesystem>
#include <set>

namespace {

// The error_code form reports a failed look-up as false instead of throwing.
bool is_file(const std::wstring& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(platform::to_utf8(path), ec);
}

}  // namespace

// The first spelling stays, in its place: {"A", "b", "a"} gives {"A", "b"}.
std::vector<std::wstring> Unique_nocase(const std::vector<std::wstring>& list) {
  std::set<std::wstring> seen;
  std::vector<std::wstring> out;
  for (const std::wstring& item : list)
    if (seen.insert(String_ToLower(item)).second) out.push_back(item);
  return out;
}

bool S_Mail::IsSupport() const { return !platform::find_program(L"xdg-email").empty(); }

bool S_Mail::Clear() {
  subject_.clear();
  noteText_.clear();
  pathNames_.clear();
  recipients_.clear();
  return true;
}

bool S_Mail::SetSubject(const std::wstring& subject) {
  subject_ = subject;
  return true;
}

bool S_Mail::SetNoteText(const std::wstring& noteText) {
  noteText_ = noteText;
  return true;
}

bool S_Mail::ClearRecipient() {
  recipients_.clear();
  return true;
}

bool S_Mail::SetRecipient(const std::wstring& recipient) {
  ClearRecipient();
  return AddRecipient(recipient);
}

bool S_Mail::AddRecipient(const std::wstring& recipient) {
  if (!IsSupport()) return false;
  recipients_.push_back(recipient);
  return true;
}

bool S_Mail::ClearPathName() {
  pathNames_.clear();
  return true;
}

// The old paths go before the support test, so an unsupported system leaves the list empty.
bool S_Mail::SetPathName(const std::vector<std::wstring>& pathNames) {
  ClearPathName();
  return IsSupport() && AddPathName(pathNames);
}

bool S_Mail::SetPathName(const std::wstring& pathName) {
  ClearPathName();
  return AddPathName(pathName);
}

bool S_Mail::AddPathName(const std::vector<std::wstring>& pathNames) {
  for (const std::wstring& path : pathNames)
    if (is_file(path)) pathNames_.push_back(path);
  pathNames_ = Unique_nocase(pathNames_);
  MakeSubject();
  MakeNoteText();
  return true;
}

bool S_Mail::AddPathName(const std::wstring& pathName) {
  pathNames_.push_back(pathName);
  return true;
}

bool S_Mail::Send() {
  std::vector<std::wstring> attachments;
  // Tested again here, as a path added singly was stored unchecked and a file may have gone since
  // it was added.
  for (const std::wstring& path : pathNames_)
    if (is_file(path)) attachments.push_back(path);
  const std::optional<int> status = ComposeMail(subject_, noteText_, attachments, recipients_);
  if (status && *status == 0) return true;
  // xdg-email's 3: no mail program to hand the message to, the logon
  // failure of the mail system; anything else is a failed mail.
  if (status && *status != 3) LogMessageBox(L"Failed to send mail message.", platform::mb_ok);
  // Reached after every failure, reported or not, so the result is then Copy's: false when there
  // are no paths.
  return Copy();
}

bool S_Mail::Copy() {
  if (pathNames_.empty()) return false;
  S_Exec request;
  const std::wstring folder = CopyFile();
  request.SetFile(folder.c_str());
  request.Execute();
  return true;
}

std::wstring S_Mail::CopyFile() {
  SendMail copies;
  for (const std::wstring& path : pathNames_) copies.AddPathName(path);
  return copies.CopyFile();
}

// Two elements come back even for an empty list, names at 0 and titles at 1, which MakeNoteText
// and MakeSubject index directly. Each is made unique on its own, so they may differ in their
// number of lines.
std::vector<std::wstring> S_Mail::MakeFileNames(const std::vector<std::wstring>& list) const {
  std::vector<std::wstring> names, titles;
  for (const std::wstring& path : list) {
    names.push_back(Path_GetName(path));
    titles.push_back(Path_GetTitle(path));
  }
  return {String_Join_Line(Unique_nocase(names)), String_Join_Line(Unique_nocase(titles))};
}

bool S_Mail::MakeSubject() { return SetSubject(MakeFileNames(pathNames_)[1]); }

bool S_Mail::MakeNoteText() { return SetNoteText(MakeFileNames(pathNames_)[0]); }
