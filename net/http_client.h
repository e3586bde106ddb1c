// HTTP and HTTPS requests of the network services over libcurl. Certificates
// are always verified, against the system's store or a CA file the caller
// names; a POST is never redirected, a GET never from https to http; the
// environment's proxy variables apply; a transfer stops when its stop token
// is asked to stop, so a worker thread never outlives its owner for long.
#pragma once

#include <chrono>
#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

// Which certificate authorities a secure request trusts.
struct HttpTrust {
  // Empty: the system's store; otherwise a PEM file of the authorities.
  std::wstring ca_file;
};

struct HttpOptions {
  HttpTrust trust;
  std::chrono::milliseconds connect_timeout{5000};
  std::chrono::milliseconds total_timeout{60000};
  // A longer answer ends the transfer as failed, so a hostile server cannot
  // make the program hold an unbounded page.
  std::size_t max_body_bytes = std::size_t{64} << 20;
  // A transfer running when a stop is requested ends as failed.
  std::stop_token stop;
};

struct HttpResponse {
  // False when no answer came (no connection, refused certificate, timeout,
  // a redirect that is not followed, stopped).
  bool answered = false;
  long status = 0;
  std::string body;
  // Why no answer came, in English, for the error stream.
  std::string error;

  bool ok() const { return answered && status >= 200 && status < 300; }
};

class HttpClient {
 public:
  explicit HttpClient(HttpOptions options = {});

  // GET of an http or https address; redirects are followed up to five
  // times, from https only to https.
  HttpResponse Get(const std::string& url, const std::string& agent) const;
  // POST of a body; a redirect answer is returned as it is, never followed.
  HttpResponse Post(const std::string& url, const std::string& agent,
                    const std::vector<std::string>& headers, std::string_view body) const;

  const HttpOptions& options() const { return options_; }

 private:
  HttpOptions options_;
};

// "scheme://host[:port]path" with the host in brackets when it is an IPv6
// address; port 0 leaves the scheme's own.
std::string HttpUrl(const std::string& scheme, const std::string& host, std::uint16_t port,
                    const std::string& path);
