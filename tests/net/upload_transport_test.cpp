/*
 * Checks the layer that sends files to the upload script: the settings it reads, the public
 * addresses it derives, and the exact request it makes. The loopback servers record each request
 * that reaches them, so a test can show not only that a call failed but also that nothing was
 * sent. Several tests run a plain HTTP server beside the HTTPS one to prove that a failed secure
 * transfer is not repeated without encryption.
 */
#include "net/upload_transport.h"

#include "foundation/build_info.h"
#include "foundation/suite_folders.h"
#include "net/user_agent.h"
#include "tests/net/net_fixture.h"
#include "tests/support/captured_stderr.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

TEST_F(UploadTest, SizeLimitIsWholeMebibytesBetweenOneAnd128) {
  // The number counts mebibytes: 20M is 20 times 1048576, or 20971520. Zero or a missing number
  // gives the lowest value, 1 MiB, and 500M or a number too long for an integer gives the highest,
  // 128 MiB. An empty setting means 20 MiB.
  const struct {
    const wchar_t* value;
    std::uint64_t bytes;
  } cases[] = {{L"20M", 20971520},   {L"0", 1048576}, {L"M", 1048576},
               {L"500M", 134217728}, {L"", 20971520}, {L"99999999999999999999", 134217728}};
  for (const auto& c : cases) {
    SetUploadSetting(L"up_max_file_size", c.value);
    EXPECT_EQ(UF_get_up_max_size(), c.bytes) << platform::to_utf8(c.value);
  }
}

TEST_F(UploadTest, PublicAddressesFollowTheScriptAndTheCounter) {
  SetUploadSetting(L"server", L"host.test");
  SetUploadSetting(L"php_fn", L"");
  // With no script set, a built-in folder is used. The upload path has no scheme, while the
  // address for opening starts with https.
  EXPECT_EQ(UF_get_upload_path(), L"//host.test/Quenta/upload/share/data/");
  EXPECT_EQ(UF_get_open_up_path(), L"https://host.test/Quenta/upload/share/data/");
  SetUploadSetting(L"php_fn", L"/share/up.php?user=team");
  // The script's own folder, /share/, is joined with the value of its user parameter, team.
  EXPECT_EQ(UF_get_upload_path(), L"//host.test/share/team/");

  const std::wstring user = UF_get_user_name();
  EXPECT_EQ(UF_get_user_index_name(L"given.htm"), L"given.htm");
  EXPECT_EQ(UF_get_user_index_name(L""), user + L"-index.htm");
  SetUploadSetting(L"upload nnn_index", L"1");
  // The count is put back at the end, because the test overwrites the stored value.
  const std::uint32_t before = UF_get_upload_count();
  ASSERT_TRUE(UF_set_upload_count(41));
  // The name carries the number of the coming upload, the count plus one in three digits: 41 gives
  // 042, and 999 gives 1000, of which 000 remains.
  EXPECT_EQ(UF_get_user_index_url(L""),
            L"https://host.test/share/team/" + user + L"-042-index.htm");
  ASSERT_TRUE(UF_set_upload_count(999));
  EXPECT_EQ(UF_get_user_index_name(L""), user + L"-000-index.htm");
  UF_set_upload_count(before);
}

TEST_F(UploadTest, OneFileIsOnePostOfAMultipartBodyWithAnEscapedName) {
  // The length of 11 is needed because the text holds a zero byte, where a plain literal would
  // end. Together the two parts form a line break, two dashes and the fixed start of the boundary,
  // so the content looks like a real delimiter up to the random digits.
  const std::string content = std::string("binary\0\r\n--", 11) + "-----UpFile__";
  const std::wstring file = scratch.file("모델 \"a\".qmo", content);
  ASSERT_TRUE(UploadFiles(file));

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  const loopback::Request& request = requests[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, "/up/upload.php");
  EXPECT_TRUE(request.tls);
  std::smatch match;
  const std::string type = request.header("content-type");
  ASSERT_TRUE(std::regex_match(
      type, match, std::regex("multipart/form-data; boundary=(-----UpFile__[0-9a-f]{32})")))
      << type;
  const std::string boundary = match[1];
  // Quotes in the name are sent as %22, since a bare one would end the filename field early. Each
  // delimiter is the boundary with two dashes in front, and the last one has two more behind it.
  EXPECT_EQ(request.body, "--" + boundary +
                              "\r\nContent-Disposition: form-data; name=\"file_img\"; "
                              "filename=\"모델 %22a%22.qmo\"\r\n"
                              "Content-Type: application/octet-stream\r\n\r\n" +
                              content + "\r\n--" + boundary + "--\r\n");
  EXPECT_EQ(content.find(boundary), std::string::npos);
}

TEST_F(UploadTest, AgentNamesProgramAndSystemButNoUserOrPath) {
  ASSERT_TRUE(UploadFiles(scratch.file("a.txt", "a")));
  const std::string agent = server.requests().at(0).header("user-agent");
  // The header is the agent text followed by one space.
  EXPECT_EQ(agent, platform::to_utf8(Get_user_agent()) + " ");
  EXPECT_NE(agent.find(platform::to_utf8(Get_Self_Original())), std::string::npos);
  EXPECT_NE(agent.find("Linux"), std::string::npos);
  for (const std::wstring& personal :
       {Get_user_name(), Get_module_name(), GetTmpPath(), SH_GetFolderPath(CSIDL_PROFILE)})
    EXPECT_EQ(agent.find(platform::to_utf8(personal)), std::string::npos) << agent;
}

// This program has no version table, as a tool has none: its version text
// is empty, and making it (for every agent text) reports nothing.
TEST(UserAgent, AProgramWithoutAVersionTableGivesNoVersionAndNoDiagnostic) {
  // The capture has to begin before the call, or a message written by it would be missed.
  CapturedStderr caught;
  EXPECT_EQ(Get_ModuleVersion(), L"");
  EXPECT_EQ(caught.text(), "");
}

TEST_F(UploadTest, OnlyA2xxAnswerCountsAndAFailedFileEndsTheList) {
  const std::wstring a = scratch.file("a.txt", "a");
  const std::wstring b = scratch.file("b.txt", "b");
  // The 301 names another address on the same server. Following it would add a request, so the
  // total of three below also shows that redirects are not followed.
  for (unsigned status : {500u, 404u, 301u}) {
    server.Script("/up/upload.php", {status, "no", {{"Location", server.url("/elsewhere")}}});
    EXPECT_FALSE(UploadFiles({a, b}, L"", L"", L"")) << status;
  }
  EXPECT_EQ(server.requests().size(), 3u);  // b was never tried
  server.Script("/up/upload.php", {201, "", {}});
  // A file that does not exist is passed over without failing the list, so a and b bring the total
  // from three to five.
  EXPECT_TRUE(UploadFiles({scratch.path("missing"), a, b}, L"", L"", L""));
  EXPECT_EQ(server.requests().size(), 5u);
}

TEST_F(UploadTest, AnUntrustedCertificateIsRefusedWithoutAnyPlainRetry) {
  loopback::Server plain(loopback::Server::Kind::http);
  // This authority did not sign the server's certificate, so the connection ends before any
  // request is made.
  SetUploadSetting(L"self_certificate",
                   platform::from_utf8(loopback::TestCertificates::Get().other_ca_file()));
  EXPECT_FALSE(UploadFiles(scratch.file("a.txt", "a")));
  EXPECT_TRUE(server.requests().empty());
  // A plain server on the same port would get the file if http were tried.
  EXPECT_TRUE(plain.requests().empty());
}

TEST_F(UploadTest, AFileOfExactlyTheLimitIsSentOneByteMoreIsNot) {
  SetUploadSetting(L"up_max_file_size", L"1M");
  // The limit applies to the file alone: the multipart headers make the body longer than 1048576
  // bytes, and it is still sent.
  EXPECT_TRUE(UploadFiles(scratch.file("limit.bin", std::string(1048576, 'x'))));
  EXPECT_FALSE(UploadFiles(scratch.file("over.bin", std::string(1048577, 'x'))));
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(UploadTest, PlainSchemeOrPort443DecidesTheProtocol) {
  loopback::Server plain(loopback::Server::Kind::http);
  const std::wstring file = scratch.file("a.txt", "a");
  EXPECT_TRUE(UploadFile(L"http", platform::from_utf8(plain.host_port()), L"/p", file));
  ASSERT_EQ(plain.requests().size(), 1u);
  EXPECT_FALSE(plain.requests()[0].tls);
  // A port that is not a number makes the upload fail.
  EXPECT_FALSE(UploadFile(L"https", L"127.0.0.1:notaport", L"/p", file));
}

// "HTTPS" in the settings is HTTPS; a scheme that is neither HTTPS nor
// HTTP connects nowhere.
TEST_F(UploadTest, SchemesKnowNoLetterCaseAndOthersAreRefused) {
  loopback::Server plain(loopback::Server::Kind::http);
  const std::wstring plainServer = platform::from_utf8(plain.host_port());
  const std::wstring file = scratch.file("a.txt", "a");
  SetUploadSetting(L"open_http", L"HTTPS");
  ASSERT_TRUE(UploadFiles(file));
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_TRUE(server.requests()[0].tls);
  // Read as HTTPS in spite of its letter case, so the plain server receives no request it could
  // record.
  EXPECT_FALSE(UploadFile(L"HttpS", plainServer, L"/p", file));
  EXPECT_TRUE(plain.requests().empty());
  EXPECT_TRUE(UploadFile(L"HTTP", plainServer, L"/p", file));
  for (const wchar_t* other : {L"ftp", L"httpx", L"file"})
    EXPECT_FALSE(UploadFile(other, plainServer, L"/p", file)) << platform::to_utf8(other);
  // Still the one request from HTTP, so none of the three other schemes reached the server.
  EXPECT_EQ(plain.requests().size(), 1u);
}

}  // namespace
