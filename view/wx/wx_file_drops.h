// A window's drop target for files: the dropped names go as wide strings to
// the function it was made with.
#pragma once

#include <wx/dnd.h>

#include <functional>
#include <string>
#include <vector>

namespace view {

class WxFileDrops : public wxFileDropTarget {
 public:
  // What the drop accepts: true when the files were taken.
  using Take = std::function<bool(const std::vector<std::wstring>&)>;

  explicit WxFileDrops(Take take);
  bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

 private:
  Take take_;
};

}  // namespace view
