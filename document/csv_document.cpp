/*
 * Holds a separated-values table in memory and converts it to and from text. Reading goes from
 * file to text to records to fields: String_SplitLine_CSV cuts the text into records that keep
 * their quotes, and String_Split_CSV cuts a record into plain values; writing goes back through
 * CSV_Quote. Import and Export handle plain records, ImportCSV and ExportCSV typed ones from
 * GetRegBuffer, and both pairs exchange lines with the text part inherited from qDocText. The
 * table owns its records, and a place in the data list may be null, so loops over it must test
 * each entry.
 */
#include "document/csv_document.h"

#include <algorithm>

#include "foundation/path.h"
#include "foundation/string_edit.h"
#include "foundation/string_split.h"
#include "foundation/text_file.h"

// ---- qDocCSV1 ----

unsigned qDocCSV1::GetCount() const { return static_cast<unsigned>(Lines().size()); }

std::wstring qDocCSV1::GetItem(unsigned index) const {
  return index < Lines().size() ? Lines()[index] : std::wstring();
}

long qDocCSV1::GetFieldNo(const std::wstring&) { return 0; }
bool qDocCSV1::SetDataCSV(const std::wstring&, long) { return false; }
// To2D_tstring compares the header record's MakeHead with this text to tell plain records from
// typed ones, so a typed record must return something else.
std::wstring qDocCSV1::MakeHead() { return L"Base,Class"; }
std::wstring qDocCSV1::MakeCSV1() { return L"Data,Item"; }
std::wstring qDocCSV1::GetSortKey() { return L"SortKey"; }
std::wstring qDocCSV1::GetUnkData() { return m_unknown; }

bool qDocCSV1::SetUnkData(const std::wstring& unk) {
  m_unknown = unk;
  return true;
}

bool qDocCSV1::AddUnkData(const std::wstring& u) { return AddUnkData(u.c_str()); }

bool qDocCSV1::AddUnkData(const wchar_t* unk) {
  // The comma goes in front so that the text can be appended straight to a MakeHead or MakeCSV1
  // line: adding x and then a,b gives ,x,"a,b".
  m_unknown += L",";
  m_unknown += CSV_Quote(unk != nullptr ? unk : L"");
  return true;
}

std::vector<long> qDocCSV1::CheckHeader(const std::vector<std::wstring>& headAry) {
  std::vector<long> fieldNo;
  fieldNo.reserve(headAry.size());
  for (const std::wstring& name : headAry) fieldNo.push_back(GetFieldNo(name));
  return fieldNo;
}

bool qDocCSV1::ImportCSV(const std::vector<std::wstring>& itemAry,
                         const std::vector<long>& fieldNo) {
  // Values beyond the header's columns are dropped, and a short record leaves its remaining fields
  // untouched: five values against three columns store three. A value that SetDataCSV refuses does
  // not stop the others.
  const std::size_t count = std::min(itemAry.size(), fieldNo.size());
  for (std::size_t i = 0; i < count; ++i) SetDataCSV(itemAry[i], fieldNo[i]);
  return true;
}

// ---- qDocCSV ----

bool qDocCSV::Clear() {
  qDocText::Clear();
  return ClearCSV();
}

bool qDocCSV::ClearCSV() {
  DelHead1();
  // DelData1 empties a place without removing it, so the count holds still while the index runs
  // over the list.
  for (unsigned i = 0; i < GetCount(); ++i) DelData1(i);
  m_head.clear();
  m_data.clear();
  m_widths.clear();
  m_alignRight.clear();
  return true;
}

unsigned qDocCSV::GetCountH() const { return static_cast<unsigned>(m_head.size()); }

qDocCSV1* qDocCSV::GetHead1() const { return m_head.empty() ? nullptr : m_head.front().get(); }

bool qDocCSV::SetHead1(std::unique_ptr<qDocCSV1> reg) {
  // Clearing first keeps m_head at one entry at most. After DelHead1 that entry is null, so
  // GetCountH still gives 1 while GetHead1 gives null.
  m_head.clear();
  m_head.push_back(std::move(reg));
  return true;
}

bool qDocCSV::DelHead1() {
  if (!m_head.empty()) m_head.front().reset();
  return true;
}

unsigned qDocCSV::GetCount() const { return static_cast<unsigned>(m_data.size()); }

qDocCSV1* qDocCSV::GetData1(unsigned index) const {
  return index < m_data.size() ? m_data[index].get() : nullptr;
}

bool qDocCSV::SetData1(unsigned index, std::unique_ptr<qDocCSV1> reg) {
  // With three records, index 5 makes six places, of which 3 and 4 are null.
  if (index >= m_data.size()) m_data.resize(static_cast<std::size_t>(index) + 1);
  m_data[index] = std::move(reg);
  return true;
}

bool qDocCSV::AddData1(std::unique_ptr<qDocCSV1> reg) {
  m_data.push_back(std::move(reg));
  return true;
}

bool qDocCSV::InsData1(unsigned index, std::unique_ptr<qDocCSV1> reg) {
  if (index >= m_data.size()) return AddData1(std::move(reg));
  m_data.insert(m_data.begin() + index, std::move(reg));
  return true;
}

bool qDocCSV::ErsData1(unsigned index) {
  if (index >= m_data.size()) return false;
  // Later records move down by one index, whereas DelData1 leaves their indexes alone.
  m_data.erase(m_data.begin() + index);
  return true;
}

bool qDocCSV::DelData1(unsigned index) {
  if (index >= m_data.size()) return false;
  m_data[index].reset();
  return true;
}

bool qDocCSV::SetSP(const wchar_t* sp) {
  m_separator = sp != nullptr ? sp : L"";
  return true;
}

std::wstring qDocCSV::GetSP() const { return m_separator; }

unsigned qDocCSV::GetWidthItem(unsigned index) const {
  return index < m_widths.size() ? m_widths[index] : 0;
}

bool qDocCSV::IsAlignRight(unsigned index) const {
  return index < m_alignRight.size() && m_alignRight[index];
}

std::wstring qDocCSV::Separator() const { return m_separator.empty() ? L"," : m_separator; }

bool qDocCSV::Read(const wchar_t* fileName) {
  ClearCSV();
  ClearForRead();
  qDocText::Read(fileName);
  // The separator matters even for cutting lines, because a double quote opens a quoted field only
  // at the start of a record or right after a separator.
  SetArray(String_SplitLine_CSV(GetText().c_str(), Separator()));
  return Import();
}

bool qDocCSV::Import() {
  if (m_separator.empty()) m_separator = L",";
  const std::wstring separator = m_separator;
  // ClearCSV and not Clear, since the lines to import lie in the text part, which has to survive.
  ClearCSV();
  const std::vector<std::wstring> lines = GetArray();
  for (std::size_t n = 0; n < lines.size(); ++n) {
    auto record = std::make_unique<qDocCSV1>();
    record->SetArray(String_Split_CSV(lines[n], separator));
    if (n == 0) {
      SetHead1(std::move(record));
    } else {
      SetData1(static_cast<unsigned>(n - 1), std::move(record));
    }
  }
  SetItemWidth();
  return true;
}

bool qDocCSV::ImportCSV() {
  if (m_separator.empty()) m_separator = L",";
  const std::wstring separator = m_separator;
  ClearCSV();
  const std::vector<std::wstring> lines = GetArray();
  std::vector<long> columns;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::vector<std::wstring> items = String_Split_CSV(lines[n], separator);
    std::unique_ptr<qDocCSV1> record = GetRegBuffer();
    if (n == 0) {
      // The header's names give each column its field number, and later lines reuse these by
      // position. The header record then imports its own names, and what it collects as unknown
      // data becomes the header text of the unknown columns.
      columns = record->CheckHeader(items);
      record->ImportCSV(items, columns);
      m_unknownHead = record->GetUnkData();
      SetHead1(std::move(record));
    } else {
      record->ImportCSV(items, columns);
      SetData1(static_cast<unsigned>(n - 1), std::move(record));
    }
  }
  return true;
}

bool qDocCSV::Export() {
  if (m_separator.empty()) m_separator = L",";
  const std::wstring separator = m_separator;
  std::vector<std::wstring> lines;
  const auto add_line = [&](qDocCSV1& record) {
    std::vector<std::wstring> fields = record.GetArray();
    for (std::wstring& field : fields) field = CSV_Quote(field, separator);
    lines.push_back(String_Join(fields, separator));
  };
  if (qDocCSV1* head = GetHead1()) add_line(*head);
  for (const auto& record : m_data) {
    // A null place gives no line, so the records after it have lower indexes once the text is
    // imported again.
    if (record) add_line(*record);
  }
  return SetArray(lines);
}

bool qDocCSV::ExportCSV() {
  std::vector<std::wstring> lines;
  // A fresh record supplies the header, so it is written even when the table has no header record.
  // The unknown header stands after it just as the unknown data stands after each MakeCSV1.
  lines.push_back(GetRegBuffer()->MakeHead() + GetUnkHead());
  for (const auto& record : m_data) {
    if (record) lines.push_back(record->MakeCSV1() + record->GetUnkData());
  }
  return SetArray(lines);
}

std::unique_ptr<qDocCSV1> qDocCSV::GetRegBuffer() { return std::make_unique<qDocCSV1>(); }

bool qDocCSV::Write(const wchar_t* fileName) {
  const std::wstring name = fileName != nullptr ? fileName : L"";
  std::vector<std::wstring> lines;
  // Either branch leaves its lines in the text part, from which GetText takes what is saved. After
  // writing a "txt" file the document's text is therefore the fixed-width form, while the records
  // are unchanged.
  if (String_ToLower(Path_GetExt(name)) == L"txt") {
    lines = MakeFixForm();
    SetArray(lines);
  } else {
    Export();
    lines = GetArray();
  }
  SaveSet(fileName);
  const bool only7bit = std::all_of(lines.begin(), lines.end(), String_IsOnly7bit);
  return ::SaveUTF8(fileName, GetText(), !only7bit);
}

bool qDocCSV::Sort() {
  std::vector<std::unique_ptr<qDocCSV1>> records;
  std::vector<std::wstring> keys;
  for (auto& record : m_data) {
    if (!record) continue;
    keys.push_back(record->GetSortKey());
    records.push_back(std::move(record));
  }
  // Sorting indexes instead of records makes each key once and keeps it paired with its record:
  // the keys b, a, b give the order 1, 0, 2, with the two b records in their old sequence.
  std::vector<std::size_t> order(records.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  m_data.clear();
  for (const std::size_t i : order) m_data.push_back(std::move(records[i]));
  return true;
}

long qDocCSV::GetIndex(const std::wstring& name) {
  for (std::size_t i = 0; i < m_data.size(); ++i) {
    if (m_data[i] && m_data[i]->GetSortKey() == name) return static_cast<long>(i);
  }
  return -1;
}

std::wstring qDocCSV::GetUnkHead() const { return m_unknownHead; }

bool qDocCSV::SetUnkHead(const wchar_t* unk) {
  m_unknownHead = unk != nullptr ? unk : L"";
  return true;
}

qDocCSV1* qDocCSV::GetCSV1(unsigned index) const { return GetData1(index); }

// ---- Fields and records ----

std::vector<std::wstring> String_SplitLine_CSV(const wchar_t* text, const std::wstring& sp) {
  std::vector<std::wstring> records;
  const std::wstring_view all = text != nullptr ? text : L"";
  std::wstring record;
  bool quoted = false;
  // True at the start of a record and right after a separator. Elsewhere a quote is an ordinary
  // character, so the one in a"b cannot swallow the line breaks that follow.
  bool fieldStart = true;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const wchar_t c = all[i];
    if (quoted) {
      // Quotes are copied along with the content, because String_Split_CSV needs them to find the
      // fields. A quote that is never closed takes the rest of the text into this record.
      record += c;
      if (c != L'"') continue;
      if (i + 1 < all.size() && all[i + 1] == L'"') {
        record += all[++i];  // a doubled quote stays inside
      } else {
        quoted = false;
      }
    } else if (c == L'"' && fieldStart) {
      record += c;
      quoted = true;
      fieldStart = false;
    } else if (c == L'\r' || c == L'\n') {
      if (c == L'\r' && i + 1 < all.size() && all[i + 1] == L'\n') ++i;
      records.push_back(std::move(record));
      // A moved-from string has no specified value, so it is emptied before the next record.
      record.clear();
      fieldStart = true;
    } else {
      record += c;
      fieldStart = sp.find(c) != std::wstring::npos;
    }
  }
  if (!record.empty()) records.push_back(std::move(record));
  return records;
}

std::vector<std::wstring> String_Split_CSV(const std::wstring& record, const std::wstring& sp) {
  std::vector<std::wstring> fields;
  if (record.empty()) return fields;
  std::size_t i = 0;
  // One field per pass. For a,"b""c"x, the first pass gives a; the second reads b"c inside the
  // quotes and appends x, giving b"cx; the third finds nothing after the last separator and adds
  // no field.
  for (;;) {
    std::wstring value;
    bool quoted = false;
    if (i < record.size() && record[i] == L'"') {
      quoted = true;
      for (++i; i < record.size(); ++i) {
        if (record[i] != L'"') {
          value += record[i];
        } else if (i + 1 < record.size() && record[i + 1] == L'"') {
          value += L'"';
          ++i;
        } else {
          ++i;
          break;
        }
      }
    }
    // Up to the separator; what follows a closing quote is kept as it is.
    const std::size_t end = std::min(record.find_first_of(sp, i), record.size());
    value.append(record, i, end - i);
    if (end == record.size()) {
      // The flag tells a written empty field from a missing one: a,"" has two fields, a, has one.
      if (!value.empty() || quoted) fields.push_back(std::move(value));
      return fields;
    }
    fields.push_back(std::move(value));
    i = end + 1;
  }
}

std::wstring CSV_Quote(const std::wstring& value, const std::wstring& sp) {
  // The value a"b becomes "a""b", which String_Split_CSV reads back as a"b. An empty value holds
  // none of these characters and stays empty.
  const bool needs = value.find_first_of(L"\" \t\r\n") != std::wstring::npos ||
                     value.find_first_of(sp) != std::wstring::npos;
  if (!needs) return value;
  std::wstring quoted = L"\"";
  for (const wchar_t c : value) {
    if (c == L'"') quoted += L'"';
    quoted += c;
  }
  quoted += L'"';
  return quoted;
}
