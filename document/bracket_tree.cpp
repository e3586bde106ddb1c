#include "document/bracket_tree.h"

#include <utility>

#include "foundation/quoting.h"
#include "foundation/string_edit.h"
#include "foundation/trace_log.h"
#include "platform/never_destroyed.h"

namespace {

// Texts this long are data (vertex and index lists), never split for a name.
constexpr std::size_t kNamedTextLimit = 1000;

// What a lookup on a temporary tree found, taken out of that tree; the
// shared empty node is never moved from.
Nst_E take(const Nst_E& found) {
  if (&found == &Nst_E::Empty()) return Nst_E();
  return std::move(const_cast<Nst_E&>(found));
}

}  // namespace

Nst_E::Nst_E(const wchar_t* text) : m_text(text != nullptr ? text : L"") {}

Nst_E::Nst_E(Nst_E&& other) noexcept
    : m_text(std::move(other.m_text)), m_children(std::move(other.m_children)) {
  other.m_text.clear();
}

Nst_E& Nst_E::operator=(const Nst_E& other) {
  // other may lie inside this tree: copy it out first.
  if (this != &other) *this = Nst_E(other);
  return *this;
}

Nst_E& Nst_E::operator=(Nst_E&& other) noexcept {
  if (this != &other) {
    Nst_E taken(static_cast<Nst_E&&>(other));
    m_text = std::move(taken.m_text);
    m_children = std::move(taken.m_children);
  }
  return *this;
}

bool Nst_E::IsEmpty() const { return m_text.empty() && m_children.empty(); }

bool Nst_E::SetText(const std::wstring& text) {
  m_text = text;
  return true;
}

bool Nst_E::SetText(const wchar_t* text) {
  m_text = text != nullptr ? text : L"";
  return true;
}

bool Nst_E::AddChild(const Nst_E& ch) { return AddChild(Nst_E(ch)); }

bool Nst_E::AddChild(Nst_E&& ch) {
  m_children.push_back(std::move(ch));
  return true;
}

int Nst_E::GetChildCount() const { return static_cast<int>(m_children.size()); }

const Nst_E& Nst_E::GetChild(int index) const& {
  if (index < 0 || static_cast<std::size_t>(index) >= m_children.size()) return Empty();
  return m_children[static_cast<std::size_t>(index)];
}

Nst_E Nst_E::GetChild(int index) && {
  return take(static_cast<const Nst_E&>(*this).GetChild(index));
}

std::wstring Nst_E::GetName() const {
  if (m_text.size() >= kNamedTextLimit) return m_text;
  const std::wstring trimmed = String_TrimBoth(m_text);
  if (trimmed.empty()) return m_text;
  // Trimmed, the text ends in a word: the last one begins after the last
  // separator.
  const std::size_t separator = trimmed.find_last_of(L" \t\r\n");
  return separator == std::wstring::npos ? trimmed : trimmed.substr(separator + 1);
}

bool Nst_E::IsIncludeName(const wchar_t* name) const {
  const std::wstring_view wanted = name != nullptr ? name : L"";
  if (m_text == wanted) return true;
  return m_text.find(wanted) != std::wstring::npos && GetName() == wanted;
}

const Nst_E& Nst_E::GetElement(const wchar_t* name) const& {
  if (IsIncludeName(name)) return *this;
  for (const Nst_E& child : m_children) {
    const Nst_E& found = child.GetElement(name);
    if (found.IsIncludeName(name)) return found;
  }
  return Empty();
}

const Nst_E& Nst_E::GetElement(const std::wstring& name) const& { return GetElement(name.c_str()); }

Nst_E Nst_E::GetElement(const wchar_t* name) && {
  return take(static_cast<const Nst_E&>(*this).GetElement(name));
}

Nst_E Nst_E::GetElement(const std::wstring& name) && {
  return std::move(*this).GetElement(name.c_str());
}

const Nst_E& Nst_E::Empty() {
  static platform::NeverDestroyed<Nst_E> empty;
  return empty.get();
}

Nst_E ParseBracket(const std::wstring& str, const wchar_t* brs) {
  return ParseBracket(str, L'\0', brs != nullptr ? brs : L"", nullptr);
}

Nst_E ParseBracket(const std::wstring& str, wchar_t bce, const std::wstring& brs,
                   unsigned int* index) {
  // The open groups, outermost first; the first is the node being returned.
  struct Group {
    Nst_E inner;
    std::wstring header;  // the text of its outer node
    wchar_t closer;
  };
  std::vector<Group> open;
  open.push_back({Nst_E(), std::wstring(), bce});
  std::size_t p = index != nullptr ? *index : 0;
  std::size_t since = p;  // where the characters since the last bracket begin
  // Closes the innermost group: its outer node joins the group around it.
  const auto close_group = [&open] {
    Group done = std::move(open.back());
    open.pop_back();
    Nst_E outer(std::move(done.header));
    outer.AddChild(std::move(done.inner));
    open.back().inner.AddChild(std::move(outer));
  };
  while (p < str.size()) {
    const wchar_t c = str[p++];
    if (c == open.back().closer) {
      open.back().inner.m_text = str.substr(since, p - 1 - since);
      since = p;
      if (open.size() == 1) break;
      close_group();
    } else if (brs.find(c) != std::wstring::npos) {
      if (open.size() > static_cast<std::size_t>(kBracketMaxDepth)) {
        LogMessage(L"ParseBracket: nesting too deep, the text was not read");
        if (index != nullptr) *index = static_cast<unsigned int>(str.size());
        return Nst_E();
      }
      open.push_back({Nst_E(), str.substr(since, p - 1 - since), GetBracketPair(c)});
      since = p;
    }
  }
  // Groups still open at the end run to it and keep no text of their own.
  while (open.size() > 1) close_group();
  if (index != nullptr) *index = static_cast<unsigned int>(p);
  return std::move(open.back().inner);
}

wchar_t GetBracketPair(wchar_t bcs) {
  // Bracket_Add knows the pairs: it puts bcs and its partner around a text.
  return Bracket_Add(std::wstring(), bcs).back();
}

std::vector<std::wstring> Parse_TrimComment(const std::vector<std::wstring>& strSrc,
                                            const std::wstring& cmmStr) {
  std::vector<std::wstring> lines;
  lines.reserve(strSrc.size());
  for (const std::wstring& line : strSrc) {
    const std::size_t at = line.find(cmmStr);
    if (at == std::wstring::npos) {
      lines.push_back(line);
    } else if (at > 0) {
      lines.push_back(line.substr(0, at));
    }
  }
  return lines;
}

bool Bracket_IsEnclosed(const std::wstring& str) {
  return str.size() >= 2 &&
         std::wstring_view(L"([{<").find(str.front()) != std::wstring_view::npos &&
         str.back() == GetBracketPair(str.front());
}

std::wstring Bracket_Del_All(const std::wstring& str) {
  std::wstring text = str;
  for (std::size_t removed = 0; removed < text.size() && Bracket_IsEnclosed(text); ++removed) {
    text = text.substr(1, text.size() - 2);
  }
  return text;
}

std::wstring Bracket_Add(const wchar_t* str, wchar_t q) {
  return Bracket_Add(std::wstring(str != nullptr ? str : L""), q);
}
