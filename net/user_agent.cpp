#include "net/user_agent.h"

#include "foundation/build_info.h"
#include "foundation/suite_folders.h"

namespace {

// The distribution's name as the system text carries it after two blanks.
std::wstring distribution() {
  const std::wstring text = GetWinVerString();
  const std::size_t at = text.find(L"  ");
  return at == std::wstring::npos ? std::wstring() : text.substr(at + 2);
}

std::wstring make_agent() {
  // The name the version table records, so a renamed file reports its own.
  std::wstring agent = Get_Self_Original() + L" " + Get_OS_Version();
  const std::wstring dist = distribution();
  if (!dist.empty()) agent += L" " + dist;
  agent += L" " + Get_ModuleVersion();
  agent += Get_BuildStr6UD() + Get_BuildStrMFC() + Get_BuildStrMSC();
  agent += GetDPI_string();
  // Control characters would end the header line early.
  for (wchar_t& c : agent)
    if (c < L' ') c = L' ';
  return agent;
}

}  // namespace

std::wstring Get_user_agent() {
  static const std::wstring agent = make_agent();
  return agent;
}
