/*
 * Converts the names of dropped files to wide strings and returns the callback's answer to wx as
 * the drop's result.
 */
#include "view/wx/wx_file_drops.h"

#include <utility>

namespace view {

WxFileDrops::WxFileDrops(Take take) : take_(std::move(take)) {}

bool WxFileDrops::OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) {
  std::vector<std::wstring> names;
  names.reserve(files.size());
  for (const wxString& file : files) names.push_back(file.ToStdWstring());
  return take_(names);
}

}  // namespace view
