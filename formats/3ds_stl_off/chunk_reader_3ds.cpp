/*
 * Turns the bytes of a 3DS file into a tree of Chunk_3DS nodes. Load_3DS maps the file and get_3ds
 * reads the root; from there each reader gets the whole buffer and the offset of its chunk, makes
 * a node from the header, and hands the child chunks to the reader its dispatch picks by
 * identifier. Offsets therefore count from the start of the buffer at every depth. No reader
 * dispatches back to a kind above it, so the nesting in a file cannot deepen the recursion.
 * Damaged input raises no error here: values that do not fit take a default and lists are cut
 * short.
 */
#include "formats/3ds_stl_off/chunk_reader_3ds.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <type_traits>

#include "document/utf8_text.h"
#include "formats/3ds_stl_off/byte_io.h"
#include "formats/3ds_stl_off/chunk_ids_3ds.h"
#include "geometry/color.h"

namespace {

using Reader = Chunk_3DS (*)(std::string_view, std::size_t);

struct Header {
  std::uint16_t id = 0;
  std::uint32_t len = 1;
};

// Gives what fits of the 6-byte header: two bytes of identifier, then four of length. When the
// length is cut off it stays 1, which is below the 6 that ForEachChild asks for.
Header ReadHeader(std::string_view buf, std::size_t p) {
  Header h;
  if (p + 2 <= buf.size()) h.id = Get_U16(buf.data() + p);
  if (p + 6 <= buf.size()) h.len = Get_U32(buf.data() + p + 2);
  if (h.len == 0) h.len = 1;  // a node of its own is never 0 bytes long
  return h;
}

// The end of the chunk at p: its start plus its length, within the buffer.
std::size_t EndOf(std::string_view buf, std::size_t p, const Header& h) {
  // The sum is taken in 64 bits so that a length near the 32-bit limit cannot wrap where size_t is
  // narrower. A p past the buffer gives an end below p, which the walkers and ReadList treat as
  // empty.
  return std::min<std::uint64_t>(std::uint64_t(p) + h.len, buf.size());
}

// The node keeps the length the header states, even where the buffer ends sooner.
Chunk_3DS NodeOf(const Header& h) {
  Chunk_3DS node(h.id);
  node.SetLen(h.len);
  return node;
}

// Appends the children from `first` to the chunk's end, each read by the
// reader the dispatch gives for its identifier (get_3ds_nop for others). A
// child shorter than its own 6-byte header, or whose header does not fit,
// ends the walk: stepping over it byte by byte would make a node of every
// byte of a hostile file.
template <typename Visit>
void ForEachChild(std::string_view buf, std::size_t first, std::size_t end, Visit visit) {
  std::size_t q = first;
  // The first test must come first: a start past the end, as after an unterminated name or too
  // large a count, would make the unsigned difference wrap.
  while (q < end && end - q >= 6) {
    const Header h = ReadHeader(buf, q);
    if (h.len < 6) break;
    visit(q, h);
    q += h.len;
  }
}

template <typename Dispatch>
void WalkChildren(std::string_view buf, std::size_t first, std::size_t end, Chunk_3DS* node,
                  Dispatch dispatch) {
  ForEachChild(buf, first, end, [&](std::size_t q, const Header& h) {
    const Reader read = dispatch(h.id);
    // The reader gets only the offset and reads the header again, so each one can also be called
    // directly. Nodes are appended in file order.
    node->AddChild((read != nullptr ? read : get_3ds_nop)(buf, q));
  });
}

// The node of a chunk whose only decoded value is a name at its data, held
// with its header (A000, A300).
Chunk_3DS NameChunk(std::string_view buf, std::size_t p) {
  const Header h = ReadHeader(buf, p);
  Chunk_3DS node = NodeOf(h);
  // The length is unsigned, so one below 6 would wrap to a huge limit without this test.
  node.SetStr(get_3ds_string(buf, p + 6, h.len > 6 ? h.len - 6 : 0));
  return node;
}

Chunk_3DS ColorChunk(std::string_view buf, std::size_t p) {
  const Header h = ReadHeader(buf, p);
  Chunk_3DS node = NodeOf(h);
  node.SetRGB(get_3ds_RGB(buf, p + 6, h.len > 6 ? h.len - 6 : 0));
  return node;
}

// The colour of three floats from 0 to 1 (written by other programs in
// place of COL_TRU); a short chunk gives black.
Chunk_3DS FloatColorChunk(std::string_view buf, std::size_t p) {
  const Header h = ReadHeader(buf, p);
  Chunk_3DS node = NodeOf(h);
  // 18 is the 6-byte header plus three 4-byte floats; both the stated length and the buffer must
  // hold them all.
  if (h.len >= 18 && p + 18 <= buf.size()) {
    const char* d = buf.data() + p + 6;
    node.SetRGB(To_Color(Vector3<double>(Get_F32(d), Get_F32(d + 4), Get_F32(d + 8))));
  }
  return node;
}

// Whether a chunk reader should read on: the identifier at p is its own.
bool Own(const Header& h, std::uint16_t id) { return h.id == id; }

// The entries of a list chunk: those that begin before the chunk's end and
// lie whole inside the buffer, at most count of them.
template <typename T, typename ReadEntry>
std::vector<T> ReadList(std::string_view buf, std::size_t first, std::size_t chunkEnd,
                        std::uint16_t count, std::size_t size, ReadEntry read) {
  std::vector<T> list;
  if (first >= buf.size() || first >= chunkEnd) return list;
  const std::size_t whole = (buf.size() - first) / size;
  // Rounded up so that an entry begun before the chunk's end counts. With 20 bytes left and
  // entries of 12 this gives 2, but if the buffer ends there too, whole is 1 and one entry is
  // read.
  const std::size_t inChunk = (chunkEnd - first + size - 1) / size;
  const std::size_t n = std::min<std::size_t>({count, whole, inChunk});
  // Entries laid out as the host lays out T are copied whole.
  if constexpr (std::endian::native == std::endian::little && std::is_trivially_copyable_v<T>) {
    // An entry type whose size in memory differs from its size in the file must go through read,
    // one entry at a time.
    if (size == sizeof(T)) {
      list.resize(n);
      // An empty vector's data() may be null, which memcpy must never get.
      if (n != 0) std::memcpy(list.data(), buf.data() + first, n * size);
      return list;
    }
  }
  list.reserve(n);
  for (std::size_t i = 0; i < n; ++i) list.push_back(read(buf.data() + first + i * size));
  return list;
}

Vector3<float> ReadPoint(const char* p) { return {Get_F32(p), Get_F32(p + 4), Get_F32(p + 8)}; }
Vector2<float> ReadPair(const char* p) { return {Get_F32(p), Get_F32(p + 4)}; }
Vector4<std::uint16_t> ReadFace(const char* p) {
  return {Get_U16(p), Get_U16(p + 2), Get_U16(p + 4), Get_U16(p + 6)};
}
std::uint16_t ReadWord(const char* p) { return Get_U16(p); }

}  // namespace

// Bytes that are not valid UTF-8 become one character each, of the same number: a lone 0xE9 gives
// U+00E9. The cast to unsigned char keeps bytes above 0x7F from turning negative where char is
// signed.
std::wstring Name_From3DS(std::string_view bytes) {
  if (IsValidUtf8(bytes)) return FromUtf8(bytes);
  std::wstring name;
  name.reserve(bytes.size());
  for (char c : bytes) name.push_back(wchar_t(static_cast<unsigned char>(c)));
  return name;
}

// Returns a view into the buffer, valid only as long as the buffer is. Without a zero byte the
// name runs to max or to the buffer's end. Callers that read on after the name need this byte
// count, since the decoded name can have fewer characters than bytes.
std::string_view get_3ds_string_bytes(std::string_view buffer, std::size_t pos, std::size_t max) {
  if (pos >= buffer.size()) return {};
  std::string_view rest = buffer.substr(pos, max);
  return rest.substr(0, rest.find('\0'));
}

std::wstring get_3ds_string(std::string_view buffer, std::size_t pos, std::size_t max) {
  return Name_From3DS(get_3ds_string_bytes(buffer, pos, max));
}

// A count that does not fit reads as 0, which makes the list after it empty.
std::uint16_t get_3ds_uc2(std::string_view buffer, std::size_t pos) {
  return pos + 2 <= buffer.size() ? Get_U16(buffer.data() + pos) : 0;
}

// The first byte lands in the lowest eight bits: 10 20 30 (hex) gives 0x302010. Bytes beyond len
// or the buffer leave their part 0.
std::uint32_t get_3ds_RGB(std::string_view buffer, std::size_t pos, std::size_t len) {
  std::uint32_t rgb = 0;
  for (std::size_t k = 0; k < 3; ++k) {
    if (len >= k + 1 && pos + k < buffer.size())
      rgb |= std::uint32_t(static_cast<unsigned char>(buffer[pos + k])) << (8 * k);
  }
  return rgb;
}

Chunk_3DS Load_3DS(const wchar_t* path) {
  const std::wstring name = path == nullptr ? L"" : path;
  // The tree copies what it keeps, so the file is read where it lies.
  const std::optional<FileBytes> file = Map_FileBytes(name);
  // get_3ds gives the same node for a buffer under 6 bytes, so a caller cannot tell the two cases
  // apart.
  if (!file) return Chunk_3DS(Chunk_3DS::kNotFound);
  return get_3ds(file->bytes());
}

// The root's identifier is not checked here; it is kept in the node for the caller to test.
Chunk_3DS get_3ds(std::string_view buffer) {
  if (buffer.size() < 6) return Chunk_3DS(Chunk_3DS::kNotFound);
  const Header h = ReadHeader(buffer, 0);
  Chunk_3DS root = NodeOf(h);
  WalkChildren(buffer, 6, EndOf(buffer, 0, h), &root, [](std::uint16_t id) -> Reader {
    if (id == id3ds::EDIT3DS) return get_3ds_edit;
    if (id == id3ds::KEYF3DS) return get_3ds_keyf;
    return nullptr;
  });
  return root;
}

// Lists the offsets of the chunks in the first EDIT3DS without building nodes. It uses the same
// walk as the tree readers, so the offsets come in the order of that node's children. Unlike
// get_3ds it requires a MAIN3DS root and gives an empty list otherwise.
std::vector<std::size_t> get_3ds_edit_children(std::string_view buffer) {
  std::vector<std::size_t> children;
  if (buffer.size() < 6) return children;
  const Header root = ReadHeader(buffer, 0);
  if (root.id != id3ds::MAIN3DS) return children;
  bool found = false;
  ForEachChild(buffer, 6, EndOf(buffer, 0, root), [&](std::size_t p, const Header& h) {
    // The walk cannot be stopped from inside a visit, so later chunks are passed over by this
    // flag.
    if (found || h.id != id3ds::EDIT3DS) return;
    found = true;
    ForEachChild(buffer, p + 6, EndOf(buffer, p, h),
                 [&](std::size_t q, const Header&) { children.push_back(q); });
  });
  return children;
}

// Gives a node from the header alone, with neither data nor children read.
Chunk_3DS get_3ds_chunk(std::string_view buffer, std::size_t p) {
  return NodeOf(ReadHeader(buffer, p));
}

Chunk_3DS get_3ds_nop(std::string_view buffer, std::size_t p) {
  const Header h = ReadHeader(buffer, p);
  Chunk_3DS node = NodeOf(h);
  if (h.len > 6 && p + 6 < buffer.size()) {
    // substr stops at the buffer's end, so the data may be shorter than the node's length
    // suggests.
    const std::string_view data = buffer.substr(p + 6, h.len - 6);
    node.SetData(std::vector<std::uint8_t>(data.begin(), data.end()));
  }
  return node;
}

namespace {

// A container chunk: nothing of its own, children from p + 6.
template <typename Dispatch>
Chunk_3DS Container(std::string_view buf, std::size_t p, std::uint16_t own, Dispatch dispatch) {
  const Header h = ReadHeader(buf, p);
  Chunk_3DS node = NodeOf(h);
  // A chunk of another kind still gives a node with its identifier and length, but no children.
  if (Own(h, own)) WalkChildren(buf, p + 6, EndOf(buf, p, h), &node, dispatch);
  return node;
}

}  // namespace

Chunk_3DS get_3ds_edit(std::string_view buffer, std::size_t p) {
  return Container(buffer, p, id3ds::EDIT3DS, [](std::uint16_t id) -> Reader {
    if (id == id3ds::MATERIAL) return get_3ds_e_material;
    if (id == id3ds::OBJECT) return get_3ds_object;
    return nullptr;
  });
}

Chunk_3DS get_3ds_e_material(std::string_view buffer, std::size_t p) {
  return Container(buffer, p, id3ds::MATERIAL, [](std::uint16_t id) -> Reader {
    if (id == id3ds::MAT_NAME01) return NameChunk;
    if (id == id3ds::MAT_DIFFUSE) return get_3ds_diffuse;
    if (id == id3ds::MAT_TEXMAP) return get_3ds_texmap;
    return nullptr;
  });
}

Chunk_3DS get_3ds_diffuse(std::string_view buffer, std::size_t p) {
  return Container(buffer, p, id3ds::MAT_DIFFUSE, [](std::uint16_t id) -> Reader {
    if (id == id3ds::COL_TRU) return ColorChunk;
    if (id == id3ds::COL_RGB) return FloatColorChunk;
    return nullptr;
  });
}

Chunk_3DS get_3ds_texmap(std::string_view buffer, std::size_t p) {
  return Container(buffer, p, id3ds::MAT_TEXMAP, [](std::uint16_t id) -> Reader {
    return id == id3ds::MAT_MAPNAME ? NameChunk : nullptr;
  });
}

Chunk_3DS get_3ds_trimesh(std::string_view buffer, std::size_t p) {
  return Container(buffer, p, id3ds::TRIMESH, [](std::uint16_t id) -> Reader {
    if (id == id3ds::VERTEXL) return get_3ds_vertexl;
    if (id == id3ds::MAPPINGCOORS) return get_3ds_mapcoor;
    if (id == id3ds::FACEL) return get_3ds_facel;
    return nullptr;
  });
}

Chunk_3DS get_3ds_keyf(std::string_view buffer, std::size_t p) {
  return Container(buffer, p, id3ds::KEYF3DS, [](std::uint16_t id) -> Reader {
    return id == id3ds::KEYF_OBJDES ? get_3ds_key_obj : nullptr;
  });
}

Chunk_3DS get_3ds_key_obj(std::string_view buffer, std::size_t p) {
  return Container(buffer, p, id3ds::KEYF_OBJDES, [](std::uint16_t id) -> Reader {
    return id == id3ds::KEYF_OBJHIERARCH ? get_3ds_hierarchy : nullptr;
  });
}

Chunk_3DS get_3ds_object(std::string_view buffer, std::size_t p) {
  const Header h = ReadHeader(buffer, p);
  Chunk_3DS node = NodeOf(h);
  if (!Own(h, id3ds::OBJECT)) return node;
  const std::string_view name = get_3ds_string_bytes(buffer, p + 6, h.len > 6 ? h.len - 6 : 0);
  node.SetStr(Name_From3DS(name));
  WalkChildren(
      buffer, p + 6 + name.size() + 1, EndOf(buffer, p, h), &node,
      [](std::uint16_t id) -> Reader { return id == id3ds::TRIMESH ? get_3ds_trimesh : nullptr; });
  return node;
}

Chunk_3DS get_3ds_vertexl(std::string_view buffer, std::size_t p) {
  const Header h = ReadHeader(buffer, p);
  Chunk_3DS node = NodeOf(h);
  if (!Own(h, id3ds::VERTEXL)) return node;
  const std::uint16_t count = get_3ds_uc2(buffer, p + 6);
  // This is the count as stored; the list set next can be shorter when the chunk or buffer is cut
  // off.
  node.SetU_2(count);
  node.SetVf3A(ReadList<Vector3<float>>(buffer, p + 8, EndOf(buffer, p, h), count, 12, ReadPoint));
  return node;
}

Chunk_3DS get_3ds_mapcoor(std::string_view buffer, std::size_t p) {
  const Header h = ReadHeader(buffer, p);
  Chunk_3DS node = NodeOf(h);
  if (!Own(h, id3ds::MAPPINGCOORS)) return node;
  const std::uint16_t count = get_3ds_uc2(buffer, p + 6);
  node.SetU_2(count);
  node.SetVf2A(ReadList<Vector2<float>>(buffer, p + 8, EndOf(buffer, p, h), count, 8, ReadPair));
  return node;
}

Chunk_3DS get_3ds_facel(std::string_view buffer, std::size_t p) {
  const Header h = ReadHeader(buffer, p);
  Chunk_3DS node = NodeOf(h);
  if (!Own(h, id3ds::FACEL)) return node;
  const std::size_t end = EndOf(buffer, p, h);
  const std::uint16_t count = get_3ds_uc2(buffer, p + 6);
  node.SetU_2(count);
  node.SetVw4A(ReadList<Vector4<std::uint16_t>>(buffer, p + 8, end, count, 8, ReadFace));
  // The groups follow the stated number of faces, not the number read: 1000 faces put them at p +
  // 8008. A count too large for the chunk puts the start past its end, and no group is read.
  WalkChildren(buffer, p + 8 + 8 * std::size_t(count), end, &node, [](std::uint16_t id) -> Reader {
    return id == id3ds::FACE_MATERIAL ? get_3ds_material : nullptr;
  });
  return node;
}

Chunk_3DS get_3ds_material(std::string_view buffer, std::size_t p) {
  const Header h = ReadHeader(buffer, p);
  Chunk_3DS node = NodeOf(h);
  if (!Own(h, id3ds::FACE_MATERIAL)) return node;
  const std::string_view name = get_3ds_string_bytes(buffer, p + 6, h.len > 6 ? h.len - 6 : 0);
  node.SetStr(Name_From3DS(name));
  // The count sits after the name's zero byte and the face numbers two bytes later: for "Red" at p
  // = 0, at is 10 and the list starts at 12.
  const std::size_t at = p + 6 + name.size() + 1;
  const std::uint16_t count = get_3ds_uc2(buffer, at);
  node.SetU_2(count);
  node.SetFiwA(ReadList<std::uint16_t>(buffer, at + 2, EndOf(buffer, p, h), count, 2, ReadWord));
  return node;
}

Chunk_3DS get_3ds_hierarchy(std::string_view buffer, std::size_t p) {
  const Header h = ReadHeader(buffer, p);
  Chunk_3DS node = NodeOf(h);
  if (!Own(h, id3ds::KEYF_OBJHIERARCH)) return node;
  const std::string_view name = get_3ds_string_bytes(buffer, p + 6, h.len > 6 ? h.len - 6 : 0);
  node.SetStr(Name_From3DS(name));
  const std::size_t q = p + 6 + name.size() + 1;
  auto word = [&](std::size_t at, std::uint16_t fallback) {
    return at + 2 <= buffer.size() ? Get_U16(buffer.data() + at) : fallback;
  };
  // The list has three entries even when the buffer ends early, so each keeps its place; a word
  // that does not fit takes its fallback.
  node.SetFiwA({word(q, 0), word(q + 2, 0), word(q + 4, 0xFFFF)});
  return node;
}
