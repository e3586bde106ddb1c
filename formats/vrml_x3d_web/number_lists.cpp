/*
 * Turns the number lists of X3D and VRML text into values, points and faces. The text is first
 * read into flat vectors, which are then grouped into points or, for index lists, cut into faces
 * at each -1. One walker holds the rules for faces, and both face builders use it, so the flat and
 * the nested form agree. Indices are checked against the given limits on the way, so the corners
 * produced refer to existing entries or hold -1 for a missing normal or texture coordinate.
 */
#include "formats/vrml_x3d_web/number_lists.h"

#include <algorithm>

#include "formats/support/number_runs.h"
#include "foundation/number_text.h"

namespace {

// An object, not a function, so that the number runs inline it.
constexpr auto is_separator = [](char c) {
  return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
};

bool inside(std::int32_t i, std::size_t count) { return i >= 0 && std::size_t(i) < count; }

// The faces of coordIndex: corner(p, n, t) for each corner on a position,
// with its texture coordinate (texIndex, else coordIndex where there are
// coordinates) and the face's own normal while there are normals for it;
// face_end() at each -1 and after a last face left open.
template <typename Corner, typename FaceEnd>
void walk_faces(const std::vector<std::int32_t>& coordIndex,
                const std::vector<std::int32_t>& texIndex, const IndexLimits& limits, Corner corner,
                FaceEnd face_end) {
  const std::vector<std::int32_t>& uvIndex =
      texIndex.empty() && limits.texUVs > 0 ? coordIndex : texIndex;
  // Counts every -1, even one that closes a face without corners, so that face number and normal
  // number stay in step.
  std::size_t faces = 0;
  bool open = false;
  for (std::size_t i = 0; i < coordIndex.size(); ++i) {
    const std::int32_t p = coordIndex[i];
    if (p == -1) {
      face_end();
      ++faces;
      open = false;
      continue;
    }
    // A position out of range drops the corner but still uses up its place, so texture indices
    // stay aligned. With 4 positions, "0 1 9 2 -1" gives the corners 0, 1 and 2, and corner 2
    // takes the texture index at place 3, not 2.
    if (!inside(p, limits.positions)) continue;
    const std::int32_t n = faces < limits.normals ? std::int32_t(faces) : -1;
    const std::int32_t t =
        i < uvIndex.size() && inside(uvIndex[i], limits.texUVs) ? uvIndex[i] : -1;
    corner(p, n, t);
    open = true;
  }
  // Closes a list that ends without -1, such as "0 1 2"; after a final -1 no additional face is
  // made.
  if (open) face_end();
}

}  // namespace

std::vector<double> List_Doubles(std::string_view text) {
  std::vector<double> values;
  // One value per eight characters is only an estimate; a wrong one costs memory or a
  // reallocation, not correctness.
  values.reserve(text.size() / 8);
  Number_ReadInHalves(text, is_separator, 8, &values, [](std::string_view part, auto* list) {
    Number_ReadList(part, is_separator, list);
  });
  return values;
}

std::vector<std::int32_t> List_Integers(std::string_view text) {
  std::vector<std::int32_t> values;
  values.reserve(text.size() / 3);
  Number_ReadInHalves(text, is_separator, 3, &values, [](std::string_view part, auto* list) {
    For_EachNumberRun(part, is_separator, [list](const char* first, const char* end) {
      std::int32_t value = 0;
      // The reader's stopping point is handed back to the run walker, and each call adds exactly
      // one value.
      const char* const stop = ttoi4_run(first, end, &value);
      list->push_back(value);
      return stop;
    });
  });
  return values;
}

std::vector<Vector3<double>> List_Triples(std::string_view text) {
  const std::vector<double> v = List_Doubles(text);
  // The integer division drops an incomplete last point: 7 values give 2 points, and the seventh
  // is ignored. List_Pairs treats an odd value the same way.
  std::vector<Vector3<double>> points(v.size() / 3);
  for (std::size_t i = 0; i < points.size(); ++i)
    points[i] = {v[3 * i], v[3 * i + 1], v[3 * i + 2]};
  return points;
}

std::vector<Vector2<double>> List_Pairs(std::string_view text) {
  const std::vector<double> v = List_Doubles(text);
  std::vector<Vector2<double>> points(v.size() / 2);
  for (std::size_t i = 0; i < points.size(); ++i) points[i] = {v[2 * i], v[2 * i + 1]};
  return points;
}

FlatFaces Index_Faces(const std::vector<std::int32_t>& coordIndex,
                      const std::vector<std::int32_t>& texIndex, const IndexLimits& limits) {
  FlatFaces faces;
  faces.corners.reserve(coordIndex.size());
  walk_faces(
      coordIndex, texIndex, limits,
      [&](std::int32_t p, std::int32_t n, std::int32_t t) {
        faces.corners.push_back({p, n, t});
      },
      [&] { faces.ends.push_back(faces.corners.size()); });
  return faces;
}

PolyList Faces_Nested(const FlatFaces& faces) {
  PolyList nested(faces.ends.size());
  std::size_t begin = 0;
  // The loop step first makes the finished face's end the next begin and then advances f, so the
  // two must stay in one expression.
  for (std::size_t f = 0; f < faces.ends.size(); begin = faces.ends[f++]) {
    nested[f].assign(faces.corners.begin() + std::ptrdiff_t(begin),
                     faces.corners.begin() + std::ptrdiff_t(faces.ends[f]));
  }
  return nested;
}

PolyList Index_Polys(const std::vector<std::int32_t>& coordIndex,
                     const std::vector<std::int32_t>& texIndex, const IndexLimits& limits) {
  PolyList polys;
  // One more than the number of -1 entries leaves room for a last face that is not closed.
  polys.reserve(std::size_t(std::count(coordIndex.begin(), coordIndex.end(), -1)) + 1);
  PolyCorners face;
  walk_faces(
      coordIndex, texIndex, limits,
      [&](std::int32_t p, std::int32_t n, std::int32_t t) { face.emplace_back(p, n, t); },
      [&] {
        polys.push_back(std::move(face));
        // A moved-from list has no guaranteed content, so a new one is set before the next corner
        // arrives.
        face = PolyCorners();
      });
  return polys;
}

std::vector<Pi3A> Faces_Pi3A(const FlatFaces& faces) {
  std::vector<Pi3A> out(faces.ends.size());
  std::size_t begin = 0;
  for (std::size_t f = 0; f < faces.ends.size(); begin = faces.ends[f++]) {
    for (std::size_t c = begin; c < faces.ends[f]; ++c) {
      const Vector3<std::int32_t>& v = faces.corners[c];
      out[f].Add(Pi3(v.x, v.y, v.z));
    }
  }
  return out;
}

std::vector<std::vector<std::int32_t>> Index_Lines(const std::vector<std::int32_t>& coordIndex,
                                                   std::size_t positions) {
  std::vector<std::vector<std::int32_t>> lines;
  std::vector<std::int32_t> line;
  for (const std::int32_t p : coordIndex) {
    if (p == -1) {
      // Two -1 entries in a row yield an empty line here, whereas after the loop only a line with
      // points is added.
      lines.push_back(std::move(line));
      line.clear();
    } else if (inside(p, positions)) {
      line.push_back(p);
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::uint32_t Color_Channel(double v) {
  // The clamp keeps the conversion to a 32-bit integer defined for very large values. Fractions
  // are cut off, so 0.5 gives 127 and 1.0 gives 255. Beyond that range only the low byte remains:
  // 2.0 scales to 510 and returns 254.
  const double scaled = std::clamp(v * 255.0, -2147483648.0, 2147483647.0);
  return std::uint32_t(std::int32_t(scaled)) & 0xFF;
}
