// Sending finished files to the upload server: one POST with a
// multipart/form-data body per file, the upload settings file ("UpFile.ini"
// in the user's settings folder) and the public addresses under which the
// server shows what was sent. Progress and errors go to the standard output
// and error streams; nothing is shown to the user.
//
// A transfer counts only when the server answers 2xx. Secure requests always
// verify the server's certificate ("self_certificate" may name a CA file to
// trust instead of the system's store) and are never retried over plain
// HTTP.
#pragma once

#include "net/http_client.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The host used when the setting "server" is empty.
extern const wchar_t* const DefaultUploadServer;

std::wstring UF_get_ini_path();
// One key of section "Preference_202404"; the file is read on every call.
std::wstring UF_ini_Get(const wchar_t* key, const wchar_t* def);

std::wstring UF_get_server_name();
std::wstring UF_get_up_php_name();
std::wstring UF_get_open_http();
std::wstring UF_get_self_certificate();
std::wstring UF_get_path_link_html();
std::wstring UF_get_name_to_7bit();
bool UF_is_name_to_7bit();
std::wstring UF_get_upload_nnn();
bool UF_is_upload_nnn();
// The size limit of one file in bytes: 1 MiB to 128 MiB, 20 MiB by default.
std::uint64_t UF_get_up_max_size();
// "upload count" of section "UF_upload" in the suite-wide settings.
std::uint32_t UF_get_upload_count();
bool UF_set_upload_count(std::uint32_t count);

// The transfer options of the upload: the trust "self_certificate" names
// when it names an existing file, else the system's store.
HttpOptions UF_get_http_options();

// "//<server><folder>/<user>/" when the script's name holds "User=<user>",
// else "//<server><folder>/data/".
std::wstring UF_get_upload_path();
// "<open_http>:" and UF_get_upload_path(), ending in "/".
std::wstring UF_get_open_up_path();
// The login name made 7-bit.
std::wstring UF_get_user_name();
// name, or "<user>[-nnn]-index.htm" when it is empty.
std::wstring UF_get_user_index_name(const std::wstring& name);
std::wstring UF_get_user_index_url(const std::wstring& name);

// A boundary that occurs nowhere in `content`: "-----UpFile__" and random
// hexadecimal digits.
std::string UF_make_boundary(std::string_view content);
// The request body of one file; empty when the file cannot be read.
std::vector<char> Make_send_data(const std::wstring& file, const std::string& boundary);

// One POST of one file; true on a 2xx answer. An empty scheme is the
// setting "open_http"; the scheme is "https" or "http" in any letter case
// (any other is refused, with no connection); the server may end in
// ":<port>".
bool UploadFile(const std::wstring& scheme, const std::wstring& server, const std::wstring& script,
                const std::wstring& file);
// Every existing file in order (missing ones are skipped); an empty server
// or script comes from the settings. When a server with a port fails, the
// host alone is tried with the same scheme. The first file that fails ends
// the list with false.
bool UploadFiles(const std::vector<std::wstring>& files, const std::wstring& scheme,
                 const std::wstring& server, const std::wstring& script);
bool UploadFiles(const std::wstring& file);
