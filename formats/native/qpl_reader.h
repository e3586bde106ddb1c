// Reading the suite's line-oriented qpl and qnp files. Every line is a
// point line (first character a digit or sign: comma-separated x, y, z, w),
// a record header ("P", "L", "F"), a control block header ("C,n[,m]"), a
// degree line ("M,d1,d2"), a knot line ("T,"knots1","knots2"") or a comment
// (anything else, including empty lines). qpl files become patches, which
// are evaluated into record lists; qnp files become point rows smoothed on
// request. Counts in the file never reserve memory and never reach past the
// last line: a short or malformed file gives what its lines hold.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "formats/native/qpl_writer.h"
#include "formats/native/spline_patch.h"
#include "geometry/vector.h"
#include "model/gons.h"
#include "model/parts.h"
#include "model/parts_array.h"

// The lines of a file as views into its text (bytes; only ASCII decides
// anything), ends removed.
class QplLines {
 public:
  // The decoded text of the file: UTF-16 with a mark is narrowed, a UTF-8
  // mark skipped; lines are cut at CR LF, or at every CR and LF when the
  // text holds no CR LF between lines. Nothing for a missing file.
  static QplLines Load(const std::wstring& path);
  // The same cutting of a text held in memory.
  static QplLines FromText(std::string text);

  std::size_t size() const { return m_lines.size(); }
  std::string_view operator[](std::size_t i) const { return m_lines[i]; }

 private:
  std::string m_text;
  std::vector<std::string_view> m_lines;
};

// 'p' point line, 'n' comment, ' ' white space, or the letter itself (P, L,
// F, C, M, T) for a line's first character.
char qpl_get_type_(char c);
// The class of a line; a line led by white space is classified by its
// first character after trimming, an empty one is a comment.
char qpl_get_type(std::string_view line);

// A vertex run from *index: point lines give vertices ((0, 0, 0, 1) with
// the fields that are present); it ends after count vertices (the index on
// the last of them), at a line of another kind (the index on it) or at the
// end of the lines. Comment lines end a run of count -1 (the index on the
// comment) and are passed over otherwise.
std::vector<Vector4<double>> qpl_ToVd4A(const QplLines& lines, std::size_t* index, long count);
// Records of the letter from *index: vertex runs separated by comment
// lines, until another kind of line (the index on it) or the end.
PLFList qpl_To_v_PLF(const QplLines& lines, std::size_t* index, wchar_t letter);
// (field 2, field 3) of an M line, each at most kMaxSplineDegree; (0, 0)
// for another line.
Vector2<long> qpl_To_Degree(std::string_view line);
// The non-empty knot vectors of fields 2 and 3 of a T line (quoted,
// blank-separated values); nothing for another line.
std::vector<std::vector<double>> qpl_To_Knot(std::string_view line);

// The highest degree read from a file. Evaluating a curve costs the square
// of its order per sample, so a degree line must not be able to make a
// small file take hours.
inline constexpr long kMaxSplineDegree = 16;

// The patches of a qpl file (control rows with degree and knots, or plain
// records), in file order.
std::vector<BSP> qpl_To_BSP(const std::wstring& path);
std::vector<BSP> qpl_To_BSP(const QplLines& lines);
// Every patch evaluated into one list: a control row into an "L" record, a
// grid into "F" records, a patch without either into its own records.
PLFLists qpl_ToPLF(const std::wstring& path);
PLFLists qpl_ToPLF(std::vector<BSP> patches);
// The qpl file as a vector mesh named after the path.
GonsA qpl_ToGonsA(const std::wstring& path, bool line_to_face);
// The qpl file as a drawing model named after the path; a solid (an extent
// along all three axes) with faces and no ridges gets the finish of a 3D
// model (convex faces, ridges, no face paint).
PartsA qpl_ToPartsA(const std::wstring& path);

// The lists of a qnp file: record runs, control blocks as "C" records (one
// per row) and loose point runs as "p" records.
PLFLists qnp_To_PLF(const std::wstring& path);
PLFLists qnp_To_PLF(const QplLines& lines);
// The qnp file as a drawing model: type -1 chooses B-splines for a first
// grid of fewer than 100 points and no smoothing otherwise, 0 keeps the
// control points, 1 draws cardinal splines, 2 B-splines; div_c is the
// division count (-1: the splines' defaults). Finished as qpl_ToPartsA.
PartsA qnp_ToPartsA(const std::wstring& path, int type, long div_c);
PartsA qnp_ToPartsA(const PLFLists& lists, int type, long div_c);

// One part per non-empty list, pen 0.3 wide of style 0 in qpl_color of the
// list's place (empty lists counted).
PartsA vv_PLF_ToPartsA(const PLFLists& lists);
// Points, polylines and faces of the records with vertices (w dropped).
Parts v_PLF_ToParts(const PLFList& list);
// One record into parts; false for a type other than P, L and F.
bool PLF_ToParts(const PLF& record, Parts* parts);
