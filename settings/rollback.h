// A group of setting changes that is kept as a whole (Commit) or undone as a
// whole (RollBack): every integer or text write through a RollBackP, in the
// program's settings or in the registry, first notes what the entry held
// before the group changed it. An object destroyed without Commit undoes
// its group, so leaving a scope early leaves the settings as they were.
#pragma once

#include "settings/profile.h"
#include "settings/reg_access.h"

#include <cstdint>
#include <string>
#include <vector>

// One journal record: the entry and its value before the group's first
// change of it. The root is RegRoot::none for a change of a section.
class RollBack1 {
 public:
  RollBack1() = default;
  RollBack1(const wchar_t* section, const wchar_t* entry, int value);
  RollBack1(const wchar_t* section, const wchar_t* entry, const wchar_t* value);
  RollBack1(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry, int value);
  RollBack1(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry, const wchar_t* value);
  virtual ~RollBack1() = default;
  RollBack1(const RollBack1&) = default;
  RollBack1& operator=(const RollBack1&) = default;

  virtual int SetIntNew(int value) {
    intNew_ = value;
    return 1;
  }
  virtual int SetStrNew(const std::wstring& value) {
    strNew_ = value;
    return 1;
  }
  virtual int SetValidInt(int flag) {
    validInt_ = flag;
    return 1;
  }
  virtual int SetValidStr(int flag) {
    validStr_ = flag;
    return 1;
  }
  virtual RegRoot GetHKey() const { return hKey_; }
  virtual std::wstring GetSection() const { return section_; }
  virtual std::wstring GetEntry() const { return entry_; }
  virtual int GetIntRB() const { return intRB_; }
  virtual std::wstring GetStrRB() const { return strRB_; }
  virtual int GetIntNew() const { return intNew_; }
  virtual std::wstring GetStrNew() const { return strNew_; }
  virtual int IsValidInt() const { return validInt_; }
  virtual int IsValidStr() const { return validStr_; }

 private:
  RegRoot hKey_ = RegRoot::none;
  std::wstring section_;
  std::wstring entry_;
  int validInt_ = 0;
  int intRB_ = -1;
  int validStr_ = 0;
  std::wstring strRB_;
  int intNew_ = -1;
  std::wstring strNew_;
};

class RollBackP : public Profile, public RegAccess {
 public:
  // The settings store as Profile names it.
  explicit RollBackP(const wchar_t* name) : Profile(name) {}
  // Undoes what was not committed.
  ~RollBackP() override;
  RollBackP(const RollBackP&) = delete;
  RollBackP& operator=(const RollBackP&) = delete;

  // Journaled writes of both forms; the typed writes of both bases reach
  // them, so a double or a point is journaled entry by entry.
  int SetInt(const wchar_t* lpszSection, const wchar_t* lpszEntry, int nValue) override;
  int SetStr(const wchar_t* lpszSection, const wchar_t* lpszEntry,
             const wchar_t* lpszValue) override;
  int SetInt(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry,
             std::uint32_t nValue) override;
  int SetStr(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry,
             const wchar_t* lpszValue) override;

  using Profile::GetFlt;
  using Profile::GetI64;
  using Profile::GetI64_;
  using Profile::GetInt;
  using Profile::GetPnt;
  using Profile::GetRct;
  using Profile::GetStr;
  using Profile::SetFlt;
  using Profile::SetI64;
  using Profile::SetI64_;
  using Profile::SetPnt;
  using Profile::SetRct;
  using RegAccess::GetFlt;
  using RegAccess::GetI64;
  using RegAccess::GetI64_;
  using RegAccess::GetInt;
  using RegAccess::GetPnt;
  using RegAccess::GetRct;
  using RegAccess::GetStr;
  using RegAccess::SetFlt;
  using RegAccess::SetI64;
  using RegAccess::SetI64_;
  using RegAccess::SetPnt;
  using RegAccess::SetRct;

  // Writes back (or deletes) what every journaled entry held before the
  // group, integers first, and starts a new group. Always 1.
  virtual int RollBack();
  // Keeps the changes and starts a new group. Always 1.
  virtual int Commit();
  // The journals as text: entry, value before, "\t→\t", value now.
  virtual std::wstring GetRBInfoInt();
  virtual std::wstring GetRBInfoStr();
  // The first record of `journal` for the entry (names compared with case);
  // a record with an empty section when there is none.
  virtual RollBack1 Search(const std::vector<RollBack1>& journal, RegRoot hKey,
                           const wchar_t* subKey, const wchar_t* entry) const;
  virtual RollBack1 Search(const std::vector<RollBack1>& journal, const wchar_t* section,
                           const wchar_t* entry) const;

  const std::vector<RollBack1>& IntJournal() const { return intJournal_; }
  const std::vector<RollBack1>& StrJournal() const { return strJournal_; }

 private:
  std::vector<RollBack1> intJournal_;
  std::vector<RollBack1> strJournal_;
};
