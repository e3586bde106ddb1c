// The bracket-nesting text tree: a text cut into pieces at nesting brackets,
// which the Metasequoia and VRML readers walk to find chunks, nodes and
// fields by the last word in front of their bracket; and the small helpers
// on bracketed strings.
//
// Every bracketed group gives two nodes: the outer node holds the text read
// since the previous bracket (the header in front of the group, blanks and
// line breaks included) and has the inner node as its only child; the inner
// node holds the nested groups as children and, as its text, what follows
// the last of them up to the closing bracket. Brackets are in no text.
//
// Lookups return references into the tree (the found subtree by value when
// called on a temporary tree); a missing node is the empty node.
#pragma once

#include <string>
#include <utility>
#include <vector>

class Nst_E {
 public:
  Nst_E() = default;
  explicit Nst_E(const wchar_t* text);
  explicit Nst_E(std::wstring text) : m_text(std::move(text)) {}
  Nst_E(const Nst_E&) = default;
  Nst_E(Nst_E&& other) noexcept;
  Nst_E& operator=(const Nst_E& other);
  Nst_E& operator=(Nst_E&& other) noexcept;
  virtual ~Nst_E() = default;

  // True with no text and no children.
  virtual bool IsEmpty() const;
  virtual bool SetText(const std::wstring& text);
  virtual bool SetText(const wchar_t* text);
  virtual std::wstring GetText() const { return m_text; }
  // Appends ch, also an empty node; true.
  virtual bool AddChild(const Nst_E& ch);
  bool AddChild(Nst_E&& ch);
  virtual int GetChildCount() const;
  // The child at the index; the empty node out of range.
  virtual const Nst_E& GetChild(int index) const&;
  Nst_E GetChild(int index) &&;
  // The last word of the text (words end at blanks, TABs, CRs and LFs),
  // or the whole text when it has 1000 characters or more or no word.
  virtual std::wstring GetName() const;
  // The text is name, or holds name and GetName is name (case counts).
  virtual bool IsIncludeName(const wchar_t* name) const;
  // The first node, this one first, then depth first in text order, for
  // which IsIncludeName holds; the empty node when there is none.
  virtual const Nst_E& GetElement(const wchar_t* name) const&;
  virtual const Nst_E& GetElement(const std::wstring& name) const&;
  Nst_E GetElement(const wchar_t* name) &&;
  Nst_E GetElement(const std::wstring& name) &&;

  const std::wstring& Text() const { return m_text; }
  const std::vector<Nst_E>& GetChildren() const& { return m_children; }
  std::vector<Nst_E> GetChildren() && { return std::move(m_children); }

  static const Nst_E& Empty();

 private:
  friend Nst_E ParseBracket(const std::wstring& str, wchar_t bce, const std::wstring& brs,
                            unsigned int* index);

  std::wstring m_text;
  std::vector<Nst_E> m_children;
};

// Deeper nesting refuses the whole text: ParseBracket then gives the empty
// node and writes the refusal to the trace log.
inline constexpr int kBracketMaxDepth = 1000;

// The tree of a whole text, brs being the opening brackets ("{[", "{[(<").
// The root has an empty text and the outer nodes of the top-level groups as
// children; what follows the last top-level group is in no node.
Nst_E ParseBracket(const std::wstring& str, const wchar_t* brs);
// The tree from *index (0 when index is null) up to the closing character
// bce (0: the end of the text), whose text is what follows its last group;
// *index moves past everything read. A group that is never closed runs to
// the end of the text and keeps no text of its own.
Nst_E ParseBracket(const std::wstring& str, wchar_t bce, const std::wstring& brs,
                   unsigned int* index);
// The closing partner of an opening bracket: { } [ ] ( ) < >; any other
// character closes itself.
wchar_t GetBracketPair(wchar_t bcs);
// Every line cut before the first cmmStr it holds; a line that this leaves
// empty is dropped, lines without cmmStr stay as they are.
std::vector<std::wstring> Parse_TrimComment(const std::vector<std::wstring>& strSrc,
                                            const std::wstring& cmmStr);

// At least two characters whose first and last are a pair: ( ), < >, [ ],
// { }. The inside is not looked at.
bool Bracket_IsEnclosed(const std::wstring& str);
// Removes enclosing pairs while the count of removals is below the length:
// ((a)) gives a, ((((a)))) gives (a), (a)(b) gives a)(b.
std::wstring Bracket_Del_All(const std::wstring& str);
// str between q and its closing partner (foundation/quoting.h).
std::wstring Bracket_Add(const wchar_t* str, wchar_t q);
