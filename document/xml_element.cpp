/*
 * Builds, copies and searches a tree of XML elements whose strings are held as UTF-8. The wide
 * members convert on the way in and out, and the UTF-8 setters repair malformed input, so both
 * leave valid text behind. A lookup on a lasting tree returns a reference into it, or the shared
 * empty element when nothing fits, so calls can be chained without a null test; adding children
 * may move the elements and end such references. A lookup on a temporary tree moves its result out
 * instead, so that it outlives the tree.
 */
#include "document/xml_element.h"

#include <optional>
#include <utility>

#include "document/utf8_text.h"
#include "foundation/progress.h"
#include "platform/never_destroyed.h"

namespace {

constexpr std::string_view kCommentName = "---";

// Below this many children a reporter would show no bar (its maximum is
// refused), so none is made.
constexpr std::size_t kReportedChildren = 10;

// What a lookup on a temporary tree found, taken out of that tree; the
// shared empty element is never moved from.
Xml_E take(const Xml_E& found) {
  if (&found == &Xml_E::Empty()) return Xml_E();
  // The const_cast holds because the callers are rvalue members: found lies in their own tree,
  // which is not const.
  return std::move(const_cast<Xml_E&>(found));
}

const std::string& empty_string() {
  static platform::NeverDestroyed<std::string> empty;
  return empty.get();
}

}  // namespace

// ---- Xml_Attribute ----

Xml_Attribute::Xml_Attribute(const wchar_t* name, const wchar_t* val)
    : m_name(ToUtf8(name)), m_value(ToUtf8(val)) {}

bool Xml_Attribute::SetAttribute(const std::wstring& name, const std::wstring& val) {
  m_name = ToUtf8(name);
  m_value = ToUtf8(val);
  return true;
}

bool Xml_Attribute::SetAttribute(const wchar_t* name, const wchar_t* val) {
  m_name = ToUtf8(name);
  m_value = ToUtf8(val);
  return true;
}

std::wstring Xml_Attribute::GetName() const { return FromUtf8(m_name); }
std::wstring Xml_Attribute::GetValue() const { return FromUtf8(m_value); }

// ---- Xml_E ----

Xml_E::Xml_E(const wchar_t* name) : m_name(ToUtf8(name)) {}

Xml_E::Xml_E(const wchar_t* name, const wchar_t* text)
    : m_name(ToUtf8(name)), m_text(ToUtf8(text)) {}

// Malformed bytes become U+FFFD here, so the stored name is as valid as one converted from wide
// text.
Xml_E::Xml_E(std::string_view nameUtf8) : m_name(ValidUtf8(std::string(nameUtf8))) {}

Xml_E::Xml_E(std::string_view nameUtf8, std::string_view textUtf8)
    : m_name(ValidUtf8(std::string(nameUtf8))), m_text(ValidUtf8(std::string(textUtf8))) {}

// Being noexcept lets a growing vector of children move its elements; otherwise it would copy
// whole subtrees.
Xml_E::Xml_E(Xml_E&& other) noexcept
    : m_name(std::move(other.m_name)),
      m_text(std::move(other.m_text)),
      m_attributes(std::move(other.m_attributes)),
      m_children(std::move(other.m_children)),
      m_markup(std::exchange(other.m_markup, false)) {
  // A moved-from std::string may still hold characters, so both are emptied by hand.
  other.m_name.clear();
  other.m_text.clear();
}

Xml_E& Xml_E::operator=(const Xml_E& other) {
  // other may lie inside this tree (e = e.GetChild(0)): copy it out first.
  if (this != &other) *this = Xml_E(other);
  return *this;
}

Xml_E& Xml_E::operator=(Xml_E&& other) noexcept {
  if (this != &other) {
    // other may lie inside this tree: take it before the old content goes.
    Xml_E taken(static_cast<Xml_E&&>(other));
    m_name = std::move(taken.m_name);
    m_text = std::move(taken.m_text);
    m_attributes = std::move(taken.m_attributes);
    // The old children end here, other perhaps among them; from the first move on, only taken is
    // read.
    m_children = std::move(taken.m_children);
    m_markup = taken.m_markup;
  }
  return *this;
}

bool Xml_E::Clear() {
  *this = Xml_E();
  return true;
}

// The markup flag does not count: an element with no name, text, attributes or children is empty
// whatever the flag says.
bool Xml_E::IsEmpty() const {
  return m_name.empty() && m_text.empty() && m_attributes.empty() && m_children.empty();
}

bool Xml_E::SetName(const std::wstring& name) {
  m_name = ToUtf8(name);
  return true;
}

bool Xml_E::SetName(const wchar_t* name) {
  m_name = ToUtf8(name);
  return true;
}

bool Xml_E::SetText(const std::wstring& text) {
  m_text = ToUtf8(text);
  // The flag records which setter stored the text: SetMarkup raises it, the plain text setters
  // lower it. Left raised, it would mark this text as markup.
  m_markup = false;
  return true;
}

bool Xml_E::SetText(const wchar_t* text) {
  m_text = ToUtf8(text);
  m_markup = false;
  return true;
}

// Stores a comment as an element with the name that IsComment tests. XML allows neither "--"
// inside a comment nor a hyphen right before its end, so TABs enclose the text and the loop
// overwrites the second hyphen of each pair. "a--b" becomes TAB, "a-", TAB, "b", TAB: the loop
// leaves the length unchanged.
bool Xml_E::SetComment(const wchar_t* cmt) {
  SetName(L"---");
  std::wstring text = L"\t" + std::wstring(cmt != nullptr ? cmt : L"") + L"\t";
  // The search goes on at the TAB just put in, so "---" becomes "-\t-".
  for (std::size_t at = text.find(L"--"); at != std::wstring::npos; at = text.find(L"--", at)) {
    text[at + 1] = L'\t';
    ++at;
  }
  return SetText(text.c_str());
}

bool Xml_E::SetComment(const std::wstring& cmt) { return SetComment(cmt.c_str()); }

bool Xml_E::AddAttribute(const wchar_t* attN, const wchar_t* value) {
  m_attributes.emplace_back(attN, value);
  return true;
}

bool Xml_E::AddAttribute(const std::wstring& attN, const std::wstring& value) {
  return AddAttribute(attN.c_str(), value.c_str());
}

std::wstring Xml_E::GetName() const { return FromUtf8(m_name); }
std::wstring Xml_E::GetText() const { return FromUtf8(m_text); }
bool Xml_E::IsComment() const { return m_name == kCommentName; }
int Xml_E::GetAttributeCount() const { return static_cast<int>(m_attributes.size()); }

std::wstring Xml_E::GetAttribute(const wchar_t* attrName) const {
  return FromUtf8(GetAttributeUtf8(ToUtf8(attrName)));
}

std::wstring Xml_E::GetAttribute(const std::wstring& attrName) const {
  return GetAttribute(attrName.c_str());
}

const Xml_Attribute& Xml_E::GetAttribute(int index) const {
  static platform::NeverDestroyed<Xml_Attribute> none;
  // An index out of range gives one shared attribute with empty name and value, so the reference
  // is valid either way.
  if (index < 0 || static_cast<std::size_t>(index) >= m_attributes.size()) return none.get();
  return m_attributes[static_cast<std::size_t>(index)];
}

// The copy is made before the list changes, so an element can be given itself or one of its own
// children.
bool Xml_E::AddChild(const Xml_E& ch) { return AddChild(Xml_E(ch)); }

// Only a named element is added as such. Of a nameless one the children are taken, its own text
// and attributes are not, and nameless children are opened in turn: a fragment of "a" and a
// nameless element holding "b" and "c" adds a, b, c. The empty element of a failed lookup
// therefore adds nothing and still gives true.
bool Xml_E::AddChild(Xml_E&& ch) {
  if (!ch.m_name.empty()) {
    m_children.push_back(std::move(ch));
    return true;
  }
  // A fragment: its children stand in its place. Taken out first, as ch may
  // be a child of this element.
  std::vector<Xml_E> fragment = std::move(ch.m_children);
  ch.m_children.clear();
  for (Xml_E& child : fragment) AddChild(std::move(child));
  return true;
}

int Xml_E::GetChildCount() const { return static_cast<int>(m_children.size()); }

const Xml_E& Xml_E::GetChild(int index) const& {
  if (index < 0 || static_cast<std::size_t>(index) >= m_children.size()) return Empty();
  return m_children[static_cast<std::size_t>(index)];
}

Xml_E Xml_E::GetChild(int index) && {
  return take(static_cast<const Xml_E&>(*this).GetChild(index));
}

// Searches depth first in document order: a child is tested before its own descendants, and these
// before the next sibling. A deep match in the first child thus wins over a direct second child of
// that name. Each level with enough children makes its own reporter, as the search calls itself.
const Xml_E* Xml_E::FindDescendant(std::string_view name) const {
  std::optional<MessageMFC> reporter;
  if (m_children.size() >= kReportedChildren) {
    reporter.emplace(L"Xml_E::GetElement ...", ProgressMaxOf(m_children.size()));
  }
  for (const Xml_E& child : m_children) {
    if (reporter) reporter->SetBarInc();
    if (child.m_name == name) return &child;
    if (const Xml_E* found = child.FindDescendant(name)) return found;
  }
  return nullptr;
}

const Xml_E& Xml_E::GetChildElement(std::string_view nameUtf8) const& {
  // Without this test an empty name would match the first nameless descendant.
  if (nameUtf8.empty()) return Empty();
  const Xml_E* found = FindDescendant(nameUtf8);
  return found != nullptr ? *found : Empty();
}

const Xml_E& Xml_E::GetChildElement(const wchar_t* name) const& {
  // The converted name lives until the search is over; the result refers to the tree, not to it.
  return GetChildElement(std::string_view(ToUtf8(name)));
}

const Xml_E& Xml_E::GetChildElement(const std::wstring& name) const& {
  return GetChildElement(name.c_str());
}

Xml_E Xml_E::GetChildElement(const wchar_t* name) && {
  return take(static_cast<const Xml_E&>(*this).GetChildElement(name));
}

Xml_E Xml_E::GetChildElement(const std::wstring& name) && {
  // Inside the member *this is an lvalue; without std::move the const& overload would be chosen
  // and the result copied.
  return std::move(*this).GetChildElement(name.c_str());
}

Xml_E Xml_E::GetChildElement(std::string_view nameUtf8) && {
  return take(static_cast<const Xml_E&>(*this).GetChildElement(nameUtf8));
}

const Xml_E& Xml_E::GetElement(std::string_view nameUtf8) const& {
  // Here the element itself is a candidate too, before its descendants. An empty name therefore
  // finds a nameless element itself, but nothing below it.
  if (m_name == nameUtf8) return *this;
  return GetChildElement(nameUtf8);
}

const Xml_E& Xml_E::GetElement(const wchar_t* name) const& {
  return GetElement(std::string_view(ToUtf8(name)));
}

const Xml_E& Xml_E::GetElement(const std::wstring& name) const& { return GetElement(name.c_str()); }

Xml_E Xml_E::GetElement(const wchar_t* name) && {
  // The match may be this element itself; then the whole tree moves into the result.
  return take(static_cast<const Xml_E&>(*this).GetElement(name));
}

Xml_E Xml_E::GetElement(const std::wstring& name) && {
  return std::move(*this).GetElement(name.c_str());
}

Xml_E Xml_E::GetElement(std::string_view nameUtf8) && {
  return take(static_cast<const Xml_E&>(*this).GetElement(nameUtf8));
}

bool Xml_E::SetMarkup(const std::wstring& markup) {
  m_text = ToUtf8(markup);
  m_markup = true;
  return true;
}

bool Xml_E::SetTextUtf8(std::string text) {
  // Text that is already valid passes through by moves, without a copy of its characters.
  m_text = ValidUtf8(std::move(text));
  m_markup = false;
  return true;
}

bool Xml_E::AddAttributeUtf8(std::string_view attN, std::string_view value) {
  return MoveAttributeUtf8(attN, std::string(value));
}

// Appends without looking for the name, so a repeated name is stored twice.
bool Xml_E::MoveAttributeUtf8(std::string_view attN, std::string&& value) {
  Xml_Attribute attribute;
  attribute.m_name = ValidUtf8(std::string(attN));
  attribute.m_value = ValidUtf8(std::move(value));
  m_attributes.push_back(std::move(attribute));
  return true;
}

// The first match wins: after adding a=1 and then a=2, the count is two and "a" gives 1. A missing
// attribute reads the same as one with an empty value.
const std::string& Xml_E::GetAttributeUtf8(std::string_view attrName) const {
  for (const Xml_Attribute& attribute : m_attributes) {
    if (attribute.m_name == attrName) return attribute.m_value;
  }
  return empty_string();
}

// One element serves every failed lookup, so its address is the sign of "not found" that take
// compares with.
const Xml_E& Xml_E::Empty() {
  static platform::NeverDestroyed<Xml_E> empty;
  return empty.get();
}
