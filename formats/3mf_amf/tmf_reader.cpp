#include "formats/3mf_amf/tmf_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "document/utf8_text.h"
#include "document/xml_reader.h"
#include "formats/3mf_amf/part_pack.h"
#include "formats/3mf_amf/zipped_document.h"
#include "formats/support/list_cuts.h"
#include "formats/support/texture_path.h"
#include "model/vector_mesh_ops.h"

namespace {

std::wstring attribute(const Xml_E& e, std::string_view name) {
  return FromUtf8(e.GetAttributeUtf8(name));
}

double unit_factor(const std::string& unit) {
  if (unit == "centimeter") return 10.0;
  if (unit == "meter") return 1000.0;
  if (unit == "inch") return 25.4;
  if (unit == "foot") return 304.8;
  if (unit == "micron") return 0.001;
  return 1.0;
}

std::uint32_t hex_pair(std::string_view text, std::size_t at, std::uint32_t missing) {
  if (at >= text.size()) return missing;
  std::uint32_t v = 0;
  bool any = false;
  for (std::size_t i = at; i < std::min(at + 2, text.size()); ++i) {
    const char c = text[i];
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) break;
    v = v * 16 + std::uint32_t(d);
    any = true;
  }
  return any ? v & 0xFF : 0;
}

std::vector<tMF_Color> numbered_colors(const Xml_E& group, std::string_view child,
                                       std::string_view attr) {
  std::vector<tMF_Color> colors;
  for (const Xml_E& c : group.GetChildren()) {
    if (c.GetNameUtf8() != child) continue;
    const std::string& value = c.GetAttributeUtf8(attr);
    if (value.empty() || value[0] != '#') continue;
    tMF_Color color;
    color.SetColor(tMF_color_To(std::string_view(value).substr(1)));
    color.SetID(std::to_wstring(colors.size()));
    colors.push_back(color);
  }
  return colors;
}

void set_look(Gons1& part, const tMF_Color& color) {
  part.SetColor(color.GetColor());
  part.SetTexture(color.GetTexture());
}

// The first pass over a resources element: what its objects refer to.
tMF_Materials materials_of(const Xml_E& resources) {
  std::vector<tMF_Texture> textures;
  std::vector<tMF_Color> colors;
  std::vector<tMF_Material> materialList;
  tMF_Texture2d texture2d;
  for (const Xml_E& c : resources.GetChildren()) {
    const std::string& n = c.GetNameUtf8();
    if (n == "texture" || n == "m:texture2d")
      textures.push_back(tMF_texture_To(c));
    else if (n == "color")
      colors.push_back(tMF_color_To(c, textures));
    else if (n == "material")
      materialList.push_back(tMF_material_To(c));
    else if (n == "m:colorgroup" || n == "basematerials")
      colors = tMF_colorgroup_To(c);
    else if (n == "m:texture2dgroup")
      texture2d = tMF_texture2dgroup_To(c, textures);
  }
  tMF_Materials materials;
  materials.SetTexture(textures);
  materials.SetColor(colors);
  materials.SetMaterial(materialList);
  materials.SetTexture2d(texture2d);
  return materials;
}

void set_vertex_attribute(Vector3<double>& p, std::string_view name, std::string_view value) {
  if (name.size() != 1) return;
  if (name[0] == 'x')
    p.x = MF_LeadingDouble(value);
  else if (name[0] == 'y')
    p.y = MF_LeadingDouble(value);
  else if (name[0] == 'z')
    p.z = MF_LeadingDouble(value);
}

Vector3<double> vertex_point(const Xml_E& v) {
  Vector3<double> p;
  for (const Xml_Attribute& a : v.GetAttributes())
    set_vertex_attribute(p, a.GetNameUtf8(), a.GetValueUtf8());
  return p;
}

Vector2<double> texture_point(const Xml_E& v) {
  return {MF_LeadingDouble(v.GetAttributeUtf8("u")), MF_LeadingDouble(v.GetAttributeUtf8("v"))};
}

constexpr std::int32_t kAbsent = -2;  // an attribute not given

// An index attribute: MF_LeadingIndex stays within 32 bits.
std::int32_t index_of(std::string_view value) { return std::int32_t(MF_LeadingIndex(value)); }

// What few triangles give beyond their positions and first property: the
// corners' texture coordinates (cv1-cv3) and properties p2 and p3.
struct CornerMore {
  std::array<std::int32_t, 3> cv{kAbsent, kAbsent, kAbsent};
  std::array<std::int32_t, 2> p{kAbsent, kAbsent};  // p2, p3
};

// One "triangle" element as numbers: 24 bytes, a million of them in a
// large file; what it gives beyond is kept aside.
struct Triangle {
  std::array<std::int32_t, 3> v{kAbsent, kAbsent, kAbsent};
  std::uint32_t pid = 0;
  std::uint32_t p1 = 0;    // p1 or colorid
  std::uint32_t more = 0;  // its CornerMore (0: nothing given)
};

// What a document's triangles share: the texts of pid and p1, each kept
// once, which a triangle holds by number (0: empty), and the CornerMores.
class TriangleTables {
 public:
  TriangleTables() : m_texts{std::string()}, m_more(1) { m_numbers.emplace(std::string(), 0u); }
  std::uint32_t Number(std::string_view text) {
    // A triangle mostly names what the one before named (pid, then p1).
    for (const std::uint32_t n : m_recent)
      if (m_texts[n] == text) return n;
    const auto [at, made] = m_numbers.try_emplace(std::string(text), std::uint32_t(m_texts.size()));
    if (made) m_texts.push_back(at->first);
    m_recent[m_older] = at->second;
    m_older ^= 1;
    return at->second;
  }
  const std::string& Text(std::uint32_t number) const { return m_texts[number]; }
  // The triangle's own CornerMore, made when it has none yet.
  CornerMore& MoreOf(Triangle& t) {
    if (t.more == 0) {
      t.more = std::uint32_t(m_more.size());
      m_more.emplace_back();
    }
    return m_more[t.more];
  }
  const CornerMore& More(const Triangle& t) const { return m_more[t.more]; }
  // The first property as a number, from its text: an empty one counts as
  // not given.
  std::int32_t FirstProperty(const Triangle& t) const {
    const std::string& text = m_texts[t.p1];
    return text.empty() ? kAbsent : index_of(text);
  }

 private:
  std::vector<std::string> m_texts;
  std::unordered_map<std::string, std::uint32_t> m_numbers;
  std::array<std::uint32_t, 2> m_recent{};
  std::size_t m_older = 0;
  std::vector<CornerMore> m_more;
};

void set_triangle_attribute(Triangle& r, std::string_view n, std::string_view value,
                            TriangleTables& tables) {
  if (n.size() == 2 && n[0] == 'v' && n[1] >= '1' && n[1] <= '3') {
    r.v[std::size_t(n[1] - '1')] = index_of(value);
  } else if (n.size() == 3 && n[0] == 'c' && n[1] == 'v' && n[2] >= '1' && n[2] <= '3') {
    tables.MoreOf(r).cv[std::size_t(n[2] - '1')] = index_of(value);
  } else if (n == "p1" || n == "colorid") {
    r.p1 = tables.Number(value);
  } else if (n == "p2" || n == "p3") {
    // An empty value counts as not given.
    tables.MoreOf(r).p[std::size_t(n[1] - '2')] = value.empty() ? kAbsent : index_of(value);
  } else if (n == "pid") {
    r.pid = tables.Number(value);
  }
}

Triangle triangle_of(const Xml_E& t, TriangleTables& tables) {
  Triangle r;
  for (const Xml_Attribute& a : t.GetAttributes())
    set_triangle_attribute(r, a.GetNameUtf8(), a.GetValueUtf8(), tables);
  return r;
}

// ---- The long lists read straight from the text ----
//
// A "vertices" or "triangles" element whose content is nothing but
// self-closing "vertex" or "triangle" tags (attributes without references)
// is read here without the XML reader: its content is then blanked out and
// replaced by a mark, "quenta-list <n>", that the streamed reading finds as
// the element's text. Anything else in such an element leaves it to the XML
// reader.

struct FastLists {
  std::vector<std::vector<Vector3<double>>> vertices;
  std::vector<std::vector<Triangle>> triangles;
};

std::size_t skip_blanks(std::string_view t, std::size_t i) {
  while (i < t.size() && Xml_IsBlank(t[i])) ++i;
  return i;
}

// A self-closing "<item .../>" tag at i: its attributes handed to set; the
// position after it, or npos when there is no such tag (nor one cut short
// by the end of t).
// The characters that end an attribute's name, and those that end a value
// or make it one the XML reader is to take.
constexpr std::array<bool, 256> kNameEnd = [] {
  std::array<bool, 256> table{};
  for (const unsigned char c : std::string_view("= \t\r\n>/")) table[c] = true;
  return table;
}();
constexpr std::array<bool, 256> kValueStop = [] {
  std::array<bool, 256> table{};
  for (const unsigned char c : std::string_view("\"'&<")) table[c] = true;
  return table;
}();

template <typename Set>
std::size_t read_tag(std::string_view t, std::size_t i, std::string_view item, Set& set) {
  if (!Xml_StartsTag(t, i, item)) return std::string_view::npos;
  set.begin();
  // Millions of short tags: walked by pointer, a table telling where names
  // and values end.
  const char* const e = t.data() + t.size();
  const char* p = t.data() + i + 1 + item.size();
  const auto blanks = [e](const char* at) {
    while (at < e && Xml_IsBlank(*at)) ++at;
    return at;
  };
  const auto stops = [](const std::array<bool, 256>& table, char c) {
    return table[static_cast<unsigned char>(c)];
  };
  for (;;) {
    p = blanks(p);
    if (e - p >= 2 && p[0] == '/' && p[1] == '>') break;
    const char* equals = p;
    while (equals < e && !stops(kNameEnd, *equals)) ++equals;
    const std::string_view name(p, std::size_t(equals - p));
    const char* q = blanks(equals);
    if (name.empty() || q >= e || *q != '=') return std::string_view::npos;
    q = blanks(q + 1);
    if (q >= e || (*q != '"' && *q != '\'')) return std::string_view::npos;
    const char* close = q + 1;
    for (;; ++close) {
      while (close < e && !stops(kValueStop, *close)) ++close;
      // The other quote belongs to the value; a reference or "<" does not
      // make a plain value.
      if (close >= e || *close == '&' || *close == '<') return std::string_view::npos;
      if (*close == *q) break;
    }
    set.attribute(name, std::string_view(q + 1, std::size_t(close - q - 1)));
    p = close + 1;
  }
  set.end();
  return std::size_t(p - t.data()) + 2;
}

// The self-closing tags "<item .../>" up to "</list>" from i: each tag's
// attributes handed to set; the position of "</list>", or npos when the
// content holds anything else.
template <typename Set>
std::size_t read_tags(std::string_view t, std::size_t i, std::string_view item,
                      std::string_view list, Set& set) {
  const std::string close = "</" + std::string(list);
  for (;;) {
    i = skip_blanks(t, i);
    if (i >= t.size()) return std::string_view::npos;
    if (t.compare(i, close.size(), close) == 0) return i;
    i = read_tag(t, i, item, set);
    if (i == std::string_view::npos) return i;
  }
}

// The items of a plain list from i on: the "<item" tags up to "</list", or
// 0 when another tag comes first. Reserved at once, a list of a million
// items is not moved to fresh memory at every doubling of its vector.
std::size_t count_items(std::string_view t, std::size_t i, std::string_view item,
                        std::string_view list) {
  const std::string close = "</" + std::string(list);
  std::size_t count = 0;
  for (i = t.find('<', i); i != std::string_view::npos; i = t.find('<', i + 1)) {
    if (t.compare(i, close.size(), close) == 0) return count;
    if (!Xml_StartsTag(t, i, item)) return 0;
    ++count;
  }
  return 0;
}

// What the list readers hand a vertex's and a triangle's attributes to.
struct VertexSet {
  std::vector<Vector3<double>> items;
  void begin() { items.emplace_back(); }
  void attribute(std::string_view n, std::string_view v) {
    set_vertex_attribute(items.back(), n, v);
  }
  void end() {}
};

struct TriangleSet {
  TriangleTables* tables;
  std::vector<Triangle> items;
  void begin() { items.emplace_back(); }
  void attribute(std::string_view n, std::string_view v) {
    set_triangle_attribute(items.back(), n, v, *tables);
  }
  void end() {}
};

// A list's text is cut out only when it is longer than its mark.
constexpr std::size_t kListRoom = kListMark.size() + 20;

// Reads the plain vertex and triangle lists of the text and cuts them out,
// each replaced by its mark; the text that remains.
std::string_view read_lists(std::span<char> text, TriangleTables& tables, FastLists& lists) {
  if (text.empty()) return {};
  const std::string_view t(text.data(), text.size());
  std::vector<ListCut> cuts;
  const auto blank = [&](std::size_t from, std::size_t to, std::size_t n) {
    cuts.push_back({from, to, std::string(kListMark) + std::to_string(n)});
  };
  Xml_ForEachTag(t, [&](std::size_t i) {
    const bool vertices = Xml_StartsTag(t, i, "vertices");
    if (!vertices && !Xml_StartsTag(t, i, "triangles")) return i;
    const std::size_t head = t.find('>', i);
    if (head == std::string_view::npos) return head;
    if (t[head - 1] == '/' || t.substr(i, head - i).find_first_of("\"'") != std::string_view::npos)
      return i;
    const std::size_t from = head + 1;
    // Reads the elements of the list into items through set, and cuts the
    // list out as the next of into; i (left as it is) when it is not plain.
    const auto take = [&](auto& set, std::string_view item, std::string_view list, auto& into) {
      set.items.reserve(count_items(t, from, item, list));
      const std::size_t to = read_tags(t, from, item, list, set);
      if (to == std::string_view::npos || to - from < kListRoom) return i;
      blank(from, to, into.size());
      into.push_back(std::move(set.items));
      return to;
    };
    if (vertices) {
      VertexSet set;
      return take(set, "vertex", "vertices", lists.vertices);
    }
    TriangleSet set{&tables, {}};
    return take(set, "triangle", "triangles", lists.triangles);
  });
  return Xml_CloseUpCuts(text, cuts);
}

// ---- The document read as it is inflated ----
//
// A document in an archive is read in pieces as it is inflated: the lists
// are read from each piece as above and only the rest of the text is kept,
// so that the whole text (mostly lists, some hundred MB in a large file)
// never stands in fresh memory. What the pieces' reading does not follow
// (text that is not UTF-8 as it stands, a NUL, a list that is not plain, a
// document type declaration, a construct open at the end) leaves the
// document to the reading of the whole text, which gives the same.

// The member's text through a window that slides along it.
class Pieces {
 public:
  Pieces(ZipMemberStream& in, std::uint64_t size) : m_in(in), m_left(size), m_window(kPiece) {}

  std::string_view Text() const { return {m_window.data(), m_size}; }
  bool AtEnd() const { return m_left == 0; }
  // Bytes of the member after the window.
  std::uint64_t Left() const { return m_left; }
  // Where the window starts in the text.
  std::uint64_t Offset() const { return m_offset; }
  // The end of the window's checked text: a character cut by the window's
  // end is checked once the rest of it is read.
  std::size_t Checked() const { return m_checked; }
  // Drops the window's text before `from`, which is checked text, and reads
  // on; false when there is no more to read, or what was read is not plain
  // UTF-8 text.
  bool Slide(std::size_t from) {
    if (AtEnd() || from > m_checked) return false;
    std::memmove(m_window.data(), m_window.data() + from, m_size - from);
    m_size -= from;
    m_checked -= from;
    m_offset += from;
    // A construct as long as the window: room for more of it.
    if (m_size == m_window.size()) m_window.resize(2 * m_window.size());
    const std::size_t n = std::size_t(std::min<std::uint64_t>(m_left, m_window.size() - m_size));
    if (!m_in.Fill(m_window.data() + m_size, n)) return false;
    m_size += n;
    m_left -= n;
    if (AtEnd() && !m_in.End()) return false;
    // A byte-order mark goes, as the text of the whole member drops it.
    if (std::exchange(m_first, false) && Text().starts_with("\xEF\xBB\xBF")) {
      m_window.erase(m_window.begin(), m_window.begin() + 3);
      m_window.resize(m_window.size() + 3);
      m_size -= 3;
    }
    return Check();
  }

 private:
  // The text read and not checked yet is UTF-8 without a NUL, up to a
  // character cut by the window's end.
  bool Check() {
    std::size_t end = m_size;
    if (!AtEnd()) {
      std::size_t lead = end;
      while (lead > m_checked && lead + 4 > end &&
             (static_cast<unsigned char>(m_window[lead - 1]) & 0xC0) == 0x80)
        --lead;
      if (lead > m_checked && static_cast<unsigned char>(m_window[lead - 1]) >= 0xC0)
        end = lead - 1;
    }
    const std::string_view fresh(m_window.data() + m_checked, end - m_checked);
    if (fresh.find('\0') != std::string_view::npos || !IsValidUtf8(fresh)) return false;
    m_checked = end;
    return true;
  }

  static constexpr std::size_t kPiece = std::size_t{256} << 10;

  ZipMemberStream& m_in;
  std::uint64_t m_left;
  std::uint64_t m_offset = 0;
  bool m_first = true;
  std::vector<char> m_window;
  std::size_t m_size = 0;
  std::size_t m_checked = 0;
};

// Lists from the one at i in the window on: the position of "</list>", or
// npos. A list's vector is reserved once its first items tell how long the
// rest of the text may make it: it then grows by doubling only when its
// items get shorter.
template <typename Set>
std::size_t read_tags(Pieces& in, std::size_t i, std::string_view item, std::string_view list,
                      Set& set) {
  // Room for an item (a tag longer than that leaves it to the whole text).
  constexpr std::size_t kItemRoom = 4096;
  constexpr std::size_t kCountFirst = 4096;
  const std::string close = "</" + std::string(list);
  const std::uint64_t start = in.Offset() + i;
  for (;;) {
    std::string_view t = in.Text();
    if (t.size() - i < kItemRoom && !in.AtEnd()) {
      if (!in.Slide(i)) return std::string_view::npos;
      i = 0;
      t = in.Text();
    }
    i = skip_blanks(t, i);
    if (i >= t.size()) {
      if (in.AtEnd()) return std::string_view::npos;
      continue;
    }
    if (t.compare(i, close.size(), close) == 0) return i;
    i = read_tag(t, i, item, set);
    if (i == std::string_view::npos) return i;
    if (set.items.size() == kCountFirst) {
      // At most twice the text's size, however short the items.
      const std::uint64_t used = in.Offset() + i - start;
      const std::uint64_t left = t.size() - i + in.Left();
      const std::uint64_t most = 2 * left / sizeof(set.items[0]);
      set.items.reserve(kCountFirst +
                        std::size_t(std::min(most, left / (used / kCountFirst + 1) * 9 / 8)));
    }
  }
}

// The lists read from the member's text in pieces and the text that
// remains, each list replaced by its mark; nothing when the whole text is
// to be read instead.
std::optional<std::string> read_lists(Pieces& in, TriangleTables& tables, FastLists& lists) {
  std::string rest;
  std::size_t copied = 0;  // the window's text before this is in rest, or read
  std::size_t i = 0;
  // Keeps the window's text from `from` on and reads more; i and copied
  // then count from the new window's start.
  const auto slide = [&](std::size_t from) {
    rest.append(in.Text().substr(copied, from - copied));
    copied = 0;
    i -= from;
    return in.Slide(from);
  };
  if (!in.Slide(0)) return std::nullopt;
  // The longest opening told apart: "<![CDATA[", "<triangles".
  constexpr std::size_t kOpening = 16;
  for (;;) {
    const std::string_view t = in.Text();
    const std::size_t lt = t.find('<', i);
    if (lt == std::string_view::npos) {
      if (in.AtEnd()) break;
      // A character cut by the window's end stays for its check.
      i = in.Checked();
      if (!slide(i)) return std::nullopt;
      continue;
    }
    if (t.size() - lt < kOpening && !in.AtEnd()) {
      i = lt;
      if (!slide(lt)) return std::nullopt;
      continue;
    }
    std::string_view end;
    if (t.compare(lt, 4, "<!--") == 0)
      end = "-->";
    else if (t.compare(lt, 9, "<![CDATA[") == 0)
      end = "]]>";
    else if (t.compare(lt, 2, "<?") == 0)
      end = "?>";
    else if (t.compare(lt, 2, "<!") == 0)
      return std::nullopt;
    const bool vertices = end.empty() && Xml_StartsTag(t, lt, "vertices");
    const bool triangles = end.empty() && !vertices && Xml_StartsTag(t, lt, "triangles");
    if (end.empty() && !vertices && !triangles) {
      i = lt + 1;
      continue;
    }
    const std::size_t at = end.empty() ? t.find('>', lt) : t.find(end, lt);
    if (at == std::string_view::npos) {
      if (in.AtEnd()) return std::nullopt;
      i = lt;
      if (!slide(lt)) return std::nullopt;
      continue;
    }
    if (!end.empty()) {
      i = at + end.size();
      continue;
    }
    if (t[at - 1] == '/' || t.substr(lt, at - lt).find_first_of("\"'") != std::string_view::npos) {
      i = lt + 1;
      continue;
    }
    rest.append(t.substr(copied, at + 1 - copied));
    const auto take = [&](auto& set, std::string_view item, std::string_view list, auto& into) {
      const std::size_t to = read_tags(in, at + 1, item, list, set);
      // The mark goes after the rest of the text: any list has room for it.
      if (to == std::string_view::npos) return false;
      rest += kListMark;
      rest += std::to_string(into.size());
      into.push_back(std::move(set.items));
      copied = to;
      i = to + 1;
      return true;
    };
    if (vertices) {
      VertexSet set;
      if (!take(set, "vertex", "vertices", lists.vertices)) return std::nullopt;
    } else {
      TriangleSet set{&tables, {}};
      if (!take(set, "triangle", "triangles", lists.triangles)) return std::nullopt;
    }
  }
  rest.append(in.Text().substr(copied));
  return rest;
}

// The number of the list an element's mark names.
std::optional<std::size_t> list_mark(const Xml_E& e, std::size_t count) {
  const std::string_view text = e.GetTextUtf8();
  if (!text.starts_with(kListMark)) return std::nullopt;
  return Xml_MarkNumber(text.substr(kListMark.size()), count);
}

// One mesh of an object: its lists and its first "triangles" element.
struct Mesh {
  std::vector<Vector3<double>> points;
  std::vector<Vector2<double>> texUVs;
  std::vector<Triangle> triangles;
  bool pointsClosed = false;  // a later vertex list replaces this one
  bool texUVsClosed = false;
  bool trianglesRead = false;
};

// Whether t goes on the part of the triangle before it: the same property
// reference (a textured one takes its texture from its own corners).
bool same_run(const Triangle& t, const Triangle& previous, const TriangleTables& tables) {
  return t.pid == previous.pid && (tables.More(t).p[0] != kAbsent || t.p1 == previous.p1);
}

// Runs of triangles with the same property reference, as parts; the last
// may take the mesh's points over.
GonsA mesh_parts(Mesh& mesh, const TriangleTables& tables, const tMF_Materials& materials) {
  GonsA parts;
  std::vector<Vector3<double>> noNormals;
  PartPack pack(std::move(mesh.points), std::move(noNormals));
  const tMF_Texture2d group = materials.GetTexture2d();
  const std::vector<Vector2<double>> groupUVs = group.GetUV();
  Gons1 look;  // colour and texture carry over from one part to the next
  const Triangle* previous = nullptr;
  const auto finish = [&](const Triangle& last, bool lastRun) {
    set_look(look, materials.GetColor(FromUtf8(tables.Text(last.p1))));
    if (tables.More(last).p[0] != kAbsent) look.SetTexture(group.GetTexture());
    if (!pack.Empty()) {
      Gons1 part;
      part.SetMaterial(look.GetMaterial());
      pack.Take(part, lastRun);
      parts.push_back(std::move(part));
    }
  };
  const std::vector<Triangle>& triangles = mesh.triangles;
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    const Triangle& t = triangles[i];
    const CornerMore& more = tables.More(t);
    const bool textured = more.p[0] != kAbsent;
    if (previous == nullptr || !same_run(t, *previous, tables)) {
      if (previous != nullptr) finish(*previous, false);
      std::size_t end = i + 1;
      while (end < triangles.size() && same_run(triangles[end], triangles[end - 1], tables)) ++end;
      pack.Reserve(end - i);
    }
    previous = &t;
    std::array<std::int64_t, 3> pos{};
    std::array<std::int64_t, 3> uv{};
    for (std::size_t c = 0; c < 3; ++c) {
      pos[c] = t.v[c] == kAbsent ? -1 : t.v[c];
      uv[c] = more.cv[c] == kAbsent ? -1 : more.cv[c];
    }
    if (textured) {
      if (const std::int32_t first = tables.FirstProperty(t); first != kAbsent) uv[0] = first;
      uv[1] = more.p[0];
      if (more.p[1] != kAbsent) uv[2] = more.p[1];
    }
    pack.Add(pos, uv, textured ? groupUVs : mesh.texUVs);
  }
  if (previous != nullptr) finish(*previous, true);
  return parts;
}

// An object: its meshes and the attributes that colour a single part.
struct Object {
  std::vector<Mesh> meshes;
  std::wstring materialId;
  std::wstring colorId;
};

GonsA object_parts(Object& object, const TriangleTables& tables, const tMF_Materials& materials,
                   bool normals) {
  GonsA parts;
  for (Mesh& mesh : object.meshes) {
    if (!mesh.trianglesRead) continue;
    for (Gons1& part : mesh_parts(mesh, tables, materials)) parts.push_back(std::move(part));
  }
  if (parts.size() == 1) {
    if (!object.materialId.empty()) set_look(parts[0], materials.GetColor_M(object.materialId));
    if (!object.colorId.empty()) set_look(parts[0], materials.GetColor(object.colorId));
  }
  if (normals) return GonsA_CalcNormal(std::move(parts), false);
  return parts;
}

// A document as its elements come: the meshes of each object are kept as
// numbers until their "resources" element ends, since an object takes the
// resources that follow it too.
class TmfDocument {
 public:
  // normals: the parts get those GonsA_CalcNormal makes.
  explicit TmfDocument(bool normals = true) : m_normals(normals) {}
  void AddVertex(const Xml_E& v) {
    Mesh& m = m_mesh;
    if (std::exchange(m.pointsClosed, false)) m.points.clear();
    m.points.push_back(vertex_point(v));
  }
  void EndVertices() { m_mesh.pointsClosed = true; }
  // A whole vertex list read straight from the text; an empty one, as
  // through AddVertex, leaves the points of an earlier list.
  void SetVertices(std::vector<Vector3<double>>&& points) {
    if (!points.empty()) m_mesh.points = std::move(points);
    m_mesh.pointsClosed = true;
  }
  void AddTextureVertex(const Xml_E& v) {
    Mesh& m = m_mesh;
    if (std::exchange(m.texUVsClosed, false)) m.texUVs.clear();
    m.texUVs.push_back(texture_point(v));
  }
  void EndTextureVertices() { m_mesh.texUVsClosed = true; }
  void AddTriangle(const Xml_E& t) {
    if (!m_mesh.trianglesRead) m_mesh.triangles.push_back(triangle_of(t, m_tables));
  }
  void EndTriangles() { m_mesh.trianglesRead = true; }
  void SetTriangles(std::vector<Triangle>&& triangles) {
    if (!m_mesh.trianglesRead) m_mesh.triangles = std::move(triangles);
    m_mesh.trianglesRead = true;
  }
  TriangleTables& TablesOf() { return m_tables; }
  void EndMesh() { m_object.meshes.push_back(std::exchange(m_mesh, Mesh())); }
  void EndObject(const Xml_E& object) {
    m_object.materialId = attribute(object, "materialid");
    m_object.colorId = attribute(object, "colorid");
    m_objects.push_back(std::exchange(m_object, Object()));
  }
  // The parts of the objects read since the last resources element.
  GonsA EndResources(const Xml_E& resources) { return Parts(materials_of(resources)); }
  GonsA Parts(const tMF_Materials& materials) {
    GonsA parts;
    for (Object& object : m_objects)
      for (Gons1& part : object_parts(object, m_tables, materials, m_normals))
        parts.push_back(std::move(part));
    m_objects.clear();
    return parts;
  }

 private:
  bool m_normals;
  TriangleTables m_tables;
  Mesh m_mesh;
  Object m_object;
  std::vector<Object> m_objects;
};

// The elements of a mesh element, as the streamed reading gives them.
void feed_mesh(TmfDocument& document, const Xml_E& mesh) {
  for (const Xml_E& c : mesh.GetChildren()) {
    const std::string& n = c.GetNameUtf8();
    if (n == "vertices") {
      for (const Xml_E& v : c.GetChildren())
        if (v.GetNameUtf8() == "vertex") document.AddVertex(v);
      document.EndVertices();
    } else if (n == "texturevertices") {
      for (const Xml_E& v : c.GetChildren())
        if (v.GetNameUtf8() == "texturevertex") document.AddTextureVertex(v);
      document.EndTextureVertices();
    } else if (n == "triangles") {
      for (const Xml_E& t : c.GetChildren())
        if (t.GetNameUtf8() == "triangle") document.AddTriangle(t);
      document.EndTriangles();
    }
  }
  document.EndMesh();
}

}  // namespace

std::uint32_t tMF_color_To(std::string_view text) {
  const std::uint32_t r = hex_pair(text, 0, 0);
  const std::uint32_t g = hex_pair(text, 2, 0);
  const std::uint32_t b = hex_pair(text, 4, 0);
  const std::uint32_t a = hex_pair(text, 6, 255);
  return a << 24 | b << 16 | g << 8 | r;
}

tMF_Texture tMF_texture_To(const Xml_E& texture) {
  tMF_Texture t;
  t.SetID(attribute(texture, "id"));
  t.SetTexture(attribute(texture, "path"));
  return t;
}

tMF_Color tMF_color_To(const Xml_E& color, const std::vector<tMF_Texture>& textures) {
  tMF_Color c;
  c.SetID(attribute(color, "id"));
  const std::string& value = color.GetAttributeUtf8("value");
  if (value.empty()) return c;
  if (value[0] == '#') {
    c.SetColor(tMF_color_To(std::string_view(value).substr(1)));
    return c;
  }
  // "tex(<id>)": the id between the brackets.
  std::string_view id = std::string_view(value).substr(std::min<std::size_t>(3, value.size()));
  while (!id.empty() && (id.front() == '(' || id.front() == ' ')) id.remove_prefix(1);
  while (!id.empty() && (id.back() == ')' || id.back() == ' ')) id.remove_suffix(1);
  const std::wstring wid = FromUtf8(id);
  for (const tMF_Texture& t : textures)
    if (t.GetID() == wid) {
      c.SetTexture(t.GetTexture());
      break;
    }
  return c;
}

std::vector<tMF_Color> tMF_colorgroup_To(const Xml_E& group) {
  if (group.GetNameUtf8() == "basematerials") return numbered_colors(group, "base", "displaycolor");
  return numbered_colors(group, "m:color", "color");
}

tMF_Material tMF_material_To(const Xml_E& material) {
  tMF_Material m;
  m.SetID(attribute(material, "id"));
  m.SetColorID(attribute(material, "colorid"));
  m.SetName(attribute(material, "name"));
  return m;
}

tMF_Texture2d tMF_texture2dgroup_To(const Xml_E& group, const std::vector<tMF_Texture>& textures) {
  tMF_Texture2d t;
  std::vector<Vector2<double>> uv;
  for (const Xml_E& c : group.GetChildren()) {
    if (c.GetNameUtf8() != "m:tex2coord") continue;
    uv.push_back(
        {MF_LeadingDouble(c.GetAttributeUtf8("u")), MF_LeadingDouble(c.GetAttributeUtf8("v"))});
  }
  t.SetID(attribute(group, "id"));
  t.SetUV(uv);
  const std::wstring texid = attribute(group, "texid");
  for (const tMF_Texture& tex : textures)
    if (tex.GetID() == texid) {
      t.SetTexture(tex.GetTexture());
      break;
    }
  return t;
}

std::vector<Vector3<double>> tMF_vertices_To(const Xml_E& vertices) {
  std::vector<Vector3<double>> points;
  for (const Xml_E& v : vertices.GetChildren())
    if (v.GetNameUtf8() == "vertex") points.push_back(vertex_point(v));
  return points;
}

std::vector<Vector2<double>> tMF_t_vertices_To(const Xml_E& texturevertices) {
  std::vector<Vector2<double>> uv;
  for (const Xml_E& v : texturevertices.GetChildren())
    if (v.GetNameUtf8() == "texturevertex") uv.push_back(texture_point(v));
  return uv;
}

GonsA tMF_triangles_To(const Xml_E& triangles, const std::vector<Vector3<double>>& points,
                       const std::vector<Vector2<double>>& texUVs, const tMF_Materials& materials) {
  TriangleTables tables;
  Mesh mesh;
  mesh.points = points;
  mesh.texUVs = texUVs;
  for (const Xml_E& t : triangles.GetChildren())
    if (t.GetNameUtf8() == "triangle") mesh.triangles.push_back(triangle_of(t, tables));
  return mesh_parts(mesh, tables, materials);
}

GonsA tMF_object_To(const Xml_E& object, const tMF_Materials& materials) {
  if (object.GetNameUtf8() != "object") return GonsA();
  TmfDocument document;
  // Every mesh of the object: some writers put several into one object.
  bool any = false;
  for (const Xml_E& c : object.GetChildren()) {
    if (c.GetNameUtf8() != "mesh") continue;
    feed_mesh(document, c);
    any = true;
  }
  if (!any) {
    const Xml_E& mesh = object.GetElement(std::string_view("mesh"));
    if (mesh.IsEmpty()) return GonsA();
    feed_mesh(document, mesh);
  }
  document.EndObject(object);
  return document.Parts(materials);
}

GonsA tMF_resources_To(const Xml_E& resources) {
  if (resources.GetNameUtf8() != "resources") return GonsA();
  GonsA parts;
  const tMF_Materials materials = materials_of(resources);
  for (const Xml_E& c : resources.GetChildren()) {
    if (c.GetNameUtf8() != "object") continue;
    for (Gons1& part : tMF_object_To(c, materials)) parts.push_back(std::move(part));
  }
  return parts;
}

GonsA tMF_ToGonsA(const Xml_E& element) {
  return MF_PartsOfElements(element, "resources", &tMF_resources_To);
}

GonsA tMF_ToGonsA(const wchar_t* path) { return tMF_ToGonsA(path, true); }

GonsA tMF_ToGonsA(const wchar_t* path, bool normals) {
  const std::wstring file = path != nullptr ? path : L"";
  ZippedDocument zipped = ZippedDocument_Open(file, L".model", ZippedRead::left_in_archive);
  if (zipped.path.empty()) return GonsA();
  // The long lists are turned into numbers as they are read: vertices,
  // triangles and objects never stand in the tree.
  GonsA model;
  TmfDocument document(normals);
  FastLists lists;
  std::string small;
  std::string_view rest;
  std::unique_ptr<Utf8File> text;
  std::uint64_t size = 0;
  bool streamed = false;
  if (const std::unique_ptr<ZipMemberStream> stream = zipped.TakeStream(&size)) {
    Pieces pieces(*stream, size);
    if (std::optional<std::string> read = read_lists(pieces, document.TablesOf(), lists)) {
      small = std::move(*read);
      rest = small;
      streamed = true;
    } else {
      lists = FastLists();
    }
  }
  if (!streamed) {
    text = zipped.TakeText();
    if (text == nullptr) return GonsA();
    rest = Xml_RestOfCuts(read_lists(text->MutableText(), document.TablesOf(), lists), text, small);
  }
  const XmlTake take = [&](Xml_E& e, const std::vector<std::string_view>& open) {
    if (open.empty() || open.front() != "model") return false;
    const std::string& name = e.GetNameUtf8();
    const std::string_view parent = open.back();
    if (name == "vertex" && parent == "vertices") {
      document.AddVertex(e);
    } else if (name == "vertices") {
      if (const auto n = list_mark(e, lists.vertices.size()))
        document.SetVertices(std::move(lists.vertices[*n]));
      else
        document.EndVertices();
    } else if (name == "triangle" && parent == "triangles") {
      document.AddTriangle(e);
    } else if (name == "triangles") {
      if (const auto n = list_mark(e, lists.triangles.size()))
        document.SetTriangles(std::move(lists.triangles[*n]));
      else
        document.EndTriangles();
    } else if (name == "texturevertex" && parent == "texturevertices") {
      document.AddTextureVertex(e);
    } else if (name == "texturevertices") {
      document.EndTextureVertices();
    } else if (name == "mesh") {
      document.EndMesh();
    } else if (name == "object") {
      document.EndObject(e);
    } else if (name == "resources") {
      for (Gons1& part : document.EndResources(e)) model.push_back(std::move(part));
    } else {
      return false;
    }
    return true;
  };
  const Xml_E root = Parse_xml_utf8(rest, take);
  if (root.GetNameUtf8() != "model") return GonsA();
  TextureResolver textures(zipped.basePath);
  for (Gons1& part : model) {
    if (!part.GetTexture().empty())
      part.SetTexture(zipped.Keep(textures.FullPath(part.GetTexture())));
  }
  const double f = unit_factor(root.GetAttributeUtf8("unit"));
  // Normals made later would be those of the scaled positions.
  if (!normals && f != 1.0) model = GonsA_CalcNormal(std::move(model), false);
  if (f != 1.0) model = GonsA_Scale(std::move(model), {f, f, f});
  model.SetName(file.c_str());
  model.SetVisible(true);
  return model;
}
