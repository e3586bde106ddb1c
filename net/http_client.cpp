#include "net/http_client.h"

#include "platform/text_codec.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

// libcurl's process-wide set-up, once, before the first handle: it is not
// safe to run while other threads use the library.
void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

struct Sink {
  std::string body;
  std::size_t limit = 0;
};

std::size_t append_body(char* data, std::size_t size, std::size_t count, void* target) {
  Sink& sink = *static_cast<Sink*>(target);
  if (size * count > sink.limit - sink.body.size()) return 0;  // ends the transfer
  sink.body.append(data, size * count);
  return size * count;
}

int check_stop(void* token, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::stop_token*>(token)->stop_requested() ? 1 : 0;
}

bool starts_with_https(const std::string& url) {
  return url.size() >= 8 && curl_strnequal(url.c_str(), "https://", 8);
}

// The options every request shares: verified TLS, the timeouts, no
// protocol beyond HTTP(S), proxies from the environment (libcurl's default).
void common_options(CURL* curl, const HttpOptions& options, const std::string& url,
                    const std::string& agent, Sink& body, std::string& ca_file,
                    char* error) {
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!ca_file.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, ca_file.c_str());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(options.connect_timeout.count()));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options.total_timeout.count()));
  // Timeouts by signal would hit other threads of the program.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, append_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, check_stop);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &options.stop);
}

HttpResponse perform(CURL* curl, Sink& body, const char* error) {
  HttpResponse response;
  const CURLcode code = curl_easy_perform(curl);
  if (code != CURLE_OK) {
    response.error = error[0] != '\0' ? error : curl_easy_strerror(code);
    return response;
  }
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  response.answered = true;
  response.body = std::move(body.body);
  return response;
}

}  // namespace

HttpClient::HttpClient(HttpOptions options) : options_(std::move(options)) { global_init(); }

HttpResponse HttpClient::Get(const std::string& url, const std::string& agent) const {
  std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
  if (!curl) return {false, 0, {}, "no transfer handle"};
  Sink body{{}, options_.max_body_bytes};
  std::string ca_file = platform::to_utf8(options_.trust.ca_file);
  char error[CURL_ERROR_SIZE] = {};
  common_options(curl.get(), options_, url, agent, body, ca_file, error);
  curl_easy_setopt(curl.get(), CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, 5L);
  // A secure page never continues over plain HTTP.
  curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR,
                   starts_with_https(url) ? "https" : "http,https");
  return perform(curl.get(), body, error);
}

HttpResponse HttpClient::Post(const std::string& url, const std::string& agent,
                              const std::vector<std::string>& headers,
                              std::string_view body_bytes) const {
  std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
  if (!curl) return {false, 0, {}, "no transfer handle"};
  Sink body{{}, options_.max_body_bytes};
  std::string ca_file = platform::to_utf8(options_.trust.ca_file);
  char error[CURL_ERROR_SIZE] = {};
  common_options(curl.get(), options_, url, agent, body, ca_file, error);
  std::unique_ptr<curl_slist, ListDeleter> list;
  for (const std::string& header : headers) {
    curl_slist* grown = curl_slist_append(list.get(), header.c_str());
    if (grown == nullptr) return {false, 0, {}, "out of memory"};
    list.release();
    list.reset(grown);
  }
  // Large bodies go without waiting for a "100 Continue" first.
  curl_slist* grown = curl_slist_append(list.get(), "Expect:");
  if (grown == nullptr) return {false, 0, {}, "out of memory"};
  list.release();
  list.reset(grown);
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, list.get());
  curl_easy_setopt(curl.get(), CURLOPT_POST, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body_bytes.data());
  curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE_LARGE,
                   static_cast<curl_off_t>(body_bytes.size()));
  curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 0L);
  return perform(curl.get(), body, error);
}

std::string HttpUrl(const std::string& scheme, const std::string& host, std::uint16_t port,
                    const std::string& path) {
  std::string url = scheme + "://";
  url += host.find(':') != std::string::npos ? "[" + host + "]" : host;
  if (port != 0) url += ":" + std::to_string(port);
  if (path.empty() || path.front() != '/') url += '/';
  return url + path;
}
