// A small web server for the page tests: it serves the files of one folder
// to 127.0.0.1 on a port of its own choosing, from a thread of its own,
// until it is destroyed. Only GET of files below the folder; every answer
// closes its connection.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

// Answers browser requests one after another on a single thread. The constructor opens the
// listening socket, learns its port and starts the thread, which waits for clients in Serve and
// handles each in Answer. The destructor raises stop_, joins the thread and only then closes the
// socket, so the thread never polls a closed descriptor. After the start the two threads share
// only stop_ as changing state, and a port of 0 tells the caller that nothing is running.
class LocalWebServer {
 public:
  explicit LocalWebServer(std::filesystem::path root) : root_(std::move(root)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, and getsockname below reads back which one it was.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      // Leaves port_ at 0 and the thread unstarted; the destructor copes with both and still
      // closes a socket that was opened.
      return;
    }
    // Set before the thread starts, so it is never written while the thread runs.
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LocalWebServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
  }
  // The thread holds this object's address and the destructor closes the descriptor, so a copy
  // would close it twice. Deleting the copies also rules out moves.
  LocalWebServer(const LocalWebServer&) = delete;
  LocalWebServer& operator=(const LocalWebServer&) = delete;

  // 0 when the server could not start.
  int Port() const { return port_; }
  // The path needs its leading slash, because none is put after the port.
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  void Serve() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      // The wait ends after 100 ms so that stop_ is looked at again even when no client comes;
      // this bounds how long an idle server delays its destructor.
      if (::poll(&p, 1, 100) <= 0) continue;
      const int client = ::accept(listener_, nullptr, nullptr);
      if (client < 0) continue;
      Answer(client);
      ::close(client);
    }
  }

  void Answer(int client) {
    std::string request;
    char buffer[4096];
    // Reads until the blank line that ends the headers. The size is tested before each read, so
    // the request may pass 65536 by less than one buffer.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
      pollfd p{client, POLLIN, 0};
      // A client that stays silent for two seconds is dropped without an answer, as it would
      // otherwise hold up all later ones.
      if (::poll(&p, 1, 2000) <= 0) return;
      const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      request.append(buffer, std::size_t(n));
    }
    std::istringstream line(request);
    std::string method, target;
    line >> method >> target;
    // Without a query or fragment the search gives npos, and the target stays whole.
    target = target.substr(0, target.find_first_of("?#"));
    const std::filesystem::path file = root_ / Decode(target).substr(1);
    const bool inside = target.find("..") == std::string::npos;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    if (method == "GET" && inside && std::filesystem::is_regular_file(file) && in) {
      content << in.rdbuf();
      Send(client, "200 OK", TypeOf(file), content.str());
    } else {
      Send(client, "404 Not Found", "text/plain", "not found");
    }
  }

  static std::string Decode(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
      // "my%20model.qmo" becomes "my model.qmo". A percent sign with fewer than two characters
      // after it is copied as it is.
      if (s[i] == '%' && i + 2 < s.size()) {
        out += char(std::stoi(s.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        out += s[i];
      }
    }
    return out;
  }

  static std::string TypeOf(const std::filesystem::path& file) {
    static const std::map<std::string, std::string> types{{".html", "text/html; charset=utf-8"},
                                                          {".htm", "text/html; charset=utf-8"},
                                                          {".js", "text/javascript"},
                                                          {".css", "text/css"},
                                                          {".png", "image/png"},
                                                          {".jpg", "image/jpeg"}};
    // The extension is compared with its dot and in its exact case; others, such as ".qmo", go out
    // as plain text.
    const auto it = types.find(file.extension().string());
    return it == types.end() ? "text/plain; charset=utf-8" : it->second;
  }

  static void Send(int client, const std::string& status, const std::string& type,
                   const std::string& body) {
    const std::string head = "HTTP/1.1 " + status + "\r\nContent-Type: " + type +
                             "\r\nContent-Length: " + std::to_string(body.size()) +
                             "\r\nConnection: close\r\n\r\n";
    const std::string all = head + body;
    for (std::size_t sent = 0; sent < all.size();) {
      // One call may take only part of the data, so the loop goes on from what was sent.
      // MSG_NOSIGNAL turns a connection closed by the browser into an error result; the default
      // signal would end the test program.
      const ssize_t n = ::send(client, all.data() + sent, all.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += std::size_t(n);
    }
  }

  std::filesystem::path root_;
  int listener_ = -1;
  int port_ = 0;
  // Atomic because the destructor writes it while the server thread reads it.
  std::atomic<bool> stop_{false};
  std::thread thread_;
};
