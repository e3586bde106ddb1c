/*
 * Reads the upload settings, builds a multipart body in memory for one file and posts it.
 * UploadFiles fills in server and script and calls UploadFile file by file; UploadFile checks
 * scheme, size and server before it loads the file, then picks a boundary from the loaded bytes
 * and sends them. The public addresses come from the same server and script settings, so changing
 * one of these moves both the target and the links.
 */
#include "net/upload_transport.h"

#include "formats/support/time_stamps.h"
#include "foundation/file_ops.h"
#include "foundation/file_status.h"
#include "foundation/path.h"
#include "foundation/string_edit.h"
#include "foundation/suite_folders.h"
#include "foundation/text_file.h"
#include "net/user_agent.h"
#include "platform/error_stream.h"
#include "platform/text_codec.h"
#include "settings/preference.h"
#include "settings/registry_accessors.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>

const wchar_t* const DefaultUploadServer = L"upload.quenta.example";

namespace {

constexpr const wchar_t* kSection = L"Preference_202404";
constexpr const wchar_t* kDefaultScript = L"/Quenta/upload/share/upload.php";
constexpr std::uint64_t kMiB = 1048576;

// An entry that is present but empty also gives def, so the server, script and size texts read
// through here are not empty.
std::wstring value_or(const wchar_t* key, const wchar_t* def) {
  const std::wstring value = UF_ini_Get(key, L"");
  return value.empty() ? def : value;
}

struct Endpoint {
  std::string host;
  // Zero means that no port was given; UploadFile then takes 443 or 80. A written ":0" ends the
  // same way.
  std::uint16_t port = 0;
};

// "host" or "host:port"; nothing for a port that is no 16-bit number.
std::optional<Endpoint> split_server(const std::wstring& server) {
  Endpoint endpoint;
  const std::size_t colon = server.find(L':');
  endpoint.host = platform::to_utf8(server.substr(0, colon));
  if (colon == std::wstring::npos) return endpoint;
  std::wstring digits = server.substr(colon + 1);
  // Text from a second colon on is ignored: "host:8080:x" gives port 8080.
  const std::size_t next = digits.find(L':');
  if (next != std::wstring::npos) digits.resize(next);
  // At most five digits reach std::stoul, so it can neither throw nor overflow. "70000" passes
  // this test and is refused by the range test below.
  if (digits.empty() || digits.size() > 5 ||
      !std::all_of(digits.begin(), digits.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
    return std::nullopt;
  const unsigned long port = std::stoul(digits);
  if (port > 65535) return std::nullopt;
  endpoint.port = static_cast<std::uint16_t>(port);
  return endpoint;
}

// A file name inside the quoted filename parameter: quotes and line ends
// would end the parameter or the header early.
std::string quoted_file_name(const std::wstring& name) {
  // The name a"b.qmo becomes a%22b.qmo. A percent sign already in the name is left as it is.
  std::string out;
  for (char c : platform::to_utf8(name)) {
    switch (c) {
      case '"':
        out += "%22";
        break;
      case '\r':
        out += "%0D";
        break;
      case '\n':
        out += "%0A";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string random_hex(std::size_t digits) {
  // Each thread has its own engine, so concurrent uploads need no lock. The low four bits of a
  // draw pick one hexadecimal digit.
  static thread_local std::mt19937_64 engine{std::random_device{}()};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < digits; ++i) out += kHex[engine() & 15];
  return out;
}

std::vector<char> send_data_of(const std::wstring& file, const std::vector<char>& bytes,
                               const std::string& boundary) {
  // The blank line closes the part's headers, and the file's bytes start right after it. The line
  // break that opens the tail belongs to the boundary, not to the file, so the content arrives
  // with its exact length. The two hyphens after the last boundary end the whole body.
  const std::string head =
      "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file_img\"; filename=\"" +
      quoted_file_name(Path_GetName(file)) + "\"\r\nContent-Type: application/octet-stream\r\n\r\n";
  const std::string tail = "\r\n--" + boundary + "--\r\n";
  std::vector<char> body;
  body.reserve(head.size() + bytes.size() + tail.size());
  body.insert(body.end(), head.begin(), head.end());
  body.insert(body.end(), bytes.begin(), bytes.end());
  body.insert(body.end(), tail.begin(), tail.end());
  // With any non-empty "Debug" value the complete body, headers included, is dumped under the
  // file's name plus ".txt", such as "a.qmo.txt".
  if (!UF_ini_Get(L"Debug", L"").empty()) q_Dump(body, (Path_GetName(file) + L".txt").c_str());
  return body;
}

}  // namespace

std::wstring UF_get_ini_path() { return Path_AddLastSP(q_get_setting_path()) + L"UpFile.ini"; }

std::wstring UF_ini_Get(const wchar_t* key, const wchar_t* def) {
  return P_ini_Get(UF_get_ini_path(), kSection, key, def);
}

std::wstring UF_get_server_name() { return value_or(L"server", DefaultUploadServer); }
std::wstring UF_get_up_php_name() { return value_or(L"php_fn", kDefaultScript); }
std::wstring UF_get_open_http() { return UF_ini_Get(L"open_http", L"https"); }
std::wstring UF_get_self_certificate() { return UF_ini_Get(L"self_certificate", L""); }
std::wstring UF_get_path_link_html() { return UF_ini_Get(L"path_link_html", L""); }
std::wstring UF_get_name_to_7bit() { return UF_ini_Get(L"name_to_7bit", L"1"); }
bool UF_is_name_to_7bit() { return UF_get_name_to_7bit() == L"1"; }
std::wstring UF_get_upload_nnn() { return UF_ini_Get(L"upload nnn_index", L"0"); }
bool UF_is_upload_nnn() { return UF_get_upload_nnn() == L"1"; }

// Reads the leading digits and takes them as MiB whatever letter follows: "20M" stops at M with 20
// and gives 20971520 bytes, and "5K" gives 5 MiB. Capping the count at 1000 in each step keeps a
// long row of digits from overflowing. The clamp then turns "500" into 128 MiB, and a text without
// leading digits into 1 MiB.
std::uint64_t UF_get_up_max_size() {
  const std::wstring text = value_or(L"up_max_file_size", L"20M");
  std::uint64_t count = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') break;
    count = std::min<std::uint64_t>(count * 10 + static_cast<std::uint64_t>(c - L'0'), 1000);
  }
  return std::clamp<std::uint64_t>(count, 1, 128) * kMiB;
}

std::uint32_t UF_get_upload_count() { return RI_env().get_DW(L"UF_upload", L"upload count", 0); }

bool UF_set_upload_count(std::uint32_t count) {
  return RI_env().set_DW(L"UF_upload", L"upload count", count);
}

HttpOptions UF_get_http_options() {
  HttpOptions options;
  const std::wstring ca = UF_get_self_certificate();
  if (!ca.empty() && FileIsExist(ca)) options.trust.ca_file = ca;
  return options;
}

// The leading "//" guarantees that rfind finds a slash. With server "host" and script
// "/up/upload.php?User=ann" the folder is "//host/up" and the result "//host/up/ann/"; without
// "User=" it is "//host/up/data/". Everything after "User=" is taken, and 5 is the length of that
// key.
std::wstring UF_get_upload_path() {
  const std::wstring path = L"//" + UF_get_server_name() + UF_get_up_php_name();
  const std::size_t last = path.rfind(L'/');
  const std::wstring folder = path.substr(0, last);
  const std::wstring name = path.substr(last + 1);
  const std::size_t user = String_FindNoCase(name, L"User=");
  if (user == std::wstring::npos) return folder + L"/data/";
  return folder + L"/" + name.substr(user + 5) + L"/";
}

// With an empty scheme the address starts with "//", so a browser uses the scheme of the page that
// holds the link.
std::wstring UF_get_open_up_path() {
  const std::wstring scheme = UF_get_open_http();
  return (scheme.empty() ? L"" : scheme + L":") + Path_AddLastSP(UF_get_upload_path());
}

std::wstring UF_get_user_name() { return String_Change_7bit(Get_user_name()); }

std::wstring UF_get_user_index_name(const std::wstring& name) {
  if (!name.empty()) return name;
  std::wstring index = UF_get_user_name();
  // The number is that of the upcoming upload: a stored count of 41 gives "-042", and 999 wraps to
  // "-000". The remainder keeps it to three digits, well within the buffer. The name therefore
  // changes once UF_set_upload_count stores a new count.
  if (UF_is_upload_nnn()) {
    wchar_t number[8];
    std::swprintf(number, 8, L"-%03u", (UF_get_upload_count() + 1u) % 1000u);
    index += number;
  }
  return index + L"-index.htm";
}

std::wstring UF_get_user_index_url(const std::wstring& name) {
  return UF_get_open_up_path() + UF_get_user_index_name(name);
}

// Draws again until the boundary is absent from the content. With 32 random digits the first draw
// practically always fits.
std::string UF_make_boundary(std::string_view content) {
  for (;;) {
    std::string boundary = "-----UpFile__" + random_hex(32);
    if (content.find(boundary) == std::string::npos) return boundary;
  }
}

std::vector<char> Make_send_data(const std::wstring& file, const std::string& boundary) {
  const std::vector<char> bytes = v_c_Load(file.c_str());
  // No bytes from a file that has a size means the read failed. A truly empty file still gets a
  // body of head and tail, so an empty result stands for failure only.
  if (bytes.empty() && F_Stat(file).GetSize() != 0) return {};
  return send_data_of(file, bytes, boundary);
}

bool UploadFile(const std::wstring& scheme_, const std::wstring& server, const std::wstring& script,
                const std::wstring& file) {
  // Schemes know no letter case: "HTTPS" must not fall back to plain HTTP.
  const std::wstring scheme = String_ToLower(scheme_.empty() ? UF_get_open_http() : scheme_);
  if (scheme != L"https" && scheme != L"http") {
    platform::write_error(L"bad upload scheme: " + scheme + L"\n");
    return false;
  }
  // The size is checked before loading, so a file over the limit is not read into memory.
  if (!File_IsExist(file) || F_Stat(file).GetSize() > UF_get_up_max_size()) return false;
  const std::optional<Endpoint> endpoint = split_server(server);
  if (!endpoint || endpoint->host.empty()) {
    platform::write_error(L"bad upload server: " + server + L"\n");
    return false;
  }
  // Port 443 forces a secure request even when the scheme is "http", so "http" with "host:443"
  // goes out as https.
  const bool secure = scheme == L"https" || endpoint->port == 443;
  const std::uint16_t port = endpoint->port != 0 ? endpoint->port : (secure ? 443 : 80);

  // The boundary must not occur in the file; the file is read once for both.
  const std::vector<char> bytes = v_c_Load(file.c_str());
  if (bytes.empty() && F_Stat(file).GetSize() != 0) return false;
  // A file that grew since its size was looked at is held to the limit too.
  if (bytes.size() > UF_get_up_max_size()) return false;
  const std::string boundary = UF_make_boundary(std::string_view(bytes.data(), bytes.size()));
  const std::vector<char> body = send_data_of(file, bytes, boundary);

  const std::wstring where =
      platform::from_utf8(endpoint->host) + L"\t" + std::to_wstring(port) + L"\t";
  platform::write_output(where + script + L"\t" + Path_GetName(file) + L"\n");
  const HttpClient client(UF_get_http_options());
  const HttpResponse response = client.Post(
      HttpUrl(secure ? "https" : "http", endpoint->host, port, platform::to_utf8(script)),
      platform::to_utf8(Get_user_agent() + L" "),
      {"Content-Type: multipart/form-data; boundary=" + boundary},
      std::string_view(body.data(), body.size()));
  if (response.ok()) return true;
  platform::write_output(where + L"\n");
  // A server that answered is reported by its status; otherwise the transport error is printed,
  // cut to 1024 bytes.
  platform::write_error(platform::from_utf8(
      (response.answered ? "upload refused: HTTP " + std::to_string(response.status)
                         : response.error.substr(0, 1024)) +
      "\n"));
  return false;
}

bool UploadFiles(const std::vector<std::wstring>& files, const std::wstring& scheme,
                 const std::wstring& server_, const std::wstring& script_) {
  const std::wstring server = server_.empty() ? UF_get_server_name() : server_;
  const std::wstring script = script_.empty() ? UF_get_up_php_name() : script_;
  // Without a port, host equals server, and the comparison in the loop then prevents a second
  // identical attempt.
  const std::wstring host = server.substr(0, server.find(L':'));
  for (const std::wstring& file : files) {
    if (!File_IsExist(file)) continue;
    if (UploadFile(scheme, server, script, file)) continue;
    // The second attempt uses the scheme's default port: "host:8443" with https is tried again at
    // 443.
    if (host != server && UploadFile(scheme, host, script, file)) continue;
    // Files earlier in the list have already been sent by now; nothing takes them back.
    return false;
  }
  return true;
}

// A file that does not exist gives true here, because the list form skips it, while UploadFile
// gives false for it.
bool UploadFiles(const std::wstring& file) {
  return UploadFiles(std::vector<std::wstring>{file}, L"", L"", L"");
}
