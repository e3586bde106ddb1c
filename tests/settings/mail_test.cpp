/*
 * Exercises SendMail from collecting attachments to handing them over. Each test makes its files
 * in a MailScratch, fills a SendMail with paths, and then checks its getters, the boxes caught by
 * a FakeHost, the arguments recorded by a mail program, or the folder of copies. The size limit
 * and the copies live outside the SendMail object, so tests that depend on them set the limit or
 * clear the copies first.
 */
#include "settings/mail.h"

#include "tests/support/mail_scratch.h"

#include "foundation/size_text.h"
#include "foundation/suite_folders.h"
#include "foundation/time_text.h"
#include "platform/text_codec.h"
#include "tests/platform/fake_host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

using namespace mail_test;

namespace {

int alerts(const platform::FakeHost& host) {
  int n = 0;
  for (const auto& box : host.boxes) {
    if (box.text.starts_with(L"添付ファイルの合計サイズは")) ++n;
  }
  return n;
}

}  // namespace

TEST(SendMail, AttachmentsNamesSubjectAndNoteText) {
  MailScratch dir;
  const std::wstring a_obj = dir.file("a.obj");
  const std::wstring a_mtl = dir.file("a.mtl");
  const std::wstring b_png = dir.file("b.png");
  SendMail mail;
  EXPECT_EQ(mail.IsSupport(), 1);
  // The list form filters: the folder, the missing file and the second a_obj are dropped, so six
  // paths leave three, in the order they first appear.
  EXPECT_EQ(mail.SetPathName({a_obj, dir.folder("sub"), a_obj + L".missing", a_mtl, a_obj, b_png}),
            1);
  EXPECT_EQ(mail.GetPathNames(), (std::vector<std::wstring>{a_obj, a_mtl, b_png}));
  EXPECT_EQ(mail.GetFileNames(), (std::vector<std::wstring>{L"a.obj", L"a.mtl", L"b.png"}));
  // The subject joins the base names without repeats: a.obj and a.mtl both give "a", so three
  // files make "a b".
  EXPECT_EQ(mail.GetSubject(), L"a b\r\n");
  EXPECT_EQ(mail.GetNoteText(), L"a.obj\r\na.mtl\r\nb.png\r\n");

  // One path is taken without any test, and leaves subject and text alone.
  mail.SetPathName(L"plain");
  EXPECT_EQ(mail.GetFileNames(), std::vector<std::wstring>{L"????????.???"});
  EXPECT_EQ(mail.GetBaseNames(), std::vector<std::wstring>{L"????????"});
  EXPECT_EQ(mail.GetSubject(), L"a b\r\n");
  mail.AddPathName(L"C:\\data\\model");
  EXPECT_EQ(mail.GetFileNames().back(), L"model");
  EXPECT_EQ(mail.GetBaseNames().back(), L"model");
}

TEST(SendMail, SizeAlertAddsUpInSixtyFourBits) {
  MailScratch dir;
  platform::FakeHost host;
  platform::ScopedHost scoped(host);
  const std::wstring big = dir.file("big", 1500000);
  const std::wstring small = dir.file("small", 600000);
  struct Case {
    std::int32_t limit;
    std::vector<std::wstring> paths;
    int alerts;
  };
  const Case cases[] = {
      {2, {big, small}, 1},  // 2,100,000 >= 2,000,000
      {3, {big, small}, 0},
      {-1, {big, small}, 0},        // switched off
      {0, {big + L".missing"}, 1},  // a sum of 0 still reaches 0
      {0, {}, 0},                   // nothing to send
  };
  for (const Case& c : cases) {
    // The host is shared by the cases; boxes left from one would be counted in the next.
    host.boxes.clear();
    SendMail::SetSizeAlert(c.limit);
    SendMail mail;
    // AddPathName keeps a path whose file does not exist, which the missing-file case needs: the
    // list form would drop it and leave nothing to send.
    for (const auto& p : c.paths) mail.AddPathName(p);
    EXPECT_EQ(mail.CheckSizeAlert(), 1);
    EXPECT_EQ(alerts(host), c.alerts) << c.limit;
  }

  // Three sparse files of 1.5 GB: a 32-bit sum would wrap below the limit.
  host.boxes.clear();
  // The limit counts millions of bytes, so this is 4,000,000,000. The sum of 4,500,000,000 cut to
  // 32 bits would be 205,032,704 and raise no alert.
  SendMail::SetSizeAlert(4000);
  SendMail mail;
  for (const char* name : {"g1", "g2", "g3"}) mail.AddPathName(dir.file(name, 1500000000));
  mail.CheckSizeAlert();
  ASSERT_EQ(alerts(host), 1);
  EXPECT_EQ(host.boxes[0].text,
            L"添付ファイルの合計サイズは" + ToStringX(4500000000LL) + L" バイトになります");
  // The limit is static and outlives this test, so it is set back to 2.
  SendMail::SetSizeAlert(2);
}

TEST(SendMail, SendHandsTheFilesToTheMailProgram) {
  MailScratch dir;
  dir.mail_program(0);
  clear_copies();
  const std::wstring model = dir.file("model.obj");
  SendMail mail;
  mail.SetPathName(std::vector<std::wstring>{model});
  mail.AddRecipient(L"someone@example.com");
  // Starting with dashes, this would read as an option to the mail program; it is absent from the
  // expected arguments, and Send still returns 1.
  mail.AddRecipient(L"--attach=/etc/passwd");
  EXPECT_EQ(mail.Send(), 1);
  const std::vector<std::string> expected{"--utf8",
                                          "--subject",
                                          "model",
                                          "--body",
                                          "model.obj",
                                          "",  // the note ends with CR LF
                                          "--attach",
                                          platform::to_utf8(model),
                                          "someone@example.com"};
  std::vector<std::string> args = dir.recorded();
  for (auto& a : args) {
    // Arguments are recorded one to a line, so the body "model.obj\r\n" comes back as
    // "model.obj\r" and an empty entry; the CR is cut before comparing.
    if (!a.empty() && a.back() == '\r') a.pop_back();
  }
  EXPECT_EQ(args, expected);
  EXPECT_TRUE(copies().empty());
}

TEST(SendMail, WithoutAMailProgramTheFilesAreCopiedForTheUser) {
  for (const bool failing : {false, true}) {
    MailScratch dir;
    if (failing) dir.mail_program(3);
    clear_copies();
    const std::wstring model = dir.file("model.obj");
    SendMail mail;
    EXPECT_EQ(mail.Send(model), 1);
    const std::vector<fs::path> made = copies();
    ASSERT_EQ(made.size(), 1u) << failing;
    EXPECT_EQ(made[0].filename(), "model.obj");
    // <Send.tmp>/yyyymmdd/hhmmss/model.obj
    EXPECT_EQ(made[0].parent_path().parent_path().parent_path(), send_folder());
    EXPECT_EQ(made[0].parent_path().filename().string().size(), 6u);
    EXPECT_EQ(made[0].parent_path().parent_path().filename().string().size(), 8u);
    // The record exists only in the failing pass, which shows that the program was run before Send
    // fell back to copying.
    EXPECT_EQ(fs::exists(dir.record()), failing);
  }
  clear_copies();
  EXPECT_EQ(SendMail().Copy(), 0);
  // With no attachments, Copy must not even make the folder for today; clearing first removes the
  // one made by the loop.
  EXPECT_FALSE(fs::exists(send_folder() / platform::to_utf8(Now_Format(L"%Y%m%d"))));
}
