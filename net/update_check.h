// The daily update check: once a day the suite's download page is fetched
// over HTTPS and compared with the page of the previous check. Each day on
// which it changed raises a counter; past 5 the page is opened in the
// browser and the counter starts again. Only a non-empty 2xx page counts:
// a failed fetch changes nothing, and the last page is kept with one backup
// beside it. The comparison runs in this process and leaves its files in
// today's work folder. Reports go to the standard error stream.
#pragma once

#include "net/http_client.h"

#include <cstdint>
#include <functional>
#include <string>

// The host of the download page when "server_name" is not set.
extern const wchar_t* const DefaultUpdateServer;

// Section "IR_update" of the suite-wide settings.
std::wstring IU_get_update_server_name();
std::wstring IU_get_update_path_name();
std::uint32_t IU_get_update_count();
bool IU_set_update_count(std::uint32_t count);
bool IU_reset_update_count();

// Opens an address in the user's browser.
using OpenPage = std::function<void(const std::wstring& address)>;
// The desktop's "open" of the address.
void OpenPageInBrowser(const std::wstring& address);

// The whole check; true when the page changed. openPage gets the page when
// the counter passes 5.
bool IU_check_update(const HttpOptions& options = {}, const OpenPage& openPage = OpenPageInBrowser);
// "//<server>/<path>", no scheme.
std::wstring IU_get_update_url();
// True unless the last page was fetched today (local time).
bool IU_is_check_need(const std::wstring& address);

// Fetch, keep and compare; true when the page changed.
bool IR_check_update(const std::wstring& address, const HttpOptions& options = {});
// Fetches "https:" + the address into the dump; the dump path.
std::wstring IR_read(const std::wstring& address, const HttpOptions& options = {});
// One GET into the dump; false when no non-empty 2xx page came or the
// scheme is not "https:".
bool IR_read(const std::wstring& scheme, const std::wstring& serverObj,
             const std::wstring& dumpPath, const HttpOptions& options = {});
std::wstring IR_get_server_obj(const std::wstring& address);
// The dump's name relative to the "I_Read" folder; it never leaves it.
std::wstring IR_get_dump_name(const std::wstring& address);
// The dump's full path; its folder is made.
std::wstring IR_get_dump_path(const std::wstring& address);
// Moves the dump to its one backup (the dump's name with ".bak"), replacing
// an older one; false when there was no dump.
bool IR_rename_dump_bak(const std::wstring& dumpPath);

// Equal once empty lines are dropped and "https:" reads "http:".
bool IR_compare_string(const std::wstring& oldText, const std::wstring& newText);
// Equal after IR_replace_FC, line by line; writes the old, new and
// difference files of the comparison and shows the difference listing on
// the standard output.
bool IR_compare_FC(const std::wstring& oldText, const std::wstring& newText);
// Breaks a page into more lines after closing tags and before opening ones.
std::wstring IR_replace_FC(const std::wstring& text);

// The path without one leading "/" or "\".
std::wstring Path_Del1st_SP(const std::wstring& path);
