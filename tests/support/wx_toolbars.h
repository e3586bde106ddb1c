// What a program's toolbars show, as a user sees them: every button has a
// picture of its own (the view's eye and display-mode pictures for those
// commands, labels as wide as their names, theme icons), and each bar is
// kept as a screenshot.
#pragma once

#include "apps/common/ui_tables.h"
#include "tests/support/wx_environment.h"
#include "view/tool_pictures.h"
#include "view/wx/command_id.h"
#include "view/wx/wx_bitmap.h"

#include <gtest/gtest.h>

#include <wx/aui/auibar.h>
#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <set>
#include <string>
#include <vector>

namespace quenta_test {

inline std::vector<std::uint32_t> PixelsOf(const q_DIB& picture) {
  return {picture.Pixels().begin(), picture.Pixels().end()};
}

// `labels`: the buttons that name a format.
inline void ExpectToolPictures(const wxAuiToolBar& bar, const ui::ToolbarSpec& spec,
                               const std::set<int>& labels = {}) {
  std::set<std::vector<std::uint32_t>> seen;
  for (int id : spec.buttons) {
    if (id == 0) continue;
    const wxAuiToolBarItem* tool = bar.FindTool(view::WxMenuId(id));
    ASSERT_NE(tool, nullptr) << id;
    const wxBitmap bitmap = tool->GetBitmapFor(const_cast<wxAuiToolBar*>(&bar));
    ASSERT_TRUE(bitmap.IsOk()) << id;
    const q_DIB shown = FromWxImage(bitmap.ConvertToImage());
    const wxSize size = bar.GetToolBitmapSize();
    if (const auto picture = view::ToolPicture(id, platform::Size{size.x, size.y}))
      EXPECT_EQ(PixelsOf(shown), PixelsOf(*picture)) << id << " shows another picture";
    if (labels.contains(id)) {
      EXPECT_EQ(bitmap.GetHeight(), size.y) << id;
      EXPECT_GT(bitmap.GetWidth(), size.x) << id << ": three letters need more than a square";
    }
    EXPECT_TRUE(seen.insert(PixelsOf(shown)).second) << id << " looks like another button";
  }
}

// What a button says: its tool tip, and the prompt that the status bar
// shows while the pointer rests on it (the user moves the pointer there).
struct ToolHelp {
  int id;
  const wchar_t* tip;
  const wchar_t* prompt;
};

inline void ExpectToolHelp(wxFrame& frame, const wxAuiToolBar& bar, const ToolHelp& help) {
  const int id = view::WxMenuId(help.id);
  ASSERT_NE(bar.FindTool(id), nullptr) << help.id;
  EXPECT_EQ(bar.GetToolShortHelp(id), help.tip) << help.id;
  const wxRect tool = bar.GetToolRect(id);
  ASSERT_FALSE(tool.IsEmpty()) << help.id;
  // The pointer rests on the button, moving a pixel now and then as a hand
  // does: the prompt follows the pointer's moves.
  // It comes from off the bar, where no tip of another button stays over it.
  wxUIActionSimulator user;
  user.MouseMove(frame.GetScreenRect().GetBottomRight() - wxSize(20, 20));
  for (int i = 0; i < 10; ++i) {
    Settle();
    wxMilliSleep(10);
  }
  const wxPoint centre = bar.ClientToScreen(tool.GetPosition() + tool.GetSize() / 2);
  for (int i = 0; i < 100 && frame.GetStatusBar()->GetStatusText(0) != help.prompt; ++i) {
    user.MouseMove(centre + wxSize(i % 2, 0));
    Settle();
    wxMilliSleep(10);
  }
  EXPECT_EQ(frame.GetStatusBar()->GetStatusText(0), help.prompt) << help.id;
}

// The bars as the screen shows them in their frame, each kept in the
// build's screenshots as `prefix` and its control number.
inline void KeepToolbarShots(const wxWindow& frame, const std::vector<const wxAuiToolBar*>& bars,
                             const std::vector<int>& ids, const std::string& prefix) {
  const wxImage shot = ScreenShot(frame);
  for (std::size_t i = 0; i < bars.size() && i < ids.size(); ++i) {
    wxRect area = bars[i]->GetScreenRect();
    area.Offset(-frame.GetScreenPosition());
    area.Intersect(wxRect(shot.GetSize()));
    if (area.IsEmpty()) continue;
    // Saved as a bitmap: GTK writes PNG files without an image handler.
    wxBitmap(shot.GetSubImage(area))
        .SaveFile(prefix + std::to_string(ids[i]) + ".png", wxBITMAP_TYPE_PNG);
  }
}

}  // namespace quenta_test
