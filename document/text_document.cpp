/*
 * Keeps a document as one text, as lines or as both, and moves it between memory and files.
 * Setting one form empties the other, while GetArray and SaveSet fill a missing form from the
 * present one and keep both. GetText prefers the lines, but the file writers take m_text alone, so
 * SaveSet has to come before them.
 */
#include "document/text_document.h"

#include "document/utf8_text.h"
#include "foundation/charset.h"
#include "foundation/file_status.h"
#include "foundation/string_split.h"
#include "foundation/text_file.h"
#include "platform/text_codec.h"

namespace {

const wchar_t* or_empty(const wchar_t* text) { return text != nullptr ? text : L""; }

std::vector<char> bytes_of(const std::string& bytes) {
  return std::vector<char>(bytes.begin(), bytes.end());
}

}  // namespace

bool qDocText::Clear() { return ClearForRead(); }

bool qDocText::ClearForRead() {
  m_fileName.clear();
  m_text.clear();
  m_lines.clear();
  return true;
}

std::wstring qDocText::GetText() {
  if (m_lines.empty()) return m_text;
  return String_Join_Line(m_lines);
}

// Passes through the pointer form, so the text ends at its first NUL.
bool qDocText::SetText(const std::wstring& text) { return SetText(text.c_str()); }

bool qDocText::SetText(const wchar_t* text) {
  m_lines.clear();
  m_text = or_empty(text);
  return true;
}

std::vector<std::wstring> qDocText::GetArray() {
  // No lines means not split yet; the split is kept and m_text stays beside it.
  if (m_lines.empty()) {
    m_lines = String_SplitLine(m_text.c_str(), true);
    // Files with LF or CR line ends alone hold no CR LF to split at.
    if (m_lines.size() < 2) m_lines = String_SplitLine(m_text.c_str(), false);
  }
  return m_lines;
}

bool qDocText::SetArray(const std::vector<std::wstring>& ta) {
  m_text.clear();
  m_lines = ta;
  return true;
}

bool qDocText::Read(const wchar_t* fileName) {
  ClearForRead();
  m_fileName = or_empty(fileName);
  m_text = LoadText(m_fileName.c_str());
  if (!m_text.empty()) return true;
  // No text can mean an empty file or a failed read; the size tells them apart.
  return F_Stat(m_fileName).GetSize() == 0;
}

bool qDocText::Write(const wchar_t* fileName) {
  SaveSet(fileName);
  return ::SaveText(fileName, m_text);
}

bool qDocText::SaveUTF8(const wchar_t* fileName, bool bom) {
  SaveSet(fileName);
  return ::SaveUTF8(fileName, m_text, bom);
}

bool qDocText::Load(const wchar_t* fileName) { return Read(fileName); }

bool qDocText::Save(const wchar_t* fileName) { return Write(fileName); }

bool qDocText::SaveSet(const wchar_t* fileName) {
  m_fileName = or_empty(fileName);
  // A text already there is kept even after GetArray has split it, so it goes out with its own
  // line ends.
  if (m_text.empty()) m_text = GetText();
  return true;
}

std::vector<std::wstring> qDocText::v_Load(const wchar_t* fileName) {
  qDocText document;
  document.Read(fileName);
  return document.GetArray();
}

bool qDocText::Insert(const wchar_t* fileName, const std::wstring& str) {
  qDocText document;
  document.Load(fileName);
  document.SetText(str + document.GetText());
  document.SaveSet(fileName);
  return ::SaveUTF8(fileName, document.m_text, true);
}

bool SaveText(const wchar_t* path_name, const std::wstring& tstr_) {
  const std::size_t first = tstr_.find_first_not_of(L'\uFEFF');
  // An empty text, or one of marks alone, gives npos, on which substr would throw; the file is
  // then just FF FE. Two marks and "A" give FF FE 41 00.
  const std::wstring_view body =
      first == std::wstring::npos ? std::wstring_view() : std::wstring_view(tstr_).substr(first);
  return v_c_Save(path_name, bytes_of("\xFF\xFE" + platform::to_utf16le(body)));
}

bool SaveUTF8(const wchar_t* pathName, const std::wstring& tStr, bool with_BOM) {
  return v_c_Save(pathName, bytes_of((with_BOM ? "\xEF\xBB\xBF" : "") + ToUtf8(tStr)));
}
