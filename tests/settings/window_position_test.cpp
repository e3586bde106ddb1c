/*
 * Checks how dialog and frame positions are saved and restored, with no real windows: fakes record
 * what they are told to do, and a fake host supplies the monitors. The usual path is to save a
 * rectangle through a Profile, empty the value cache so that the restore reads the stored
 * settings, and load into a fake to compare. Rectangles that no longer fit are moved or shrunk on
 * loading. The last test works in registry mode and follows what a change of DPI does to the
 * stored layout.
 */
#include "settings/window_position.h"

#include "platform/registry_store.h"
#include "settings/reg_access.h"
#include "tests/platform/fake_host.h"
#include "tests/settings/settings_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::Rect;

class FakeDialog : public PositionedWindow {
 public:
  explicit FakeDialog(std::wstring cls) : cls_(std::move(cls)) {}
  bool exists() const override { return shown; }
  std::wstring class_name() const override { return cls_; }
  int dpi() const override { return dots; }
  bool is_minimized() const override { return minimized; }
  Rect window_rect() const override { return rect; }
  void move(const Rect& r) override {
    rect = r;
    ++moves;
  }

  bool shown = true;
  bool minimized = false;
  int dots = 96;
  Rect rect{100, 100, 500, 400};
  // Counts calls to move, so a window left alone can be told from one moved to the place it
  // already had.
  int moves = 0;

 private:
  std::wstring cls_;
};

class FakeFrame : public PositionedFrame {
 public:
  int dpi() const override { return dots; }
  FramePlacement placement() const override { return current; }
  // Placements are collected and not copied into current, so a load does not change what a later
  // save reads from the frame.
  void set_placement(const FramePlacement& p) override { applied.push_back(p); }

  int dots = 96;
  FramePlacement current;
  std::vector<FramePlacement> applied;
};

// The program's own settings with no positions saved, on a fake host with
// one 1920 x 1080 monitor whose work area is 1920 x 1040.
class WindowPositionTest : public ::testing::Test {
 protected:
  WindowPositionTest() {
    for (const wchar_t* section :
         {L"Position", L"Position\\MainFrame", L"Position\\Dialog_2002_08"}) {
      profile.SetStr(section, nullptr, nullptr);
    }
    settings_test::clear_cache();
  }

  // A 1280 x 1024 monitor that joins the first one at x = 1920; the bottom 24 pixels lie outside
  // its work area.
  void add_right_monitor() {
    host.monitors.push_back({{1920, 0, 3200, 1024}, {1920, 0, 3200, 1000}});
  }

  // The order of these members matters: cached sets up the application object before the profile
  // is made, and host must exist before scoped installs it. Destruction runs in reverse, so host
  // outlives its use.
  settings_test::CachedApp cached;
  platform::FakeHost host;
  platform::ScopedHost scoped{host};
  Profile profile{L""};
};

TEST(FitRectTest, MovesAndShrinksIntoBounds) {
  // A rectangle that fits keeps its size and only shifts: the 400 x 300 one past the bottom-right
  // corner lands at 1920 - 400 = 1520 and 1040 - 300 = 740. One too large on both sides takes the
  // bounds themselves, wherever it started.
  const Rect b{0, 0, 1920, 1040};
  struct Case {
    Rect in;
    Rect out;
  } cases[] = {
      {{100, 100, 500, 400}, {100, 100, 500, 400}},         // inside: unchanged
      {{-50, -20, 350, 280}, {0, 0, 400, 300}},             // over the top-left corner
      {{1800, 1000, 2200, 1300}, {1520, 740, 1920, 1040}},  // over the bottom-right corner
      {{5000, 5000, 5400, 5300}, {1520, 740, 1920, 1040}},  // wholly off
      {{-100, -100, 2900, 1900}, {0, 0, 1920, 1040}},       // larger on both sides
      {{200, 300, 3200, 2300}, {0, 0, 1920, 1040}},         // larger, starting inside
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitRect(c.in, b), c.out) << c.in.left << "," << c.in.top;
  }
  // Bounds away from the origin.
  EXPECT_EQ(FitRect({0, 0, 400, 300}, {1921, 1, 3199, 999}), (Rect{1921, 1, 2321, 301}));
}

TEST_F(WindowPositionTest, MonitorLookupTakesThePrimaryWorkAreaWithOneMonitor) {
  // Starts non-empty so that the check below proves the call cleared it: with a single monitor
  // only the work area is filled in.
  Rect monitor{1, 1, 1, 1};
  Rect work;
  EXPECT_EQ(GetMonitorRect(5000, 5000, &monitor, &work), 1);
  EXPECT_EQ(monitor, Rect{});
  EXPECT_EQ(work, (Rect{0, 0, 1920, 1040}));
  add_right_monitor();
  // The point lies on neither monitor, so the nearer one on the right is taken, and this time its
  // full rectangle is reported too.
  EXPECT_EQ(GetMonitorRect(5000, 500, &monitor, &work), 1);
  EXPECT_EQ(monitor, (Rect{1920, 0, 3200, 1024}));
  EXPECT_EQ(work, (Rect{1920, 0, 3200, 1000}));
  EXPECT_EQ(GetMonitorRect(10, 10, nullptr, nullptr), 1);
}

TEST_F(WindowPositionTest, DialogPositionIsSavedPerNameAndClassAndRestored) {
  FakeDialog find(L"CFindDialog");
  find.rect = {300, 200, 700, 500};
  EXPECT_EQ(SaveWinPosition(profile, &find, L"Find", nullptr), 1);
  FakeDialog other(L"COtherDialog");
  const Rect given{10, 20, 110, 220};
  // A rectangle from the caller takes the place of the window's own. The class name is part of the
  // entry name, so two dialogs both called Find do not overwrite each other.
  EXPECT_EQ(SaveWinPosition(profile, &other, L"Find", &given), 1);
  const Rect plain{1, 2, 3, 4};
  // SetDlgPosition uses the name as given, with no prefix or class, so this makes a third entry,
  // Find_LTRB. The null call after it returns 0 and leaves that entry as it was.
  EXPECT_EQ(SetDlgPosition(profile, L"Find", &plain), 1);
  EXPECT_EQ(SetDlgPosition(profile, L"Find", nullptr), 0);

  const std::wstring file = settings_test::own_file();
  EXPECT_TRUE(settings_test::has_line(file, L"[Position\\Dialog_2002_08]"));
  EXPECT_TRUE(settings_test::has_line(file, L"Position_Find_CFindDialog_LTRB=\"300 200 700 500\""));
  EXPECT_TRUE(settings_test::has_line(file, L"Position_Find_COtherDialog_LTRB=\"10 20 110 220\""));
  EXPECT_TRUE(settings_test::has_line(file, L"Find_LTRB=\"1 2 3 4\""));
  EXPECT_EQ(profile.GetInt(L"Position", L"DPI", 0), 96u);

  settings_test::clear_cache();
  FakeDialog reopened(L"CFindDialog");
  EXPECT_EQ(LoadWinPosition(profile, &reopened, L"Find"), 1);
  EXPECT_EQ(reopened.rect, (Rect{300, 200, 700, 500}));
  FakeDialog reopenedOther(L"COtherDialog");
  EXPECT_EQ(LoadWinPosition(profile, &reopenedOther, L"Find"), 1);
  EXPECT_EQ(reopenedOther.rect, given);

  // Nothing saved: the window stays where its creator put it.
  FakeDialog fresh(L"CNewDialog");
  // Loading returns 1 even when nothing was saved, so only the move count shows that the window
  // was not touched.
  EXPECT_EQ(LoadWinPosition(profile, &fresh, L"Find"), 1);
  EXPECT_EQ(fresh.moves, 0);
  EXPECT_EQ(fresh.rect, (Rect{100, 100, 500, 400}));
}

TEST_F(WindowPositionTest, MinimisedOrMissingDialogIsNotSaved) {
  FakeDialog dlg(L"CFindDialog");
  dlg.rect = {300, 200, 700, 500};
  ASSERT_EQ(SaveWinPosition(profile, &dlg, L"Find", nullptr), 1);
  // The icon-sized rectangle and the new DPI are set together so that the checks can tell them
  // apart: the DPI is stored, the rectangle is not.
  dlg.minimized = true;
  dlg.rect = {0, 0, 160, 30};
  dlg.dots = 120;
  EXPECT_EQ(SaveWinPosition(profile, &dlg, L"Find", nullptr), 0);
  // The DPI is recorded all the same; the rectangle before stays.
  EXPECT_EQ(profile.GetInt(L"Position", L"DPI", 0), 120u);
  FakeDialog gone(L"CFindDialog");
  gone.shown = false;
  EXPECT_EQ(SaveWinPosition(profile, &gone, L"Find", nullptr), 0);
  EXPECT_EQ(
      SaveWinPosition(profile, static_cast<const PositionedWindow*>(nullptr), L"Find", nullptr), 0);
  EXPECT_EQ(profile.GetRct(L"Position\\Dialog_2002_08", L"Position_Find_CFindDialog", Rect{}),
            (Rect{300, 200, 700, 500}));
}

TEST_F(WindowPositionTest, DialogOffScreenIsBroughtOntoTheNearestWorkArea) {
  const Rect detached{4000, 300, 4400, 600};  // on a monitor no longer attached
  // The name is spelled out just as LoadWinPosition builds it from "Find" and the class, which
  // plants a position without needing a window.
  ASSERT_EQ(SetDlgPosition(profile, L"Position_Find_CFindDialog", &detached), 1);
  FakeDialog one(L"CFindDialog");
  LoadWinPosition(profile, &one, L"Find");
  // The width of 400 puts the left edge at 1920 - 400 = 1520; 300 to 600 already fits vertically
  // and stays.
  EXPECT_EQ(one.rect, (Rect{1520, 300, 1920, 600}));

  // With two monitors: the nearest one's work area, one pixel inside.
  add_right_monitor();
  FakeDialog two(L"CFindDialog");
  LoadWinPosition(profile, &two, L"Find");
  // The right edge is 3200 - 1 = 3199 and the left one 3199 - 400 = 2799.
  EXPECT_EQ(two.rect, (Rect{2799, 300, 3199, 600}));

  // Larger than the work area: shrunk to it.
  const Rect huge{-500, -500, 3500, 2500};
  host.monitors.pop_back();
  ASSERT_EQ(SetDlgPosition(profile, L"Position_Find_CFindDialog", &huge), 1);
  FakeDialog big(L"CFindDialog");
  LoadWinPosition(profile, &big, L"Find");
  EXPECT_EQ(big.rect, (Rect{0, 0, 1920, 1040}));
}

TEST_F(WindowPositionTest, MaximisedFrameIsSavedAndRestoredMaximised) {
  FakeFrame frame;
  frame.current = {FrameShow::maximized, false, {50, 60, 850, 660}};
  EXPECT_EQ(SaveWinPosition(profile, &frame, nullptr), 1);
  const std::wstring file = settings_test::own_file();
  EXPECT_TRUE(settings_test::has_line(file, L"Iconic=0"));
  EXPECT_TRUE(settings_test::has_line(file, L"Maximized=1"));
  EXPECT_TRUE(settings_test::has_line(file, L"Position200208_LTRB=\"50 60 850 660\""));

  settings_test::clear_cache();
  FakeFrame next;
  EXPECT_EQ(LoadWinPosition(profile, &next), 1);
  ASSERT_EQ(next.applied.size(), 1u);
  // The rectangle is the normal position, stored beside the maximised state so that the frame has
  // a place to return to. The flag that was false when saved is true in the placement applied.
  EXPECT_EQ(next.applied[0], (FramePlacement{FrameShow::maximized, true, {50, 60, 850, 660}}));
}

TEST_F(WindowPositionTest, MinimisedFrameKeepsTheRectangleSavedBefore) {
  FakeFrame frame;
  frame.current = {FrameShow::normal, false, {10, 10, 810, 610}};
  ASSERT_EQ(SaveWinPosition(profile, &frame, nullptr), 1);
  frame.current = {FrameShow::minimized, false, {0, 0, 160, 30}};
  // The result is 0 because no rectangle is stored, yet the Iconic and Maximized flags are still
  // written.
  EXPECT_EQ(SaveWinPosition(profile, &frame, nullptr), 0);
  EXPECT_TRUE(settings_test::has_line(settings_test::own_file(), L"Iconic=1"));
  EXPECT_TRUE(settings_test::has_line(settings_test::own_file(), L"Maximized=0"));

  settings_test::clear_cache();
  FakeFrame next;
  LoadWinPosition(profile, &next);
  ASSERT_EQ(next.applied.size(), 1u);
  // The frame comes back as restore, not minimised, at the rectangle of the earlier normal save.
  EXPECT_EQ(next.applied[0], (FramePlacement{FrameShow::restore, false, {10, 10, 810, 610}}));
}

TEST_F(WindowPositionTest, FrameRectangleIsFittedToTheWorkAreaSize) {
  FakeFrame frame;
  // Nothing saved yet: the whole work area.
  LoadWinPosition(profile, &frame);
  ASSERT_EQ(frame.applied.size(), 1u);
  EXPECT_EQ(frame.applied[0], (FramePlacement{FrameShow::normal, false, {0, 0, 1920, 1040}}));

  const Rect huge{0, 0, 3000, 2000};
  EXPECT_EQ(SaveWinPosition(profile, &frame, &huge), 1);
  settings_test::clear_cache();
  LoadWinPosition(profile, &frame);
  EXPECT_EQ(frame.applied.back().normal_position, (Rect{0, 0, 1920, 1040}));

  // A 400 x 300 rectangle wholly outside the work area: it keeps its size, and its corner moves to
  // 1520, 740.
  const Rect off{2500, 1500, 2900, 1800};
  SaveWinPosition(profile, &frame, &off);
  settings_test::clear_cache();
  LoadWinPosition(profile, &frame);
  EXPECT_EQ(frame.applied.back().normal_position, (Rect{1520, 740, 1920, 1040}));
}

// In registry mode the saved bar and window layout is discarded when the DPI
// differs from the one recorded at the last save, at every restore until a
// save records the new one.
TEST(WindowPositionDpiTest, RestoreAtAnotherDpiDiscardsTheRegistryLayout) {
  settings_test::CachedApp cached;
  // These two names make up the registry path that base spells out below; the three must be
  // changed together.
  cached.app.registry_key = L"QuentaTestApp";
  cached.app.profile_name = L"Layout";
  platform::FakeHost host;
  platform::ScopedHost scoped{host};
  const std::wstring base = L"Software\\QuentaTestApp\\Layout";
  RegAccess reg;
  // Puts a value below each of the two layout keys, Bar and WindowLayout, so that a discard has
  // nested keys to remove.
  const auto make_layout = [&] {
    EXPECT_EQ(reg.SetInt(RegRoot::current_user, (base + L"\\Bar\\Bar0\\Docked").c_str(), L"n", 1),
              1);
    EXPECT_EQ(reg.SetInt(RegRoot::current_user, (base + L"\\WindowLayout\\Pane").c_str(), L"n", 1),
              1);
  };
  // Looks at Bar alone, which counts as present while it has a subkey; WindowLayout is checked
  // separately after the first discard.
  const auto has_layout = [&] {
    std::vector<std::wstring> names;
    return reg.EnumSubKey(RegRoot::current_user, (base + L"\\Bar").c_str(), names) == 1 &&
           !names.empty();
  };
  {
    Profile profile(L"");
    FakeFrame frame;
    frame.dots = 96;
    const Rect r{0, 0, 800, 600};
    // This save records 96 as the DPI that later loads compare with. The layout is made after it,
    // so the first load finds both.
    SaveWinPosition(profile, &frame, &r);
    make_layout();
    settings_test::clear_cache();
    LoadWinPosition(profile, &frame);
    EXPECT_TRUE(has_layout()) << "same DPI: layout kept";

    frame.dots = 144;
    LoadWinPosition(profile, &frame);
    EXPECT_FALSE(has_layout());
    std::vector<std::wstring> panes;
    reg.EnumSubKey(RegRoot::current_user, (base + L"\\WindowLayout").c_str(), panes);
    EXPECT_TRUE(panes.empty());
    // Saved rectangle and DPI stay in the section's own values.
    EXPECT_EQ(profile.GetInt(L"Position", L"DPI", 0), 96u);

    // The load at 144 left 96 on record, so a layout made now is discarded by the next load as
    // well. Only the save further down records 144, and the load after that keeps the layout.
    make_layout();
    LoadWinPosition(profile, &frame);
    EXPECT_FALSE(has_layout()) << "discarded again until a save";
    SaveWinPosition(profile, &frame, &r);
    make_layout();
    LoadWinPosition(profile, &frame);
    EXPECT_TRUE(has_layout());
  }
  platform::RegistryStore store = platform::RegistryStore::current_user();
  // Children are listed before their parents, and the empty text at the end stands for base
  // itself. The program's own key goes last.
  for (const wchar_t* key :
       {L"\\Bar\\Bar0\\Docked", L"\\Bar\\Bar0", L"\\Bar", L"\\WindowLayout\\Pane",
        L"\\WindowLayout", L"\\Position\\MainFrame", L"\\Position", L""}) {
    store.delete_key(base + key);
  }
  store.delete_key(L"Software\\QuentaTestApp");
}

}  // namespace
