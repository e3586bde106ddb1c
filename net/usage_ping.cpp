/*
 * Fetches pages over HttpClient, decodes them to text and keeps a copy; the usage ping is built on
 * this. Post_q_ds counts the start and at a chosen count calls Post_Quenta_Send, which maps a
 * program name to a page path and has Post_Quenta read it through InetFile. When a fetch fails,
 * the reason takes the place of the page's text, so only the return value of InetFile::Read tells
 * the two apart.
 */
#include "net/usage_ping.h"

#include "foundation/build_info.h"
#include "foundation/file_ops.h"
#include "foundation/path.h"
#include "foundation/string_edit.h"
#include "foundation/suite_folders.h"
#include "foundation/text_escape.h"
#include "foundation/text_file.h"
#include "net/user_agent.h"
#include "platform/text_codec.h"
#include "platform/tick.h"
#include "settings/function_guard.h"
#include "settings/registry_accessors.h"

#include <cstdio>

namespace {

// Serves both as the counter's name and as the settings section of the site addresses, so renaming
// it affects both.
constexpr const wchar_t* kCounter = L"Post_Quenta";

// The suite's programs and their pages.
constexpr std::pair<const wchar_t*, const wchar_t*> kPages[] = {{L"pelkan", L"category/pelkan/"},
                                                                {L"orvane", L"category/orvane/"},
                                                                {L"corvel", L"category/corvel/"},
                                                                {L"lunbri", L"category/lunbri/"},
                                                                {L"tessik", L"category/tessik/"}};

std::wstring program_title() { return Path_GetTitle(Get_module_name()); }

std::wstring site(const wchar_t* key, const wchar_t* def) {
  return Path_AddLastSP(RI_env().get(kCounter, key, def));
}

// "scheme://host[:port]" and the rest of an http or https address.
bool split_address(const std::wstring& address, std::wstring& origin, std::wstring& object) {
  const std::size_t scheme = address.find(L"://");
  if (scheme == std::wstring::npos) return false;
  const std::wstring name = String_ToLower(address.substr(0, scheme));
  if (name != L"http" && name != L"https") return false;
  const std::size_t path = address.find(L'/', scheme + 3);
  if (path == scheme + 3) return false;
  origin = address.substr(0, path);
  object = path == std::wstring::npos ? L"/" : address.substr(path);
  return true;
}

}  // namespace

std::wstring PingCategorySite() { return site(L"category_site", L"https://www.quenta.example/"); }
std::wstring PingRootSite() { return site(L"root_site", L"https://www.quenta.example/"); }

int Post_q_ds(const HttpOptions& options) {
  Counter counter(1);
  // Incrementing before reading makes n include the current start.
  counter.Increment(kCounter);
  const std::int32_t n = counter.GetCount(kCounter);
  if (n < 100 || n > 200 || n % 10 != 7) return 1;
  Post_Quenta_Send(L"", options);
  std::wstring text;
  return InetFile(options).Read(PingRootSite() + L"?AMode=" + program_title(), text);
}

std::wstring Post_Quenta_Send(const std::wstring& kind_, const HttpOptions& options) {
  // The titles in kPages are lower case and compared exactly, so the kind is lowered first and a
  // new entry must be lower case too. An unlisted kind gets "about/".
  const std::wstring kind = String_ToLower(kind_.empty() ? program_title() : kind_);
  std::wstring page = L"about/";
  for (const auto& [title, path] : kPages)
    if (kind == title) page = path;
  return Post_Quenta(options).Send(page);
}

std::wstring Post_Quenta::Send(const std::wstring& pagePath) {
  std::wstring text;
  InetFile(options_).Read(GetURL() + pagePath, text);
  return text;
}

int InetFile::Read(const std::wstring& address, std::wstring& text) {
  text.clear();
  std::wstring origin, object;
  // A refused address returns before KeepCopy, so it leaves no file.
  if (!split_address(address, origin, object)) {
    text = L"AfxParseURL に失敗 |" + address;
    return 0;
  }
  const HttpResponse response =
      HttpClient(options_).Get(platform::to_utf8(address), platform::to_utf8(Get_user_agent()));
  // Any answer counts, whatever its status: the body of a 404 is returned as text with 1.
  if (response.answered) {
    LoadText(std::vector<char>(response.body.begin(), response.body.end()), text, 0);
  } else {
    text = platform::from_utf8(response.error.substr(0, 1024));
  }
  // A failed connection is kept as well, with the error text in place of the page.
  KeepCopy(address, object, text);
  return response.answered ? 1 : 0;
}

int InetFile::Read(const std::wstring& server, const std::wstring& object, std::wstring& text) {
  return Read(L"https://" + server + (object.empty() || object[0] != L'/' ? L"/" : L"") + object,
              text);
}

void InetFile::KeepCopy(const std::wstring& address, const std::wstring& object,
                        const std::wstring& text) {
  const std::wstring build =
      ChangeFileSeparator(String_TrimRight(String_TrimBoth(GetBuildStrMFC()) + GetBuildStr6UD()));
  wchar_t tick[16];
  std::swprintf(tick, 16, L"%010u", platform::tick_count());
  // "/category/pelkan/" has 17 characters and stays whole; a longer object is cut to 20 and marked
  // with "..".
  std::wstring shortObject = object.substr(0, 20);
  if (object.size() > 20) shortObject += L"..";
  const std::wstring folder =
      Path_AddLastSP(Get_Quenta_tmp_name(L"InetFile")) + program_title() + L"/" + build + L"/";
  const std::wstring file = folder + tick + L"_" + ChangeFileSeparator(shortObject) + L".htm";
  // The folder must exist before the file is saved into it.
  Folder_Create(folder);
  SaveUTF8(file.c_str(), {L"<!--", address, L"-->", text}, false);
}
