/*
 * Converts between delimited text and string vectors, and reverses, sorts or removes duplicates
 * from a vector in place. The joining functions append to the caller's string, and so does
 * StringToStringArray to its vector, whereas Line1ToStringArray replaces the vector. The in-place
 * operations report through ListProgress, whose step count must match the number of step() calls.
 * Every int result is 1, so it carries no information about failure.
 */
#include "foundation/string_list.h"

#include "foundation/progress.h"
#include "foundation/string_split.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <string_view>
#include <unordered_set>

namespace {

std::wstring_view view_of(const wchar_t* s) {
  return s ? std::wstring_view(s) : std::wstring_view();
}

bool ends_with(const std::wstring& str, std::wstring_view tail) {
  return std::wstring_view(str).ends_with(tail);
}

// The bar of the in-place list operations: the count in the text only for
// lists long enough to take a while, a green bar always.
class ListProgress {
 public:
  ListProgress(std::size_t count, const wchar_t* label, std::size_t text_from, std::size_t steps)
      : message_(L"", 0xFFFFFFFF, 0xFFFFFFFF) {
    const std::wstring text = count < text_from ? std::wstring() : std::to_wstring(count) + label;
    message_.SetBar(text, clamp(steps), std::uint32_t{0x8000});
  }
  void step() { message_.SetBarInc(); }

 private:
  static std::int32_t clamp(std::size_t n) {
    // The bar counts in 32 bits; a larger count is held at the maximum instead of wrapping
    // negative.
    return static_cast<std::int32_t>(
        std::min<std::size_t>(n, std::numeric_limits<std::int32_t>::max()));
  }
  Message message_;
};

}  // namespace

int Line1ToStringArray(const std::wstring& str, std::vector<std::wstring>& strAry,
                       const std::wstring& sp) {
  strAry = String_Split(str, sp);
  return 1;
}

int StringArrayToLine1(const std::vector<std::wstring>& strAry, std::wstring& str,
                       const std::wstring& sp) {
  for (const auto& s : strAry) {
    str += s;
    str += sp;
  }
  // Just one separator is cut, so an empty last element survives: "a" and "" with "," give "a,".
  // An empty list adds only the line end, but a separator already ending str is still cut.
  if (!sp.empty() && ends_with(str, sp)) str.resize(str.size() - sp.size());
  str += L"\r\n";
  return 1;
}

int StringToStringArray(const wchar_t* lpctStr, std::vector<std::wstring>& strAry,
                        const wchar_t* lpctSP) {
  const std::wstring_view text = view_of(lpctStr);
  const std::wstring_view sp = view_of(lpctSP);
  std::size_t start = 0;
  // Empty fields between separators are kept, but a separator at the very end starts no further
  // field: "a,,b," gives "a", "" and "b". Empty text adds nothing.
  while (start < text.size()) {
    // An empty separator would match everywhere: the text stays one field.
    std::size_t at = sp.empty() ? std::wstring_view::npos : text.find(sp, start);
    if (at == std::wstring_view::npos) at = text.size();
    strAry.emplace_back(text.substr(start, at - start));
    start = at + sp.size();
  }
  return 1;
}

int StringToStringArray(const wchar_t* lpctStr, std::vector<std::wstring>* strAry,
                        const wchar_t* lpctSP) {
  return strAry ? StringToStringArray(lpctStr, *strAry, lpctSP) : 1;
}

int StringArrayToString(const std::vector<std::wstring>& strAry, std::wstring& str,
                        const wchar_t* lpctSP) {
  const std::wstring_view sp = view_of(lpctSP);
  for (const auto& s : strAry) {
    str += s;
    // The separator is added only if the text does not already end with it, so "a", "" and "b"
    // give "a,b,", with the empty element leaving no trace. An empty separator always counts as
    // present.
    if (!ends_with(str, sp)) str += sp;
  }
  return 1;
}

int ReverseString(std::vector<std::wstring>& strAry) {
  const std::size_t n = strAry.size();
  ListProgress progress(n, L" 個を反転中...", 10000, n / 2);
  // With an odd count the middle element stays put: five elements take two swaps.
  for (std::size_t i = 0; i < n / 2; ++i) {
    std::swap(strAry[i], strAry[n - 1 - i]);
    progress.step();
  }
  return 1;
}

int SortString(std::vector<std::wstring>& strAry) {
  const std::size_t n = strAry.size();
  ListProgress progress(n, L" 個をソート中...", 1000, n);
  // A stable sort gives the order of inserting each element before the first
  // greater one, without the quadratic cost.
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Indices are sorted while the strings stay in place, as the comparison reads them through
  // strAry; moving them out may begin only once the order is final. The bar therefore advances
  // only in the loop below.
  std::stable_sort(order.begin(), order.end(),
                   [&strAry](std::size_t a, std::size_t b) { return strAry[a] < strAry[b]; });
  std::vector<std::wstring> sorted;
  sorted.reserve(n);
  for (const std::size_t i : order) {
    sorted.push_back(std::move(strAry[i]));
    progress.step();
  }
  strAry = std::move(sorted);
  return 1;
}

int TrimSameString(std::vector<std::wstring>& strAry) {
  ListProgress progress(strAry.size(), L" 個をチェック中...", 1000, strAry.size());
  std::vector<std::wstring> kept;
  {
    std::unordered_set<std::wstring_view> seen;
    for (const auto& s : strAry) {
      // The first of equal strings stays, in its original order: "b", "a", "b" gives "b", "a". The
      // set holds views into strAry, so elements are copied to kept; moving them would leave those
      // views stale.
      if (seen.insert(s).second) kept.push_back(s);
      progress.step();
    }
  }
  strAry = std::move(kept);
  return 1;
}
