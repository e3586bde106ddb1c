// An HTTP(S) server on 127.0.0.1 with a port the system picks, for the tests
// and benchmarks of the network services: it records every request, answers
// from a script of paths, and its certificates come from a test authority
// made with the openssl command when first needed. SilentServer accepts
// connections and never answers.
#pragma once

#include "platform/process.h"
#include "platform/text_codec.h"

#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace loopback {

// A certificate authority and a server certificate for 127.0.0.1 signed by
// it, in a folder of the test's temporary folder; a second authority that
// signed nothing stands for one the client must not trust, and a second
// certificate of the first authority, for another host name, for a server
// that shows a certificate which is good but not its own.
class TestCertificates {
 public:
  // The function-local static is built once, on the first call, even when several threads ask
  // together. If the constructor throws, nothing is kept and the next call starts over. The object
  // lives until the program ends, so the paths and references handed out stay good for the whole
  // run.
  static const TestCertificates& Get() {
    static const TestCertificates certificates;
    return certificates;
  }
  ~TestCertificates() {
    // With an error_code a failed removal is ignored; the throwing overload could end the program
    // from inside a destructor.
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  std::string ca_file() const { return (folder_ / "ca.pem").string(); }
  std::string other_ca_file() const { return (folder_ / "other.pem").string(); }
  const std::string& key() const { return key_; }
  const std::string& cert() const { return cert_; }
  const std::string& other_host_key() const { return other_host_key_; }
  const std::string& other_host_cert() const { return other_host_cert_; }

 private:
  TestCertificates() {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp writes the real name over the X's in place, so
    // pattern holds the folder's path afterwards.
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/loopback-certs-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    folder_ = pattern;
    const auto at = [&](const char* name) { return (folder_ / name).string(); };
    // A client that connects to an IP address looks for it among the certificate's IP entries, not
    // its DNS ones, hence "IP:" here. Each temporary stream closes at the end of its statement, so
    // the text is on disk before openssl reads it.
    std::ofstream(at("san.ext")) << "subjectAltName=IP:127.0.0.1\n";
    std::ofstream(at("other-host.ext")) << "subjectAltName=DNS:elsewhere.invalid\n";
    // Both loops share these arguments: a new P-256 key for each certificate, and -nodes leaves it
    // unencrypted, so that nothing asks for a passphrase.
    const std::vector<std::string> ec = {"-newkey", "ec", "-pkeyopt",
                                         "ec_paramgen_curve:prime256v1", "-nodes"};
    // With -x509 the command writes a self-signed certificate instead of a request: "ca" gives
    // ca.key and ca.pem. This loop must come first, since the next one signs with those two files.
    for (const char* name : {"ca", "other"}) {
      std::vector<std::string> args = {"req", "-x509"};
      args.insert(args.end(), ec.begin(), ec.end());
      args.insert(args.end(), {"-keyout", at(name) + ".key", "-out", at(name) + ".pem", "-days",
                               "2", "-subj", std::string("/CN=Quenta test ") + name});
      openssl(args);
    }
    // Each server certificate takes two steps: a key with a signing request, then the signature of
    // "ca". For "server" that leaves server.key, server.csr and server.pem.
    for (const auto& [name, subject, extensions] :
         {std::tuple{"server", "/CN=127.0.0.1", "san.ext"},
          std::tuple{"other-host", "/CN=elsewhere.invalid", "other-host.ext"}}) {
      const std::string base = at(name);
      std::vector<std::string> request = {"req"};
      request.insert(request.end(), ec.begin(), ec.end());
      request.insert(request.end(),
                     {"-keyout", base + ".key", "-out", base + ".csr", "-subj", subject});
      openssl(request);
      // The host name entry comes from the -extfile, as the request carries none. -CAcreateserial
      // makes the authority's serial number file if there is none yet, as on the first signing.
      openssl({"x509", "-req", "-in", base + ".csr", "-CA", at("ca.pem"), "-CAkey", at("ca.key"),
               "-CAcreateserial", "-out", base + ".pem", "-days", "2", "-extfile", at(extensions)});
    }
    // The server takes its key and certificate as PEM text in memory, while the authorities are
    // handed out as file names.
    key_ = read(at("server.key"));
    cert_ = read(at("server.pem"));
    other_host_key_ = read(at("other-host.key"));
    other_host_cert_ = read(at("other-host.pem"));
  }

  // Runs one openssl command with its output discarded. A program that was not found, a run
  // without a status and a nonzero exit all end in the same exception, which leaves through Get().
  static void openssl(const std::vector<std::string>& args) {
    platform::StartRequest start;
    start.program = platform::find_program(L"openssl");
    for (const std::string& arg : args) start.arguments.push_back(platform::from_utf8(arg));
    start.error_file = L"/dev/null";
    start.output_file = L"/dev/null";
    const auto status = platform::run_and_wait(start);
    if (start.program.empty() || !status || *status != 0)
      throw std::runtime_error("openssl failed");
  }
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path folder_;
  std::string key_;
  std::string cert_;
  std::string other_host_key_;
  std::string other_host_cert_;
};

struct Request {
  std::string method;
  std::string path;                            // with the query
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  bool tls = false;

  // The name must be given in lower case, as the keys are stored. A missing header and an empty
  // one both give "".
  std::string header(const std::string& name) const {
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
  }
};

struct Answer {
  unsigned status = 200;
  std::string body = "ok";
  std::map<std::string, std::string> headers;
};

// The library runs its own thread, which calls handle and completed, while the test calls the
// public methods from another; mutex_ guards the script, the recorded requests and the byte count
// between them. The daemon holds a pointer to this object, so it can't be copied.
class Server {
 public:
  // https_for_another_host shows a certificate of the test authority that
  // names another host, not 127.0.0.1.
  enum class Kind { http, https, https_for_another_host };

  explicit Server(Kind kind = Kind::https) : tls_(kind != Kind::http) {
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 0 lets the system pick a free one; it is read back once the daemon runs.
    address.sin_port = 0;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (tls_) {
      const TestCertificates& certificates = TestCertificates::Get();
      const bool other_host = kind == Kind::https_for_another_host;
      // These refer to strings of the static certificates object, so the pointers passed below
      // stay valid after this constructor returns.
      const std::string& key = other_host ? certificates.other_host_key() : certificates.key();
      const std::string& cert = other_host ? certificates.other_host_cert() : certificates.cert();
      daemon_ = MHD_start_daemon(
          flags | MHD_USE_TLS, 0, nullptr, nullptr, &Server::handle, this, MHD_OPTION_SOCK_ADDR,
          &address, MHD_OPTION_HTTPS_MEM_KEY, key.c_str(), MHD_OPTION_HTTPS_MEM_CERT, cert.c_str(),
          MHD_OPTION_NOTIFY_COMPLETED, &Server::completed, this, MHD_OPTION_END);
    } else {
      daemon_ = MHD_start_daemon(flags, 0, nullptr, nullptr, &Server::handle, this,
                                 MHD_OPTION_SOCK_ADDR, &address, MHD_OPTION_NOTIFY_COMPLETED,
                                 &Server::completed, this, MHD_OPTION_END);
    }
    if (daemon_ == nullptr) throw std::runtime_error("MHD_start_daemon");
    port_ = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT)->port;
  }
  // Stopping the daemon ends its thread before the members that the callbacks use are destroyed.
  ~Server() { MHD_stop_daemon(daemon_); }
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  std::uint16_t port() const { return port_; }
  // "127.0.0.1:<port>".
  std::string host_port() const { return "127.0.0.1:" + std::to_string(port_); }
  std::string url(const std::string& path = "/") const {
    return std::string(tls_ ? "https" : "http") + "://" + host_port() + path;
  }

  // The answer to requests of a path (without the query); others get 200 "ok".
  void Script(const std::string& path, Answer answer) {
    // Answers can be scripted while the server runs. A second one for the same path replaces the
    // first.
    std::lock_guard lock(mutex_);
    script_[path] = std::move(answer);
  }
  // Keeps only the size of request bodies (for large uploads).
  void KeepBodies(bool keep) { keep_bodies_ = keep; }

  // Returns a copy, which later requests don't change. A request is listed only once its whole
  // body has arrived.
  std::vector<Request> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  // Counts body bytes only, including those of unfinished uploads and of bodies that are not kept.
  std::size_t bytes_received() const {
    std::lock_guard lock(mutex_);
    return bytes_;
  }

 private:
  // What is known of a request between the calls of handle; the library carries the pointer, and
  // completed frees it.
  struct Pending {
    Request request;
  };

  static MHD_Result collect_header(void* target, MHD_ValueKind, const char* key,
                                   const char* value) {
    std::string name = key;
    // Header names are case-insensitive, so "Content-Type" is stored as "content-type"; a repeated
    // header keeps its last value. The cast to unsigned char is needed because tolower is
    // undefined for negative values.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static_cast<Request*>(target)->headers[name] = value != nullptr ? value : "";
    return MHD_YES;
  }
  // Puts the query back behind the path, one argument per call: "/a" becomes "/a?x=1", then
  // "/a?x=1&y" for a y without a value.
  static MHD_Result collect_query(void* target, MHD_ValueKind, const char* key, const char* value) {
    std::string& path = *static_cast<std::string*>(target);
    path += path.find('?') == std::string::npos ? "?" : "&";
    path += key;
    if (value != nullptr) path += std::string("=") + value;
    return MHD_YES;
  }

  // Called several times per request: first with a null *state and only the headers, then once for
  // each piece of the body, and last with an upload size of 0, when the answer is due.
  static MHD_Result handle(void* self_, MHD_Connection* connection, const char* url,
                           const char* method, const char*, const char* upload_data,
                           std::size_t* upload_size, void** state) {
    auto* self = static_cast<Server*>(self_);
    if (*state == nullptr) {
      auto pending = std::make_unique<Pending>();
      pending->request.method = method;
      pending->request.path = url;
      pending->request.tls = self->tls_;
      MHD_get_connection_values(connection, MHD_HEADER_KIND, &Server::collect_header,
                                &pending->request);
      MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, &Server::collect_query,
                                &pending->request.path);
      *state = pending.release();
      // Returning without an answer tells the library to go on and deliver the body.
      return MHD_YES;
    }
    auto* pending = static_cast<Pending*>(*state);
    if (*upload_size != 0) {
      {
        std::lock_guard lock(self->mutex_);
        self->bytes_ += *upload_size;
      }
      if (self->keep_bodies_) pending->request.body.append(upload_data, *upload_size);
      *upload_size = 0;
      // The size set to 0 reports the piece as consumed; otherwise the library would offer the
      // same bytes again.
      return MHD_YES;
    }
    Answer answer;
    {
      std::lock_guard lock(self->mutex_);
      // Recorded before the answer is queued, so a client that has its answer finds its request in
      // requests().
      self->requests_.push_back(pending->request);
      const auto found = self->script_.find(url);
      if (found != self->script_.end()) answer = found->second;
    }
    // The library may send after this function has returned and answer is gone, so it must copy
    // the body.
    MHD_Response* response = MHD_create_response_from_buffer(answer.body.size(), answer.body.data(),
                                                             MHD_RESPMEM_MUST_COPY);
    for (const auto& [name, value] : answer.headers)
      MHD_add_response_header(response, name.c_str(), value.c_str());
    const MHD_Result result = MHD_queue_response(connection, answer.status, response);
    // Drops only our reference; the queued response keeps its own until it is sent.
    MHD_destroy_response(response);
    return result;
  }

  // Runs when a request ends in whatever way, so an upload broken off halfway is freed too.
  static void completed(void*, MHD_Connection*, void** state, MHD_RequestTerminationCode) {
    delete static_cast<Pending*>(*state);
    *state = nullptr;
  }

  bool tls_;
  MHD_Daemon* daemon_ = nullptr;
  std::uint16_t port_ = 0;
  // Mutable so that the const getters can lock it.
  mutable std::mutex mutex_;
  std::map<std::string, Answer> script_;
  std::vector<Request> requests_;
  std::size_t bytes_ = 0;
  bool keep_bodies_ = true;
};

// A listening socket that never accepts: connections complete in the
// kernel's backlog and then wait for an answer that never comes.
class SilentServer {
 public:
  SilentServer() {
    // SOCK_CLOEXEC keeps programs started by the test from inheriting the socket and holding the
    // port open.
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The calls run in this order and stop at the first failure. getsockname overwrites address,
    // whose port was 0, with the port the system picked.
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd_, 16) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("silent server");
    port_ = ntohs(address.sin_port);
  }
  ~SilentServer() { ::close(fd_); }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  std::uint16_t port() const { return port_; }
  std::string host_port() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace loopback
