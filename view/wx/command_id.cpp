/*
 * Maps command numbers to toolkit identifiers and back, trying the stock table first and then two
 * shifted blocks. Both directions use the same table and bases, so a moved number comes back
 * unchanged.
 */
#include "view/wx/command_id.h"

#include <wx/defs.h>

#include <array>
#include <utility>

namespace view {

namespace {

constexpr std::array<std::pair<int, int>, 14> kStock{{
    {57600, wxID_NEW},
    {57601, wxID_OPEN},
    {57602, wxID_CLOSE},
    {57603, wxID_SAVE},
    {57604, wxID_SAVEAS},
    {57606, wxID_PRINT_SETUP},
    {57607, wxID_PRINT},
    {57609, wxID_PREVIEW},
    {57634, wxID_COPY},
    {57635, wxID_CUT},
    {57637, wxID_PASTE},
    {57643, wxID_UNDO},
    {57664, wxID_ABOUT},
    {57665, wxID_EXIT},
}};

constexpr int kHighBase = 57000;
constexpr int kHighWx = 16000;
constexpr int kMidBase = 32000;
constexpr int kMidWx = 6000;

}  // namespace

int WxMenuId(int command) {
  // The table must come before the block, as its numbers also lie in 57000-59999: 57601 becomes
  // wxID_OPEN, while 57605, not listed, becomes 16605.
  for (const auto& [ours, stock] : kStock)
    if (ours == command) return stock;
  if (command >= kHighBase && command < kHighBase + 3000) return command - kHighBase + kHighWx;
  if (command >= kMidBase && command < kMidBase + 10000) return command - kMidBase + kMidWx;
  return command;
}

int MenuCommand(int wxId) {
  for (const auto& [ours, stock] : kStock)
    if (stock == wxId) return ours;
  if (wxId >= kHighWx && wxId < kHighWx + 3000) return wxId - kHighWx + kHighBase;
  // This block ends at 15999, just below kHighWx, so no identifier fits both.
  if (wxId >= kMidWx && wxId < kMidWx + 10000) return wxId - kMidWx + kMidBase;
  return wxId;
}

}  // namespace view
