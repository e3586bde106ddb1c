// The older 3DS writer of the array mesh: chunk nodes of its own, the
// builders of every chunk it writes, and the writer with its two layouts
// (one object per part, or all parts in one object with one face-material
// group each).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/point.h"
#include "geometry/point_array.h"
#include "model/pgons.h"

class BlockWriter;

class d3dsChunk_Base {
 public:
  explicit d3dsChunk_Base(std::uint16_t id = 0) : m_id(id) {}
  d3dsChunk_Base(const d3dsChunk_Base&) = default;
  d3dsChunk_Base& operator=(const d3dsChunk_Base&) = default;
  virtual ~d3dsChunk_Base() = default;

  virtual std::uint16_t GetID() const { return m_id; }
  virtual std::uint32_t GetLen() const { return m_len; }
  virtual int SetID(std::uint16_t id);
  virtual int SetLen(std::uint32_t len);

 private:
  std::uint16_t m_id;
  std::uint32_t m_len = 0;
};

// One chunk to write: its data bytes and its sub-chunks, by value. The
// length is right only after CountLen.
class D3sChunkOut : public d3dsChunk_Base {
 public:
  explicit D3sChunkOut(std::uint16_t id = 0) : d3dsChunk_Base(id) {}
  D3sChunkOut(const D3sChunkOut&) = default;
  D3sChunkOut(D3sChunkOut&&) noexcept = default;
  D3sChunkOut& operator=(const D3sChunkOut&) = default;
  D3sChunkOut& operator=(D3sChunkOut&&) noexcept = default;
  ~D3sChunkOut() override = default;

  virtual int SetData(const std::vector<std::uint8_t>& data);
  // Appends a copy.
  virtual int AddChild(const D3sChunkOut& chunk);
  virtual int GetChildCount() const { return int(m_children.size()); }
  // A copy; for a bad index a node 0xFFFF without data or children.
  virtual D3sChunkOut GetChild(int index) const;
  // This chunk and its sub-tree with the stored lengths: identifier,
  // length, data, then each child. 1; a write that failed makes the
  // writer's Close fail.
  virtual int Write(BlockWriter& file) const;
  // The tree, lengths measured first, into a file that replaces fileName
  // only when every write and the close succeeded. 0 otherwise (an old file
  // stays as it was).
  virtual int Write(const wchar_t* fileName);
  // Sets the length of every chunk below and of this one (6 + data + the
  // children's lengths); returns this one's.
  virtual std::uint32_t CountLen();

  int SetData(std::vector<std::uint8_t>&& data);
  int AddChild(D3sChunkOut&& chunk);

 private:
  std::vector<std::uint8_t> m_data;
  std::vector<D3sChunkOut> m_children;
};

// The chunk builders. Lists hold at most 65535 entries.
class d3dsOut {
 public:
  static D3sChunkOut MAT_NAME01(const std::wstring& name);
  static D3sChunkOut COL_TRU(std::uint32_t color);
  static D3sChunkOut MAT_DIFFUSE(std::uint32_t color);
  static D3sChunkOut INT_PERCENTAGE();
  static D3sChunkOut MAT_MAPNAME(const std::wstring& name);
  static D3sChunkOut xA351();
  static D3sChunkOut MAT_TEXMAP(const std::wstring& name);
  static D3sChunkOut TRI_VERTEXL(const std::vector<P3>& points);
  static D3sChunkOut TRI_MAPPINGCOORS(const std::vector<P2>& pairs);
  static D3sChunkOut TRI_LOCAL();
  static D3sChunkOut TRI_MATERIAL(const std::wstring& name,
                                  const std::vector<std::uint16_t>& faces);
  static D3sChunkOut KEYF_OBJHIERARCH(const std::wstring& name);
  static D3sChunkOut KEYF_OBJDES(const std::wstring& name);
  // The count (count, or the number of words when it is 0) and the words,
  // each unsigned 16-bit, replacing ba. 0 (ba emptied) when the count does
  // not fit 16 bits.
  static int SetDataWA(const std::vector<std::uint16_t>& words, std::vector<std::uint8_t>* ba,
                       std::size_t count);
  static int Write(D3sChunkOut* main3ds, const wchar_t* fileName);
};

// The mesh as a 3DS file: all parts in one object (objIs1 non-zero) unless
// it holds more than 65535 vertices or faces, else one object per part
// (names cut to their last 10 characters; a part beyond 65535 vertices or
// faces as several objects). Non-zero when the file was written.
int PgonsA_To3DS(const d3D_PgonsA& pgonsAry, const wchar_t* pathName, int objIs1);
