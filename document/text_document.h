// Text documents: a whole text file in memory, as one text or as lines,
// read with encoding detection and written as UTF-16LE or UTF-8; the base of
// the CSV documents. SaveText and SaveUTF8 write a wide text in the suite's
// two Unicode forms. Every write replaces the file through a temporary file,
// so a failed write (false) leaves an old file as it was.
#pragma once

#include <string>
#include <vector>

// The root of the document classes.
class q_Object {
 public:
  virtual ~q_Object() = default;
  virtual bool Clear() { return true; }
};

class qDocText : public q_Object {
 public:
  qDocText() = default;
  qDocText(const qDocText&) = default;
  qDocText& operator=(const qDocText&) = default;
  ~qDocText() override = default;

  // Both empty the file name, the text and the lines; true.
  bool Clear() override;
  virtual bool ClearForRead();
  // The text when there are no lines, else the lines each followed by CR LF.
  virtual std::wstring GetText();
  // Stores the text and empties the lines; true.
  virtual bool SetText(const std::wstring& text);
  virtual bool SetText(const wchar_t* text);
  // The lines; with none stored, the text is split at CR LF first, or at
  // every CR and every LF when that gives fewer than two lines.
  virtual std::vector<std::wstring> GetArray();
  // Stores the lines and empties the text; true.
  virtual bool SetArray(const std::vector<std::wstring>& ta);
  // Reads the file (encoding detected). True when it gave text, and for an
  // empty or missing file; false when a non-empty file gave none.
  virtual bool Read(const wchar_t* fileName);
  // SaveSet, then the text as UTF-16LE with one byte-order mark.
  virtual bool Write(const wchar_t* fileName);
  // SaveSet, then the text as UTF-8, with the mark EF BB BF when bom is set.
  virtual bool SaveUTF8(const wchar_t* fileName, bool bom);
  // Read and Write through the virtual table.
  virtual bool Load(const wchar_t* fileName);
  virtual bool Save(const wchar_t* fileName);
  // Stores the file name; an empty text becomes the joined lines. True.
  virtual bool SaveSet(const wchar_t* fileName);

  // The lines of a file (Read, then GetArray).
  static std::vector<std::wstring> v_Load(const wchar_t* fileName);
  // Puts str in front of a file's text and saves it as UTF-8 with the mark,
  // whatever its encoding was.
  static bool Insert(const wchar_t* fileName, const std::wstring& str);

  const std::wstring& GetFileName() const { return m_fileName; }

 protected:
  const std::vector<std::wstring>& Lines() const { return m_lines; }

 private:
  std::wstring m_fileName;
  std::wstring m_text;
  std::vector<std::wstring> m_lines;
};

// tstr_ as UTF-16LE after exactly one byte-order mark (the U+FEFF characters
// it begins with are dropped). False when the file cannot be written.
bool SaveText(const wchar_t* path_name, const std::wstring& tstr_);
// tStr as UTF-8, after EF BB BF when with_BOM is set. False when the file
// cannot be written.
bool SaveUTF8(const wchar_t* pathName, const std::wstring& tStr, bool with_BOM);
