/*
 * Reads VRML 1.0 text by looking for key words line by line, without parsing the grammar. Read
 * stores the file name, has IsSupport test the head and passes the file to ReadV1ASCII, which
 * cleans the lines and walks through them once with a current point list and a current colour.
 * Material and Coordinate3 change that state, and a face or line set turns it into a part of
 * m_drawing, so what a set uses must stand before it in the file. m_drawing is not cleared, so the
 * parts of successive reads gather in it.
 */
#include "formats/vrml_x3d_web/vrml_in.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "foundation/file_status.h"
#include "foundation/number_text.h"
#include "foundation/open_file.h"
#include "foundation/progress.h"
#include "foundation/string_edit.h"
#include "foundation/string_list.h"
#include "foundation/text_file.h"
#include "foundation/trace_log.h"
#include "platform/text_codec.h"

namespace {

// Enough for "#VRML V1.0 ascii", which takes 16 bytes; a file shorter than this is refused.
constexpr std::size_t kHeadBytes = 17;

// A plain substring test that minds upper and lower case: "Separator" is also found in
// "TransformSeparator {".
bool has(const std::wstring& line, const wchar_t* word) {
  return line.find(word) != std::wstring::npos;
}

std::wstring behind(const std::wstring& line, const wchar_t* word) {
  const std::size_t at = line.find(word);
  return at == std::wstring::npos ? std::wstring() : line.substr(at + std::wcslen(word));
}

std::vector<std::wstring> pieces(const std::wstring& text) {
  std::vector<std::wstring> out;
  Line1ToStringArray(String_TrimLeft(text), out, L" \t\r\n");
  // Neighbouring blanks would leave empty pieces; without them the number of pieces is the number
  // of entries, which read_list and the colour code test before they index.
  out.erase(std::remove(out.begin(), out.end(), std::wstring()), out.end());
  return out;
}

// A colour channel from 0 to 1: times 255, truncated, its low eight bits.
std::uint32_t channel(const std::wstring& piece) {
  // The clamp keeps the product within 32 bits, as converting a larger double would be undefined.
  // Values outside 0 to 1 wrap: 0.5 gives 127, but 1.2 gives 306 and so 50.
  const double scaled = std::clamp(ttod(piece) * 255.0, -2147483648.0, 2147483647.0);
  return std::uint32_t(std::int32_t(scaled)) & 0xFF;
}

std::uint32_t colour_of(const std::vector<std::wstring>& p) {
  // The first channel is the lowest byte: "1 0.5 0" gives 0x007FFF. Callers make sure that there
  // are at least three pieces.
  return channel(p[0]) | channel(p[1]) << 8 | channel(p[2]) << 16;
}

// The point of a number; the origin for a number outside the list.
P3 point_at(const std::vector<P3>& points, std::int32_t index) {
  return index >= 0 && std::size_t(index) < points.size() ? points[std::size_t(index)] : P3();
}

// The lines of the text, for a one-line file cut at CR or LF, whichever
// gives more pieces; trimmed, without empty lines and comments.
std::vector<std::wstring> cleaned(std::vector<std::wstring> lines) {
  if (lines.size() == 1) {
    std::vector<std::wstring> byCr;
    std::vector<std::wstring> byLf;
    StringToStringArray(lines[0].c_str(), byCr, L"\r");
    StringToStringArray(lines[0].c_str(), byLf, L"\n");
    lines = byCr.size() > byLf.size() ? byCr : byLf;
  }
  std::vector<std::wstring> out;
  for (const std::wstring& raw : lines) {
    std::wstring line = String_TrimBoth(raw);
    if (line.empty() || line[0] == L'#') continue;
    // A comment behind an entry is cut off, so that a key word or bracket in it is not taken for a
    // node or the end of a list.
    const std::size_t hash = line.find(L'#');
    if (hash != std::wstring::npos) line.erase(hash);
    out.push_back(std::move(line));
  }
  return out;
}

// Reads the lines of a bracketed list from index i + 1 on: each line of at
// least three pieces goes to take; a shorter line holding "]" or "}" ends
// the list; any other line is logged as incorrect. Returns the index of the
// last line read.
template <typename Take>
std::size_t read_list(const std::vector<std::wstring>& lines, std::size_t i, const wchar_t* what,
                      Take take) {
  for (++i; i < lines.size(); ++i) {
    const std::vector<std::wstring> p = pieces(lines[i]);
    if (p.size() >= 3) {
      take(p);
    } else if (has(lines[i], L"]") || has(lines[i], L"}")) {
      return i;
    } else {
      LogMessage((L"'" + std::wstring(what) + L"' が正しくない...." + std::to_wstring(i) + L"\t" +
                  lines[i])
                     .c_str());
    }
  }
  // The list had no end line and ran to the end of the text. Callers pass the index of an existing
  // line, so the size is at least 1 here.
  return lines.size() - 1;
}

}  // namespace

int VrmlIn::Read(const wchar_t* fileName) {
  const std::wstring name = fileName ? fileName : L"";
  if (!FileIsExist(name, 0)) {
    LogMessage((L"ファイルが存在しない...." + name).c_str());
    return 0;
  }
  // The name is stored before the head is tested, so GetFileName and Dump also know a file that is
  // then refused.
  SetFileName(name.c_str());
  return IsSupport(name.c_str()) ? ReadV1ASCII(name.c_str()) : 0;
}

int VrmlIn::IsSupport(const wchar_t* fileName) {
  const std::wstring name = fileName ? fileName : L"";
  platform::SharedFile file = Open_File(name.c_str(), L"rb", 0);
  if (!file) {
    LogMessageBox((L"ファイルを開くことができません......." + name).c_str(), 0);
    return 0;
  }
  char head[kHeadBytes] = {};
  std::size_t got = 0;
  // A read may return fewer bytes than asked for, so it is repeated until the head is full or the
  // file ends or fails.
  while (got < kHeadBytes) {
    const auto n = file.read(head + got, kHeadBytes - got);
    if (!n || *n == 0) break;
    got += *n;
  }
  // Closed before the message box, so that the file is not held while the box waits for the user.
  file.close();
  if (got < kHeadBytes) {
    LogMessageBox((L"VRML ファイルでない可能性があります... " + name).c_str(), 0);
    return 0;
  }
  const std::wstring text = platform::from_cp932(std::string(head, kHeadBytes));
  return has(text, L"VRML") && has(text, L"V1.0") && has(text, L"ascii") ? 1 : 0;
}

int VrmlIn::Dump() {
  LogMessage(m_fileName.c_str());
  // The file is opened anew for this, so the message boxes of IsSupport can appear here too.
  LogMessage(IsSupport(m_fileName.c_str()) ? L"VRMLV1" : L"other");
  return 1;
}

int VrmlIn::SetFileName(const wchar_t* name) {
  m_fileName = name ? name : L"";
  return 1;
}

int VrmlIn::ReadV1ASCII(const wchar_t* fileName) {
  std::vector<std::wstring> raw;
  if (!LoadText(std::wstring(fileName ? fileName : L""), raw)) return 0;
  Message progress(L"VRML 読み込み中 ...");
  const std::vector<std::wstring> lines = cleaned(std::move(raw));
  progress.SetBarMax(std::uint32_t(lines.size()));
  std::vector<P3> points;
  std::vector<std::uint32_t> colours;  // a bracketed diffuseColor list, which nothing reads
  // The grey of parts that come before any diffuse colour.
  std::uint32_t colour = 0x00C0C0C0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    progress.SetBarCount(std::uint32_t(i));
    const std::wstring& line = lines[i];
    // A line with "}" is passed over whole, even if a node head stands on it too; heads, fields
    // and ends need lines of their own.
    if (line.empty() || line[0] == L'#' || has(line, L"Separator") || has(line, L"}")) continue;
    if (has(line, L"Material")) {
      for (std::size_t j = i + 1; j < lines.size() && !has(lines[j], L"}"); ++j) {
        if (!has(lines[j], L"diffuseColor")) continue;
        const std::wstring value = String_TrimLeft(behind(lines[j], L"diffuseColor"));
        if (has(value, L"[")) {
          colours.clear();
          // i moves to the end of the list, so that the outer loop goes on behind it. The current
          // colour stays as it was.
          i = read_list(lines, j, L"diffuse", [&](const std::vector<std::wstring>& p) {
            colours.push_back(colour_of(p));
          });
        } else if (const std::vector<std::wstring> p = pieces(value); p.size() >= 3) {
          colour = colour_of(p);
        }
        // Only the first diffuseColor of a material counts.
        break;
      }
    }
    if (i >= lines.size()) break;
    if (has(lines[i], L"Coordinate3")) {
      if (i + 1 >= lines.size()) break;
      const std::wstring& next = lines[++i];
      if (has(next, L"point")) {
        // Point numbers count from 0 within the latest list, so the earlier points must go. Parts
        // already made were given points, not numbers.
        points.clear();
        if (has(behind(next, L"point"), L"[")) {
          i = read_list(lines, i, L"point", [&](const std::vector<std::wstring>& p) {
            points.emplace_back(ttod(p[0]), ttod(p[1]), ttod(p[2]));
          });
        }
      }
      continue;
    }
    const bool lineSet = has(lines[i], L"IndexedLineSet");
    if (!lineSet && !has(lines[i], L"IndexedFaceSet")) continue;
    if (i + 1 >= lines.size()) break;
    const std::wstring& next = lines[++i];
    if (!has(next, L"coordIndex")) continue;
    Parts1 part;
    part.SetColor(colour);
    if (has(behind(next, L"coordIndex"), L"[")) {
      // Each line is one entry of its own. A negative number ends it, and the rest of that line is
      // ignored. The three pieces that read_list asks for are just met by the shortest polyline,
      // "0 1 -1".
      i = read_list(lines, i, L"coordIndex", [&](const std::vector<std::wstring>& p) {
        if (lineSet) {
          P3 from = point_at(points, ttoi4(p[0]));
          // A polyline becomes single segments: "0 1 2 -1" gives 0 to 1 and 1 to 2.
          for (std::size_t k = 1; k < p.size(); ++k) {
            const std::int32_t index = ttoi4(p[k]);
            if (index < 0) break;
            const P3 to = point_at(points, index);
            part.SetLine(from, to);
            from = to;
          }
        } else {
          P3A corners;
          for (const std::wstring& piece : p) {
            const std::int32_t index = ttoi4(piece);
            if (index < 0) break;
            corners.Add(point_at(points, index));
          }
          part.SetFace(corners, 0);
        }
      });
    }
    // The part is added even when its list gave no entry.
    m_drawing.Add(std::move(part));
  }
  return 1;
}
