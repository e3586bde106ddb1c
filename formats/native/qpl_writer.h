// The suite's qpl polygon-list file as written: the common comment header,
// then every list's point ("P"), polyline ("L") and face ("F") records, each
// a letter line (a blank when it repeats the record before it in the same
// list) and one "x,y,z,w" line per vertex followed by an empty line. Also
// the vector mesh turned into record lists, the extent of record lists and
// the dated debug dumps of record lists (qpl) and meshes (qmo).
#pragma once

#include <string>
#include <vector>

#include "geometry/vector.h"
#include "model/gons.h"
#include "model/polygon_list.h"

using PLFList = std::vector<PLF>;
using PLFLists = std::vector<PLFList>;

// The extent of the records' points taken as 3D points; records whose
// extent is all zero (no points, or all at the origin) are left out. All
// zero when nothing is left.
Extent3<double> PLF_GetExtent(const PLFList& list);
// The same over the lists' extents.
Extent3<double> PLF_GetExtent(const PLFLists& lists);

// Writes the lists to out_name (replacing it only when the whole file was
// written); read_name is shown in the header. False, without creating a
// file, when no record has a vertex.
bool To_qpl(const PLFLists& lists, const std::wstring& out_name, const std::wstring& read_name);

// One list per part that gives a record.
PLFLists GonsA_To_PLF(const GonsA& gonsA, bool face_to_line);
// A part's lines, then (with face_to_line) its polygons as closed "L"
// records, then its polygons as "F" records.
PLFList Gons_To_PLF(const Gons1& part, bool face_to_line);
// One "L" record per non-empty line (a number outside the positions gives
// the origin), followed by a "P" record for a line from a position to
// itself (an isolated point).
PLFList Gons_l_To_PLF(const std::vector<Vector3<double>>& positions,
                      const std::vector<std::vector<std::int32_t>>& lines);
// One record of the type per polygon, empty ones included; corners whose
// position number is outside the list are left out; "L" records are
// closed.
PLFList Gons_f_To_PLF(const std::vector<Vector3<double>>& positions, const PolyList& polygons,
                      wchar_t type);
// One record of the type per point list, empty lists included (w = 1).
PLFList ToPLF(const std::vector<std::vector<Vector3<double>>>& pointLists, wchar_t type);

// Write into the suite's dated temporary folder as <HHMM>_<counter>.qpl or
// .qmo (with ".<parts>" before the extension for a mesh of several parts);
// the first dump of a process opens the folder when the preference
// "is_open_dump_qpl" ("is_open_dump_qmo") is on. The writer's result;
// Dump_qmo is false at once for a mesh without parts.
bool Dump_qpl(const PLFLists& lists, const std::wstring& read_name);
bool Dump_qmo(const GonsA& gonsA);
