// CSV documents: a table of one header record and data records read from
// and written to a separated-values file, following RFC 4180: only double
// quotes quote a field, a double quote inside a quoted field is doubled, and
// a quoted field may hold separators and line breaks; an apostrophe is an
// ordinary character. Records hold their fields as values (quotes taken
// off); writing quotes what needs it. Typed tables derive from both classes,
// give their records named fields (GetFieldNo, SetDataCSV, MakeHead,
// MakeCSV1, GetSortKey) and pass unknown columns through untouched.
//
// A file whose extension is "txt" is written in the fixed-width form of
// csv_fixed_width.h instead.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "document/text_document.h"

// One record: its lines are its fields in column order.
class qDocCSV1 : public qDocText {
 public:
  qDocCSV1() = default;
  qDocCSV1(const qDocCSV1&) = default;
  qDocCSV1& operator=(const qDocCSV1&) = default;
  ~qDocCSV1() override = default;

  virtual unsigned GetCount() const;
  // The field, or the empty string out of range.
  virtual std::wstring GetItem(unsigned index) const;
  // A typed record's number for a header name; 0 here.
  virtual long GetFieldNo(const std::wstring& fieldName);
  // A typed record stores the value in field fieldNo; false here.
  virtual bool SetDataCSV(const std::wstring& fieldData, long fieldNo);
  // A typed record's header line, data line and sort key.
  virtual std::wstring MakeHead();
  virtual std::wstring MakeCSV1();
  virtual std::wstring GetSortKey();
  // The columns a typed record did not know, as CSV text with a comma in
  // front of each.
  virtual std::wstring GetUnkData();
  virtual bool SetUnkData(const std::wstring& unk);
  // Appends "," and the value, quoted when it needs it; true.
  virtual bool AddUnkData(const std::wstring& u);
  virtual bool AddUnkData(const wchar_t* unk);
  // GetFieldNo of every header value.
  virtual std::vector<long> CheckHeader(const std::vector<std::wstring>& headAry);
  // SetDataCSV of every value with the field number of its column; true.
  virtual bool ImportCSV(const std::vector<std::wstring>& itemAry,
                         const std::vector<long>& fieldNo);

 private:
  std::wstring m_unknown;
};

class qDocCSV : public qDocText {
 public:
  qDocCSV() = default;
  qDocCSV(const qDocCSV&) = delete;
  qDocCSV& operator=(const qDocCSV&) = delete;
  ~qDocCSV() override = default;

  // The text part and the table; true.
  bool Clear() override;
  // Reads the file (encoding detected), cuts it into records and imports
  // them (Import, or a typed table's ImportCSV); always true.
  bool Read(const wchar_t* fileName) override;
  // Exports (Export, or a typed table's ExportCSV) and writes UTF-8, with a
  // byte-order mark only when a character is above 127; a "txt" file gets
  // the fixed-width form. False when the file cannot be written.
  bool Write(const wchar_t* fileName) override;

  // Deletes the records and empties the record, width and alignment lists;
  // the separator, the unknown header and the text part stay. True.
  virtual bool ClearCSV();
  virtual unsigned GetCountH() const;
  // The header record, or null.
  virtual qDocCSV1* GetHead1() const;
  // The header becomes reg (the previous one is deleted); true.
  virtual bool SetHead1(std::unique_ptr<qDocCSV1> reg);
  // Deletes the header record and leaves an empty place; true.
  virtual bool DelHead1();
  // The number of data places, empty ones included.
  virtual unsigned GetCount() const;
  // The record at index; null for an empty place or out of range.
  virtual qDocCSV1* GetData1(unsigned index) const;
  // Stores reg at index, growing the list with empty places; true.
  virtual bool SetData1(unsigned index, std::unique_ptr<qDocCSV1> reg);
  virtual bool AddData1(std::unique_ptr<qDocCSV1> reg);
  // Inserts before index, or appends when index is not below the count.
  virtual bool InsData1(unsigned index, std::unique_ptr<qDocCSV1> reg);
  // Removes the place; false out of range.
  virtual bool ErsData1(unsigned index);
  // Deletes the record and leaves an empty place; false out of range.
  virtual bool DelData1(unsigned index);
  // The characters that separate fields; "," when empty at import or export.
  virtual bool SetSP(const wchar_t* sp);
  virtual std::wstring GetSP() const;
  // The measured width (0 out of range) and right alignment (false out of
  // range) of a column.
  virtual unsigned GetWidthItem(unsigned index) const;
  virtual bool IsAlignRight(unsigned index) const;
  // The lines (GetArray) as plain records: the first is the header; the
  // columns are measured afterwards. True.
  virtual bool Import();
  // The plain records as lines (SetArray), header first. True.
  virtual bool Export();
  // The lines as typed records from GetRegBuffer: the header's names map the
  // columns to fields, unknown columns become unknown data. True.
  virtual bool ImportCSV();
  // MakeHead and the unknown header, then MakeCSV1 and the unknown data of
  // every record, as lines. True.
  virtual bool ExportCSV();
  // A new empty record of this table's record type.
  virtual std::unique_ptr<qDocCSV1> GetRegBuffer();
  // A stable sort of the data records by GetSortKey; empty places go. True.
  virtual bool Sort();
  // The index of the first record whose sort key is name; -1 when none.
  virtual long GetIndex(const std::wstring& name);
  // Fixed-width form and measurement (csv_fixed_width.cpp).
  virtual bool SetItemWidth();
  virtual std::vector<std::wstring> MakeFixForm();
  virtual std::vector<std::vector<std::wstring>> To2D_tstring();
  virtual unsigned GetItemCount();
  virtual std::wstring GetUnkHead() const;
  virtual bool SetUnkHead(const wchar_t* unk);
  // GetData1 through the virtual table.
  virtual qDocCSV1* GetCSV1(unsigned index) const;

 private:
  // The separator, "," when none is set.
  std::wstring Separator() const;
  // A record's cells as the fixed-width form and the table show them.
  std::vector<std::wstring> Cells(qDocCSV1& record);

  std::wstring m_separator;
  std::vector<std::unique_ptr<qDocCSV1>> m_head;
  std::vector<std::unique_ptr<qDocCSV1>> m_data;
  std::vector<unsigned> m_widths;
  std::vector<bool> m_alignRight;
  std::wstring m_unknownHead;
};

// The records of a CSV text: it is cut at CR LF, CR or LF outside quoted
// fields (a field quoted by a double quote at its start; sp holds the
// characters that end fields). A record may be empty; an empty last one is
// dropped.
std::vector<std::wstring> String_SplitLine_CSV(const wchar_t* text, const std::wstring& sp = L",");
// The values of one record: fields end at any character of sp outside
// double quotes; a quoted field loses its quotes and has "" read as ".
// An empty record has no fields, and an empty unquoted last field is
// dropped.
std::vector<std::wstring> String_Split_CSV(const std::wstring& record, const std::wstring& sp);
// The value as a CSV field: in double quotes, with its double quotes
// doubled, when it holds a character of sp, a double quote, a blank, a TAB,
// a CR or an LF; otherwise as it is.
std::wstring CSV_Quote(const std::wstring& value, const std::wstring& sp = L",");
