/*
 * Turns the text values of a DXF drawing into numbers held in its header, tables and blocks, and
 * answers lookups on them once they are filled. The setters take one coordinate or flag at a time,
 * so a point is complete after its separate calls. View and target questions go from the table set
 * to a table and on to its active viewport, with fixed defaults when none is found. Blocks are
 * found by name through an index that is used while it covers the whole list.
 */
#include "formats/dxf/dxf_document.h"

#include <algorithm>

#include "formats/dxf/dxf_number.h"

namespace {

// The view direction given when no active viewport is found: along the Z axis.
const P3 kDefaultView{0.0, 0.0, 1.0};

// The match is exact, including case, and the first viewport of that name wins.
const DxfVport* active_vport(const DxfTable& table) {
  const auto found = std::find_if(table.vports.begin(), table.vports.end(),
                                  [](const DxfVport& v) { return v.name == L"*ACTIVE"; });
  return found == table.vports.end() ? nullptr : &*found;
}

// The choice rests on the viewport count alone: if this table has no active viewport, the callers
// get the defaults and later tables are not tried.
const DxfTable* first_with_vports(const DxfTables& tables) {
  const auto found = std::find_if(tables.tables.begin(), tables.tables.end(),
                                  [](const DxfTable& t) { return t.GetVpCount() != 0; });
  return found == tables.tables.end() ? nullptr : &*found;
}

template <class List>
auto element_or_null(const List& list, int index) -> decltype(&list[0]) {
  // The sign is tested before the cast, which would turn -1 into a huge unsigned value.
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
  return &list[static_cast<std::size_t>(index)];
}

}  // namespace

void DxfHeader::SetExtminX(std::wstring_view value) { extmin.x = DxfToReal(value); }
void DxfHeader::SetExtminY(std::wstring_view value) { extmin.y = DxfToReal(value); }
void DxfHeader::SetExtminZ(std::wstring_view value) { extmin.z = DxfToReal(value); }
void DxfHeader::SetExtmaxX(std::wstring_view value) { extmax.x = DxfToReal(value); }
void DxfHeader::SetExtmaxY(std::wstring_view value) { extmax.y = DxfToReal(value); }
void DxfHeader::SetExtmaxZ(std::wstring_view value) { extmax.z = DxfToReal(value); }
void DxfHeader::SetLimminX(std::wstring_view value) { limmin.x = DxfToReal(value); }
void DxfHeader::SetLimminY(std::wstring_view value) { limmin.y = DxfToReal(value); }
void DxfHeader::SetLimmaxX(std::wstring_view value) { limmax.x = DxfToReal(value); }
void DxfHeader::SetLimmaxY(std::wstring_view value) { limmax.y = DxfToReal(value); }

void DxfTCommon::SetFlag(std::wstring_view value) { flag = DxfToInt(value); }

void DxfLayer::SetColor(std::wstring_view value) { color = DxfToInt(value); }

void DxfVport::SetViewX(std::wstring_view value) { view.x = DxfToReal(value); }
void DxfVport::SetViewY(std::wstring_view value) { view.y = DxfToReal(value); }
void DxfVport::SetViewZ(std::wstring_view value) { view.z = DxfToReal(value); }
void DxfVport::SetTargetX(std::wstring_view value) { target.x = DxfToReal(value); }
void DxfVport::SetTargetY(std::wstring_view value) { target.y = DxfToReal(value); }
void DxfVport::SetTargetZ(std::wstring_view value) { target.z = DxfToReal(value); }

void DxfTable::Clear() {
  appids.clear();
  dimstyles.clear();
  ltypes.clear();
  layers.clear();
  styles.clear();
  ucss.clear();
  views.clear();
  vports.clear();
}

P3 DxfTable::GetView() const {
  const DxfVport* active = active_vport(*this);
  return active != nullptr ? active->view : kDefaultView;
}

P3 DxfTable::GetTarget() const {
  const DxfVport* active = active_vport(*this);
  return active != nullptr ? active->target : P3();
}

const DxfTable* DxfTables::GetTable(int index) const { return element_or_null(tables, index); }

P3 DxfTables::GetView() const {
  const DxfTable* table = first_with_vports(*this);
  return table != nullptr ? table->GetView() : kDefaultView;
}

P3 DxfTables::GetTarget() const {
  const DxfTable* table = first_with_vports(*this);
  return table != nullptr ? table->GetTarget() : P3();
}

void DxfBlock::SetFlag(std::wstring_view value) { flag = DxfToInt(value); }

// With no lines, solids or 3D faces, the extents keep their earlier values.
void DxfBlock::SetExtents() {
  bool first = true;
  auto widen = [&](const auto& entity) {
    P3 low;
    P3 high;
    entity.GetExtents(low, high);
    // The first entity replaces the old extents, so a default or earlier box cannot widen the
    // result.
    extMin = first ? low : extMin.ExtMin(low);
    extMax = first ? high : extMax.ExtMax(high);
    first = false;
  };
  for (const DxfLine& e : lines) widen(e);
  for (const DxfSolid& e : solids) widen(e);
  for (const Dxf3dface& e : d3faces) widen(e);
}

void DxfBlocks::SetBlock(DxfBlock block) {
  // Compared before the block is added: with 3 blocks, all indexed, the new one is entered at
  // position 3 and the count becomes 4. If the counts already differ, the index stays behind until
  // Reindex.
  const bool indexed = indexedCount == blocks.size();
  blocks.push_back(std::move(block));
  if (indexed) {
    byName.emplace(blocks.back().name, blocks.size() - 1);
    indexedCount = blocks.size();
  }
}

// Needed after blocks are renamed or reordered in place, since equal counts cannot reveal that.
// For duplicate names emplace keeps the first, the same block the linear search in GetBlock finds.
void DxfBlocks::Reindex() {
  byName.clear();
  byName.reserve(blocks.size());
  for (std::size_t b = 0; b < blocks.size(); ++b) byName.emplace(blocks[b].name, b);
  indexedCount = blocks.size();
}

const DxfBlock* DxfBlocks::GetBlock(std::wstring_view name) const {
  if (indexedCount == blocks.size()) {
    const auto found = byName.find(std::wstring(name));
    return found == byName.end() ? nullptr : &blocks[found->second];
  }
  // The index does not cover the list, so the blocks themselves are searched.
  const auto found = std::find_if(blocks.begin(), blocks.end(),
                                  [name](const DxfBlock& b) { return b.name == name; });
  return found == blocks.end() ? nullptr : &*found;
}

const DxfBlock* DxfBlocks::GetBlock(int index) const { return element_or_null(blocks, index); }
