#include "apps/common/wx/command_map.h"

#include "apps/common/command_ids.h"

#include <wx/defs.h>

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<int, int>, 14> kStock{{
    {cmd::ID_FILE_NEW, wxID_NEW},
    {cmd::ID_FILE_OPEN, wxID_OPEN},
    {cmd::ID_FILE_CLOSE, wxID_CLOSE},
    {cmd::ID_FILE_SAVE, wxID_SAVE},
    {cmd::ID_FILE_SAVE_AS, wxID_SAVEAS},
    {cmd::ID_FILE_PRINT_SETUP, wxID_PRINT_SETUP},
    {cmd::ID_FILE_PRINT, wxID_PRINT},
    {cmd::ID_FILE_PRINT_PREVIEW, wxID_PREVIEW},
    {cmd::ID_EDIT_COPY, wxID_COPY},
    {cmd::ID_EDIT_CUT, wxID_CUT},
    {cmd::ID_EDIT_PASTE, wxID_PASTE},
    {cmd::ID_EDIT_UNDO, wxID_UNDO},
    {cmd::ID_APP_ABOUT, wxID_ABOUT},
    {cmd::ID_APP_EXIT, wxID_EXIT},
}};

}  // namespace

int ToWxId(int id) {
  for (const auto& [ours, stock] : kStock)
    if (ours == id) return stock;
  return id;
}

int FromWxId(int wxId) {
  for (const auto& [ours, stock] : kStock)
    if (stock == wxId) return ours;
  return wxId;
}
