#include "model/triangle_stream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Triangles below which sieving them on one core costs less than sharing
// them out.
constexpr std::int64_t kParallelTriangles = 4096;

}  // namespace

bool TriangleStream::ForEachSeenBatch(const TriangleSieve& sieve,
                                      const std::function<void(const TriangleBatch&)>& take) {
  std::vector<char> dropped;
  std::vector<float> positions;
  std::vector<float> normals;
  return ForEachBatch([&](const TriangleBatch& batch) {
    const auto count = std::int64_t(batch.positions.size() / 9);
    dropped.resize(std::size_t(count));
    const float* const corners = batch.positions.data();
    // Each mark is its own triangle's alone: the marks never depend on the
    // number of threads.
#pragma omp parallel for schedule(static) if (count >= kParallelTriangles)
    for (std::int64_t t = 0; t < count; ++t) {
      const float* const xyz = corners + 9 * t;
      const TriangleSieve::Place places[3] = {sieve.Locate(xyz), sieve.Locate(xyz + 3),
                                              sieve.Locate(xyz + 6)};
      dropped[std::size_t(t)] = sieve.Drops(places) ? 1 : 0;
    }
    positions.clear();
    normals.clear();
    for (std::size_t t = 0; t < dropped.size(); ++t) {
      if (dropped[t] != 0) continue;
      positions.insert(positions.end(), batch.positions.begin() + 9 * t,
                       batch.positions.begin() + 9 * t + 9);
      normals.insert(normals.end(), batch.normals.begin() + 9 * t,
                     batch.normals.begin() + 9 * t + 9);
    }
    take(TriangleBatch{batch.color, positions, normals});
  });
}
