/*
 * Runs a WxHost against real wx windows, dialogs and the clipboard, and reads the results back
 * from them. Progress tests install the host with ScopedHost, so a reporter that is handed no host
 * still writes to the frame's status bar or title. Most dialog tests override show_modal with a
 * callback that inspects the built dialog and returns a wx identifier, which the host turns into
 * its own answer; one test shows a real box and presses a simulated key. Where a test has both a
 * frame guard and a host, the guard comes first, so the host goes before the frame.
 */
#include "platform/wx/wx_host.h"

#include "foundation/progress.h"
#include "tests/support/wx_environment.h"
#include "tests/support/wx_user.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/fontenum.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// The variable exists only so that the call runs during static initialisation, before any test
// starts. GoogleTest takes ownership of the environment, so nothing here deletes it.
const auto* const wx_environment =
    ::testing::AddGlobalTestEnvironment(new quenta_test::WxEnvironment);

// A main frame shown on the display, with the reporter's status bar or none.
class TestFrame : public wxFrame {
 public:
  explicit TestFrame(bool status_bar) : wxFrame(nullptr, wxID_ANY, "Drawing") {
    if (status_bar) {
      // wxFrame makes its bar through the virtual OnCreateStatusBar. In the constructor's body the
      // object is already a TestFrame, so the override below is reached and GetStatusBar yields a
      // ProgressStatusBar.
      CreateStatusBar(2);
    }
    Show();
  }
  ~TestFrame() override = default;

  wxStatusBar* OnCreateStatusBar(int number, long style, wxWindowID id, const wxString&) override {
    auto* bar = new ProgressStatusBar(this, id, style);  // the frame owns its bar
    // The bar's constructor is not told the number of fields, so it is set here; the progress test
    // reads pane 1 as well as pane 0.
    bar->SetFieldsCount(number);
    return bar;
  }
};

// Top-level windows are destroyed by wxWidgets once the test is over.
struct FrameGuard {
  wxFrame* frame;
  // Destroy puts off deleting a top-level window until its pending events are handled. The guard
  // also covers a failed ASSERT, which returns early from the test body.
  ~FrameGuard() { frame->Destroy(); }
};

// Answers every dialog through `answer` instead of showing it.
class AnsweringHost : public WxHost {
 public:
  using WxHost::WxHost;
  // Gets the dialog fully set up but not shown, and returns the raw wx identifier of the button to
  // press. Cancel is the answer until a test sets its own.
  std::function<int(wxDialog&)> answer = [](wxDialog&) { return wxID_CANCEL; };
  // Counts the calls to show_modal, so a test can prove that no dialog was run at all.
  int shown = 0;

 protected:
  int show_modal(wxDialog& dialog) override {
    ++shown;
    return answer(dialog);
  }
};

std::wstring temp_folder() {
  const char* tmp = std::getenv("TMPDIR");
  return wxString(tmp != nullptr ? tmp : "/tmp").ToStdWstring();
}

}  // namespace

TEST(WxHostProgress, ReporterTextInStatusPaneZeroAndBarUntilReset) {
  auto* frame = new TestFrame(true);
  FrameGuard guard{frame};
  WxHost host(frame);
  // Declared after the host, so the installation ends before the host itself is destroyed.
  ScopedHost installed(host);
  auto* bar = dynamic_cast<ProgressStatusBar*>(frame->GetStatusBar());
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(host.has_status_bar());
  EXPECT_FALSE(host.status_pane_rect().empty());
  {
    // The reporter lives in an inner block because the checks after it are about what its
    // destructor leaves behind.
    MessageMFC reporter(L"変換中 ...", 100);
    reporter.SetBarCount(40);
    reporter.Draw();
    EXPECT_EQ(bar->GetStatusText(0).ToStdWstring(),
              L"変換中 ...  " + reporter.GetCountR_Str() + L"  ");
    EXPECT_EQ(bar->GetStatusText(1), "");
    ASSERT_FALSE(bar->fills().empty());
    EXPECT_EQ(bar->fills().back().color, MessageMFC::DefaultBarColor);
    // With a status bar present, progress must leave the window's title alone.
    EXPECT_EQ(frame->GetTitle(), "Drawing");
  }
  // The finished reporter wipes its pane.
  EXPECT_EQ(bar->GetStatusText(0), "");
  EXPECT_TRUE(bar->fills().empty());
}

TEST(WxHostProgress, ReporterTextInTitleOfFrameWithoutStatusBar) {
  auto* frame = new TestFrame(false);
  FrameGuard guard{frame};
  WxHost host(frame);
  ScopedHost installed(host);
  ASSERT_TRUE(host.has_main_window());
  ASSERT_FALSE(host.has_status_bar());
  {
    MessageMFC reporter(L"読み込み中 ...", 0);
    reporter.Draw();
    // Without a status bar the message follows the frame's own title after four spaces, and a run
    // of 25 dots comes after the count.
    EXPECT_EQ(frame->GetTitle().ToStdWstring(), L"Drawing    読み込み中 ...  " +
                                                    reporter.GetCountR_Str() + L"  " +
                                                    std::wstring(25, L'.') + L"  ");
  }
  EXPECT_EQ(frame->GetTitle(), "Drawing");
}

TEST(WxHostProgress, DestroyedFrameReadsAsNoWindow) {
  auto* frame = new TestFrame(true);
  WxHost host(frame);
  EXPECT_TRUE(host.has_main_window());
  // Deletes at once, where Destroy would only schedule it and the host would still find a window.
  // That is also why this test has no FrameGuard.
  delete frame;
  EXPECT_FALSE(host.has_main_window());
  EXPECT_FALSE(host.has_status_bar());
  // Both setters must do nothing without a window; reaching the next check without a crash is the
  // test.
  host.set_status_text(L"ignored");
  host.set_main_window_title(L"ignored");
  EXPECT_EQ(host.main_window_title(), L"");
}

TEST(ProgressStatusBar, GrowingBarKeepsOnlyTheLatestFillAndFillsStayBounded) {
  auto* frame = new TestFrame(true);
  FrameGuard guard{frame};
  auto* bar = dynamic_cast<ProgressStatusBar*>(frame->GetStatusBar());
  ASSERT_NE(bar, nullptr);
  const RoundRectFill face{{0, 0, 200, 20}, 0x00F0F0F0, 5, 0, 0, 0, 0, true};
  bar->add_fill(face);
  // Each fill starts at x 100 and reaches one pixel further, so it covers the one before and
  // replaces it. The last ends at 100 + 100 = 200. The face is larger than any of them and stays,
  // which leaves two fills.
  for (int length = 1; length <= 100; ++length) {
    bar->add_fill({{100, 3, 100 + length, 16}, 0x00008000, 5, 1, 1, 100, 100, false});
  }
  ASSERT_EQ(bar->fills().size(), 2u);
  EXPECT_EQ(bar->fills().front(), face);
  EXPECT_EQ(bar->fills().back().rect.right, 200);
  // Fills that cover nothing earlier pile up only to a fixed number.
  for (int x = 0; x < 1000; ++x) {
    // Cells one pixel wide, side by side, never cover each other, so only the fixed limit can keep
    // 1000 of them down to 64.
    bar->add_fill({{x, 0, x + 1, 1}, 0, 0, 0, 0, 0, 0, true});
  }
  EXPECT_LE(bar->fills().size(), 64u);
  bar->clear_fills();
  EXPECT_TRUE(bar->fills().empty());
}

// The wipe of a reporter's pane lies under its text, the bar over it: a
// wipe painted last would hide the text for the whole work.
TEST(ProgressStatusBar, WipesGoUnderTheTextAndBarsOverIt) {
  // The using declarations make DrawField public here, so the test can paint a field into a bitmap
  // of its own.
  struct Painted : ProgressStatusBar {
    using ProgressStatusBar::DrawField;
    using ProgressStatusBar::ProgressStatusBar;
  };
  auto* frame = new TestFrame(true);
  FrameGuard guard{frame};
  auto* bar = new Painted(frame);
  bar->SetSize(400, 24);
  bar->SetStatusText(L"WWWWWWWWWW", 0);
  bar->add_fill({{0, 0, 400, 24}, 0x00C0C0C0, 5, 0, 0, 0, 0, true});
  bar->add_fill({{300, 3, 340, 20}, 0x00008000, 5, 1, 1, 100, 100, false});
  wxBitmap picture(400, 24);
  {
    // The memory DC must let go of the bitmap before it is converted to an image, hence the block.
    wxMemoryDC dc(picture);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    bar->DrawField(dc, 0, dc.GetCharHeight());
  }
  const wxImage image = picture.ConvertToImage();
  int dark = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 200; ++x) dark += image.GetRed(x, y) < 0x60 && image.GetGreen(x, y) < 0x60;
  // Only the text can count as dark: the wipe is 0xC0 in each channel, above the 0x60 limit, and
  // the scan stops at x 200, short of the bar at 300.
  EXPECT_GT(dark, 10);                     // the text shows on the wipe
  // The point (320, 12) is inside the bar. Its colour has red 0 and green 0x80, while a wipe
  // painted on top would give red 0xC0 and fail.
  EXPECT_LT(image.GetRed(320, 12), 0x40);  // the bar's green is on top
  EXPECT_GT(image.GetGreen(320, 12), 0x60);
  bar->Destroy();
}

TEST(WxHostMessageBox, ButtonSetsAnsweredThroughTheDialogsButtons) {
  struct Case {
    std::uint32_t type;
    int wx_answer;
    int expected;
    long style;             // bits the dialog must have
    const char* yes_label;  // part of the label; empty: the dialog's own
  };
  // A wx message box has no Abort, Retry and Ignore set, so those travel as Yes, No and Cancel:
  // wxID_NO comes back as id_retry. In the retry and cancel pair, OK stands for retry. The second
  // default button means No or Cancel, depending on the set.
  const Case cases[] = {
      {mb_ok | mb_icon_information, wxID_OK, id_ok, wxOK | wxICON_INFORMATION | wxOK_DEFAULT, ""},
      {mb_ok_cancel | mb_default_button2, wxID_CANCEL, id_cancel,
       wxOK | wxCANCEL | wxCANCEL_DEFAULT, ""},
      {mb_yes_no | mb_icon_question, wxID_YES, id_yes, wxYES_NO | wxICON_QUESTION | wxYES_DEFAULT,
       ""},
      {mb_yes_no_cancel | mb_icon_warning | mb_default_button2, wxID_NO, id_no,
       wxYES_NO | wxCANCEL | wxICON_WARNING | wxNO_DEFAULT, ""},
      {mb_abort_retry_ignore | mb_icon_error, wxID_YES, id_abort,
       wxYES_NO | wxCANCEL | wxICON_ERROR, "Abort"},
      {mb_abort_retry_ignore | mb_default_button2, wxID_NO, id_retry,
       wxYES_NO | wxCANCEL | wxNO_DEFAULT, "Abort"},
      {mb_abort_retry_ignore | mb_default_button3, wxID_CANCEL, id_ignore, wxCANCEL_DEFAULT,
       "Abort"},
      {mb_retry_cancel, wxID_OK, id_retry, wxOK | wxCANCEL | wxOK_DEFAULT, ""},
      {mb_retry_cancel, wxID_CANCEL, id_cancel, wxOK | wxCANCEL, ""},
  };
  auto* frame = new TestFrame(true);
  FrameGuard guard{frame};
  for (const Case& c : cases) {
    AnsweringHost host(frame);
    long style = 0;
    std::wstring message;
    std::wstring caption;
    wxString yes_label;
    host.answer = [&](wxDialog& dialog) {
      // Casting to a reference throws if the host built another kind of dialog, which fails the
      // test.
      auto& box = dynamic_cast<wxMessageDialogBase&>(dialog);
      style = box.GetMessageDialogStyle();
      message = box.GetMessage().ToStdWstring();
      caption = box.GetCaption().ToStdWstring();
      yes_label = box.GetYesLabel();
      return c.wx_answer;
    };
    EXPECT_EQ(host.message_box(L"上書きします。継続しますか", L"Quenta", c.type), c.expected)
        << std::hex << c.type;
    // Checks only that the wanted bits are present; further style bits are allowed.
    EXPECT_EQ(style & c.style, c.style) << std::hex << c.type;
    EXPECT_EQ(message, L"上書きします。継続しますか");
    EXPECT_EQ(caption, L"Quenta");
    if (*c.yes_label != '\0') {
      // GTK writes the mnemonic mark its own way.
      EXPECT_TRUE(yes_label.Contains(c.yes_label)) << yes_label << " " << std::hex << c.type;
    }
  }
}

TEST(WxHostMessageBox, ABoxWithoutCaptionIsTitledWithTheProgramsName) {
  auto* frame = new TestFrame(true);
  FrameGuard guard{frame};
  AnsweringHost host(frame);
  wxString caption;
  wxWindow* parent = nullptr;
  // Caption and parent are copied inside the callback, while the dialog is certain to exist.
  host.answer = [&](wxDialog& dialog) {
    caption = dynamic_cast<wxMessageDialogBase&>(dialog).GetCaption();
    parent = dialog.GetParent();
    return wxID_OK;
  };
  host.message_box(L"この形式はサポートしていません\n/tmp/a.xyz", L"", mb_ok);
  // If the program's name were empty, the next comparison would also pass for a box with no title.
  EXPECT_FALSE(wxTheApp->GetAppDisplayName().empty());
  EXPECT_EQ(caption, wxTheApp->GetAppDisplayName());
  EXPECT_EQ(parent, frame);
}

// On a desktop with a window manager: the box stands over the middle of its
// window, above it, and its default button answers.
TEST(WxHostMessageBox, ABoxIsCentredOnItsWindowOnADesktop) {
  quenta_test::WindowManager desktop;
  auto* frame = new TestFrame(true);
  FrameGuard guard{frame};
  frame->SetSize(120, 80, 700, 500);
  frame->Show();
  // Lets the window manager place the frame before the box is centred on it.
  quenta_test::Wait(50);
  WxHost host(frame);
  wxRect box;
  wxImage shot;
  wxTimer look;
  // message_box blocks until it is answered, so the timer is armed beforehand and fires inside the
  // box's own event loop.
  look.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    wxWindow* active = wxGetActiveWindow();
    if (auto* dialog = dynamic_cast<wxDialog*>(active ? wxGetTopLevelParent(active) : nullptr)) {
      box = dialog->GetScreenRect();
      shot = quenta_test::DisplayShot(*frame, QUENTA_SCREENSHOTS "/message_box_centred.png");
    }
    // Sent even if no active dialog was found, so that the box can still close; the rectangle then
    // stays empty and the ASSERT below reports it.
    wxUIActionSimulator().Char(WXK_RETURN);
  });
  look.StartOnce(800);
  EXPECT_EQ(host.message_box(L"この形式はサポートしていません\n/tmp/a.xyz", L"", mb_ok), id_ok);
  const wxRect owner = frame->GetScreenRect();
  ASSERT_FALSE(box.IsEmpty());
  EXPECT_NEAR(box.x + box.width / 2, owner.x + owner.width / 2, 30);
  EXPECT_NEAR(box.y + box.height / 2, owner.y + owner.height / 2, 40);
  // Above the window: the box's face, not the window's white, in its middle.
  const wxPoint middle = box.GetPosition() - owner.GetPosition() + box.GetSize() / 2;
  // The shot is read in coordinates relative to the frame's corner. With a 700 x 500 frame at
  // (120, 80), a 350 x 150 box at (295, 255) gives (175, 175) + (175, 75) = (350, 250), the
  // frame's middle.
  ASSERT_TRUE(shot.IsOk());
  EXPECT_FALSE(shot.GetRed(middle.x, middle.y) == 255 && shot.GetGreen(middle.x, middle.y) == 255 &&
               shot.GetBlue(middle.x, middle.y) == 255);
}

TEST(WxHostMessageBox, OffTheUiThreadAnswersTheDefaultWithoutADialog) {
  AnsweringHost host;
  int answer = 0;
  // The join makes the worker's write to the answer visible before it is read.
  std::thread([&] {
    answer = host.message_box(L"worker", L"", mb_yes_no | mb_default_button2);
  }).join();
  EXPECT_EQ(answer, id_no);
  EXPECT_EQ(host.shown, 0);
}

TEST(WxHostChoosers, FileRequestBecomesTheDialogAndCancelGivesNothing) {
  AnsweringHost host;
  const std::wstring folder = temp_folder();
  long style = 0;
  wxString wildcard;
  wxString directory;
  wxString title;
  host.answer = [&](wxDialog& dialog) {
    auto& files = dynamic_cast<wxFileDialog&>(dialog);
    style = files.GetWindowStyle();
    wildcard = files.GetWildcard();
    directory = files.GetDirectory();
    title = files.GetMessage();
    return wxID_CANCEL;
  };
  FileChooserRequest request;
  request.title = L"ファイルを選択してください";
  request.folder = folder;
  request.filter = L"Executable Files (*.exe)|*.exe|All Files (*.*)|*.*||";
  request.multiple = true;
  request.must_exist = true;
  EXPECT_FALSE(host.choose_files(request).has_value());
  EXPECT_EQ(host.shown, 1);
  // The closing bars are dropped and the pattern *.* becomes *, because outside Windows *.* would
  // miss names without a dot. The label keeps its text.
  EXPECT_EQ(wildcard, "Executable Files (*.exe)|*.exe|All Files (*.*)|*");
  EXPECT_EQ(title.ToStdWstring(), request.title);
  EXPECT_EQ(directory.ToStdWstring(), folder);
  EXPECT_EQ(style & (wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST),
            wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);

  // The request is reused with multiple still true. The style check below includes wxFD_MULTIPLE
  // in its mask but not in the expected value, so a save dialog must drop it.
  request.open = false;
  request.confirm_overwrite = true;
  request.filter = L"Text (*.txt;*.*)|*.txt;*.*";
  EXPECT_FALSE(host.choose_files(request).has_value());
  // A filter without closing bars is accepted too, and each pattern in a list joined by semicolons
  // is translated separately.
  EXPECT_EQ(wildcard, "Text (*.txt;*.*)|*.txt;*");
  EXPECT_EQ(style & (wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_MULTIPLE),
            wxFD_SAVE | wxFD_OVERWRITE_PROMPT);

  FolderChooserRequest folders;
  folders.title = L"フォルダを選択してください";
  folders.folder = folder;
  host.answer = [&](wxDialog& dialog) {
    title = dynamic_cast<wxDirDialog&>(dialog).GetMessage();
    return wxID_CANCEL;
  };
  EXPECT_FALSE(host.choose_folder(folders).has_value());
  EXPECT_EQ(title.ToStdWstring(), folders.title);
}

TEST(WxHostChoosers, SavedNameTypedWithoutExtensionGetsTheDefaultOne) {
  struct Case {
    const wchar_t* path;
    const wchar_t* extension;
    const wchar_t* saved;
  };
  // Only a dot in the last part of the path counts as an extension, so /d.x/out still becomes
  // /d.x/out.qnt. An extension of * or nothing adds none, and a path ending in a slash has no name
  // to extend.
  const Case cases[] = {
      {L"/d/out", L"qnt", L"/d/out.qnt"},
      {L"/d/out.txt", L"qnt", L"/d/out.txt"},
      {L"/d/図面", L"qnt", L"/d/図面.qnt"},
      {L"/d.x/out", L"qnt", L"/d.x/out.qnt"},
      {L"/d/plain", L"*", L"/d/plain"},
      {L"/d/plain", L"", L"/d/plain"},
      {L"/d/", L"qnt", L"/d/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(with_default_extension(c.path, c.extension), c.saved);
  }
}

TEST(WxHostChoosers, AnAcceptedDialogWithoutAPathIsCancelled) {
  AnsweringHost host;
  host.answer = [](wxDialog&) { return wxID_OK; };  // nothing was chosen in it
  FileChooserRequest request;
  request.folder = temp_folder();
  EXPECT_FALSE(host.choose_files(request).has_value());
  request.multiple = true;
  EXPECT_FALSE(host.choose_files(request).has_value());
  EXPECT_FALSE(host.choose_folder({}).has_value());
}

TEST(WxHostClipboard, UnicodeTextRoundTrips) {
  WxHost host;
  // U+1D11E lies outside the basic plane and takes four bytes in UTF-8; the newline must also come
  // back unchanged.
  const std::wstring text = L"形状 Ω \U0001D11E text\n2行目";
  ASSERT_TRUE(host.set_clipboard_text(text));
  EXPECT_EQ(host.clipboard_text(), text);
  ASSERT_TRUE(host.set_clipboard_text(L"second"));
  EXPECT_EQ(host.clipboard_text(), L"second");
}

TEST(WxHostDisplay, MonitorsOfTheDisplayAnd96DpiAtNormalScale) {
  auto* frame = new TestFrame(false);
  FrameGuard guard{frame};
  WxHost host(frame);
  EXPECT_EQ(host.dpi(), 96);
  EXPECT_GE(host.monitor_count(), 1);
  const Monitor primary = host.primary_monitor();
  EXPECT_FALSE(primary.area.empty());
  EXPECT_FALSE(primary.work_area.empty());
  EXPECT_EQ(host.nearest_monitor(primary.area.left, primary.area.top), primary);
  // A point far off the screen belongs to no monitor. With several monitors the nearest need not
  // be the primary, so the check is made only for one.
  if (host.monitor_count() == 1) {
    EXPECT_EQ(host.nearest_monitor(-100000, 100000), primary);
  }
}

namespace {

wxImage drawn_text(const wxString& text, const wxFont& font) {
  wxBitmap bitmap(480, 48, 24);
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetFont(font);
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(text, 4, 4);
  }
  return bitmap.ConvertToImage();
}

bool same_pixels(const wxImage& a, const wxImage& b) {
  const std::size_t size = static_cast<std::size_t>(a.GetWidth()) * a.GetHeight() * 3;
  // Sizes are compared first, so images of different sizes are never read past their end. The data
  // is three bytes per pixel.
  return a.GetSize() == b.GetSize() && std::equal(a.GetData(), a.GetData() + size, b.GetData());
}

}  // namespace

// The suite's own texts are Japanese: the windows' font draws them with the
// glyphs of the Japanese TrueType fonts tools/dev installs, never as boxes.
TEST(WxHostFonts, JapaneseTextIsDrawnWithTheGlyphsOfTheJapaneseFont) {
  ASSERT_TRUE(wxFontEnumerator::IsValidFacename("IPAGothic")) << "fonts-ipafont-gothic is missing";
  ASSERT_TRUE(wxFontEnumerator::IsValidFacename("IPAMincho")) << "fonts-ipafont-mincho is missing";
  const wxString text = wxString::FromUTF8("上書きします。継続しますか");
  const wxFont windows = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  // A copy of the windows' font with only the face changed keeps size and weight equal, so any
  // difference in pixels comes from the glyphs.
  wxFont gothic = windows;
  ASSERT_TRUE(gothic.SetFaceName("IPAGothic"));
  const wxImage drawn = drawn_text(text, windows);
  // Compared with an empty string's picture, because two blank images would otherwise pass the
  // check that follows.
  EXPECT_FALSE(same_pixels(drawn, drawn_text(wxString(), windows)));  // something was drawn
  EXPECT_TRUE(same_pixels(drawn, drawn_text(text, gothic)))
      << "drawn in " << windows.GetNativeFontInfoDesc() << " without IPA Gothic's glyphs";
}
