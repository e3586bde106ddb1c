#include "model/triangle_stream.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
    // number of threads. A corner of the same bits as one of the triangle
    // before takes its place: of a mesh's triangles in strips and fans, two
    // corners of three are most often the last triangle's.
#pragma omp parallel if (count >= kParallelTriangles)
    {
      const float* before = nullptr;
      TriangleSieve::Place beforePlaces[3];
#pragma omp for schedule(static)
      for (std::int64_t t = 0; t < count; ++t) {
        const float* const xyz = corners + 9 * t;
        TriangleSieve::Place places[3];
        for (int k = 0; k < 3; ++k) {
          const float* const corner = xyz + 3 * k;
          int same = -1;
          for (int b = 0; before != nullptr && b < 3 && same < 0; ++b)
            if (std::memcmp(corner, before + 3 * b, 3 * sizeof(float)) == 0) same = b;
          places[k] = same >= 0 ? beforePlaces[same] : sieve.Locate(corner);
        }
        dropped[std::size_t(t)] = sieve.Drops(places) ? 1 : 0;
        before = xyz;
        std::copy(places, places + 3, beforePlaces);
      }
    }
    positions.resize(batch.positions.size());
    normals.resize(batch.normals.size());
    std::size_t kept = 0;  // floats of both
    for (std::size_t t = 0; t < dropped.size(); ++t) {
      if (dropped[t] != 0) continue;
      std::copy_n(batch.positions.begin() + std::ptrdiff_t(9 * t), 9,
                  positions.begin() + std::ptrdiff_t(kept));
      std::copy_n(batch.normals.begin() + std::ptrdiff_t(9 * t), 9,
                  normals.begin() + std::ptrdiff_t(kept));
      kept += 9;
    }
    take(TriangleBatch{batch.color, std::span<const float>(positions.data(), kept),
                       std::span<const float>(normals.data(), kept)});
  });
}
