// One node of a 3DS chunk tree: the chunk's identifier and length as the
// file gives them, its own data bytes, its child chunks, and the typed
// values that the 3DS and qx3 readers and writers decode beside the bytes
// (the node itself never converts between the two). Nodes are values: a
// copy is deep. A search that finds nothing answers the not-found node,
// identifier 0xFFFF with everything else empty.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "geometry/vector.h"

class Chunk_3DS {
 public:
  static constexpr std::uint16_t kNotFound = 0xFFFF;

  explicit Chunk_3DS(std::uint16_t id) : m_id(id) {}
  Chunk_3DS(const Chunk_3DS& other) = default;
  Chunk_3DS(Chunk_3DS&& other) noexcept = default;
  Chunk_3DS& operator=(const Chunk_3DS& other) = default;
  Chunk_3DS& operator=(Chunk_3DS&& other) noexcept = default;
  ~Chunk_3DS() = default;

  virtual bool is(std::uint16_t id) const { return m_id == id; }
  virtual std::uint16_t GetID() const { return m_id; }
  // 6 header bytes, the data bytes and the lengths of all children, as
  // stored: CountLen computes it.
  virtual std::uint32_t GetLen() const { return m_len; }
  virtual std::vector<std::uint8_t> GetData() const { return m_data; }
  virtual bool SetID(std::uint16_t id);
  virtual bool SetLen(std::uint32_t len);
  virtual bool SetData(const std::vector<std::uint8_t>& data);
  // Stores the length of this node and of every node below it; returns this
  // node's.
  virtual std::uint32_t CountLen();
  virtual std::int32_t GetChildCount() const;
  // Appends a copy as the last child.
  virtual bool AddChild(const Chunk_3DS& chnk);
  // A copy of the child, or the not-found node for a bad index.
  virtual Chunk_3DS GetChild(std::int32_t index) const;
  // The child itself, to change in place; null for a bad index, so that no
  // caller ever writes into a node that others share.
  virtual Chunk_3DS* GetChildP(std::int32_t index);
  // The child itself, or for a bad index the one not-found node that every
  // reader shares (never writable).
  virtual const Chunk_3DS* GetChildP(std::int32_t index) const;
  // A copy of the first node with that identifier, this node first, then
  // depth first in file order; the not-found node when there is none.
  virtual Chunk_3DS GetElement(std::uint16_t id) const;
  // "4d4d\t1234": the identifier in at least four lower-case hexadecimal
  // digits, a tab, the length.
  virtual std::wstring Dump() const;

  virtual bool SetStr(const std::wstring& str);
  virtual bool SetU_2(std::uint16_t u2);
  virtual bool SetRGB(std::uint32_t rgb);
  virtual std::uint16_t GetU_2() const { return m_u2; }
  virtual std::wstring GetStr() const { return m_str; }
  virtual std::uint32_t GetRGB() const { return m_rgb; }
  // At least six lower-case hexadecimal digits ("0000ff").
  virtual std::wstring GetRGB_str() const;
  virtual bool SetVf3A(const std::vector<Vector3<float>>& v);
  virtual bool SetVf2A(const std::vector<Vector2<float>>& v);
  virtual bool SetVw4A(const std::vector<Vector4<std::uint16_t>>& v);
  virtual bool SetFiwA(const std::vector<std::uint16_t>& v);
  virtual std::vector<Vector3<float>> GetVf3A() const { return m_vf3; }
  virtual std::vector<Vector2<float>> GetVf2A() const { return m_vf2; }
  virtual std::vector<Vector4<std::uint16_t>> GetVw4A() const { return m_vw4; }
  virtual std::vector<std::uint16_t> GetFiwA() const { return m_fiw; }
  // Dump() followed by a tab and the typed value.
  virtual std::wstring Dump_U_2() const;
  virtual std::wstring Dump_Str() const;
  virtual std::wstring Dump_RGB() const;

  // For the tree builders and readers: the same changes without copies,
  // and read access to the bytes and children in place.
  bool SetData(std::vector<std::uint8_t>&& data);
  bool AddChild(Chunk_3DS&& chnk);
  bool SetVf3A(std::vector<Vector3<float>>&& v) {
    m_vf3 = std::move(v);
    return true;
  }
  bool SetVf2A(std::vector<Vector2<float>>&& v) {
    m_vf2 = std::move(v);
    return true;
  }
  bool SetVw4A(std::vector<Vector4<std::uint16_t>>&& v) {
    m_vw4 = std::move(v);
    return true;
  }
  bool SetFiwA(std::vector<std::uint16_t>&& v) {
    m_fiw = std::move(v);
    return true;
  }
  const std::vector<std::uint8_t>& Data() const { return m_data; }
  const std::vector<Chunk_3DS>& Children() const { return m_children; }
  const std::vector<Vector3<float>>& Vf3A() const { return m_vf3; }
  const std::vector<Vector2<float>>& Vf2A() const { return m_vf2; }
  const std::vector<Vector4<std::uint16_t>>& Vw4A() const { return m_vw4; }
  const std::vector<std::uint16_t>& FiwA() const { return m_fiw; }

 private:
  std::uint16_t m_id;
  std::uint32_t m_len = 0;
  std::vector<std::uint8_t> m_data;
  std::vector<Chunk_3DS> m_children;
  std::uint16_t m_u2 = 0;
  std::uint32_t m_rgb = 0;
  std::wstring m_str;
  std::vector<Vector3<float>> m_vf3;
  std::vector<Vector2<float>> m_vf2;
  std::vector<Vector4<std::uint16_t>> m_vw4;
  std::vector<std::uint16_t> m_fiw;
};

// Writes the tree as binary 3DS with the lengths the nodes hold (not
// computed again): per node the identifier (2 bytes) and the length (4
// bytes), little-endian, then the data bytes unless the length is 6 or
// less, then the children. False for a null stream or when any write or
// the final flush fails; the caller opened the stream ("wb") and closes it,
// and must check that close too.
bool save_3DS(std::FILE* fp, const Chunk_3DS& chnk);
// The same into a file: the bytes go to a temporary file beside it that
// replaces the file only when every write and the close succeeded.
bool save_3DS(const std::wstring& path, const Chunk_3DS& chnk);
