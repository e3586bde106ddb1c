/*
 * Shows the readers' notices one by one, and falls back to the general one when nothing was read
 * and they are silent.
 */
#include "apps/common/open_notices.h"

#include "foundation/trace_log.h"
#include "platform/host.h"

const wchar_t kNothingRead[] = L"この形式はサポートしていません\n";

void ShowOpenNotices(const std::vector<std::wstring>& notices, const std::wstring& path,
                     bool nothingRead) {
  for (const std::wstring& notice : notices) LogMessageBox(notice.c_str(), platform::mb_ok);
  if (nothingRead && notices.empty()) LogMessageBox((kNothingRead + path).c_str(), platform::mb_ok);
}
