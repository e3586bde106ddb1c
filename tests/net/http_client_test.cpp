/*
 * Drives the HTTP client against loopback servers to pin down certificate checks, redirects,
 * timeouts and stop requests. A scripted server answers by path and records what reaches it, so
 * the tests look at both ends: the response the client reports and the requests that were really
 * sent.
 */
#include "net/http_client.h"

#include "tests/net/net_fixture.h"
#include "tests/support/loopback_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Registered while globals are initialised, before the tests run. GoogleTest takes ownership and
// deletes the object, so nothing here may.
const auto* const folders = ::testing::AddGlobalTestEnvironment(new NetFolders);

HttpOptions trusting_test_ca() {
  HttpOptions options;
  options.trust.ca_file = platform::from_utf8(loopback::TestCertificates::Get().ca_file());
  return options;
}

TEST(HttpClient, GetsOverVerifiedTls) {
  loopback::Server server;
  server.Script("/page", {200, "hello", {}});
  const HttpResponse response = HttpClient(trusting_test_ca()).Get(server.url("/page"), "agent 1");
  EXPECT_TRUE(response.ok()) << response.error;
  EXPECT_EQ(response.body, "hello");
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].header("user-agent"), "agent 1");
}

// Refused: a certificate of an authority the client does not trust (another
// one, or the system's, which never signed the test server's), and one of a
// trusted authority for another host name.
TEST(HttpClient, RefusesACertificateOfAnUnknownAuthorityOrForAnotherHost) {
  using Kind = loopback::Server::Kind;
  const std::string trusted = loopback::TestCertificates::Get().ca_file();
  const struct {
    Kind kind;
    std::string ca;
  } cases[] = {{Kind::https, loopback::TestCertificates::Get().other_ca_file()},
               {Kind::https, ""},
               {Kind::https_for_another_host, trusted}};
  for (const auto& c : cases) {
    loopback::Server server(c.kind);
    HttpOptions options;
    options.trust.ca_file = platform::from_utf8(c.ca);
    const HttpResponse response = HttpClient(options).Get(server.url("/"), "a");
    EXPECT_FALSE(response.answered) << c.ca;
    EXPECT_FALSE(response.error.empty());
    // No request was recorded: the client gave up before it sent a path or an agent name.
    EXPECT_TRUE(server.requests().empty());
  }
}

TEST(HttpClient, OnlySecureRedirectsOfAGetAreFollowedAndAPostIsNeverRedirected) {
  loopback::Server secure;
  loopback::Server plain(loopback::Server::Kind::http);
  secure.Script("/down", {302, "", {{"Location", plain.url("/x")}}});
  secure.Script("/up", {302, "", {{"Location", secure.url("/there")}}});
  secure.Script("/there", {200, "arrived", {}});
  secure.Script("/post", {307, "", {{"Location", secure.url("/there")}}});
  const HttpClient client(trusting_test_ca());

  // The server did reply with a 302, but a redirect from HTTPS to plain HTTP is reported as no
  // answer at all, and the plain server is never contacted.
  EXPECT_FALSE(client.Get(secure.url("/down"), "a").answered);
  EXPECT_TRUE(plain.requests().empty());
  EXPECT_EQ(client.Get(secure.url("/up"), "a").body, "arrived");

  // A 307 would have the method and body repeated at the new address. The client hands the 307
  // back instead, as an answer that is not ok, and "/there" gets no second request.
  const HttpResponse posted = client.Post(secure.url("/post"), "a", {}, "data");
  EXPECT_EQ(posted.status, 307);
  EXPECT_FALSE(posted.ok());
  const auto requests = secure.requests();
  ASSERT_EQ(requests.size(), 4u);  // down, up, there, post
  EXPECT_EQ(requests.back().method, "POST");
  EXPECT_EQ(requests.back().body, "data");
}

TEST(HttpClient, AServerThatNeverAnswersEndsInTheTimeoutOrAtAStop) {
  loopback::SilentServer silent;
  HttpOptions options;
  options.total_timeout = std::chrono::milliseconds(200);
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_FALSE(HttpClient(options).Get("http://" + silent.host_port() + "/", "a").answered);

  std::stop_source stop;
  HttpOptions stoppable;
  stoppable.stop = stop.get_token();
  // Declared after the stop source it captures by reference, so it is destroyed, and thereby
  // joined, first.
  std::jthread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop.request_stop();
  });
  EXPECT_FALSE(HttpClient(stoppable).Get("http://" + silent.host_port() + "/", "a").answered);
  // The clock covers both requests, about 200 ms and 100 ms, so 5 seconds leaves room for a slow
  // machine.
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
}

}  // namespace
