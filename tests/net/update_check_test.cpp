/*
 * Checks how the update address and the name of its stored page are formed, which differences
 * between two pages count as a change, and how changed days add up until the download page opens.
 * The fixture points the settings at a loopback server and starts without a stored page or count.
 * A check fetches the page, compares it with the stored dump and replaces the dump; the dump's
 * file time tells whether a check was already made that day.
 */
#include "net/update_check.h"

#include "foundation/suite_folders.h"
#include "settings/registry_accessors.h"
#include "tests/net/net_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace {

class UpdateCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSuiteText(L"IR_update", L"server_name", platform::from_utf8(server.host_port()).c_str());
    SetSuiteText(L"IR_update", L"path_name", L"Quenta/download/");
    RI_env().del(L"IR_update", L"update count", nullptr);  // a first start: none stored
    options.trust.ca_file = TestCaFile();
    std::error_code ec;
    std::filesystem::remove_all(platform::to_utf8(Get_Quenta_tmp_name(L"I_Read")), ec);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(platform::to_utf8(Get_Quenta_tmp_name(L"I_Read")), ec);
  }

  // The next start is on a later day.
  void DayPasses() {
    // Moves the dump's time back instead of the clock. Two days are enough whether calendar days
    // or full 24 hours are compared. The dump must exist, since last_write_time throws without it,
    // so a test calls Check once before this.
    const std::filesystem::path dump = platform::to_utf8(IR_get_dump_path(IU_get_update_url()));
    std::filesystem::last_write_time(
        dump, std::filesystem::last_write_time(dump) - std::chrono::hours(48));
  }
  // The page to open is collected in opened, so no browser is needed and a test can count the
  // openings.
  bool Check() {
    return IU_check_update(options, [this](const std::wstring& page) { opened.push_back(page); });
  }

  loopback::Server server;
  HttpOptions options;
  std::vector<std::wstring> opened;
};

TEST(UpdateAddress, ServerAndPathJoinAndTheDumpStaysInItsFolder) {
  // Slashes at the join are merged, the address starts with exactly two, backslashes turn into
  // slashes, and a slash at the end stays only if the path had one.
  const struct {
    const wchar_t* server;
    const wchar_t* path;
    const wchar_t* address;
  } cases[] = {{L"host/", L"/Quenta/download/", L"//host/Quenta/download/"},
               {L"host", L"dl", L"//host/dl"},
               {L"//host", L"a\\b\\", L"//host/a/b/"}};
  for (const auto& c : cases) {
    SetSuiteText(L"IR_update", L"server_name", c.server);
    SetSuiteText(L"IR_update", L"path_name", c.path);
    EXPECT_EQ(IU_get_update_url(), c.address) << platform::to_utf8(c.server);
  }
  // The empty parts before the host and after the last slash become underscores, so a folder
  // address still gives a file name.
  EXPECT_EQ(IR_get_dump_name(L"//host/Quenta/download/"), L"_/host/Quenta/download/_.htm");
  EXPECT_EQ(IR_get_server_obj(L"https://host/x"), L"//host/x");
  EXPECT_EQ(IR_get_server_obj(L"/host/x"), L"//host/x");
  // Plain, percent-encoded and four-dot steps to a parent folder are tried, also inside a query.
  // The name must hold no double dot, and the path must begin with the I_Read folder, which rfind
  // at position 0 tests.
  for (const wchar_t* hostile :
       {L"//h/../../../../etc/passwd", L"//h/%2e%2e/%2e%2e/x?a=..&b=/..", L"//h/....//..../x.js"}) {
    const std::wstring name = IR_get_dump_name(hostile);
    EXPECT_EQ(name.find(L".."), std::wstring::npos) << platform::to_utf8(name);
    const std::wstring path = IR_get_dump_path(hostile);
    EXPECT_EQ(path.rfind(Get_Quenta_tmp_name(L"I_Read") + L"/", 0), 0u) << platform::to_utf8(path);
  }
}

TEST(UpdateCompare, OnlyRealChangesCount) {
  // Equal, because blank lines, the final line break and http against https are not counted as
  // differences.
  EXPECT_TRUE(IR_compare_string(L"a\r\n\r\nhttps://x\r\n", L"a\r\nhttp://x"));
  EXPECT_FALSE(IR_compare_string(L"a\r\nb", L"a\r\nc"));
  // A break goes between two adjoining tags and after a semicolon, so a page sent as one long line
  // can be compared line by line.
  EXPECT_EQ(IR_replace_FC(L"<ul><li>a</li><img/><b>f();</b>"),
            L"<ul>\r\n<li>a</li>\r\n<img/>\r\n<b>f();\r\n</b>");
  EXPECT_TRUE(IR_compare_FC(L"<div>a</div><div>b</div>", L"<div>a</div>\r\n\r\n<div>b</div>"));
  // A difference in letter case alone, b against B, is a change.
  EXPECT_FALSE(
      IR_compare_FC(L"<div>a</div><div>b</div><p>c</p>", L"<div>a</div><div>B</div><p>c</p>"));
}

TEST_F(UpdateCheckTest, AChangedPageCountsOncePerDayAndOpensTheDownloadPageAfterSix) {
  // The count starts at 3: the third changed day opens the page.
  EXPECT_EQ(IU_get_update_count(), 3u);
  server.Script("/Quenta/download/", {200, "<p>version 1</p>", {}});
  EXPECT_FALSE(Check());  // the first page is new, not a change
  EXPECT_EQ(IU_get_update_count(), 3u);
  EXPECT_FALSE(Check());  // the same day: no second fetch
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].header("user-agent").empty(), false);

  // The count goes from 3 to 4, 5 and 6. At six the page opens and the count returns to 0, which
  // the checks after the loop confirm.
  for (int day = 2; day <= 4; ++day) {
    DayPasses();
    server.Script("/Quenta/download/", {200, "<p>version " + std::to_string(day) + "</p>", {}});
    EXPECT_TRUE(Check()) << day;
  }
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0],
            L"https://" + platform::from_utf8(server.host_port()) + L"/Quenta/download/");
  EXPECT_EQ(IU_get_update_count(), 0u);

  const std::wstring dump = IR_get_dump_path(IU_get_update_url());
  EXPECT_EQ(file_bytes(dump), "<p>version 4</p>");
  // The page before the current one is kept beside it, so after version 4 the backup holds version
  // 3.
  EXPECT_EQ(file_bytes(dump + L".bak"), "<p>version 3</p>");
}

TEST_F(UpdateCheckTest, AFailedOrEmptyAnswerChangesNothing) {
  server.Script("/Quenta/download/", {200, "<p>kept</p>", {}});
  Check();
  for (const loopback::Answer& answer :
       {loopback::Answer{503, "<p>busy</p>", {}}, loopback::Answer{200, "", {}}}) {
    // Without this the same-day rule would skip the fetch, and the answer under test would never
    // be read.
    DayPasses();
    server.Script("/Quenta/download/", answer);
    EXPECT_FALSE(Check());
    EXPECT_EQ(file_bytes(IR_get_dump_path(IU_get_update_url())), "<p>kept</p>");
  }
  EXPECT_EQ(IU_get_update_count(), 3u);
}

TEST_F(UpdateCheckTest, OnlyHttpsIsTriedAndItsCertificateChecked) {
  loopback::Server plain(loopback::Server::Kind::http);
  SetSuiteText(L"IR_update", L"server_name", platform::from_utf8(plain.host_port()).c_str());
  EXPECT_FALSE(Check());
  // Check also returns false for a first page, so it is the empty request lists that prove nothing
  // was fetched.
  EXPECT_TRUE(plain.requests().empty());
  SetSuiteText(L"IR_update", L"server_name", platform::from_utf8(server.host_port()).c_str());
  options.trust.ca_file = platform::from_utf8(loopback::TestCertificates::Get().other_ca_file());
  EXPECT_FALSE(Check());
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
