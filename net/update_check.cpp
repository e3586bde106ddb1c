/*
 * Finds out once a day whether a web page has changed, and counts the changes until the page is
 * shown to the user. IU_check_update asks IU_is_check_need; IR_check_update then loads the kept
 * page, lets IR_read put the new one in its place and compares the two, first as whole texts and
 * then line by line. The kept file is the state between runs: its text is the base of the
 * comparison, its modification time gives the day of the last fetch. The counter lives in the
 * settings.
 */
#include "net/update_check.h"

#include "foundation/file_ops.h"
#include "foundation/path.h"
#include "foundation/shell_exec.h"
#include "foundation/string_split.h"
#include "foundation/suite_folders.h"
#include "foundation/text_file.h"
#include "foundation/time_text.h"
#include "net/user_agent.h"
#include "platform/error_stream.h"
#include "platform/locked_file.h"
#include "platform/text_codec.h"
#include "settings/registry_accessors.h"

#include <sys/stat.h>

#include <atomic>
#include <ctime>
#include <filesystem>

const wchar_t* const DefaultUpdateServer = L"www.quenta.example";

namespace {

constexpr const wchar_t* kSection = L"IR_update";

// The search goes on behind the inserted text, so a replacement that contains the searched text,
// as "</div>" with a line break added, still ends. One pass does not look again at what it made:
// ".." to "." turns "..." into "..". The searched text must not be empty, or the loop would not
// end.
std::wstring replace_all(std::wstring text, std::wstring_view find, std::wstring_view with) {
  for (std::size_t at = text.find(find); at != std::wstring::npos;
       at = text.find(find, at + with.size()))
    text.replace(at, find.size(), with);
  return text;
}

std::wstring replace_each(std::wstring text, std::wstring_view chars, wchar_t with) {
  for (wchar_t& c : text)
    if (chars.find(c) != std::wstring_view::npos) c = with;
  return text;
}

bool is_separator(wchar_t c) { return c == L'/' || c == L'\\'; }

// The text without empty lines, joined with CR LF.
std::wstring without_empty_lines(const std::wstring& text) {
  return String_Join_Line(SkipEmpty(String_SplitLine(text.c_str(), true)));
}

std::vector<std::wstring> lines_of(const std::wstring& text) {
  return SkipEmpty(String_SplitLine(text.c_str(), true));
}

std::wstring local_date(std::time_t when) {
  std::tm parts{};
  if (localtime_r(&when, &parts) == nullptr) return L"";
  wchar_t text[16];
  return std::wcsftime(text, 16, L"%Y/%m/%d", &parts) != 0 ? text : L"";
}

// The lines between the common head and tail of the two texts, as "-" and
// "+" lines: where the page changed.
std::vector<std::wstring> difference_listing(const std::vector<std::wstring>& before,
                                             const std::vector<std::wstring>& after) {
  std::size_t head = 0;
  while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
  // The tail is counted only in what the head left over, so no line belongs to both. With "a", "a"
  // before and "a" after, the head takes one line, the tail none, and the listing is "-a".
  std::size_t tail = 0;
  while (tail < before.size() - head && tail < after.size() - head &&
         before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
    ++tail;
  std::vector<std::wstring> listing;
  for (std::size_t i = head; i < before.size() - tail; ++i) listing.push_back(L"-" + before[i]);
  for (std::size_t i = head; i < after.size() - tail; ++i) listing.push_back(L"+" + after[i]);
  return listing;
}

}  // namespace

std::wstring IU_get_update_server_name() {
  return RI_env().get(kSection, L"server_name", DefaultUpdateServer);
}
std::wstring IU_get_update_path_name() {
  return RI_env().get(kSection, L"path_name", L"Quenta/download/");
}
// An unset counter reads 3, so the third change brings it to 6 and opens the page; after a reset
// to 0 it takes six changes.
std::uint32_t IU_get_update_count() { return RI_env().get_DW(kSection, L"update count", 3); }
bool IU_set_update_count(std::uint32_t count) {
  return RI_env().set_DW(kSection, L"update count", count);
}
bool IU_reset_update_count() { return IU_set_update_count(0); }

void OpenPageInBrowser(const std::wstring& address) {
  S_Exec request;
  request.SetOperation(L"open");
  request.SetParamaters(address.c_str());
  request.Execute();
}

bool IU_check_update(const HttpOptions& options, const OpenPage& openPage) {
  const std::wstring address = IU_get_update_url();
  if (!IU_is_check_need(address)) return false;
  const bool changed = IR_check_update(address, options);
  if (changed) IU_set_update_count(IU_get_update_count() + 1);
  // Tested even when this check saw no change, so a counter already above 5 in the settings opens
  // the page as well.
  if (IU_get_update_count() > 5) {
    if (openPage) openPage(L"https:" + address);
    IU_reset_update_count();
  }
  return changed;
}

std::wstring IU_get_update_url() {
  const std::wstring pathName = IU_get_update_path_name();
  std::wstring address =
      Path_Normalize(Path_DelLastSP(IU_get_update_server_name()) + L"/" + Path_Del1st_SP(pathName));
  if (address.empty() || !is_separator(address.front())) address = L"//" + address;
  if (!pathName.empty() && is_separator(pathName.back())) address = Path_AddLastSP(address);
  return address;
}

// Compares calendar days, not hours: a page fetched at 23:50 is due again at 00:10. A missing dump
// is due. When no good page came, IR_read leaves the dump and its time alone, so the next call on
// the same day tries again.
bool IU_is_check_need(const std::wstring& address) {
  struct stat status {};
  const std::string dump = platform::to_utf8(IR_get_dump_path(address));
  if (::stat(dump.c_str(), &status) != 0) return true;
  return local_date(status.st_mtime) != local_date(std::time(nullptr));
}

bool IR_check_update(const std::wstring& address, const HttpOptions& options) {
  const std::wstring name = IR_get_dump_name(address);
  const std::wstring path = IR_get_dump_path(address);
  // Has to be loaded before IR_read, which moves this file away and writes the new page under the
  // same path.
  const std::wstring oldText = LoadText(path.c_str());
  if (!IR_read(L"https:", IR_get_server_obj(address), path, options)) {
    // No page is no news: the last page stays as it was.
    const std::wstring diagnostic = Path_ChangeExt(path, L"txt");
    const std::wstring text = address + L"\r\n" + name + L"\r\n" + diagnostic + L"\r\n";
    platform::write_error(text);
    SaveUTF8(diagnostic.c_str(), {address, name, diagnostic}, false);
    return false;
  }
  const std::wstring newText = LoadText(path.c_str());
  // The first page has nothing to be compared with, so it does not count as a change.
  if (oldText.empty()) {
    platform::write_error(L"new\n");
    return false;
  }
  if (IR_compare_string(oldText, newText)) {
    platform::write_error(L"no update\n");
    return false;
  }
  return !IR_compare_FC(oldText, newText);
}

std::wstring IR_read(const std::wstring& address, const HttpOptions& options) {
  const std::wstring path = IR_get_dump_path(address);
  IR_read(L"https:", IR_get_server_obj(address), path, options);
  return path;
}

bool IR_read(const std::wstring& scheme, const std::wstring& serverObj,
             const std::wstring& dumpPath, const HttpOptions& options) {
  const std::string address = platform::to_utf8(scheme + serverObj);
  // The page decides what the user is asked to download: plain HTTP would
  // let anyone on the way write it.
  if (scheme != L"https:") {
    platform::write_error(platform::from_utf8(address + "\tonly https is read\n"));
    return false;
  }
  const HttpResponse response =
      HttpClient(options).Get(address, platform::to_utf8(Get_user_agent()));
  if (!response.ok() || response.body.empty()) {
    platform::write_error(platform::from_utf8(
        address + "\t" +
        (response.answered ? "HTTP " + std::to_string(response.status) + " or empty"
                           : response.error) +
        "\n"));
    return false;
  }
  // Only a good response gets this far, so a failed fetch neither moves the dump nor uses up the
  // one backup.
  IR_rename_dump_bak(dumpPath);
  const bool written = platform::rewrite_locked(
      dumpPath, [&](const std::string*) { return std::optional<std::string>(response.body); });
  if (!written) platform::write_error(dumpPath + L"\tnot written\n");
  return written;
}

std::wstring IR_get_server_obj(const std::wstring& address) {
  const std::wstring text = replace_all(replace_all(address, L"https:", L""), L"http:", L"");
  if (text.size() >= 2 && is_separator(text[0]) && is_separator(text[1])) return text;
  if (!text.empty() && is_separator(text[0])) return L"/" + text;
  return L"//" + text;
}

// Maps an address to a file path, with the address parts as folders. An ending outside the kept
// list becomes a folder with "_.html" in it, and an address without an ending gets "_.htm":
// "//h/a.php" ends as "_/h/a_php/_.html".
std::wstring IR_get_dump_name(const std::wstring& address) {
  std::wstring name = Path_DelLastSP(address);
  static const std::wstring kept[] = {L"htm", L"html", L"css", L"js",  L"xml",  L"txt",
                                      L"svg", L"ico",  L"png", L"jpg", L"jpeg", L"gif",
                                      L"bmp", L"emf",  L"zip", L"msi"};
  const std::wstring ext = Path_GetExtLow(address);
  if (ext.empty()) {
    name += L"/_.htm";
  } else if (std::find(std::begin(kept), std::end(kept), ext) == std::end(kept)) {
    name += L"/_.html";
  }
  name = Path_Normalize(name);
  // The schemes go before ":" is turned into "/" below; otherwise "https" would be left over as a
  // folder name.
  name = replace_all(replace_all(name, L"https:", L"//"), L"http:", L"//");
  name = Path_GetAbbreviate(Path_Normalize(replace_each(name, L"+&?:", L'/')), 100);
  name = replace_each(name, L"=", L'.');
  name = replace_each(name, L"%", L'/');
  while (name.find(L"..") != std::wstring::npos) name = replace_all(name, L"..", L".");
  name = Path_Normalize(name);
  while (!name.empty() && is_separator(name.front())) name.erase(0, 1);
  // Ensures that there is a "/" for the split below. The dot itself then falls under the
  // replacement, which makes the first folder "_".
  name = L"./" + name;
  // Folder names keep no dots, so no part of the name climbs out of the
  // dump folder.
  const std::size_t last = name.rfind(L'/');
  if (last == std::wstring::npos) return name;
  return Path_Normalize(replace_each(name.substr(0, last), L".", L'_') + L"/" +
                        name.substr(last + 1));
}

std::wstring IR_get_dump_path(const std::wstring& address) {
  const std::wstring path =
      Path_Normalize(Path_AddLastSP(Get_Quenta_tmp_name(L"I_Read")) + IR_get_dump_name(address));
  Folder_Create(Path_GetDir(path));
  return path;
}

bool IR_rename_dump_bak(const std::wstring& dumpPath) {
  std::error_code ec;
  const std::filesystem::path dump = platform::to_utf8(dumpPath);
  if (!std::filesystem::is_regular_file(dump, ec)) return false;
  std::filesystem::path backup = dump;
  backup += ".bak";
  std::filesystem::rename(dump, backup, ec);
  return !ec;
}

bool IR_compare_string(const std::wstring& oldText, const std::wstring& newText) {
  return replace_all(without_empty_lines(oldText), L"https:", L"http:") ==
         replace_all(without_empty_lines(newText), L"https:", L"http:");
}

// The steps run in order, each on the result of the one before. "</div><div" is broken by the
// first step, so "><div" no longer matches and only one break goes in. Breaks that the page
// already had give empty lines here, which IR_compare_FC drops, so pages that differ only in such
// breaks compare equal.
std::wstring IR_replace_FC(const std::wstring& text) {
  static const std::pair<const wchar_t*, const wchar_t*> steps[] = {
      {L"</div>", L"</div>\r\n"},
      {L"</script>", L"</script>\r\n"},
      {L"</span>", L"</span>\r\n"},
      {L"</li>", L"</li>\r\n"},
      {L"</a>", L"</a>\r\n"},
      {L"><div", L">\r\n<div"},
      {L"><script", L">\r\n<script"},
      {L"><span", L">\r\n<span"},
      {L"><style", L">\r\n<style"},
      {L"><img", L">\r\n<img"},
      {L"><li", L">\r\n<li"},
      {L"><ul", L">\r\n<ul"},
      {L"><ol", L">\r\n<ol"},
      {L"/><", L"/>\r\n<"},
      {L");", L");\r\n"}};
  std::wstring out = text;
  for (const auto& [find, with] : steps) out = replace_all(std::move(out), find, with);
  return out;
}

bool IR_compare_FC(const std::wstring& oldText, const std::wstring& newText) {
  static std::atomic<unsigned> comparisons{0};
  const std::vector<std::wstring> before = lines_of(IR_replace_FC(oldText));
  const std::vector<std::wstring> after = lines_of(IR_replace_FC(newText));
  wchar_t number[8];
  // The time in the prefix stops at the minute, so this number, starting at 01, keeps the files of
  // comparisons within one minute apart. The modulo holds it to two digits.
  std::swprintf(number, 8, L"%02u", (++comparisons) % 100u);
  const std::wstring prefix = Get_Quenta_tmp_date() + Now_Format(L"%H%M_") + number;
  SaveUTF8((prefix + L"o.txt").c_str(), before, false);
  SaveUTF8((prefix + L"n.txt").c_str(), after, false);
  if (before == after) {
    platform::write_error(L"no update\n");
    return true;
  }
  const std::vector<std::wstring> listing = difference_listing(before, after);
  SaveUTF8((prefix + L"_.txt").c_str(), listing, false);
  for (const std::wstring& line : listing) platform::write_output(line + L"\n");
  return false;
}

std::wstring Path_Del1st_SP(const std::wstring& path) {
  return !path.empty() && is_separator(path.front()) ? path.substr(1) : path;
}
