/*
 * Checks the registry of named modes, in which each entry has a name, a command id and a code, and
 * at most one entry is current. Nearly every test starts from the same two modes, selects or
 * changes them by one key and reads the result back through the others. The switch-off flag given
 * at construction decides whether having no current mode is a normal state.
 */
#include "view/mode_registry.h"

#include <gtest/gtest.h>

namespace {

using view::Status;

Status OpenGlModes(int switchOff) {
  Status modes(switchOff);
  modes.Set(L"WireFrame", 40931, 0);
  modes.Set(L"Open_GL__", 40932, 1);
  return modes;
}

TEST(ModeRegistry, FirstModeIsCurrentUnlessItCanBeSwitchedOff) {
  const Status on = OpenGlModes(0);
  EXPECT_EQ(on.GetName(), L"WireFrame");
  EXPECT_EQ(on.GetCode(), 0);
  EXPECT_EQ(on.GetNumber(), 0);
  EXPECT_EQ(on.IsId(40931), 1);
  const Status off = OpenGlModes(1);
  EXPECT_EQ(off.GetName(), L"Yet/Other");
  EXPECT_EQ(off.GetNumber(), -1);
  EXPECT_EQ(off.IsId(40931), 0);
}

// Selects the same mode twice, first by id and then by name. The second selection returns 1 in
// both cases, even where it switches the mode off.
TEST(ModeRegistry, SelectingAgainKeepsOrSwitchesOff) {
  struct Case {
    int switchOff;
    const wchar_t* afterSecond;
    int code;
  };
  for (const Case& c : {Case{0, L"Open_GL__", 1}, Case{1, L"Yet/Other", -1}}) {
    Status modes = OpenGlModes(c.switchOff);
    EXPECT_EQ(modes.SelectId(40932), 1);
    EXPECT_EQ(modes.GetName(), L"Open_GL__");
    EXPECT_EQ(modes.GetCode(), 1);
    EXPECT_EQ(modes.GetNumber(), 1);
    EXPECT_EQ(modes.IsName(L"Open_GL__"), 1);
    EXPECT_EQ(modes.SelectName(L"Open_GL__"), 1);
    EXPECT_EQ(modes.GetName(), c.afterSecond);
    EXPECT_EQ(modes.GetCode(), c.code);
  }
}

TEST(ModeRegistry, UnknownSelectionsLeaveNoModeCurrent) {
  Status modes = OpenGlModes(0);
  EXPECT_EQ(modes.SelectName(L"Shaded"), 0);
  // An unknown name is kept as the current name although no entry matches it; an unknown id
  // further down leaves the placeholder name instead.
  EXPECT_EQ(modes.GetName(), L"Shaded");
  EXPECT_EQ(modes.GetCode(), -1);
  EXPECT_EQ(modes.IsName(L"WireFrame"), 0);
  EXPECT_EQ(modes.SelectCode(1), 1);
  EXPECT_EQ(modes.GetName(), L"Open_GL__");
  EXPECT_EQ(modes.SelectId(12345), 0);
  EXPECT_EQ(modes.GetName(), L"Yet/Other");
  EXPECT_EQ(modes.GetNumber(), -1);
}

TEST(ModeRegistry, ChangingARegisteredModeKeepsWhatIsNotGiven) {
  Status modes = OpenGlModes(0);
  modes.Set(L"Open_GL__", 40999);  // code unchanged
  // The Find functions answer with the position in order of registration, so 1 is the second mode.
  EXPECT_EQ(modes.FindId(40999), 1);
  EXPECT_EQ(modes.FindCode(1), 1);
  modes.SetCode(L"Open_GL__", 7);  // id unchanged
  EXPECT_EQ(modes.FindId(40999), 1);
  EXPECT_EQ(modes.FindCode(7), 1);
  modes.SetCode(L"Hidden", 3);  // registered with id -1
  EXPECT_EQ(modes.FindName(L"Hidden"), 2);
  EXPECT_EQ(modes.FindId(-1), 2);
  EXPECT_EQ(modes.Count(), 3);
  // The first line cuts the current name to seven characters. The others list name, id in
  // hexadecimal, code and position: 40931 is 9fe3, 40999 is a027, and the id -1 shows as ffffffff.
  EXPECT_EQ(modes.Dump(),
            L"現在の状態\tWireFra\t 0\t 0\t登録状態のみ\n"
            L"\tWireFrame\t9fe3\t 0\t 0\n\tOpen_GL__\ta027\t 7\t 1\n\tHidden\tffffffff\t 3\t 2\n");
}

TEST(ModeRegistry, ACopyIsIndependent) {
  Status original = OpenGlModes(0);
  Status copy = original;
  EXPECT_EQ(copy.Dump(), original.Dump());
  copy.SelectId(40932);
  copy.Set(L"WireFrame", 1);
  EXPECT_EQ(original.GetName(), L"WireFrame");
  EXPECT_EQ(original.FindId(40931), 0);
}

}  // namespace
