/*
 * Translates command numbers both ways: first through a table of stock pairs, then by shifting two
 * blocks of numbers, and otherwise unchanged. Both functions test in the same order, so that one
 * undoes the other.
 */
#include "apps/common/wx/command_map.h"

#include "apps/common/command_ids.h"

#include <wx/defs.h>

#include <array>
#include <utility>

namespace {

// Both columns must stay free of duplicates, since each direction takes the first match.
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

// The toolkit takes item and window numbers below 0x7FFF only: the suite's
// numbers from 32000 move down into two blocks above its stock range
// (5000 to 5999), 32000-41999 to 6000-15999 and 57000-59999 to 16000-18999.
constexpr int kHighBase = 57000;
constexpr int kHighWx = 16000;
constexpr int kMidBase = 32000;
constexpr int kMidWx = 6000;

}  // namespace

int ToWxId(int id) {
  for (const auto& [ours, stock] : kStock)
    if (ours == id) return stock;
  // For example, 57616 becomes 57616 - 57000 + 16000 = 16616, and FromWxId turns 16616 back into
  // 57616.
  if (id >= kHighBase && id < kHighBase + 3000) return id - kHighBase + kHighWx;
  if (id >= kMidBase && id < kMidBase + 10000) return id - kMidBase + kMidWx;
  return id;
}

int FromWxId(int wxId) {
  for (const auto& [ours, stock] : kStock)
    if (stock == wxId) return ours;
  if (wxId >= kHighWx && wxId < kHighWx + 3000) return wxId - kHighWx + kHighBase;
  if (wxId >= kMidWx && wxId < kMidWx + 10000) return wxId - kMidWx + kMidBase;
  // Small numbers pass through both ways, but one of the suite's own between 6000 and 18999 would
  // come back shifted, so those must stay unused.
  return wxId;
}
