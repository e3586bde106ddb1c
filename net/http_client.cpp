/*
 * Runs one blocking HTTP request per call and returns the answer or the reason there was none. Get
 * and Post each build a Transfer, which sets the options both share, add their own to its handle
 * and then call Perform; during that call libcurl feeds the body to append_body and polls
 * check_stop. Between requests the client keeps just its options.
 */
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

// Returning fewer bytes than were offered makes libcurl fail the transfer. The subtraction cannot
// wrap, since the body never grows past limit: with limit 10 and 8 bytes held, a piece of 3 is
// refused and one of 2 fits.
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

// One transfer's handle and what it writes to, with the options every
// request shares: verified TLS, the timeouts, no protocol beyond HTTP(S),
// proxies from the environment (libcurl's default).
class Transfer {
 public:
  // The handle keeps the addresses of sink_, error_ and options.stop, so the Transfer must not
  // move and options must outlive it; libcurl copies the strings. Without a handle the options are
  // skipped and Perform reports the failure.
  Transfer(const HttpOptions& options, const std::string& url, const std::string& agent)
      : curl_(curl_easy_init()),
        sink_{{}, options.max_body_bytes},
        ca_file_(platform::to_utf8(options.trust.ca_file)) {
    if (!curl_) return;
    CURL* curl = curl_.get();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca_file_.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, ca_file_.c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(options.connect_timeout.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options.total_timeout.count()));
    // Timeouts by signal would hit other threads of the program.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, append_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink_);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_);
    // libcurl does not call the progress callback, and so never sees the stop token, unless
    // progress is switched on.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, check_stop);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &options.stop);
  }

  CURL* handle() const { return curl_.get(); }

  // Meant for one call per Transfer, as the body is moved out. Any status counts as answered, a
  // 404 too; error is filled when the transfer itself failed.
  HttpResponse Perform() {
    HttpResponse response;
    if (!curl_) {
      response.error = "no transfer handle";
      return response;
    }
    const CURLcode code = curl_easy_perform(curl_.get());
    if (code != CURLE_OK) {
      response.error = error_[0] != '\0' ? error_ : curl_easy_strerror(code);
      return response;
    }
    curl_easy_getinfo(curl_.get(), CURLINFO_RESPONSE_CODE, &response.status);
    response.answered = true;
    response.body = std::move(sink_.body);
    return response;
  }

 private:
  std::unique_ptr<CURL, EasyDeleter> curl_;
  Sink sink_;
  std::string ca_file_;
  char error_[CURL_ERROR_SIZE] = {};
};

}  // namespace

HttpClient::HttpClient(HttpOptions options) : options_(std::move(options)) { global_init(); }

HttpResponse HttpClient::Get(const std::string& url, const std::string& agent) const {
  Transfer transfer(options_, url, agent);
  if (CURL* curl = transfer.handle()) {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    // A sixth redirect fails the transfer, so the caller gets answered = false rather than the
    // last redirect page.
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // A secure page never continues over plain HTTP.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR,
                     starts_with_https(url) ? "https" : "http,https");
  }
  return transfer.Perform();
}

HttpResponse HttpClient::Post(const std::string& url, const std::string& agent,
                              const std::vector<std::string>& headers,
                              std::string_view body) const {
  Transfer transfer(options_, url, agent);
  std::unique_ptr<curl_slist, ListDeleter> list;
  std::vector<std::string> lines = headers;
  // Large bodies go without waiting for a "100 Continue" first.
  lines.push_back("Expect:");
  for (const std::string& line : lines) {
    // A failed append leaves the old list intact, still owned by list and freed on return. Later
    // appends give back the same head, and resetting list to it would free the entries in use.
    curl_slist* head = curl_slist_append(list.get(), line.c_str());
    if (head == nullptr) return {false, 0, {}, "out of memory"};
    if (head != list.get()) list.reset(head);  // the first entry makes the list
  }
  if (CURL* curl = transfer.handle()) {
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list.get());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl keeps only the pointers to the body and the header list, so both must live until
    // Perform returns. The explicit size lets the body hold zero bytes and lack a terminator.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  }
  return transfer.Perform();
}

// host must come bare: a colon in it is taken for IPv6, so a host with its port attached would end
// up in brackets. The path "x" becomes "/x" and an empty one "/".
std::string HttpUrl(const std::string& scheme, const std::string& host, std::uint16_t port,
                    const std::string& path) {
  std::string url = scheme + "://";
  url += host.find(':') != std::string::npos ? "[" + host + "]" : host;
  if (port != 0) url += ":" + std::to_string(port);
  if (path.empty() || path.front() != '/') url += '/';
  return url + path;
}
