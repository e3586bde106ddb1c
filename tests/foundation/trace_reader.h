// Reads back the trace log of the current hour, as the tests' writes left it.
#pragma once

#include <algorithm>
#include <filesystem>

#include "foundation/path.h"
#include "foundation/suite_folders.h"
#include "foundation/time_text.h"
#include "platform/text_codec.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The hourly file that a line written now goes to.
inline std::wstring current_trace_file() {
  return Path_AddLastSP(Get_Quenta_tmp_name(L"_trace_")) + L"WC/" + Now_Format(L"%m%d_%H") +
         L".txt";
}

inline std::string read_trace_bytes(const std::wstring& file = current_trace_file()) {
  std::ifstream in(platform::to_utf8(file), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file's lines after the byte-order mark, each without its CR LF; a last
// piece without CR LF is kept as it is, so a torn line shows.
inline std::vector<std::wstring> read_trace_lines(const std::wstring& file = current_trace_file()) {
  std::string bytes = read_trace_bytes(file);
  if (bytes.rfind("\xFF\xFE", 0) == 0) bytes.erase(0, 2);
  const std::wstring text = platform::from_utf16le(bytes);
  std::vector<std::wstring> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find(L"\r\n", start);
    if (end == std::wstring::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The last line that contains `part`; empty when none does. Every hour's
// file of the run is read, newest last, so that a test running across the
// hour still finds what it wrote before.
inline std::wstring last_trace_line_with(const std::wstring& part) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::error_code ec;
  const fs::path folder = fs::path(platform::to_utf8(current_trace_file())).parent_path();
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".txt") files.push_back(it->path());
  std::sort(files.begin(), files.end());
  for (auto file = files.rbegin(); file != files.rend(); ++file) {
    const std::vector<std::wstring> lines = read_trace_lines(platform::from_utf8(file->string()));
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
      if (it->find(part) != std::wstring::npos) return *it;
  }
  return {};
}
