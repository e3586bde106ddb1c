#include "formats/3ds_stl_off/stl_mesh.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "formats/3ds_stl_off/byte_io.h"
#include "formats/3ds_stl_off/stl_scan.h"
#include "formats/support/fixed_text.h"
#include "foundation/charset.h"
#include "foundation/file_status.h"
#include "foundation/number_text.h"
#include "foundation/open_file.h"
#include "foundation/path.h"
#include "foundation/progress.h"
#include "geometry/exact_index.h"
#include "platform/text_codec.h"

namespace {

constexpr std::uint16_t kAsciiColor = 0xE208;  // To_STL_Color(0x4080C0)

std::string_view WithoutUtf8Mark(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return bytes;
}

// The solid's name of a binary header: its 80 bytes decoded as text, cut
// at the first NUL.
std::wstring HeaderName(std::string_view bytes) {
  const std::vector<char> header(
      bytes.begin(), bytes.begin() + std::ptrdiff_t(std::min<std::size_t>(80, bytes.size())));
  std::wstring name = To_tstring(header);
  const std::size_t nul = name.find(L'\0');
  if (nul != std::wstring::npos) name.resize(nul);
  return name;
}

void AddFacet(STL_solid* stl, const StlFacet& f) {
  STL_face face;
  face.SetNormal(f.normal);
  face.SetVertex1(f.vertex[0]);
  face.SetVertex2(f.vertex[1]);
  face.SetVertex3(f.vertex[2]);
  face.SetColor(f.color);
  stl->facets.push_back(face);
}

// The facets of STL_ToGonsA made into parts run by run as they come: each
// block of them has its positions and normals merged (ExactMerger) and its
// polygons made, so that the facets are never held whole, only a part's
// merged lists and polygons. A binary file's facets are kept in single
// precision as stored until they are merged.
template <typename T>
class MergedFacets {
 public:
  // At most this many facets are to come (sizes the merges and polygons).
  void Reserve(std::size_t facets) { m_left = facets; }

  void Add(const Vector3<T>& normal, const Vector3<T>* vertex, std::uint16_t color) {
    if (color != m_color && m_facets > 0) EndPart();
    m_color = color;
    if (m_facets == 0) StartPart();
    m_normals.push_back(normal);
    m_corners.insert(m_corners.end(), vertex, vertex + 3);
    ++m_facets;
    if (m_normals.size() == kBlock) Flush();
  }

  // The whole 50-byte records of a block of them (a rest is left alone).
  void AddRecords(std::string_view records) {
    STL_ScanRecords<T>(
        records, [this](const BasicStlFacet<T>& f) { Add(f.normal, f.vertex.data(), f.color); });
  }

  GonsA ToGonsA() && {
    if (m_facets > 0) EndPart();
    if (m_model.size() == 1 && m_model[0].GetColor() == 0) m_model[0].SetColor(0xC08040);
    return std::move(m_model);
  }

 private:
  // Facets merged at a time: their lists stay in a core's cache.
  static constexpr std::size_t kBlock = 4096;

  void StartPart() {
    m_normal = ExactMerger(m_left);
    m_position = ExactMerger(3 * m_left);
    m_polys = PolyList();
    m_normals.reserve(kBlock);
    m_corners.reserve(3 * kBlock);
  }

  void Flush() {
    const std::size_t n = m_normals.size();
    // A part that fills a block is taken to be all that is left.
    if (m_polys.empty()) m_polys.reserve(n == kBlock ? std::max(m_left, n) : n);
    m_normalNumbers.resize(n);
    m_positionNumbers.resize(3 * n);
    m_normal.Add(std::span<const Vector3<T>>(m_normals), m_normalNumbers.data());
    m_position.Add(std::span<const Vector3<T>>(m_corners), m_positionNumbers.data());
    // Each polygon is made in its place in the list, a corner at a time.
    for (std::size_t f = 0; f < n; ++f) {
      const std::int32_t k = m_normalNumbers[f];
      const std::int32_t* p = m_positionNumbers.data() + 3 * f;
      PolyCorners& poly = m_polys.emplace_back();
      for (int c = 0; c < 3; ++c) poly.emplace_back(p[c], k, -1);
    }
    m_normals.clear();
    m_corners.clear();
  }

  void EndPart() {
    Flush();
    std::vector<Vector3<double>> positions = std::move(m_position).TakeDistinct();
    std::vector<Vector3<double>> normals = std::move(m_normal).TakeDistinct();
    // Room made for the facets that went to later parts is given back.
    if (m_left > m_facets) {
      positions.shrink_to_fit();
      normals.shrink_to_fit();
      m_polys.shrink_to_fit();
    }
    Gons1 part;
    part.SetPosition(std::move(positions));
    part.SetNormal(std::move(normals));
    part.SetPoly(std::move(m_polys));
    part.SetColor(STL_Color_To(m_color));
    m_model.push_back(std::move(part));
    m_left -= std::min(m_left, m_facets);
    m_facets = 0;
  }

  std::size_t m_left = 0;    // facets still to come at most (0: not known)
  std::size_t m_facets = 0;  // of the part being read
  std::uint16_t m_color = 0;
  ExactMerger m_normal;
  ExactMerger m_position;
  PolyList m_polys;
  // The block not yet merged, and its numbers once merged.
  std::vector<Vector3<T>> m_normals;
  std::vector<Vector3<T>> m_corners;
  std::vector<std::int32_t> m_normalNumbers;
  std::vector<std::int32_t> m_positionNumbers;
  GonsA m_model;
};

// The facets of a file's bytes in either encoding.
using AnyFacets = std::variant<MergedFacets<float>, MergedFacets<double>>;

GonsA ToGonsA(AnyFacets&& facets) {
  return std::visit([](auto& f) { return std::move(f).ToGonsA(); }, facets);
}

// Whether a file of `size` bytes that begins with `head` is binary with
// exactly the records its count declares.
bool WholeRecords(std::string_view head, std::uint64_t size) {
  return head.size() >= 84 && size - 84 == std::uint64_t(Get_U32(head.data() + 80)) * 50;
}

// The next count records of a binary file merged into facets a block at a
// time as `read` fills the block; false when it cannot fill one.
template <typename Read>
bool AddRecordsRead(MergedFacets<float>& facets, std::size_t count, Read&& read) {
  constexpr std::size_t kBlockRecords = 1 << 14;
  std::vector<char> block(std::min<std::size_t>(count, kBlockRecords) * 50);
  for (std::size_t left = count; left > 0;) {
    const std::size_t records = std::min(left, kBlockRecords);
    if (!read(block.data(), records * 50)) return false;
    facets.AddRecords(std::string_view(block.data(), records * 50));
    left -= records;
  }
  return true;
}

// The count records after a binary header merged a block at a time as
// `read` fills the block; nothing when it cannot fill one.
template <typename Read>
std::optional<MergedFacets<float>> ReadRecords(std::uint32_t count, Read&& read) {
  MergedFacets<float> facets;
  facets.Reserve(count);
  if (!AddRecordsRead(facets, count, read)) return std::nullopt;
  return facets;
}

// Whether a file of `size` bytes that begins with `head` (its first 84 at
// least) is binary by STL_IsBinary's rule, where the head tells it: nothing
// when white space runs to the head's end.
std::optional<bool> BinaryByHead(std::string_view head, std::uint64_t size) {
  if (WholeRecords(head, size)) return true;
  std::string_view text = WithoutUtf8Mark(head);
  while (!text.empty() && stl_scan::IsSpace(text.front())) text.remove_prefix(1);
  if (text.size() < 5) return std::nullopt;
  return !stl_scan::Is(text.substr(0, 5), "solid");
}

// The records a binary file's bytes hold, never more than its count says.
std::size_t BinaryRecords(std::string_view bytes) {
  return bytes.size() < 84
             ? 0
             : std::min<std::size_t>(Get_U32(bytes.data() + 80), (bytes.size() - 84) / 50);
}

// Whether a binary file's bytes hold fewer records than its count says.
bool CutShort(std::string_view bytes) {
  return bytes.size() < 84 || (bytes.size() - 84) / 50 < Get_U32(bytes.data() + 80);
}

// A corner's coordinate as a model has it: zero, or finite and neither
// vanishingly small nor huge. The bytes of a picture or a text, taken for
// floats, rarely give a few dozen of them in a row.
bool PlausibleCoordinate(float v) {
  const float a = std::fabs(v);
  return a == 0.0f || (a > 1e-20f && a < 1e20f);
}

// Whether the first kLookedRecords records after a binary header hold
// corners a model can have (their normals are not looked at: writers put
// anything there).
constexpr std::size_t kLookedRecords = 16;
bool PlausibleRecords(std::string_view bytes) {
  if (bytes.size() < 84 + 50) return false;
  const std::size_t records = std::min<std::size_t>((bytes.size() - 84) / 50, kLookedRecords);
  for (std::size_t r = 0; r < records; ++r) {
    const char* corners = bytes.data() + 84 + 50 * r + 12;
    for (int k = 0; k < 9; ++k)
      if (!PlausibleCoordinate(Get_F32(corners + 4 * k))) return false;
  }
  return true;
}

// Whether the word "facet" stands anywhere in the text, in any case.
bool HoldsFacet(std::string_view text) {
  for (std::size_t at = 0; at + 5 <= text.size(); ++at) {
    if ((text[at] | 0x20) == 'f' && stl_scan::Is(text.substr(at, 5), "facet")) return true;
  }
  return false;
}

// Every facet of a file's bytes in the form STL_FormOf gives them; *fault
// says what was wrong.
template <typename Visit>
void ScanBytes(std::string_view bytes, Visit&& visit, STL_Fault* fault) {
  *fault = STL_Fault::none;
  switch (STL_FormOf(bytes)) {
    case STL_Form::binary:
      if (CutShort(bytes)) *fault = STL_Fault::cut_short;
      STL_ScanBinary(bytes, visit);
      break;
    case STL_Form::ascii:
      if (!STL_ScanASCII(WithoutUtf8Mark(bytes), kAsciiColor, visit)) *fault = STL_Fault::cut_short;
      break;
    case STL_Form::not_stl:
      *fault = STL_Fault::not_stl;
      break;
  }
}

AnyFacets ScanFacets(std::string_view bytes, STL_Fault* fault) {
  STL_Fault ignored = STL_Fault::none;
  if (fault == nullptr) fault = &ignored;
  const STL_Form form = STL_FormOf(bytes);
  *fault = form == STL_Form::not_stl ? STL_Fault::not_stl : STL_Fault::none;
  if (form == STL_Form::binary) {
    if (CutShort(bytes)) *fault = STL_Fault::cut_short;
    MergedFacets<float> facets;
    // Reserved for the records the file holds, never for the count alone.
    const std::size_t records = BinaryRecords(bytes);
    facets.Reserve(records);
    if (records > 0) facets.AddRecords(bytes.substr(84, 50 * records));
    return facets;
  }
  MergedFacets<double> facets;
  if (form == STL_Form::ascii &&
      !STL_ScanASCII(WithoutUtf8Mark(bytes), kAsciiColor, [&facets](const StlFacet& f) {
        facets.Add(f.normal, f.vertex.data(), f.color);
      }))
    *fault = STL_Fault::cut_short;
  return facets;
}

// Reads exactly size bytes; false at an error or the end of the file.
bool ReadExactly(platform::SharedFile& file, char* data, std::size_t size) {
  for (std::size_t got = 0; got < size;) {
    const auto n = file.read(data + got, size - got);
    if (!n || *n == 0) return false;
    got += *n;
  }
  return true;
}

// The facets of an STL file, as a triangle stream. A binary file whose size
// is exactly that of its records (any writer's) is walked in blocks
// straight from the file; any other is held as its bytes, and so are bytes
// handed over.
class StlTriangles final : public TriangleStream {
 public:
  // False when the file cannot be read.
  bool Open(const std::wstring& path) {
    const F_Stat stat(path);
    if (path.empty() || stat.IsError() || !stat.IsRegular()) return false;
    m_file = Open_File(path.c_str(), L"rb", 10);
    const std::optional<std::uint64_t> size = m_file.size();
    if (!m_file || !size || *size >= std::numeric_limits<std::uint32_t>::max()) return false;
    std::string head(std::min<std::size_t>(84, std::size_t(*size)), '\0');
    if (!ReadExactly(m_file, head.data(), head.size())) return false;
    if (head.size() == 84 && *size - 84 == std::uint64_t(Get_U32(head.data() + 80)) * 50) {
      m_records = Get_U32(head.data() + 80);
      return Walk();
    }
    auto bytes = std::make_shared<std::string>(std::size_t(*size), '\0');
    if (!m_file.seek(0) || !ReadExactly(m_file, bytes->data(), bytes->size())) return false;
    m_file.close();
    m_bytes = *bytes;
    m_owner = std::move(bytes);
    return Open();
  }

  bool Open(std::shared_ptr<const FileBytes> bytes) {
    m_bytes = bytes->bytes();
    m_owner = std::move(bytes);
    return Open();
  }

  E6 GetExtent() const override { return m_extent; }

  bool ForEachBatch(const std::function<void(const TriangleBatch&)>& take) override {
    std::vector<float> positions(9 * kBatch);
    std::vector<float> normals(9 * kBatch);
    std::size_t used = 0;  // of both
    std::uint16_t word = 0;
    const auto flush = [&] {
      if (used == 0) return;
      std::uint32_t color = STL_Color_To(word);
      if (m_loneRun && color == 0) color = 0xC08040;
      take(TriangleBatch{color, std::span<const float>(positions.data(), used),
                         std::span<const float>(normals.data(), used)});
      used = 0;
    };
    const auto put = [](float* out, const Vector3<double>& v) {
      out[0] = float(v.x);
      out[1] = float(v.y);
      out[2] = float(v.z);
    };
    const bool read = ForEachFacet([&](const StlFacet& f) {
      if (f.color != word || used == positions.size()) flush();
      word = f.color;
      for (std::size_t k = 0; k < 3; ++k, used += 3) {
        put(positions.data() + used, f.vertex[k]);
        put(normals.data() + used, f.normal);
      }
    });
    if (read) flush();
    return read;
  }

 private:
  // Triangles of a block read and of a batch handed over: small enough to
  // stay in a core's cache.
  static constexpr std::size_t kBatch = 16384;

  // Of the bytes held: false for bytes that are not STL, of which nothing
  // is drawn.
  bool Open() {
    if (STL_FormOf(m_bytes) == STL_Form::not_stl) return false;
    return Walk();
  }

  // The extent and the colour runs, as STL_ToGonsA makes its parts.
  bool Walk() {
    bool first = true;
    std::uint16_t word = 0;
    std::size_t runs = 0;
    const bool read = ForEachFacet([&](const StlFacet& f) {
      for (const Vector3<double>& v : f.vertex) {
        const P3 p(v.x, v.y, v.z);
        if (first) m_extent = E6(p, p);
        m_extent.Extent(p);
        first = false;
      }
      if (runs == 0 || f.color != word) ++runs;
      word = f.color;
    });
    if (m_extent.IsEmpty()) m_extent = E6(P3(0.0, 0.0, 0.0), P3(1.0, 1.0, 0.0));
    m_loneRun = runs == 1;
    return read;
  }

  template <typename Visit>
  bool ForEachFacet(Visit&& visit) {
    if (!m_file) {
      STL_Fault fault;
      ScanBytes(m_bytes, visit, &fault);
      return true;
    }
    if (!m_file.seek(84)) return false;
    std::vector<char> block(50 * kBatch);
    StlFacet facet;
    for (std::size_t done = 0; done < m_records;) {
      const std::size_t n = std::min<std::size_t>(kBatch, m_records - done);
      // A file cut short since it was opened fails the walk.
      if (!ReadExactly(m_file, block.data(), 50 * n)) return false;
      for (std::size_t i = 0; i < n; ++i) {
        STL_DecodeRecord(block.data() + 50 * i, &facet);
        visit(facet);
      }
      done += n;
    }
    return true;
  }

  platform::SharedFile m_file;
  std::size_t m_records = 0;
  // The bytes of a file not walked in blocks, and what holds them.
  std::string_view m_bytes;
  std::shared_ptr<const void> m_owner;
  E6 m_extent;
  bool m_loneRun = false;  // every facet has the same colour word
};

std::string Bytes(const wchar_t* pathName) {
  return Load_FileBytes(pathName == nullptr ? L"" : pathName).value_or(std::string());
}

// The facets of a file. A binary one is scanned block by block as it is
// read, so that it is never held whole (a fresh copy of a large file costs
// more than its scan); any other is read whole. Nothing when the file
// cannot be read to its end.
AnyFacets ReadFacets(const wchar_t* pathName, STL_Fault* fault) {
  const std::wstring path = pathName == nullptr ? L"" : pathName;
  const F_Stat stat(path);
  if (path.empty() || stat.IsError() || !stat.IsRegular()) return {};
  if (stat.GetSize() < 84 || stat.GetSize() >= std::numeric_limits<std::uint32_t>::max())
    return ScanFacets(Bytes(pathName), fault);
  platform::SharedFile file = Open_File(path.c_str(), L"rb", 10);
  if (!file) return {};
  std::string head(84, '\0');
  if (!ReadExactly(file, head.data(), 84)) return {};
  if (!WholeRecords(head, stat.GetSize())) return ScanFacets(Bytes(pathName), fault);
  std::optional<MergedFacets<float>> facets =
      ReadRecords(Get_U32(head.data() + 80),
                  [&file](char* to, std::size_t size) { return ReadExactly(file, to, size); });
  if (!facets) return {};
  return std::move(*facets);
}

// Names and other texts on one line of a text file: line breaks and other
// control characters become blanks.
std::string OneLine(const std::wstring& text) {
  std::string utf8 = platform::to_utf8(text);
  for (char& c : utf8) {
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  return utf8;
}

char* PutVector(char* p, const Vector3<double>& v) {
  p = Put_rz_fast(p, v.x, 15);
  *p++ = ' ';
  p = Put_rz_fast(p, v.y, 15);
  *p++ = ' ';
  return Put_rz_fast(p, v.z, 15);
}

char* PutText(char* p, std::string_view text) {
  text.copy(p, text.size());
  return p + text.size();
}

}  // namespace

std::uint16_t To_STL_Color(std::uint32_t col_24) {
  const std::uint32_t r = col_24 & 0xFF;
  const std::uint32_t g = (col_24 >> 8) & 0xFF;
  const std::uint32_t b = (col_24 >> 16) & 0xFF;
  return std::uint16_t(0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
}

std::uint32_t STL_Color_To(std::uint16_t c_15) {
  if ((c_15 & 0x8000) == 0) return 0;
  const std::uint32_t r = (c_15 >> 10) & 0x1F;
  const std::uint32_t g = (c_15 >> 5) & 0x1F;
  const std::uint32_t b = c_15 & 0x1F;
  return (r << 3) | (g << 3) << 8 | (b << 3) << 16;
}

STL_Form STL_FormOf(std::string_view bytes) {
  if (WholeRecords(bytes, bytes.size())) return STL_Form::binary;
  const bool records = PlausibleRecords(bytes);
  if (!STL_IsBinary(bytes) && (!records || HoldsFacet(bytes))) return STL_Form::ascii;
  return records ? STL_Form::binary : STL_Form::not_stl;
}

std::wstring STL_FaultText(STL_Fault fault, const std::wstring& path) {
  switch (fault) {
    case STL_Fault::none:
      break;
    case STL_Fault::cut_short:
      return L"STL ファイルが途中で終わっています。読めたところまでを開きます... " + path;
    case STL_Fault::not_stl:
      return L"STL ファイルでない可能性があります... " + path;
  }
  return {};
}

bool STL_IsBinary(std::string_view bytes) {
  if (bytes.size() >= 84 && bytes.size() - 84 == std::uint64_t(Get_U32(bytes.data() + 80)) * 50)
    return true;
  std::string_view text = WithoutUtf8Mark(bytes);
  while (!text.empty() && stl_scan::IsSpace(text.front())) text.remove_prefix(1);
  return !stl_scan::Is(text.substr(0, 5), "solid");
}

STL_solid STL_Read(std::string_view bytes) {
  switch (STL_FormOf(bytes)) {
    case STL_Form::binary:
      return STL_Read_Binary(bytes);
    case STL_Form::ascii:
      return STL_Read_ASCII(bytes);
    case STL_Form::not_stl:
      break;
  }
  return {};
}

STL_solid STL_Read_ASCII(std::string_view bytes) {
  STL_solid stl;
  MessageMFC msg(L"STL_Read_ASCII ...", 0);
  STL_ScanASCII(WithoutUtf8Mark(bytes), kAsciiColor, [&](const StlFacet& f) { AddFacet(&stl, f); });
  return stl;
}

STL_solid STL_Read_Binary(std::string_view bytes) {
  STL_solid stl;
  if (bytes.size() < 84) return stl;
  stl.SetName(HeaderName(bytes));
  const std::uint32_t count = Get_U32(bytes.data() + 80);
  MessageMFC msg(L"STL_Read_Binary ...", count);
  // Reserved for the records the file holds, never for the count alone.
  stl.facets.reserve(std::min<std::size_t>(count, (bytes.size() - 84) / 50));
  STL_ScanBinary(bytes, [&](const StlFacet& f) { AddFacet(&stl, f); });
  return stl;
}

STL_solid STL_Read(const wchar_t* pathName) { return STL_Read(std::string_view(Bytes(pathName))); }
STL_solid STL_Read_ASCII(const wchar_t* pathName) {
  return STL_Read_ASCII(std::string_view(Bytes(pathName)));
}
STL_solid STL_Read_Binary(const wchar_t* pathName) {
  return STL_Read_Binary(std::string_view(Bytes(pathName)));
}

GonsA STL_ToGonsA(const STL_solid& stl) {
  MessageMFC msg(L"STL_ToGonsA ...", ProgressMaxOf(stl.facets.size()));
  MergedFacets<double> facets;
  facets.Reserve(stl.facets.size());
  for (const STL_face& face : stl.facets) {
    const Vector3<double> vertex[3] = {face.GetVertex1(), face.GetVertex2(), face.GetVertex3()};
    facets.Add(face.GetNormal(), vertex, face.GetColor());
  }
  return std::move(facets).ToGonsA();
}

GonsA STL_ToGonsA(std::string_view bytes, STL_Fault* fault) {
  MessageMFC msg(L"STL_ToGonsA ...", 0);
  return ToGonsA(ScanFacets(bytes, fault));
}

GonsA STL_ToGonsA(std::string&& bytes) {
  MessageMFC msg(L"STL_ToGonsA ...", 0);
  AnyFacets facets = ScanFacets(std::string(std::move(bytes)), nullptr);
  return ToGonsA(std::move(facets));
}

GonsA STL_ToGonsA(std::uint64_t size, const STL_ByteSource& read) {
  MessageMFC msg(L"STL_ToGonsA ...", 0);
  std::string bytes(std::size_t(std::min<std::uint64_t>(size, 84)), '\0');
  if (!read(bytes)) return {};
  const auto fill = [&read](char* to, std::size_t n) { return read({to, n}); };
  if (WholeRecords(bytes, size)) {
    std::optional<MergedFacets<float>> facets = ReadRecords(Get_U32(bytes.data() + 80), fill);
    return facets ? std::move(*facets).ToGonsA() : GonsA();
  }
  // A binary file of another size has its whole records merged as they
  // come, no more than its count says, and the rest read past unkept: a
  // large member of little else (a zip bomb's zeros) is never held. Its
  // first records tell it from other bytes, as STL_FormOf does.
  if (bytes.size() == 84 && BinaryByHead(bytes, size).value_or(false)) {
    const std::uint64_t held = (size - 84) / 50;
    const std::size_t records =
        std::size_t(std::min<std::uint64_t>(Get_U32(bytes.data() + 80), held));
    const std::size_t looked = std::size_t(std::min<std::uint64_t>(held, kLookedRecords));
    bytes.resize(84 + 50 * looked);
    if (looked > 0 && !read(std::span(bytes).subspan(84))) return {};
    if (!PlausibleRecords(bytes)) return {};
    MergedFacets<float> facets;
    facets.Reserve(records);
    const std::size_t first = std::min(records, looked);
    facets.AddRecords(std::string_view(bytes).substr(84, 50 * first));
    if (!AddRecordsRead(facets, records - first, fill)) return {};
    std::vector<char> past(std::size_t(std::min<std::uint64_t>(size, 1 << 16)));
    for (std::uint64_t rest = size - 84 - 50 * std::max(records, looked); rest > 0;) {
      const std::size_t n = std::size_t(std::min<std::uint64_t>(rest, past.size()));
      if (!fill(past.data(), n)) return {};
      rest -= n;
    }
    return std::move(facets).ToGonsA();
  }
  const std::size_t head = bytes.size();
  bytes.resize(std::size_t(size));
  if (bytes.size() > head && !read(std::span(bytes).subspan(head))) return {};
  return STL_ToGonsA(std::move(bytes));
}

GonsA STL_ToGonsA(const wchar_t* pathName, STL_Fault* fault) {
  MessageMFC msg(L"STL_ToGonsA ...", 0);
  STL_Fault ignored = STL_Fault::none;
  if (fault == nullptr) fault = &ignored;
  *fault = STL_Fault::none;
  GonsA gnsa = ToGonsA(ReadFacets(pathName, fault));
  gnsa.SetName(pathName == nullptr ? L"" : pathName);
  gnsa.SetVisible(true);
  return gnsa;
}

std::unique_ptr<TriangleStream> STL_ToTriangleStream(const wchar_t* pathName) {
  auto stream = std::make_unique<StlTriangles>();
  if (!stream->Open(pathName == nullptr ? L"" : pathName)) return nullptr;
  return stream;
}

std::unique_ptr<TriangleStream> STL_ToTriangleStream(std::shared_ptr<const FileBytes> bytes) {
  auto stream = std::make_unique<StlTriangles>();
  if (!bytes || !stream->Open(std::move(bytes))) return nullptr;
  return stream;
}

std::optional<FileBytes> STL_WholeRecords(const wchar_t* pathName) {
  std::optional<FileBytes> file = Map_FileBytes(pathName == nullptr ? L"" : pathName);
  if (!file) return std::nullopt;
  const std::string_view bytes = file->bytes();
  if (bytes.size() < 84 + 50 || !WholeRecords(bytes, bytes.size())) return std::nullopt;
  file->mapped.Prefault();
  constexpr std::uint32_t kMinusZero = 0x80000000u;
  for (std::size_t at = 84; at < bytes.size(); at += 50)
    for (std::size_t k = 12; k < 48; k += 4)
      if (Get_U32(bytes.data() + at + k) == kMinusZero) return std::nullopt;
  return file;
}

GonsA STL_ToGonsA(FileBytes&& records) {
  if (records.mapped.empty()) return STL_ToGonsA(std::move(records.read));
  const std::string_view bytes = records.bytes();
  std::size_t at = 0;
  return STL_ToGonsA(bytes.size(), [&](std::span<char> into) {
    if (bytes.size() - at < into.size()) return false;
    std::memcpy(into.data(), bytes.data() + at, into.size());
    at += into.size();
    records.mapped.Release(bytes.substr(0, at));
    return true;
  });
}

std::size_t STL_ColorRuns(std::string_view bytes) {
  std::size_t runs = 0;
  std::uint16_t word = 0;
  const std::size_t records = BinaryRecords(bytes);
  for (std::size_t r = 0; r < records; ++r) {
    const std::uint16_t color = Get_U16(bytes.data() + 84 + 50 * r + 48);
    if (runs == 0 || color != word) ++runs;
    word = color;
  }
  return runs;
}

namespace {

// The facets of a solid, as the writers take them.
class SolidFacets : public STL_Facets {
 public:
  explicit SolidFacets(const STL_solid& stl) : m_stl(stl) {}
  std::wstring GetName() const override { return m_stl.GetName(); }
  std::size_t GetCount() const override { return m_stl.facets.size(); }
  void ForEach(const std::function<void(const STL_face&)>& each) const override {
    for (const STL_face& face : m_stl.facets) each(face);
  }

 private:
  const STL_solid& m_stl;
};

bool write_ascii(const STL_Facets& facets, const wchar_t* pathName) {
  BlockWriter out(pathName == nullptr ? L"" : pathName);
  if (!out.IsOpen()) return false;
  MessageMFC msg(L"STL_Write_ASCII ...", ProgressMaxOf(facets.GetCount()));
  out.Append("solid ");
  out.Append(OneLine(facets.GetName()));
  out.Append("\r\n");
  // One facet's seven lines take at most about 700 bytes.
  constexpr std::size_t kFacetRoom = 16 * kPutRzRoom;
  facets.ForEach([&out](const STL_face& face) {
    char* p = out.Reserve(kFacetRoom);
    p = PutVector(PutText(p, " facet normal "), face.GetNormal());
    p = PutText(p, "\r\n  outer loop\r\n   vertex ");
    p = PutVector(p, face.GetVertex1());
    p = PutVector(PutText(p, "\r\n   vertex "), face.GetVertex2());
    p = PutVector(PutText(p, "\r\n   vertex "), face.GetVertex3());
    p = PutText(p, "\r\n  endloop\r\n endfacet\r\n");
    out.Commit(p);
  });
  out.Append("endsolid\r\n");
  return out.Close();
}

bool write_binary(const STL_Facets& facets, const wchar_t* pathName) {
  const std::size_t count = facets.GetCount();
  if (count > std::numeric_limits<std::uint32_t>::max()) return false;
  BlockWriter out(pathName == nullptr ? L"" : pathName);
  if (!out.IsOpen()) return false;
  MessageMFC msg(L"STL_Write_Binary ...", ProgressMaxOf(count));
  std::string header = platform::to_utf8(facets.GetName());
  header.resize(80, '\0');
  out.Append(header);
  out.Commit(Put_U32(out.Reserve(4), std::uint32_t(count)));
  // Facets had by number are laid out a block at a time, straight into
  // the writer's block; the first block tells whether they are.
  constexpr std::size_t kBlockFacets = BlockWriter::kBlock / kSTL_RecordSize;
  std::size_t n = std::min(kBlockFacets, count);
  char* p = out.Reserve(n * kSTL_RecordSize);
  if (!facets.PutRecords(0, n, p)) {
    facets.ForEach([&out](const STL_face& face) {
      out.Commit(STL_PutRecord(out.Reserve(kSTL_RecordSize), face.GetNormal(), face.GetVertex1(),
                               face.GetVertex2(), face.GetVertex3(), face.GetColor()));
    });
    return out.Close();
  }
  for (std::size_t first = 0;;) {
    out.Commit(p + n * kSTL_RecordSize);
    first += n;
    msg.SetBarCount(std::uint32_t(std::min<std::size_t>(first, msg.GetBarMax())));
    if (first >= count) break;
    n = std::min(kBlockFacets, count - first);
    p = out.Reserve(n * kSTL_RecordSize);
    // Facets that stop giving blocks part way cannot be written whole: the
    // writer is dropped unclosed, which leaves the old file as it was.
    if (!facets.PutRecords(first, n, p)) return false;
  }
  return out.Close();
}

}  // namespace

bool STL_Facets::PutRecords(std::size_t, std::size_t, char*) const { return false; }

char* STL_PutRecord(char* p, const Vector3<double>& normal, const Vector3<double>& v1,
                    const Vector3<double>& v2, const Vector3<double>& v3, std::uint16_t color) {
  for (const Vector3<double>* v : {&normal, &v1, &v2, &v3}) {
    p = Put_F32(p, float(v->x));
    p = Put_F32(p, float(v->y));
    p = Put_F32(p, float(v->z));
  }
  return Put_U16(p, color);
}

bool STL_Write(const STL_Facets& facets, const wchar_t* pathName) {
  const std::wstring path = pathName == nullptr ? L"" : pathName;
  const bool binary = Path_GetExtLow(path) == L"stl" && Path_GetExtLow(Path_GetTitle(path)) != L"a";
  return binary ? write_binary(facets, pathName) : write_ascii(facets, pathName);
}

bool STL_Write(const STL_solid& stl, const wchar_t* pathName) {
  return STL_Write(SolidFacets(stl), pathName);
}

bool STL_Write_ASCII(const STL_solid& stl, const wchar_t* pathName) {
  return write_ascii(SolidFacets(stl), pathName);
}

bool STL_Write_Binary(const STL_solid& stl, const wchar_t* pathName) {
  return write_binary(SolidFacets(stl), pathName);
}
