// One DXF drawing in memory: the header values kept (limits and extents),
// the tables with their entries, the blocks with their entities, and the
// entities of the ENTITIES section. Containers hold their elements by value,
// so every copy of a document is deep. Draw and DrawName draw on a drawing
// context (dxf_draw.cpp, see dxf_entities.h); tables, table entries and
// block names draw nothing. Each returns 1.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/dxf/dxf_entities.h"
#include "geometry/point.h"

// The HEADER variables $EXTMIN, $EXTMAX, $LIMMIN and $LIMMAX; all zero when
// the file gave none.
struct DxfHeader {
  P3 extmin;
  P3 extmax;
  P2 limmin;
  P2 limmax;

  void SetExtminX(std::wstring_view value);
  void SetExtminY(std::wstring_view value);
  void SetExtminZ(std::wstring_view value);
  void SetExtmaxX(std::wstring_view value);
  void SetExtmaxY(std::wstring_view value);
  void SetExtmaxZ(std::wstring_view value);
  void SetLimminX(std::wstring_view value);
  void SetLimminY(std::wstring_view value);
  void SetLimmaxX(std::wstring_view value);
  void SetLimmaxY(std::wstring_view value);
  void SetExtmin(const P3& point) { extmin = point; }
  void SetExtmax(const P3& point) { extmax = point; }
  P3 GetExtmin() const { return extmin; }
  P3 GetExtmax() const { return extmax; }
};

// What every table entry (and every table) has.
struct DxfTCommon {
  std::wstring name;  // 2
  int flag = 0;       // 70

  void SetName(std::wstring_view value) { name = value; }
  void SetFlag(std::wstring_view value);
  // Takes a group value that is not kept.
  void SetDummy(std::wstring_view) {}
  std::wstring GetName() const { return name; }
  int Draw(platform::DC* pDC) const;
};

struct DxfAppid : DxfTCommon {};
struct DxfDimstyle : DxfTCommon {};
struct DxfLtype : DxfTCommon {};
struct DxfStyle : DxfTCommon {};
struct DxfUcs : DxfTCommon {};
struct DxfView : DxfTCommon {};

struct DxfLayer : DxfTCommon {
  std::wstring ltype;  // 6
  int color = 0;       // 62; negative for a layer that is off

  void SetLType(std::wstring_view value) { ltype = value; }
  void SetColor(std::wstring_view value);
};

struct DxfVport : DxfTCommon {
  P3 view;    // 16/26/36, the view direction
  P3 target;  // 17/27/37, the view target

  void SetViewX(std::wstring_view value);
  void SetViewY(std::wstring_view value);
  void SetViewZ(std::wstring_view value);
  void SetTargetX(std::wstring_view value);
  void SetTargetY(std::wstring_view value);
  void SetTargetZ(std::wstring_view value);
  P3 GetView() const { return view; }
  P3 GetTarget() const { return target; }
};

// One table: its own name and flag, and its entries by kind. An entry goes
// into the list of its kind whatever the table's name is.
struct DxfTable : DxfTCommon {
  std::vector<DxfAppid> appids;
  std::vector<DxfDimstyle> dimstyles;
  std::vector<DxfLtype> ltypes;
  std::vector<DxfLayer> layers;
  std::vector<DxfStyle> styles;
  std::vector<DxfUcs> ucss;
  std::vector<DxfView> views;
  std::vector<DxfVport> vports;

  // Empties the entry lists; the name and flag stay.
  void Clear();
  void SetAppid(DxfAppid entry) { appids.push_back(std::move(entry)); }
  void SetDimstyle(DxfDimstyle entry) { dimstyles.push_back(std::move(entry)); }
  void SetLtype(DxfLtype entry) { ltypes.push_back(std::move(entry)); }
  void SetLayer(DxfLayer entry) { layers.push_back(std::move(entry)); }
  void SetStyle(DxfStyle entry) { styles.push_back(std::move(entry)); }
  void SetUcs(DxfUcs entry) { ucss.push_back(std::move(entry)); }
  void SetView(DxfView entry) { views.push_back(std::move(entry)); }
  void SetVport(DxfVport entry) { vports.push_back(std::move(entry)); }

  int GetVpCount() const { return static_cast<int>(vports.size()); }
  // The view direction and target of the first view port named exactly
  // "*ACTIVE"; without one (0, 0, 1) and (0, 0, 0).
  P3 GetView() const;
  P3 GetTarget() const;
  // Every entry of every list, in list order.
  int Draw(platform::DC* pDC) const;
};

struct DxfTables {
  std::vector<DxfTable> tables;

  void Clear() { tables.clear(); }
  void SetTable(DxfTable table) { tables.push_back(std::move(table)); }
  // Null for an index outside the list.
  const DxfTable* GetTable(int index) const;
  // The first table that has view ports answers, even without an "*ACTIVE"
  // one; with no such table (0, 0, 1) and (0, 0, 0).
  P3 GetView() const;
  P3 GetTarget() const;
  // Every table in order.
  int Draw(platform::DC* pDC) const;
};

// A block: its entities, the BLOCK record's own values (`point` is the base
// point), the ENDBLK record, and the extent of its lines, solids and 3D
// faces. extMin lies above extMax while the block has none of those.
struct DxfBlock : DxfEntities, DxfPoint {
  std::wstring name;   // 2
  std::wstring name3;  // 3
  int flag = 0;        // 70
  DxfEndblk endblk;
  P3 extMin{0.1, 0.1, 0.1};
  P3 extMax{-0.1, -0.1, -0.1};

  void SetName(std::wstring_view value) { name = value; }
  void SetName3(std::wstring_view value) { name3 = value; }
  void SetFlag(std::wstring_view value);
  void SetEndblk(const DxfEndblk& value) { endblk = value; }
  // The extent of the block's lines, then solids, then 3D faces, starting
  // from the first of them; kept as it is when the block has none.
  void SetExtents();
  std::wstring GetName() const { return name; }
  P3 GetExtMin() const { return extMin; }
  P3 GetExtMax() const { return extMax; }
  // The block's entities as DxfEntities::Draw draws them, placed by
  // insert, then its ENDBLK record.
  int Draw(platform::DC* pDC, const Prj& prj, const Scale& scale, int nopPen,
           const DxfBlocks& blocks, const DxfInsert& insert) const;
  int DrawName(platform::DC* pDC) const;
};

struct DxfBlocks {
  std::vector<DxfBlock> blocks;

  void Clear() {
    blocks.clear();
    byName.clear();
    indexedCount = 0;
  }
  void SetBlock(DxfBlock block);
  // Makes the index by name over the whole list (the reader fills `blocks`
  // directly, then calls this).
  void Reindex();
  // The first block whose name equals `name` exactly (case counts); null
  // when there is none. One look-up in the index while it covers the list
  // (a drawing of many INSERTs stays linear), a walk otherwise.
  const DxfBlock* GetBlock(std::wstring_view name) const;
  // Null for an index outside the list.
  const DxfBlock* GetBlock(int index) const;
  int GetCount() const { return static_cast<int>(blocks.size()); }
  // Every block in order, with an insert in its constructed state.
  int Draw(platform::DC* pDC, const Prj& prj, const Scale& scale, int nopPen) const;
  // Every block's DrawName in order.
  int DrawName(platform::DC* pDC) const;

  // Name -> position of the first block of that name; covers the list when
  // it has indexedCount == blocks.size().
  std::unordered_map<std::wstring, std::size_t> byName;
  std::size_t indexedCount = 0;
};

struct Dxf {
  DxfHeader header;
  DxfTables tables;
  DxfBlocks blocks;
  DxfEntities entities;

  void SetHeader(const DxfHeader& value) { header = value; }
  void SetTables(DxfTables value) { tables = std::move(value); }
  void SetBlocks(DxfBlocks value) { blocks = std::move(value); }
  void SetEntities(DxfEntities value) { entities = std::move(value); }
  // The active view port's view direction and target (see DxfTables).
  P3 GetView() const { return tables.GetView(); }
  P3 GetTarget() const { return tables.GetTarget(); }
  P3 GetEye() const { return GetView(); }
  P3 GetCenter() const { return GetTarget(); }

  // The drawing as parts of the drawing model (see DxfEntities::GetPartsA);
  // out is emptied first. Returns out.
  PartsA* GetPartsA(PartsA* out) const;
  // The drawing as one part without colours or layers. Returns out.
  Parts* GetParts(Parts* out) const;
  // The header's extents. When $EXTMIN equals $EXTMAX (as when the file had
  // neither) or lies above it, the extent of the converted drawing is stored
  // into the header first.
  P3 GetExtmin();
  P3 GetExtmax();
  // The tables, the blocks' names, then the entities (with the blocks);
  // returns what the entities' Draw returns.
  int Draw(platform::DC* pDC, const Prj& prj, const Scale& scale, int nopPen) const;
};
