/*
 * Small stateless helpers that reformat time stamps, turn materials and XML elements into dump
 * text, and save byte buffers for inspection. Most hand their work straight to the foundation
 * layer; dump_dae_xml builds on element_to_tstring and takes its empty text as the sign that there
 * is nothing to write.
 */
#include "formats/support/time_stamps.h"

#include "foundation/suite_folders.h"
#include "foundation/text_file.h"
#include "foundation/time_text.h"
#include "platform/error_stream.h"

std::wstring TS_to_Time_string(const wchar_t* dtStr, const wchar_t* fmt, const wchar_t* p_fmt) {
  return Time_Format(Parse_time(dtStr, p_fmt), fmt);
}

std::wstring TS_to_TimeString(const wchar_t* dtStr, const wchar_t* fmt, const wchar_t* p_fmt) {
  return Time_Format(ParseTime(dtStr, p_fmt), fmt);
}

std::wstring To_tstring(const std::vector<Material>& materials) {
  std::wstring out;
  for (const Material& m : materials) out += m.To_tstring() + L"\r\n";
  return out;
}

std::wstring element_to_tstring(const Xml_E& element) {
  if (element.IsEmpty()) return {};
  std::wstring text = element.GetName();
  // Attribute 0 exists only when the count is above zero, so an element without attributes gives
  // its bare name with no TAB.
  if (element.GetAttributeCount() > 0) {
    const Xml_Attribute& first = element.GetAttribute(0);
    text += L"\t" + std::to_wstring(element.GetAttributeCount()) + L"\t" + first.GetName() + L"\t" +
            first.GetValue();
  }
  return text;
}

bool dump_dae_xml(const Xml_E& element) {
  const std::wstring text = element_to_tstring(element);
  if (text.empty()) return false;
  platform::write_error(text + L"\n");
  return true;
}

bool dump_dae(const Xml_E&) { return true; }

bool q_Dump(const std::vector<char>& bytes, const wchar_t* fileName) {
  // Without a name the path would be the folder itself, which no save takes.
  if (fileName == nullptr || *fileName == L'\0') return false;
  // The name is joined to the folder text as it stands, with no separator put between them.
  return v_c_Save((Get_Quenta_tmp_date() + fileName).c_str(), bytes);
}

std::wstring HT_get_root_path() { return q_get_setting_path(); }
