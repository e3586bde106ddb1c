/*
 * Keeps a tree of 3DS chunks and writes it depth first: a six-byte header, the node's own data,
 * then its children. The header carries the stored length, which adding children or setting data
 * does not update, so CountLen has to run on the root after the last change and before save_3DS.
 * Writing takes only the id, length, data and children; values set through calls such as SetStr or
 * SetRGB do not reach the file by themselves.
 */
#include "formats/support/chunk_3ds.h"

#include <array>
#include <string_view>

#include "foundation/number_text.h"
#include "platform/shared_file.h"

namespace {

const Chunk_3DS& not_found() {
  // One static node serves every failed lookup, so references and pointers to it stay valid while
  // the program runs.
  static const Chunk_3DS node(Chunk_3DS::kNotFound);
  return node;
}

bool in_range(std::int32_t index, std::size_t count) {
  return index >= 0 && static_cast<std::size_t>(index) < count;
}

// The node itself is tested before its children, and each child's whole subtree before the next
// child. A deep match under the first child therefore wins over a direct second child with the
// same id.
const Chunk_3DS* find_first(const Chunk_3DS& node, std::uint16_t id) {
  if (node.is(id)) return &node;
  for (const Chunk_3DS& child : node.Children()) {
    if (const Chunk_3DS* found = find_first(child, id)) return found;
  }
  return nullptr;
}

// Writes a tree depth first through `write`, which takes a run of bytes and
// reports whether it was written; stops at the first failed write.
template <typename Write>
bool write_tree(const Chunk_3DS& node, Write& write) {
  const std::uint16_t id = node.GetID();
  const std::uint32_t len = node.GetLen();
  // Taken apart by shifts, low byte first, so the result depends on neither the host's byte order
  // nor struct padding: a length of 0x00012345 is written as 45 23 01 00.
  const std::array<char, 6> header{char(id & 0xFF),          char(id >> 8),
                                   char(len & 0xFF),         char((len >> 8) & 0xFF),
                                   char((len >> 16) & 0xFF), char(len >> 24)};
  if (!write(std::string_view(header.data(), header.size()))) return false;
  const std::vector<std::uint8_t>& data = node.Data();
  // A stored length of 6 covers the header alone, so no data is written then; the children are
  // still visited.
  if (len > 6 && !data.empty() &&
      !write(std::string_view(reinterpret_cast<const char*>(data.data()), data.size())))
    return false;
  for (const Chunk_3DS& child : node.Children()) {
    if (!write_tree(child, write)) return false;
  }
  return true;
}

}  // namespace

bool Chunk_3DS::SetID(std::uint16_t id) {
  m_id = id;
  return true;
}

bool Chunk_3DS::SetLen(std::uint32_t len) {
  m_len = len;
  return true;
}

bool Chunk_3DS::SetData(const std::vector<std::uint8_t>& data) {
  m_data = data;
  return true;
}

bool Chunk_3DS::SetData(std::vector<std::uint8_t>&& data) {
  m_data = std::move(data);
  return true;
}

// Children are counted first, as a chunk's length includes them along with its data and its six
// header bytes. A leaf with 10 data bytes gets 16; a parent holding it and 4 bytes of its own gets
// 26. Every node visited has its length stored.
std::uint32_t Chunk_3DS::CountLen() {
  std::uint32_t len = 0;
  for (Chunk_3DS& child : m_children) len += child.CountLen();
  len += static_cast<std::uint32_t>(m_data.size()) + 6;
  SetLen(len);
  return len;
}

std::int32_t Chunk_3DS::GetChildCount() const { return std::int32_t(m_children.size()); }

bool Chunk_3DS::AddChild(const Chunk_3DS& chnk) {
  m_children.push_back(chnk);
  return true;
}

bool Chunk_3DS::AddChild(Chunk_3DS&& chnk) {
  m_children.push_back(std::move(chnk));
  return true;
}

Chunk_3DS Chunk_3DS::GetChild(std::int32_t index) const {
  return in_range(index, m_children.size()) ? m_children[std::size_t(index)] : not_found();
}

// Gives null for a bad index, unlike the const overload, because the shared not-found node must
// not be open to changes. Adding a child may move the others in memory and leave earlier pointers
// dangling.
Chunk_3DS* Chunk_3DS::GetChildP(std::int32_t index) {
  return in_range(index, m_children.size()) ? &m_children[std::size_t(index)] : nullptr;
}

// The result is never null: a bad index shows as the kNotFound node, so a null test does not
// detect it.
const Chunk_3DS* Chunk_3DS::GetChildP(std::int32_t index) const {
  return in_range(index, m_children.size()) ? &m_children[std::size_t(index)] : &not_found();
}

// Returns a copy of the match with its subtree, so changing it leaves this tree as it was.
Chunk_3DS Chunk_3DS::GetElement(std::uint16_t id) const {
  const Chunk_3DS* found = find_first(*this, id);
  return found ? *found : not_found();
}

std::wstring Chunk_3DS::Dump() const { return u32to0t(m_id, 16, 4) + L"\t" + u32tot(m_len, 10); }

bool Chunk_3DS::SetStr(const std::wstring& str) {
  m_str = str;
  return true;
}

bool Chunk_3DS::SetU_2(std::uint16_t u2) {
  m_u2 = u2;
  return true;
}

bool Chunk_3DS::SetRGB(std::uint32_t rgb) {
  m_rgb = rgb;
  return true;
}

std::wstring Chunk_3DS::GetRGB_str() const { return u32to0t(m_rgb, 16, 6); }

bool Chunk_3DS::SetVf3A(const std::vector<Vector3<float>>& v) {
  m_vf3 = v;
  return true;
}

bool Chunk_3DS::SetVf2A(const std::vector<Vector2<float>>& v) {
  m_vf2 = v;
  return true;
}

bool Chunk_3DS::SetVw4A(const std::vector<Vector4<std::uint16_t>>& v) {
  m_vw4 = v;
  return true;
}

bool Chunk_3DS::SetFiwA(const std::vector<std::uint16_t>& v) {
  m_fiw = v;
  return true;
}

std::wstring Chunk_3DS::Dump_U_2() const { return Dump() + L"\t" + u32tot(m_u2, 10); }
std::wstring Chunk_3DS::Dump_Str() const { return Dump() + L"\t" + m_str; }
std::wstring Chunk_3DS::Dump_RGB() const { return Dump() + L"\t" + GetRGB_str(); }

bool save_3DS(std::FILE* fp, const Chunk_3DS& chnk) {
  if (fp == nullptr) return false;
  auto write = [fp](std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), fp) == bytes.size();
  };
  // The flush brings errors from buffered bytes into the result. The stream stays open for the
  // caller to close.
  return write_tree(chnk, write) && std::fflush(fp) == 0;
}

bool save_3DS(const std::wstring& path, const Chunk_3DS& chnk) {
  platform::SharedFile file;
  if (file.open(path, platform::FileAccess::replace) != platform::OpenResult::opened) return false;
  // Header by header the writes are tiny: they are gathered into blocks.
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  std::string block;
  block.reserve(kBlock);
  auto write = [&](std::string_view bytes) {
    // Pending bytes go out before anything that would overfill the block, which keeps the order
    // and the reserved size.
    if (block.size() + bytes.size() > kBlock) {
      if (!file.write(block)) return false;
      block.clear();
    }
    // The block is empty whenever this is reached with so large a run, so writing it directly
    // cannot overtake earlier bytes.
    if (bytes.size() >= kBlock) return file.write(bytes);
    block += bytes;
    return true;
  };
  // The last, partly filled block is written here; only after that succeeds is the file closed
  // rather than abandoned.
  if (!write_tree(chnk, write) || !file.write(block)) {
    file.abandon();
    return false;
  }
  return file.close();
}
