// The text-box helpers of the drawing context that need no font: prefix
// characters and line breaking.
#include "platform/dc.h"

namespace platform {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\u3000'; }

// The places where a line may end: `end` is where its text stops, `next`
// where the following line starts.
struct BreakPoint {
  std::size_t end;
  std::size_t next;
};

std::vector<BreakPoint> BreakPoints(std::wstring_view text, std::size_t begin, std::size_t end) {
  std::vector<BreakPoint> points;
  std::size_t i = begin;
  while (i < end) {
    if (IsBlank(text[i])) {
      std::size_t j = i;
      while (j < end && IsBlank(text[j])) ++j;
      if (i > begin) points.push_back({i, j});
      i = j;
      continue;
    }
    if (i > begin && IsFullWidth(text[i - 1]) && IsFullWidth(text[i])) points.push_back({i, i});
    ++i;
  }
  points.push_back({end, end});
  return points;
}

}  // namespace

bool IsFullWidth(wchar_t c) {
  const auto u = std::uint32_t(c);
  return (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF && u != 0x303F) ||
         (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
         (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
         (u >= 0xFFE0 && u <= 0xFFE6) || (u >= 0x20000 && u <= 0x3FFFD);
}

PrefixedText StripPrefixes(std::wstring_view text) {
  PrefixedText out;
  out.text.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'&' && i + 1 < text.size()) {
      ++i;
      if (text[i] != L'&') out.underline = int(out.text.size());
    } else if (text[i] == L'&') {
      continue;  // a lone '&' at the end shows nothing
    }
    out.text.push_back(text[i]);
  }
  return out;
}

std::vector<TextLine> BreakTextLines(std::wstring_view text, int width, bool word_break,
                                     const std::function<int(std::wstring_view)>& measure) {
  std::vector<TextLine> lines;
  std::size_t start = 0;
  while (true) {
    std::size_t stop = start;
    while (stop < text.size() && text[stop] != L'\n' && text[stop] != L'\r') ++stop;
    if (!word_break) {
      lines.push_back({start, stop});
    } else {
      const std::vector<BreakPoint> points = BreakPoints(text, start, stop);
      std::size_t line_begin = start;
      std::size_t k = 0;
      while (true) {
        // The furthest break that fits; the first one when none does, so
        // that a word wider than the box stays whole.
        std::size_t chosen = k;
        for (std::size_t j = k; j < points.size(); ++j) {
          if (measure(text.substr(line_begin, points[j].end - line_begin)) > width) break;
          chosen = j;
        }
        lines.push_back({line_begin, points[chosen].end});
        if (points[chosen].end >= stop) break;
        line_begin = points[chosen].next;
        k = chosen + 1;
        if (line_begin >= stop) break;
      }
    }
    if (stop >= text.size()) break;
    start =
        stop + (text[stop] == L'\r' && stop + 1 < text.size() && text[stop + 1] == L'\n' ? 2 : 1);
  }
  return lines;
}

}  // namespace platform
