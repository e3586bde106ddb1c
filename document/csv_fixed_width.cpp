/*
 * Lays the table out in aligned text columns, or as rows of cells. SetItemWidth measures each
 * column and MakeFixForm pads to the result; both read records through Cells, so the measured text
 * is the printed text. The measurements in m_widths and m_alignRight have one entry per column and
 * last until ClearCSV empties them, and GetItemCount answers from them while they exist.
 */
#include "document/csv_fixed_width.h"

#include <algorithm>
#include <climits>

#include "document/csv_document.h"
#include "foundation/display_width.h"
#include "foundation/string_edit.h"
#include "platform/char_class.h"

std::wstring String_CutWidth(const wchar_t* str, unsigned width) {
  const std::wstring text = str != nullptr ? str : L"";
  if (width == 0) return {};
  if (GetS_Width(text) < width) return text;
  // CutString takes an int, so a larger width is held at INT_MAX before the cast.
  return CutString(text.c_str(), static_cast<int>(std::min<unsigned>(width, INT_MAX)), L'\0');
}

std::wstring String_FitWidth(const std::wstring& str, unsigned width, bool alignRight) {
  const std::wstring cut = GetS_Width(str) > width ? String_CutWidth(str.c_str(), width) : str;
  if (!alignRight) return String_L_(cut, width);
  const unsigned used = GetS_Width(cut);
  // The comparison guards the unsigned subtraction. With width 5, a right-aligned 12 gets three
  // blanks in front.
  return used < width ? std::wstring(width - used, L' ') + cut : cut;
}

bool String_IsNumeric(const std::wstring& text) {
  const std::wstring trimmed = String_TrimRight(String_TrimLeft(text));
  // This tests characters, not number syntax: 1-2 passes, and so does an empty text, so an empty
  // cell does not cost a column its right alignment.
  return std::all_of(trimmed.begin(), trimmed.end(), [](wchar_t c) {
    return platform::is_digit(c) ||
           std::wstring_view(L" \"'+,-.Ee").find(c) != std::wstring_view::npos;
  });
}

std::vector<std::wstring> qDocCSV::Cells(qDocCSV1& record) {
  std::vector<std::wstring> cells = record.GetArray();
  // A quoted field may hold line breaks, which would split its row in the fixed-width form. Only
  // this copy changes, not the record.
  for (std::wstring& cell : cells) cell = String_CrLfToSP(cell, L"  ");
  return cells;
}

unsigned qDocCSV::GetItemCount() {
  if (!m_alignRight.empty()) return static_cast<unsigned>(m_alignRight.size());
  unsigned count = 0;
  if (qDocCSV1* head = GetHead1()) count = head->GetCount();
  for (const auto& record : m_data) {
    if (record) count = std::max(count, record->GetCount());
  }
  if (count > 0) return count;
  // Typed records keep their fields out of the lines: count their own texts.
  const std::wstring separator = Separator();
  if (qDocCSV1* head = GetHead1()) {
    count = static_cast<unsigned>(String_Split_CSV(head->MakeHead(), separator).size());
  }
  for (const auto& record : m_data) {
    if (!record) continue;
    count = std::max(count,
                     static_cast<unsigned>(String_Split_CSV(record->MakeCSV1(), separator).size()));
  }
  return count;
}

bool qDocCSV::SetItemWidth() {
  // Records with more fields than an earlier measurement widen the lists.
  unsigned count = GetItemCount();
  if (qDocCSV1* head = GetHead1()) count = std::max(count, head->GetCount());
  for (const auto& record : m_data) {
    if (record) count = std::max(count, record->GetCount());
  }
  // Existing entries keep their values: until ClearCSV a width can only grow and an alignment only
  // turn from right to left.
  m_widths.resize(count, 0);
  m_alignRight.resize(count, true);
  if (qDocCSV1* head = GetHead1()) {
    const std::vector<std::wstring> cells = Cells(*head);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      m_widths[i] = std::max(m_widths[i], GetS_Width(cells[i]));
    }
  }
  for (const auto& record : m_data) {
    if (!record) continue;
    const std::vector<std::wstring> cells = Cells(*record);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      m_widths[i] = std::max(m_widths[i], GetS_Width(cells[i]));
      // Data cells alone decide the alignment, as a header is usually words. A header Qty over 5
      // and 12 gives width 3, aligned right.
      if (m_alignRight[i]) m_alignRight[i] = String_IsNumeric(cells[i]);
    }
  }
  return true;
}

std::vector<std::wstring> qDocCSV::MakeFixForm() {
  // Measured now, so that records changed since reading are not cut.
  SetItemWidth();
  std::vector<std::wstring> lines;
  const auto add_line = [&](qDocCSV1& record) {
    std::wstring line;
    const std::vector<std::wstring> cells = Cells(record);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      // The extra position keeps neighbouring columns apart when a cell fills its whole width.
      line += String_L_(String_FitWidth(cells[i], m_widths[i], m_alignRight[i]), m_widths[i] + 1);
    }
    lines.push_back(std::move(line));
  };
  if (qDocCSV1* head = GetHead1()) add_line(*head);
  for (const auto& record : m_data) {
    if (record) add_line(*record);
  }
  return lines;
}

std::vector<std::vector<std::wstring>> qDocCSV::To2D_tstring() {
  const unsigned count = GetItemCount();
  std::vector<std::vector<std::wstring>> rows;
  // Plain records show their fields; typed ones their own line texts.
  const bool plain = GetHead1() == nullptr || GetHead1()->MakeHead() == qDocCSV1().MakeHead();
  const std::wstring separator = Separator();
  const auto add_row = [&](qDocCSV1& record, bool head) {
    std::vector<std::wstring> row =
        plain ? record.GetArray()
              : String_Split_CSV(head ? record.MakeHead() : record.MakeCSV1(), separator);
    // Short rows are filled with empty cells, as String_Split_CSV drops an empty last field; a row
    // longer than the count keeps its length.
    if (row.size() < count) row.resize(count);
    rows.push_back(std::move(row));
  };
  for (const auto& head : m_head) {
    if (head) add_row(*head, true);
  }
  for (const auto& record : m_data) {
    if (record) add_row(*record, false);
  }
  return rows;
}
