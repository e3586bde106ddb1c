// Write access to the members of a part and of a model, for the readers of
// the model's own file forms (binary archive and qpx text), which fill a
// fresh part member by member, for their writers, which store members (the
// stored extent, the real flags) that the public interface derives, and for
// the face operations that rebuild a part from its own position numbers.
#pragma once

#include <cstdint>
#include <vector>

#include "model/parts_array.h"

class PartsMembers {
 public:
  static P3A& Positions(Parts& p) { return p.positions; }
  static TextA& Names(Parts& p) { return p.names; }
  static LineA& Lines(Parts& p) { return p.lines; }
  static CircleA& Circles(Parts& p) { return p.circles; }
  static FaceA& Polylines(Parts& p) { return p.polylines; }
  static FaceA& Splines(Parts& p) { return p.splines; }
  static FaceA& Faces(Parts& p) { return p.faces; }
  static EdgeA& Edges(Parts& p) { return p.edges; }
  static PointA& Points(Parts& p) { return p.points; }
  static TextA& Texts(Parts& p) { return p.texts; }
  static TextHA& TextsH(Parts& p) { return p.textsH; }
  static TextVA& TextsV(Parts& p) { return p.textsV; }
  static PointA& Vertices(Parts& p) { return p.vertices; }
  static Eye& EyeOf(Parts& p) { return p.eye; }
  static std::vector<std::uint32_t>& RealFlags(Parts& p) { return p.realFlags; }
  // The extent as stored, before GetExtent's fallback to the positions.
  static const E6& StoredExtent(const Parts& p) { return p.extent; }
  static void SetDivision(Parts& p, std::int32_t type, std::int32_t count) {
    p.type = type;
    p.ccsCount = count;
  }

  static std::int32_t AutoGrow(const PartsA& m) { return m.autoGrow; }
  // Replaces the parts and the auto-grow flag; the name stays.
  static void SetParts(PartsA& m, std::vector<Parts1>&& parts, std::int32_t autoGrow) {
    m.parts = std::move(parts);
    m.autoGrow = autoGrow;
  }
};
