// Small services around written files: the compiler's date and time stamps
// reformatted for the header of exported files, the one-line dump text of a
// material list, a byte buffer kept as a dump file in today's temporary
// folder, and the root folder of the generated web pages.
#pragma once

#include <string>
#include <vector>

#include "model/material.h"

// dtStr read with Parse_time (expected form p_fmt), then written with fmt;
// "Feb 18 2025" with "%Y/%m/%d" gives 2025/02/18.
std::wstring TS_to_Time_string(const wchar_t* dtStr, const wchar_t* fmt, const wchar_t* p_fmt);
// The same through ParseTime, the general date reader.
std::wstring TS_to_TimeString(const wchar_t* dtStr, const wchar_t* fmt, const wchar_t* p_fmt);

// Each material's To_tstring followed by CR LF; empty for an empty list.
std::wstring To_tstring(const std::vector<Material>& materials);

// Saves the bytes as fileName in today's temporary folder
// (Get_Quenta_tmp_date); the result of the save, false without a name.
bool q_Dump(const std::vector<char>& bytes, const wchar_t* fileName);

// The folder below which the web pages are generated: the settings folder.
std::wstring HT_get_root_path();
