/*
 * Checks a static table of message and tool tip texts kept by command identifier. SetText fills
 * it, Search turns an identifier into an index, and the getters and OnToolTipText read back what
 * was stored. Nothing here removes a record, so a test relies on its identifiers being
 * unregistered when it starts.
 */
#include "view/prompt.h"

#include <gtest/gtest.h>

#include "platform/text_codec.h"

namespace {

using view::Prompt;

// The table is process-wide: each test uses identifiers of its own.
TEST(Prompt, RegisteringAgainKeepsOneRecordWithTheNewTexts) {
  const long before = Prompt::Search(33000);
  EXPECT_EQ(before, -1);
  Prompt::SetText(33000, L"a.txt を開きます", L"a.txt");
  Prompt::SetText(33001, L"b.txt を開きます", L"b.txt");
  Prompt::SetText(33000, L"c.txt を開きます", L"c.txt");
  const long index = Prompt::Search(33000);
  // 33001 still sits directly after 33000, so registering 33000 again replaced its texts in place
  // instead of appending a record.
  EXPECT_EQ(Prompt::Search(33001), index + 1);
  EXPECT_EQ(Prompt::GetMessageString(33000), L"c.txt を開きます");
  EXPECT_EQ(Prompt::GetToolTipString(33000), L"c.txt");
  EXPECT_EQ(Prompt::GetPrompt1(index).GetCommandID(), 33000u);
  // An index outside the table gives a record with command 0.
  EXPECT_EQ(Prompt::GetPrompt1(-1).GetCommandID(), 0u);
  EXPECT_EQ(Prompt::GetPrompt1(1000).GetCommandID(), 0u);
  EXPECT_EQ(Prompt::Search(0), -1);
  EXPECT_EQ(Prompt::Search(unsigned(-1)), -1);
}

TEST(Prompt, LookupsWithoutARecordLeaveTheCallersText) {
  std::wstring message = L"built-in";
  EXPECT_EQ(Prompt::GetMessageString(33100, message), 1);
  EXPECT_EQ(message, L"built-in");
  // A record with an empty message counts as having none, so the caller's text stays.
  Prompt::SetText(33100, L"", L"tip only");
  Prompt::GetMessageString(33100, message);
  EXPECT_EQ(message, L"built-in");
  Prompt::SetText(33100, L"prompt", L"tip");
  Prompt::GetMessageString(33100, message);
  EXPECT_EQ(message, L"prompt");
}

TEST(Prompt, ToolTipsAreCutToTheBufferAndConvertedForNarrowRequests) {
  Prompt::SetText(33200, L"", std::wstring(100, L'x'));
  // The two characters before the extension have no CP932 form, so the narrow answer below holds
  // one underscore for each.
  Prompt::SetText(33201, L"", L"図面\u00e9\u4e02.dxf");
  Prompt::SetText(33202, L"", std::wstring(50, L'図'));
  struct Case {
    unsigned id;
    bool byWindow;
    bool wide;
    bool answered;
    std::wstring wideText;
    std::string ansiText;
  };
  const std::string zu = platform::to_cp932(L"図").bytes;
  std::string zus;
  for (int i = 0; i < 39; ++i) zus += zu;  // 78 bytes: a 40th would not fit in 79
  for (const Case& c : {
           Case{33200, false, true, true, std::wstring(79, L'x'), ""},
           Case{33200, false, false, true, L"", std::string(79, 'x')},
           Case{33201, false, false, true, L"", platform::to_cp932(L"図面").bytes + "__.dxf"},
           Case{33202, false, false, true, L"", zus},
           Case{33299, false, true, false, L"", ""},
       }) {
    view::ToolTipRequest request;
    request.idFrom = c.id;
    request.wide = c.wide;
    EXPECT_EQ(Prompt::OnToolTipText(&request), 1);
    EXPECT_EQ(request.answered, c.answered) << c.id;
    EXPECT_EQ(request.wideText, c.wideText) << c.id;
    EXPECT_EQ(request.ansiText, c.ansiText) << c.id;
  }
  // With byWindow set the lookup goes by windowId, and the unregistered idFrom of 1 does not
  // matter.
  view::ToolTipRequest byWindow;
  byWindow.idFrom = 1;
  byWindow.byWindow = true;
  byWindow.windowId = 33200;
  Prompt::OnToolTipText(&byWindow);
  EXPECT_EQ(byWindow.wideText.size(), 79u);
}

}  // namespace
