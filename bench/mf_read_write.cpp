// The 3MF and AMF readers and writers on a UV sphere of 10k, 100k and 1M
// triangles. Time should grow linearly (1M at most 12 times 100k). The
// counter maxrss_MiB is the peak resident size of the process so far; run
// one size alone (--benchmark_filter=TmfRead/1000000) to read its own peak.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>

#include "bench/bench_support.h"
#include "convert/package_thumbnail.h"
#include "formats/3mf_amf/amf_reader.h"
#include "formats/3mf_amf/amf_writer.h"
#include "formats/3mf_amf/tmf_package.h"
#include "formats/3mf_amf/tmf_reader.h"
#include "foundation/suite_folders.h"
#include "model/gons.h"
#include "platform/text_codec.h"

namespace {

// A UV sphere of about `triangles` triangles with normals.
GonsA Sphere(std::int64_t triangles) {
  // For 10000 triangles n is 70. The grid then has 2 * 70 * 70 cell halves, less 70 at each pole,
  // which leaves 9660 triangles.
  const int n = std::max(4, int(std::sqrt(double(triangles) / 2.0)));
  std::vector<Vector3<double>> pos;
  std::vector<Vector3<double>> nrm;
  for (int r = 0; r <= n; ++r) {
    const double t = M_PI * r / n;
    // Both ends are included, so the seam column appears twice and each pole is n + 1 coinciding
    // points. That is why a row is n + 1 long in the index below and no wrap-around is needed.
    for (int s = 0; s <= n; ++s) {
      const double p = 2 * M_PI * s / n;
      const Vector3<double> v{std::sin(t) * std::cos(p), std::sin(t) * std::sin(p), std::cos(t)};
      pos.push_back({100 * v.x, 100 * v.y, 100 * v.z});
      // Positions and normals are pushed in pairs, so one index serves for both in the polygons
      // below.
      nrm.push_back(v);
    }
  }
  PolyList polys;
  auto at = [n](int r, int s) { return std::int32_t(r * (n + 1) + s); };
  for (int r = 0; r < n; ++r) {
    for (int s = 0; s < n; ++s) {
      const std::int32_t a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
      // In the first row a and d both lie on the pole, and in the last row b and c do. The
      // triangle holding both would have no area, so it is left out.
      if (r != 0) polys.push_back({{a, a, -1}, {b, b, -1}, {d, d, -1}});
      if (r != n - 1) polys.push_back({{d, d, -1}, {b, b, -1}, {c, c, -1}});
    }
  }
  GonsA g;
  Gons1 part;
  part.SetPosition(pos);
  part.SetNormal(nrm);
  part.SetPoly(polys);
  part.SetName(L"Sphere");
  part.SetColor(0x3366CC);
  g.push_back(part);
  return g;
}

// Builds the sphere of a size on first use and keeps it until the process ends, so repeated calls
// of a benchmark do not build it again. References stay valid when other sizes are added, as
// std::map does not move its elements. The map has no lock, so call this from one thread.
const GonsA& SphereOf(std::int64_t n) {
  static std::map<std::int64_t, GonsA> all;
  auto [at, made] = all.try_emplace(n);
  if (made) at->second = Sphere(n);
  return at->second;
}

// The process id keeps simultaneous runs apart. Reading and writing one format at one size share a
// name, which works because each benchmark writes the file itself and removes it after its loop.
std::wstring File(std::int64_t n, const wchar_t* ext) {
  return GetTempPathW() + L"bench_mf_" + std::to_wstring(::getpid()) + L"_" + std::to_wstring(n) +
         ext;
}

bool Write3mf(const GonsA& g, const wchar_t* f) {
  const PreviewThumbnails thumbnails;
  return GonsA_To3MF(g, f, &thumbnails);
}
bool WriteAmf(const GonsA& g, const wchar_t* f) { return GonsA_ToAMF(g, f); }

template <bool (*Write)(const GonsA&, const wchar_t*)>
void BM_Write(benchmark::State& state, const wchar_t* ext) {
  const GonsA& in = SphereOf(state.range(0));
  const std::wstring f = File(state.range(0), ext);
  for (auto _ : state) {
    if (!Write(in, f.c_str())) state.SkipWithError("not written");
  }
  ::unlink(platform::to_utf8(f).c_str());
  state.counters["maxrss_MiB"] = MaxRssMiB();
}

template <bool (*Write)(const GonsA&, const wchar_t*)>
void BM_Read(benchmark::State& state, const wchar_t* ext, GonsA (*read)(const wchar_t*)) {
  const std::wstring f = File(state.range(0), ext);
  if (!Write(SphereOf(state.range(0)), f.c_str())) state.SkipWithError("not written");
  std::int64_t faces = 0;
  for (auto _ : state) {
    const GonsA g = read(f.c_str());
    // The sphere is a single part, so the first part holds all its faces. An empty model gives 0
    // instead of an access past the end.
    faces = g.empty() ? 0 : g[0].GetCountPoly();
    benchmark::DoNotOptimize(faces);
  }
  ::unlink(platform::to_utf8(f).c_str());
  state.counters["faces"] = double(faces);
  state.counters["maxrss_MiB"] = MaxRssMiB();
}

void TmfWrite(benchmark::State& s) { BM_Write<Write3mf>(s, L".3mf"); }
void AmfWrite(benchmark::State& s) { BM_Write<WriteAmf>(s, L".amf"); }
void TmfRead(benchmark::State& s) { BM_Read<Write3mf>(s, L".3mf", tMF_ToGonsA); }
void AmfRead(benchmark::State& s) { BM_Read<WriteAmf>(s, L".amf", AMF_ToGonsA); }

}  // namespace

BENCHMARK(TmfWrite) SIZES_10K_TO_1M;
BENCHMARK(TmfRead) SIZES_10K_TO_1M;
BENCHMARK(AmfWrite) SIZES_10K_TO_1M;
BENCHMARK(AmfRead) SIZES_10K_TO_1M;

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
