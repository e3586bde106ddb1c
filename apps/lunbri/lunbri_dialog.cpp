/*
 * Ties the window to the thumbnail session: drops go in, and progress lines and finished previews
 * come back through callbacks that invalidate the window, whose painting then reads the session's
 * last preview. One timer drives the watch passes; after a drop, a tick or a finished job it is
 * set anew from the session's next due time. The callbacks capture this dialog, so it must stay at
 * its address while the session lives.
 */
#include "apps/lunbri/lunbri_dialog.h"

#include "apps/common/file_notices.h"
#include "apps/lunbri/lunbri_tables.h"
#include "convert/save_dispatch.h"
#include "foundation/file_ops.h"
#include "foundation/string_edit.h"
#include "foundation/suite_folders.h"
#include "foundation/version_info.h"
#include "platform/dc_objects.h"
#include "platform/error_stream.h"

// m_clock is copied from clock before the session takes it by move; the order is that of the
// member declarations, where the session comes last.
LunbriDialog::LunbriDialog(view::ViewWindow& window, ThumbSession::Post post, Frame frame,
                           ThumbSession::Maker maker, ThumbSession::Clock clock)
    : m_window(window),
      m_frame(std::move(frame)),
      m_clock(clock),
      m_session(std::move(maker), std::move(post), std::move(clock),
                {[this](const std::wstring& line) {
                   m_progress = line;
                   m_window.Invalidate();
                 },
                 [this](const std::wstring&) {
                   // The path is not needed here: the session has already stored it, and OnDraw
                   // asks for LastThumb.
                   m_progress.clear();
                   m_window.Invalidate();
                 },
                 [this](bool drop) { OnDone(drop); },
                 // A dropped file of a format the suite reads gives its
                 // message when nothing was read of it; other files of a
                 // dropped folder pass quietly.
                 [](const std::wstring& file) {
                   if (Convert3D_IsSupportOpen(file)) notices::ShowOpenNotices({}, file, true);
                 }}) {}

void LunbriDialog::OnDropFiles(const std::vector<std::wstring>& names) {
  if (m_frame.order) m_frame.order(false);
  m_window.SetCursor(view::CursorShape::Wait);
  m_session.Drop(names);
  // The drop has cleared the next pass, so this stops the timer until OnDone starts it again.
  SyncTimer();
}

bool LunbriDialog::OnSysCommand(int id) {
  // The whole range counts as the About command: 16 and 31 open it, 15 and 32 are left to the
  // caller.
  if (id < lunbri::IDM_ABOUTBOX || id > lunbri::IDM_ABOUT_LAST) return false;
  if (m_frame.showAbout) m_frame.showAbout();
  return true;
}

view::Menu LunbriDialog::SystemMenu() {
  const std::wstring about = ui::FindString(lunbri::Strings(), lunbri::IDS_ABOUTBOX);
  if (about.empty()) return {};
  return {view::MenuItem(lunbri::IDM_ABOUTBOX, about)};
}

int LunbriDialog::OnMessage(const view::ViewMsg& msg) {
  switch (msg.kind) {
    case view::MsgKind::Timer:
      if (msg.timer != kWatchTimer) return 0;
      m_window.KillTimer(kWatchTimer);
      // A tick already queued must not arrive after SyncTimer has set the next wait.
      m_window.DropQueuedTimers(kWatchTimer);
      m_session.Tick();
      SyncTimer();
      return 1;
    case view::MsgKind::ContextMenu: {
      const view::Menu menu = SystemMenu();
      if (menu.empty()) return 0;
      if (const int chosen = m_window.PopupMenu(menu, msg.point)) OnSysCommand(chosen);
      return 1;
    }
    default:
      return 0;
  }
}

void LunbriDialog::OnDraw(platform::DC& dc) {
  const platform::Rect client = m_window.ClientRect();
  const std::wstring& thumb = m_session.LastThumb();
  // The preview may have been deleted since it was reported; the plain dialog background is
  // painted then.
  if (!thumb.empty() && File_IsExist(thumb)) {
    dc.FillSolidRect(client, platform::GetSysColor(platform::COLOR_WINDOW));
    EMF_DrawFit(dc, thumb, client);
  } else {
    dc.FillSolidRect(client, platform::GetSysColor(platform::COLOR_BTNFACE));
  }
  if (!m_progress.empty()) dc.TextOut(0, 0, m_progress);
}

void LunbriDialog::SyncTimer() {
  const auto next = m_session.NextPass();
  if (!next) {
    m_window.KillTimer(kWatchTimer);
    return;
  }
  // Rounded up, so that the tick never comes before the pass is due.
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - m_clock());
  // A pass that is already due gives zero or a negative wait, which becomes 1 ms; 0.3 ms left also
  // gives 1.
  m_window.SetTimer(kWatchTimer, int(std::max<std::int64_t>(wait.count(), 1)));
}

// Called once the session has armed the next pass, so SyncTimer finds its time. Of several drops
// in a row only the last reports its end, and the wait cursor stays until then.
void LunbriDialog::OnDone(bool drop) {
  SyncTimer();
  if (!drop) return;
  m_window.SetCursor(view::CursorShape::Arrow);
  if (m_frame.order) m_frame.order(true);
}

void Lunbri_SetAboutTexts(const std::function<void(int item, const std::wstring& text)>& setItem) {
  const std::wstring module = Get_module_name();
  if (module.empty()) {
    platform::write_error(L"::get_arv() ... empty\n");
    return;
  }
  FVersion version(module.c_str());
  setItem(1001, version.GetLegalCopyright());
  setItem(1000, version.GetFileDescription() + L"  Version " +
                    String_version(version.GetFileVersion().c_str()));
}
