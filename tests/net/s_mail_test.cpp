#include "net/s_mail.h"

#include "tests/support/mail_scratch.h"

#include <gtest/gtest.h>

using namespace mail_test;

namespace {

TEST(Unique_nocase, KeepsTheFirstSpellingInListOrder) {
  EXPECT_EQ(Unique_nocase({L"B.obj", L"a.OBJ", L"b.OBJ", L"A.obj", L"c"}),
            (std::vector<std::wstring>{L"B.obj", L"a.OBJ", L"c"}));
}

TEST(S_Mail, HandsTheMailToXdgEmailAsAnArgumentVector) {
  MailScratch dir;
  dir.mail_program(0);
  const std::wstring model = dir.file("my model.obj");
  const std::wstring same = dir.file("MY MODEL.OBJ");
  const std::wstring texture = dir.file("--tex.png");
  S_Mail mail;
  ASSERT_TRUE(mail.IsSupport());
  // The folder, the path differing only in case and the missing file are dropped without making
  // the call fail.
  EXPECT_TRUE(mail.SetPathName({model, dir.folder("sub"), same, texture, model + L".missing"}));
  EXPECT_EQ(mail.GetPathNames(), (std::vector<std::wstring>{model, texture}));
  EXPECT_EQ(mail.Get_Subject(), L"my model\r\n--tex\r\n");
  EXPECT_EQ(mail.Get_NoteText(), L"my model.obj\r\n--tex.png\r\n");
  EXPECT_TRUE(mail.SetRecipient(L"friend@example.org"));
  // The call succeeds, yet this recipient is absent from the arguments below, where its leading
  // dashes would read as an option.
  EXPECT_TRUE(mail.AddRecipient(L"--evil"));
  EXPECT_TRUE(mail.Send());
  EXPECT_EQ(dir.recorded(),
            (std::vector<std::string>{"--utf8", "--subject", "my model  --tex", "--body",
                                      "my model.obj\r", "--tex.png\r", "", "--attach",
                                      platform::to_utf8(model), "--attach",
                                      platform::to_utf8(texture), "friend@example.org"}));
  EXPECT_TRUE(copies().empty());
}

TEST(S_Mail, WithoutXdgEmailOrWhenItFailsTheAttachmentsGoToTheSendFolder) {
  for (const int status : {-1, 3, 4}) {
    clear_copies();
    MailScratch dir;
    // At -1 no program is installed, so IsSupport() is false but Send() still succeeds through the
    // copies.
    if (status >= 0) dir.mail_program(status);
    S_Mail mail;
    EXPECT_EQ(mail.IsSupport(), status >= 0);
    mail.AddPathName(dir.file("a.stl"));
    mail.SetNoteText(L"https://host/data/user-index.htm");
    EXPECT_TRUE(mail.Send());
    const auto copied = copies();
    ASSERT_EQ(copied.size(), 1u) << status;
    EXPECT_EQ(copied[0].filename(), "a.stl");
  }
  clear_copies();
  MailScratch dir;
  S_Mail nothing;
  EXPECT_FALSE(nothing.Send());
}

}  // namespace
