#include "model/crowded_normals.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <tuple>
#include <utility>
#include <vector>

#include "model/normal_26.h"

namespace {

using V3 = Vector3<double>;

// Beyond the rounding of a dot product of vectors no longer than 1: a box
// is taken whole, or passed over whole, only this far inside or outside
// the cone, so that each face in it is taken exactly where its own
// comparison takes it.
constexpr double kMargin = 1e-12;
// Directions a box holds before it is split.
constexpr std::size_t kLeaf = 8;

// One direction of faces with what they add: the sums of r^2 N and r N.
struct Direction {
  V3 unit;
  V3 squared;
  V3 single;
};

double Along(const V3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

bool HasNaN(const V3& v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }

auto BitsOf(const V3& v) {
  return std::tuple(std::bit_cast<std::uint64_t>(v.x), std::bit_cast<std::uint64_t>(v.y),
                    std::bit_cast<std::uint64_t>(v.z));
}

// The directions of one class, each once, in a tree of boxes that hold
// the sums of their directions: a cone takes the boxes inside it whole,
// passes over those outside, and asks single directions only near its
// edge.
class ConeTree {
 public:
  explicit ConeTree(std::vector<Direction> directions)
      : m_directions(Merged(std::move(directions))) {
    if (!m_directions.empty()) Build(0, m_directions.size());
  }

  // Adds the sums of the directions d with unit.Dot(d.unit) >= leastCos.
  void Add(const V3& unit, double leastCos, V3& squared, V3& single) const {
    if (!m_nodes.empty()) Visit(0, unit, leastCos, squared, single);
  }

 private:
  struct Node {
    V3 lo;
    V3 hi;
    V3 squared;
    V3 single;
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    // The second half's node, the first half's following this one; 0 for
    // a box not split.
    std::uint32_t second = 0;
  };

  // Equal directions as one: many faces of one direction, as in a flat
  // fan, then cost one look at the cone's edge.
  static std::vector<Direction> Merged(std::vector<Direction> in) {
    std::sort(in.begin(), in.end(), [](const Direction& a, const Direction& b) {
      return BitsOf(a.unit) < BitsOf(b.unit);
    });
    std::vector<Direction> out;
    for (const Direction& d : in) {
      if (!out.empty() && BitsOf(out.back().unit) == BitsOf(d.unit)) {
        out.back().squared += d.squared;
        out.back().single += d.single;
      } else {
        out.push_back(d);
      }
    }
    return out;
  }

  std::uint32_t Build(std::size_t begin, std::size_t end) {
    const auto index = std::uint32_t(m_nodes.size());
    m_nodes.emplace_back();
    Node node;
    node.lo = node.hi = m_directions[begin].unit;
    for (std::size_t k = begin; k < end; ++k) {
      const Direction& d = m_directions[k];
      node.lo = node.lo.ExtL(d.unit);
      node.hi = node.hi.ExtG(d.unit);
      node.squared += d.squared;
      node.single += d.single;
    }
    node.begin = std::uint32_t(begin);
    node.end = std::uint32_t(end);
    if (end - begin > kLeaf) {
      const V3 extent = node.hi - node.lo;
      const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0
                       : extent.y >= extent.z                       ? 1
                                                                    : 2;
      const std::size_t middle = begin + (end - begin) / 2;
      const auto first = m_directions.begin();
      std::nth_element(first + std::ptrdiff_t(begin), first + std::ptrdiff_t(middle),
                       first + std::ptrdiff_t(end), [axis](const Direction& a, const Direction& b) {
                         return Along(a.unit, axis) < Along(b.unit, axis);
                       });
      Build(begin, middle);
      node.second = Build(middle, end);
    }
    m_nodes[index] = node;
    return index;
  }

  void Visit(std::uint32_t index, const V3& unit, double leastCos, V3& squared, V3& single) const {
    const Node& node = m_nodes[index];
    // The least and the most unit.Dot gives over the box.
    double least = 0.0;
    double most = 0.0;
    for (int axis = 0; axis < 3; ++axis) {
      const double a = Along(unit, axis) * Along(node.lo, axis);
      const double b = Along(unit, axis) * Along(node.hi, axis);
      least += std::min(a, b);
      most += std::max(a, b);
    }
    if (most < leastCos - kMargin) return;
    if (least >= leastCos + kMargin) {
      squared += node.squared;
      single += node.single;
      return;
    }
    if (node.second == 0) {
      for (std::uint32_t k = node.begin; k < node.end; ++k) {
        const Direction& d = m_directions[k];
        if (unit.Dot(d.unit) < leastCos) continue;
        squared += d.squared;
        single += d.single;
      }
      return;
    }
    Visit(index + 1, unit, leastCos, squared, single);
    Visit(node.second, unit, leastCos, squared, single);
  }

  std::vector<Direction> m_directions;
  std::vector<Node> m_nodes;
};

// The faces of one direction code and axis class: those of one class
// blend with those of another where either agrees.
struct FaceClass {
  int code;
  int axis;
  std::vector<Direction> directions;
};

}  // namespace

BlendFace BlendFace::Of(const Vector3<double>& n) {
  const auto [code, axis] = V3_DirectionCodes(n);
  return {n.Normalized(), code, axis};
}

void CrowdedPositionNormals(std::span<const FaceAtPosition> faces, double leastCos, V3* out) {
  // A face comes in but a few classes (the 26 directions, the planes, the
  // octants), so they are found by looking through those met.
  std::vector<FaceClass> classes;
  for (const FaceAtPosition& f : faces) {
    // A direction with NaN blends with none.
    if (HasNaN(f.blend.unit)) continue;
    const auto found = std::find_if(classes.begin(), classes.end(), [&](const FaceClass& c) {
      return c.code == f.blend.code && c.axis == f.blend.axis;
    });
    FaceClass& c = found != classes.end()
                       ? *found
                       : classes.emplace_back(FaceClass{f.blend.code, f.blend.axis, {}});
    const double r = double(f.corners);
    c.directions.push_back({f.blend.unit, f.normal * (r * r), f.normal * r});
  }
  std::vector<ConeTree> trees;
  trees.reserve(classes.size());
  for (FaceClass& c : classes) trees.emplace_back(std::move(c.directions));

  // Faces of one blending have one sum: each is made once.
  std::vector<std::uint32_t> order(faces.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = std::uint32_t(i);
  const auto key = [&](std::uint32_t i) {
    const BlendFace& b = faces[i].blend;
    return std::tuple(b.code, b.axis, BitsOf(b.unit));
  };
  std::sort(order.begin(), order.end(),
            [&](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); });
  V3 squared;
  V3 single;
  for (std::size_t k = 0; k < order.size(); ++k) {
    const FaceAtPosition& f = faces[order[k]];
    if (k == 0 || key(order[k]) != key(order[k - 1])) {
      squared = single = V3();
      if (!HasNaN(f.blend.unit)) {
        for (std::size_t c = 0; c < classes.size(); ++c) {
          if (classes[c].code == f.blend.code || classes[c].axis == f.blend.axis)
            trees[c].Add(f.blend.unit, leastCos, squared, single);
        }
      }
    }
    V3 sum = squared + single * double(f.corners);
    if (sum == V3()) sum = f.normal;
    out[order[k]] = sum.Normalize();
  }
}
