// The suite-wide settings file "Quenta.ini" and its section "Preference":
// switches and values that change every program of the suite. Also the
// suite's own INI line reader, which other units use for INI files of their
// own, and the reader switch "Preference" / "is_GPPS" that chooses between it
// and the platform's INI reader for the suite file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The settings folder + "Quenta.ini".
std::wstring P_get_ini_path();

// Own reader: the value of ent in section sec of the INI file ini (the last
// section of that name counts), trimmed and freed of one pair of enclosing
// quotes; def when the file, section or entry is missing or an argument is
// empty. The file is read again on every call.
std::wstring P_ini_Get(const std::wstring& ini, const std::wstring& sec, const std::wstring& ent,
                       const std::wstring& def);
// The suite file, read by the platform's reader (values cut to 1023
// characters) unless "Preference" / "is_GPPS" held something other than "1"
// at the first call of the process, then by the own reader.
std::wstring P_ini_Get(const std::wstring& sec, const std::wstring& ent, const std::wstring& def);

// The lines of section sec (names compared without case): the header's index
// in the high 32 bits and the index of the first line after the section in
// the low 32 bits; -1 when there is no such section.
std::int64_t P_ini_Search(const std::vector<std::wstring>& iniAry, const std::wstring& sec);
// The index of the line of entry ent in section sec, or -1. The entry's name
// is the whole text before the first "=", trimmed: a longer name that
// begins with ent is another entry.
std::int32_t P_ini_Search(const std::vector<std::wstring>& iniAry, const std::wstring& sec,
                          const std::wstring& ent);

// The switch "Preference" / "is_" + ent of the suite file: on when its
// decimal value has non-zero low 16 bits.
bool P_ini_is_(const std::wstring& ent);

// Values of the suite-wide settings through the settings classes and their
// value cache; the forms without a section read "Preference".
std::wstring Prefer_Get(const std::wstring& sec, const std::wstring& ent, const std::wstring& def);
std::wstring Prefer_Get(const std::wstring& ent, const std::wstring& def);
std::int32_t Prefer_GetInt(const std::wstring& sec, const std::wstring& ent, std::int32_t def);
std::int32_t Prefer_GetInt(const std::wstring& ent, std::int32_t def);
