/*
 * Puts a journal in front of the setting writes of Profile and RegAccess. A write to a named entry
 * looks the entry up in the integer or the text journal, notes the stored value when there is no
 * record yet, and then lets the base class do the write. RollBack replays the records through the
 * base classes and Commit drops them; both leave the journals empty. The destructor rolls back
 * whatever is still there, so changes last only if Commit runs first. The two report functions
 * read the entries again to show their present values.
 */
#include "settings/rollback.h"

#include "foundation/charset.h"

#include <optional>

namespace {

// The stored integer, or nothing when the entry is missing: only a missing
// entry reads back each default it is given.
template <typename Read>
std::optional<std::uint32_t> stored_int(Read read) {
  // Two different defaults tell a stored value from an absent one: a stored 5 reads 5 and 5 and is
  // returned, while a missing entry reads 0 and 1 and gives nothing. A stored 0 reads 0 both
  // times, so it counts as present.
  const std::uint32_t zero = read(0);
  return zero == read(1) ? std::optional<std::uint32_t>(zero) : std::nullopt;
}

}  // namespace

// The valid flag stays 0 until the caller sets it with SetValidInt. hKey_ keeps RegRoot::none, by
// which RollBack knows that the entry belongs to Profile.
RollBack1::RollBack1(const wchar_t* section, const wchar_t* entry, int value)
    : section_(To_tstring(section)), entry_(To_tstring(entry)), intRB_(value) {}

RollBack1::RollBack1(const wchar_t* section, const wchar_t* entry, const wchar_t* value)
    : section_(To_tstring(section)),
      entry_(To_tstring(entry)),
      intRB_(0),
      strRB_(To_tstring(value)),
      intNew_(0) {}

RollBack1::RollBack1(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry, int value)
    : hKey_(hKey), section_(To_tstring(subKey)), entry_(To_tstring(entry)), intRB_(value) {}

RollBack1::RollBack1(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry,
                     const wchar_t* value)
    : hKey_(hKey),
      section_(To_tstring(subKey)),
      entry_(To_tstring(entry)),
      intRB_(0),
      strRB_(To_tstring(value)),
      intNew_(0) {}

// The journals and both bases are still alive in this body, so the undo can write. A virtual call
// made here reaches this class's RollBack, not an override in a derived class.
RollBackP::~RollBackP() { RollBack(); }

// Returns a copy of the match, so changing the result leaves the journal as it is. The journaled
// writes take an empty section in the result to mean that the entry has no record yet.
RollBack1 RollBackP::Search(const std::vector<RollBack1>& journal, RegRoot hKey,
                            const wchar_t* subKey, const wchar_t* entry) const {
  const std::wstring section = To_tstring(subKey);
  const std::wstring name = To_tstring(entry);
  for (const auto& record : journal) {
    if (record.GetHKey() == hKey && record.GetSection() == section && record.GetEntry() == name)
      return record;
  }
  return RollBack1();
}

RollBack1 RollBackP::Search(const std::vector<RollBack1>& journal, const wchar_t* section,
                            const wchar_t* entry) const {
  const std::wstring sectionText = To_tstring(section);
  const std::wstring name = To_tstring(entry);
  for (const auto& record : journal) {
    if (record.GetSection() == sectionText && record.GetEntry() == name) return record;
  }
  return RollBack1();
}

// The value before the group is read from the store itself: a value that
// the cache still holds for a missing entry must not make it look present.
int RollBackP::SetInt(const wchar_t* lpszSection, const wchar_t* lpszEntry, int nValue) {
  if (lpszSection != nullptr && lpszEntry != nullptr &&
      Search(intJournal_, lpszSection, lpszEntry).GetSection().empty()) {
    const auto before =
        stored_int([&](int def) { return StoreGetInt(lpszSection, lpszEntry, def); });
    // For a missing entry nValue only fills the field; the valid flag 0 makes RollBack delete the
    // entry instead. With 5 stored, setting 7 and then 9 leaves one record with 5 as the old value
    // and 7 as the new one, and RollBack writes 5.
    RollBack1 record(lpszSection, lpszEntry, before ? static_cast<int>(*before) : nValue);
    record.SetIntNew(nValue);
    record.SetValidInt(before ? 1 : 0);
    intJournal_.push_back(record);
  }
  // The write must follow the journaling, or the read above would take the new value for the old
  // one.
  return Profile::SetInt(lpszSection, lpszEntry, nValue);
}

int RollBackP::SetStr(const wchar_t* lpszSection, const wchar_t* lpszEntry,
                      const wchar_t* lpszValue) {
  // Deleting a whole section (null entry) has no entry to journal.
  if (lpszSection != nullptr && lpszEntry != nullptr &&
      Search(strJournal_, lpszSection, lpszEntry).GetSection().empty()) {
    const std::wstring before = StoreGetStr(lpszSection, lpszEntry, L"");
    RollBack1 record(lpszSection, lpszEntry, before.c_str());
    record.SetStrNew(To_tstring(lpszValue));
    // An empty text clears the flag, so RollBack deletes the entry rather than writing an empty
    // text back.
    record.SetValidStr(before.empty() ? 0 : 1);
    strJournal_.push_back(record);
  }
  return Profile::SetStr(lpszSection, lpszEntry, lpszValue);
}

int RollBackP::SetInt(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry,
                      std::uint32_t nValue) {
  if (Search(intJournal_, hKey, subKey, entry).GetSection().empty()) {
    const auto before =
        stored_int([&](std::uint32_t def) { return RegAccess::GetInt(hKey, subKey, entry, def); });
    // The unsigned registry value is held as int and cast back in RollBack: 4294967295 is kept as
    // -1 and written as 4294967295 again.
    RollBack1 record(hKey, subKey, entry, static_cast<int>(before.value_or(nValue)));
    record.SetIntNew(static_cast<int>(nValue));
    record.SetValidInt(before ? 1 : 0);
    intJournal_.push_back(record);
  }
  return RegAccess::SetInt(hKey, subKey, entry, nValue);
}

int RollBackP::SetStr(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry,
                      const wchar_t* lpszValue) {
  // A null entry names no single value that a record could restore, so it goes to the base class
  // without one.
  if (entry != nullptr && Search(strJournal_, hKey, subKey, entry).GetSection().empty()) {
    const std::wstring before = RegAccess::GetStr(hKey, subKey, entry, L"");
    RollBack1 record(hKey, subKey, entry, before.c_str());
    record.SetStrNew(To_tstring(lpszValue));
    record.SetValidStr(before.empty() ? 0 : 1);
    strJournal_.push_back(record);
  }
  return RegAccess::SetStr(hKey, subKey, entry, lpszValue);
}

int RollBackP::RollBack() {
  // The base classes' writes: the undo itself is not journaled.
  for (const auto& record : intJournal_) {
    const std::wstring section = record.GetSection();
    const std::wstring entry = record.GetEntry();
    const bool keyForm = record.GetHKey() != RegRoot::none;
    if (record.IsValidInt() != 0) {
      if (keyForm) {
        RegAccess::SetInt(record.GetHKey(), section.c_str(), entry.c_str(),
                          static_cast<std::uint32_t>(record.GetIntRB()));
      } else {
        Profile::SetInt(section.c_str(), entry.c_str(), record.GetIntRB());
      }
    } else if (keyForm) {
      // The entry did not exist before the group, so it is removed; a null text deletes it
      // although it was written as an integer.
      RegAccess::SetStr(record.GetHKey(), section.c_str(), entry.c_str(), nullptr);
    } else {
      Profile::SetStr(section.c_str(), entry.c_str(), nullptr);
    }
  }
  for (const auto& record : strJournal_) {
    const std::wstring section = record.GetSection();
    const std::wstring entry = record.GetEntry();
    // GetStrRB returns a copy, and value points into it; the local keeps that text alive until the
    // write below.
    const std::wstring before = record.GetStrRB();
    const wchar_t* value = record.IsValidStr() != 0 ? before.c_str() : nullptr;
    if (record.GetHKey() != RegRoot::none) {
      RegAccess::SetStr(record.GetHKey(), section.c_str(), entry.c_str(), value);
    } else {
      Profile::SetStr(section.c_str(), entry.c_str(), value);
    }
  }
  // Emptying the journals makes a second RollBack, such as the destructor's, do nothing.
  intJournal_.clear();
  strJournal_.clear();
  return 1;
}

int RollBackP::Commit() {
  intJournal_.clear();
  strJournal_.clear();
  return 1;
}

std::wstring RollBackP::GetRBInfoInt() {
  std::wstring info;
  for (const auto& record : intJournal_) {
    const std::wstring section = record.GetSection();
    const std::wstring entry = record.GetEntry();
    info += section + L"\t" + entry + L"\t";
    if (record.IsValidInt() != 0) info += std::to_wstring(record.GetIntRB());
    // The default is the value of the group's first write, shown if the entry can no longer be
    // read. A later write shows its own value: 5 changed to 7 and then to 9 is listed as 5 → 9.
    const std::uint32_t now =
        record.GetHKey() != RegRoot::none
            ? RegAccess::GetInt(record.GetHKey(), section.c_str(), entry.c_str(),
                                static_cast<std::uint32_t>(record.GetIntNew()))
            : Profile::GetInt(section.c_str(), entry.c_str(), record.GetIntNew());
    info += L"\t→\t" + std::to_wstring(now) + L"\r\n";
  }
  return info + L"\r\n";
}

std::wstring RollBackP::GetRBInfoStr() {
  std::wstring info;
  for (const auto& record : strJournal_) {
    const std::wstring section = record.GetSection();
    const std::wstring entry = record.GetEntry();
    const std::wstring fresh = record.GetStrNew();
    info += section + L"\t" + entry + L"\r\n";
    // An entry that was missing or empty before the group gets no line for its old value.
    if (record.IsValidStr() != 0) info += L"\t" + record.GetStrRB() + L"\r\n";
    const std::wstring now =
        record.GetHKey() != RegRoot::none
            ? RegAccess::GetStr(record.GetHKey(), section.c_str(), entry.c_str(), fresh.c_str())
            : Profile::GetStr(section.c_str(), entry.c_str(), fresh.c_str());
    info += L"\t→\t" + now + L"\r\n\r\n";
  }
  return info;
}
