/*
 * Checks how the message box makes one text of its arguments, and that its frame shows a text
 * read-only and closes on OK.
 */
#include "apps/message_box/message_frame.h"

#include "tests/support/wx_environment.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

namespace {

// Registered during static initialization, before any test runs; googletest takes ownership and
// deletes it.
const auto* const wx_environment =
    ::testing::AddGlobalTestEnvironment(new quenta_test::WxEnvironment);

TEST(MessageText, TheWholeCommandLineWithPlainLineEnds) {
  // Arguments are joined by one space and \r\n becomes \n, while a lone \r stays, as at the end of
  // "last\r".
  const struct {
    std::vector<std::wstring> arguments;
    std::wstring text;
  } cases[] = {
      {{}, L""},
      {{L"one argument, \"quoted\"  and spaced"}, L"one argument, \"quoted\"  and spaced"},
      {{L"typed", L"by", L"hand"}, L"typed by hand"},
      {{L"line\r\nnext\nlast\r"}, L"line\nnext\nlast\r"},
      {{L"日本語\r\n"}, L"日本語\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageText(c.arguments), c.text);
}

TEST(MessageFrame, ShowsTheTextReadOnlyAndClosesOnOk) {
  auto* frame = new MessageFrame(L"first line\nsecond 日本語");  // deletes itself when closed
  frame->Show();
  EXPECT_EQ(frame->GetTitle(), "Message Box");
  EXPECT_TRUE(frame->HasFlag(wxRESIZE_BORDER));
  EXPECT_EQ(frame->text()->GetValue().ToStdWstring(), L"first line\nsecond 日本語");
  EXPECT_TRUE(frame->text()->IsMultiLine());
  EXPECT_FALSE(frame->text()->IsEditable());

  // ProcessWindowEvent runs the handlers before it returns, so no event loop is needed.
  wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
  click.SetEventObject(frame->ok());
  frame->ok()->ProcessWindowEvent(click);
  // Closing puts the frame on the pending-delete list; idle processing deletes it later, so the
  // pointer is still valid here.
  EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(frame));
}

}  // namespace
