// Small services around written and read files: the compiler's date and
// time stamps reformatted for the header of exported files, the one-line
// dump texts of a material list and of XML elements, a byte buffer kept as
// a dump file in today's temporary folder, and the root folder of the
// generated web pages. (The dump texts of the COLLADA records are in
// dae_records.h.)
#pragma once

#include <string>
#include <vector>

#include "document/xml_element.h"
#include "model/material.h"

// dtStr read with Parse_time (expected form p_fmt), then written with fmt;
// "Feb 18 2025" with "%Y/%m/%d" gives 2025/02/18.
std::wstring TS_to_Time_string(const wchar_t* dtStr, const wchar_t* fmt, const wchar_t* p_fmt);
// The same through ParseTime, the general date reader.
std::wstring TS_to_TimeString(const wchar_t* dtStr, const wchar_t* fmt, const wchar_t* p_fmt);

// Each material's To_tstring followed by CR LF; empty for an empty list.
std::wstring To_tstring(const std::vector<Material>& materials);

// The element's name; with attributes also, TAB-separated, their number and
// the first one's name and value ("node\t2\tid\ta"). Empty for the empty
// element.
std::wstring element_to_tstring(const Xml_E& element);
// Writes element_to_tstring and a line end to the standard error stream
// when that text is not empty; whether it wrote.
bool dump_dae_xml(const Xml_E& element);
// The COLLADA reader's hook for tracing a whole subtree; it traces nothing
// and returns true.
bool dump_dae(const Xml_E& element);

// Saves the bytes as fileName in today's temporary folder
// (Get_Quenta_tmp_date); the result of the save, false without a name.
bool q_Dump(const std::vector<char>& bytes, const wchar_t* fileName);

// The folder below which the web pages are generated: the settings folder.
std::wstring HT_get_root_path();
