// The usage ping and the fetch of one web page. The ping counts the starts
// of a program and, at ten chosen starts (107, 117, ... 197), fetches the
// program's page and the site's root page with the program's name as query
// value; the pages are not used further. A fetch honours the address's
// scheme (HTTPS verified) and leaves a copy of the page in the suite's
// private temporary folder.
#pragma once

#include "net/http_client.h"

#include <string>

// Where the ping goes: the site of the program pages and the site's root,
// each ending in "/". The suite-wide settings "Post_Quenta" / "category_site"
// and "root_site" override the built-in addresses.
std::wstring PingCategorySite();
std::wstring PingRootSite();

// 1 when this start is not one of the chosen ones, else the result of the
// second fetch.
int Post_q_ds(const HttpOptions& options = {});
// The page of a program kind (empty: the running program); its text.
std::wstring Post_Quenta_Send(const std::wstring& kind, const HttpOptions& options = {});

class Post_Quenta {
 public:
  explicit Post_Quenta(HttpOptions options = {}) : options_(std::move(options)) {}
  virtual ~Post_Quenta() = default;
  // PingCategorySite() and the page path, fetched; the page's text.
  virtual std::wstring Send(const std::wstring& pagePath);
  static std::wstring GetURL() { return PingCategorySite(); }

 private:
  HttpOptions options_;
};

class InetFile {
 public:
  explicit InetFile(HttpOptions options = {}) : options_(std::move(options)) {}
  // Nonzero when the server answered; text gets the page, or why nothing
  // came. An address that is no http or https address gives 0.
  int Read(const std::wstring& address, std::wstring& text);
  // https://<server><object>.
  int Read(const std::wstring& server, const std::wstring& object, std::wstring& text);

 private:
  // The copy of what was fetched: <temp>/InetFile/<program>/<build>/
  // <tick>_<object's first 20 characters>.htm.
  void KeepCopy(const std::wstring& address, const std::wstring& object, const std::wstring& text);

  HttpOptions options_;
};
