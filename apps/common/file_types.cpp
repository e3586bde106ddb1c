/*
 * Points an extension's registry keys at the suite's shell extension and keeps a list of
 * extensions in the suite-wide INI file. SER_RegExt runs the whole sequence: it asks
 * SER_IsRegSExtType who holds the keys, has SER_WriteRegExt fill them when nobody does, then
 * merges the extension into the list. The list has several lines but is stored as one INI value,
 * so it goes out through String_ToCode and comes back through String_ToChar.
 */
#include "apps/common/file_types.h"

#include "foundation/path.h"
#include "foundation/string_list.h"
#include "foundation/text_escape.h"
#include "settings/profile.h"
#include "settings/rollback.h"

#include <algorithm>
#include <cwctype>
#include <string_view>

namespace {

constexpr wchar_t kSection[] = L"DocIB";
constexpr wchar_t kEntry[] = L"File_ShellExt";
// The shell's thumbnail extractor and info-tip interfaces.
constexpr const wchar_t* kInterfaces[] = {L"{BB2E617C-0920-11d1-9A0B-00C04FC2D6C1}",
                                          L"{00021500-0000-0000-C000-000000000046}"};

std::wstring ExtKey(const std::wstring& ext, const wchar_t* iface) {
  return L"Software\\Classes\\." + ext + L"\\ShellEx\\" + iface;
}

// Folds ASCII letters alone; other characters stay as given, whatever the locale.
std::wstring Lower(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](wchar_t c) { return c < 128 ? wchar_t(std::towlower(c)) : c; });
  return text;
}

std::wstring SuiteIni() { return Profile::GetReg_Common(); }

}  // namespace

// The backslash is coded too, so in the result a backslash always begins an escape; otherwise a
// text holding a backslash and a t would come back as a tab.
std::wstring String_ToCode(const std::wstring& text) {
  std::wstring coded;
  coded.reserve(text.size());
  for (wchar_t c : text) {
    switch (c) {
      case L'\t':
        coded += L"\\t";
        break;
      case L'\n':
        coded += L"\\n";
        break;
      case L'\r':
        coded += L"\\r";
        break;
      case L'"':
        coded += L"\\x22";
        break;
      case L'\'':
        coded += L"\\x27";
        break;
      case L',':
        coded += L"\\x2c";
        break;
      case L'\\':
        coded += L"\\x5c";
        break;
      default:
        coded += c;
    }
  }
  return coded;
}

std::wstring String_ToChar(const std::wstring& text) {
  // The item decoder does not know the backslash that String_ToCode writes
  // as \x5c: each piece between them is decoded alone.
  constexpr std::wstring_view kBackslash = L"\\x5c";
  std::wstring plain;
  std::size_t from = 0;
  // For a\x5cb the loop adds a and a backslash, and the return adds b.
  for (std::size_t at; (at = text.find(kBackslash, from)) != std::wstring::npos;
       from = at + kBackslash.size()) {
    plain += ItemToMultiLine(text.substr(from, at - from).c_str()) + L'\\';
  }
  return plain + ItemToMultiLine(text.substr(from).c_str());
}

std::wstring IL_SortTrimString(const std::wstring& text) {
  std::vector<std::wstring> lines;
  StringToStringArray(text.c_str(), lines, L"\r\n");
  // Sorting puts equal lines next to each other before the repeats are dropped.
  SortString(lines);
  TrimSameString(lines);
  std::wstring joined;
  StringArrayToString(lines, joined, L"\r\n");
  return joined;
}

std::wstring GetShellExt_s() {
  Profile ini(SuiteIni().c_str());
  // The default is coded because String_ToChar decodes whatever GetStr returns, stored or default.
  const std::wstring def = String_ToCode(L"tga\r\nstl\r\n");
  return String_ToChar(ini.GetStr(kSection, kEntry, def.c_str()));
}

int SER_IsRegSExtType(RollBackP& journal, const std::wstring& ext) {
  bool other = false;
  for (const wchar_t* iface : kInterfaces) {
    const std::wstring value =
        journal.GetStr(RegRoot::current_user, ExtKey(ext, iface).c_str(), L"", L"");
    // One key of ours is enough for 1, even when the other names another handler; 2 needs a
    // foreign value and none of ours.
    if (value == ShellExtensionClassId) return 1;
    other = other || !value.empty();
  }
  return other ? 2 : 0;
}

// Clearing writes an empty value, which SER_IsRegSExtType counts as not registered.
bool SER_WriteRegExt(RollBackP& journal, int isReg, const std::wstring& ext) {
  const std::wstring first =
      journal.GetStr(RegRoot::current_user, ExtKey(ext, kInterfaces[0]).c_str(), L"", L"");
  if (isReg == 0 && first != ShellExtensionClassId) return false;
  for (const wchar_t* iface : kInterfaces)
    journal.SetStr(RegRoot::current_user, ExtKey(ext, iface).c_str(), L"",
                   isReg ? ShellExtensionClassId : L"");
  return true;
}

bool SER_RegExt(const std::wstring& extOrName) {
  // A text without a dot is taken whole as the extension.
  std::wstring ext =
      extOrName.find(L'.') != std::wstring::npos ? Path_GetExt(extOrName) : extOrName;
  if (ext.empty()) return false;
  ext = Lower(ext);
  {
    RollBackP journal(L"");
    if (SER_IsRegSExtType(journal, ext) == 0) {
      SER_WriteRegExt(journal, 1, ext);
      journal.Commit();
    }
  }
  const std::wstring list = IL_SortTrimString(GetShellExt_s() + ext + L"\r\n");
  Profile ini(SuiteIni().c_str());
  // Unchanged lists are not written again, so a second start leaves the file alone.
  const std::wstring coded = String_ToCode(list);
  // Read with an empty default, not the built-in list, so registering stl on a fresh file still
  // stores the list.
  if (ini.GetStr(kSection, kEntry, L"") != coded) ini.SetStr(kSection, kEntry, coded.c_str());
  return true;
}
