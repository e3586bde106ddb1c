/*
 * Turns mesh parts into lists of lettered point records, measures them and writes them as qpl
 * text. A mesh goes through GonsA_To_PLF and Gons_To_PLF, which collect line records first and
 * polygon records after them; To_qpl then picks the records that have points, puts their common
 * extent in the header and writes one text item per record. The two dump functions build a file
 * name from the time and a counter of their own, then hand over to To_qpl or GonsA_ToOBJ.
 */
#include "formats/native/qpl_writer.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "formats/obj_mqo_ply_ac3d/obj_writer.h"
#include "formats/support/export_header.h"
#include "formats/support/text_out.h"
#include "foundation/number_text.h"
#include "foundation/progress.h"
#include "foundation/shell_exec.h"
#include "foundation/suite_folders.h"
#include "foundation/time_text.h"
#include "model/point_list_ops.h"
#include "settings/preference.h"

namespace {

Vector4<double> homogeneous(const Vector3<double>& p) { return {p.x, p.y, p.z, 1.0}; }

bool is_zero(const Extent3<double>& e) {
  return e.min == Vector3<double>() && e.max == Vector3<double>();
}

// Widens into, the first extent counted setting it.
void widen(Extent3<double>& into, bool& any, const Extent3<double>& e) {
  if (is_zero(e)) return;
  // The flag is needed because a fresh extent is all zero: merging into it would pull in the
  // origin, so a box from 5 to 7 would come out as 0 to 7.
  if (!any) {
    into = e;
    any = true;
    return;
  }
  into.min = into.min.ExtL(e.min);
  into.max = into.max.ExtG(e.max);
}

Extent3<double> record_extent(const PLF& plf) {
  const std::vector<Vector4<double>>& pts = plf.GetPoints();
  if (pts.empty()) return {};
  // Seeded from the first point, not from zero, for the same reason; w is ignored and not divided
  // by.
  Vector3<double> lo(pts[0].x, pts[0].y, pts[0].z);
  Vector3<double> hi = lo;
  for (const Vector4<double>& p : pts) {
    const Vector3<double> v(p.x, p.y, p.z);
    lo = lo.ExtL(v);
    hi = hi.ExtG(v);
  }
  Extent3<double> e;
  e.min = lo;
  e.max = hi;
  return e;
}

// A record as it goes into the file: its letter line (the letter, or a
// blank when it repeats the record before it in its list) and its points.
struct Written {
  const PLF* record;
  char letter;
};

// The result points into lists, so lists must stay alive and unchanged until the records are
// written.
std::vector<Written> records_to_write(const PLFLists& lists, MessageMFC& progress) {
  std::vector<Written> out;
  for (const PLFList& list : lists) {
    progress.SetBarInc();
    // Reset per list, so a list's first written record shows its letter even when the list before
    // ended with the same type.
    wchar_t previous = 0;
    for (const PLF& plf : list) {
      // Skipped before previous is updated, so a blank letter refers to the last record written:
      // L, an empty F, L gives "L" and then a blank.
      if (plf.GetPoints().empty()) continue;
      const wchar_t type = plf.GetType();
      // Only P, L and F reach the writer; anything else is written as
      // its letter when it is one byte.
      const char letter = type == previous ? ' ' : (type < 0x80 ? char(type) : '?');
      out.push_back({&plf, letter});
      previous = type;
    }
  }
  return out;
}

std::wstring dump_name(std::uint32_t counter, const std::wstring& parts, const wchar_t* ext) {
  return Get_Quenta_tmp_date() + Now_Format(L"%H%M_") + u32to0t(counter, 10, 4) + parts + ext;
}

// The counter's value for this dump; the first dump of the process opens
// the folder when the preference asks for it.
std::uint32_t next_dump(std::atomic<std::uint32_t>& counter, const wchar_t* preference) {
  // fetch_add returns the old value, so concurrent first dumps get different numbers and just one
  // of them sees 0.
  const std::uint32_t number = counter.fetch_add(1);
  if (number == 0 && P_ini_is_(preference)) S_Exec::explorer(Get_Quenta_tmp_date().c_str());
  return number;
}

}  // namespace

Extent3<double> PLF_GetExtent(const PLFList& list) {
  Extent3<double> out;
  bool any = false;
  for (const PLF& plf : list) widen(out, any, record_extent(plf));
  return out;
}

Extent3<double> PLF_GetExtent(const PLFLists& lists) {
  Extent3<double> out;
  bool any = false;
  for (const PLFList& list : lists) widen(out, any, PLF_GetExtent(list));
  return out;
}

bool To_qpl(const PLFLists& lists, const std::wstring& out_name, const std::wstring& read_name) {
  MessageMFC progress(L"To qpl ...", std::uint32_t(lists.size()));
  const std::vector<Written> records = records_to_write(lists, progress);
  // Must come before TextOut is made, so that an existing file of that name is left alone.
  if (records.empty()) {
    progress.Reset();
    return false;
  }
  HeaderRequest head(HeaderRow::To_qpl, {L"Wed Nov 27 15:45:29 2024", L"f_qpl"});
  const Extent3<double> extent = PLF_GetExtent(lists);
  head.extentMin = extent.min;
  head.extentMax = extent.max;
  // Counts lists, including those whose records are all empty, not the records written.
  head.objectCount = std::int64_t(lists.size());
  head.readName = read_name;
  head.savePath = out_name;
  TextOut out(out_name, false);
  out.Wide(Header_Text(head));
  // The callback depends on its index and on data that no longer changes, so an item's text
  // doesn't depend on the items before it; the repeat blanks were settled in records_to_write.
  out.Items(records.size(), [&records](TextBuffer& b, std::size_t i) {
    b << records[i].letter;
    b.End();
    for (const Vector4<double>& p : records[i].record->GetPoints()) {
      b.Rz(p.x, 15) << ',';
      b.Rz(p.y, 15) << ',';
      b.Rz(p.z, 15) << ',';
      b.Rz(p.w, 15);
      b.End();
    }
    b.End();
  });
  return out.Close();
}

PLFLists GonsA_To_PLF(const GonsA& gonsA, bool face_to_line) {
  PLFLists out;
  for (const Gons1& part : gonsA) {
    PLFList records = Gons_To_PLF(part, face_to_line);
    // Dropping empty results shifts the numbering: if the second of three parts gives nothing, the
    // third part's records are list 1, not 2.
    if (!records.empty()) out.push_back(std::move(records));
  }
  return out;
}

PLFList Gons_To_PLF(const Gons1& part, bool face_to_line) {
  PLFList out = Gons_l_To_PLF(part.Positions(), part.Lines());
  const auto append = [&out](PLFList&& more) {
    out.insert(out.end(), std::make_move_iterator(more.begin()),
               std::make_move_iterator(more.end()));
  };
  // Polygons then appear twice: 3 ordinary lines and 4 polygons give 3 + 4 + 4 = 11 records.
  if (face_to_line) append(Gons_f_To_PLF(part.Positions(), part.Polys(), L'L'));
  append(Gons_f_To_PLF(part.Positions(), part.Polys(), L'F'));
  return out;
}

PLFList Gons_l_To_PLF(const std::vector<Vector3<double>>& positions,
                      const std::vector<std::vector<std::int32_t>>& lines) {
  PLFList out;
  for (const std::vector<std::int32_t>& line : lines) {
    if (line.empty()) continue;
    std::vector<Vector4<double>> pts;
    pts.reserve(line.size());
    for (std::int32_t i : line) pts.push_back(homogeneous(Vx_get(positions, i)));
    // Compares position numbers, not coordinates: {5, 5} gives an L of two equal points and then a
    // P, while two numbers sharing one place give just the L.
    const bool isolated = line.size() == 2 && line[0] == line[1];
    out.emplace_back(L'L', pts);
    if (isolated) out.emplace_back(L'P', std::vector<Vector4<double>>{pts[0]});
  }
  return out;
}

PLFList Gons_f_To_PLF(const std::vector<Vector3<double>>& positions, const PolyList& polygons,
                      wchar_t type) {
  PLFList out;
  out.reserve(polygons.size());
  const std::int64_t count = std::int64_t(positions.size());
  for (const PolyCorners& polygon : polygons) {
    std::vector<Vector3<double>> pts;
    pts.reserve(polygon.size() + 1);
    // Only x, the position number, is used from a corner.
    for (const Vector3<std::int32_t>& corner : polygon) {
      if (corner.x >= 0 && corner.x < count) pts.push_back(positions[std::size_t(corner.x)]);
    }
    // Closing follows the filter, so the outline closes over the corners that were kept.
    if (type == L'L') pts = V3_Close(pts);
    std::vector<Vector4<double>> v4;
    v4.reserve(pts.size());
    for (const Vector3<double>& p : pts) v4.push_back(homogeneous(p));
    // Added even without points, so record i still belongs to polygon i.
    out.emplace_back(type, v4);
  }
  return out;
}

// Unlike Gons_f_To_PLF, this doesn't close "L" records; callers pass the closing point themselves
// if they want one.
PLFList ToPLF(const std::vector<std::vector<Vector3<double>>>& pointLists, wchar_t type) {
  PLFList out;
  out.reserve(pointLists.size());
  for (const std::vector<Vector3<double>>& pts : pointLists) {
    std::vector<Vector4<double>> v4;
    v4.reserve(pts.size());
    for (const Vector3<double>& p : pts) v4.push_back(homogeneous(p));
    out.emplace_back(type, v4);
  }
  return out;
}

bool Dump_qpl(const PLFLists& lists, const std::wstring& read_name) {
  static std::atomic<std::uint32_t> counter{0};
  // The number is taken before To_qpl looks at the records, so a dump with nothing to write still
  // uses one up.
  const std::uint32_t number = next_dump(counter, L"open_dump_qpl");
  return To_qpl(lists, dump_name(number, L"", L".qpl"), read_name);
}

bool Dump_qmo(const GonsA& gonsA) {
  static std::atomic<std::uint32_t> counter{0};
  // Checked before next_dump, so an empty mesh neither uses a number nor opens the folder.
  if (gonsA.empty()) return false;
  const std::uint32_t number = next_dump(counter, L"open_dump_qmo");
  const std::wstring parts = gonsA.size() > 1 ? L"." + std::to_wstring(gonsA.size()) : L"";
  return GonsA_ToOBJ(gonsA, dump_name(number, parts, L".qmo"));
}
