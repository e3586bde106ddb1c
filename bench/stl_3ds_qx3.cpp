// The STL, 3DS and qx3 readers and writers of both meshes on a UV sphere of
// 10k, 100k and 1M triangles. Time should grow linearly (1M at most 12
// times 100k). The counter maxrss_MiB is the peak resident size of the
// process so far; run one size alone (--benchmark_filter=StlRead/1000000)
// to read its own peak.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>

#include "bench/bench_support.h"
#include "formats/3ds_stl_off/chunk_mesh_3ds.h"
#include "formats/3ds_stl_off/d3ds_in.h"
#include "formats/3ds_stl_off/d3ds_out.h"
#include "formats/3ds_stl_off/qx3_reader.h"
#include "formats/3ds_stl_off/qx3_writer.h"
#include "formats/3ds_stl_off/stl_mesh.h"
#include "foundation/suite_folders.h"
#include "model/mesh_convert.h"
#include "platform/text_codec.h"

namespace {

// A UV sphere of about `triangles` triangles with texture coordinates.
GonsA Sphere(std::int64_t triangles) {
  // A sphere of n bands with n quads each yields 2n(n-1) triangles, because quads in the two pole
  // bands keep one triangle only. A request for 10,000 gives n = 70 and 9,660 triangles. The lower
  // limit of 4 keeps tiny requests a closed solid.
  const int n = std::max(4, int(std::sqrt(double(triangles) / 2.0)));
  std::vector<Vector3<double>> pos;
  std::vector<Vector2<double>> uv;
  for (int r = 0; r <= n; ++r) {
    const double t = M_PI * r / n;
    // The seam column s = n repeats the positions of s = 0, up to rounding, so that u can reach 1
    // there instead of jumping back to 0.
    for (int s = 0; s <= n; ++s) {
      const double p = 2 * M_PI * s / n;
      pos.push_back(
          {100 * std::sin(t) * std::cos(p), 100 * std::sin(t) * std::sin(p), 100 * std::cos(t)});
      uv.push_back({double(s) / n, double(r) / n});
    }
  }
  PolyList polys;
  // Positions and texture coordinates are pushed in step, row by row with n + 1 per row, so one
  // index serves both lists. With n = 70, at(1, 0) is 71.
  auto at = [n](int r, int s) { return std::int32_t(r * (n + 1) + s); };
  for (int r = 0; r < n; ++r) {
    for (int s = 0; s < n; ++s) {
      const std::int32_t a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
      // At r = 0 the corners a and d both lie on the pole, and at r = n - 1 so do b and c. The
      // triangle using both would have no area and is left out. The corner order makes the normals
      // point outwards.
      if (r != 0) polys.push_back({{a, -1, a}, {b, -1, b}, {d, -1, d}});
      if (r != n - 1) polys.push_back({{d, -1, d}, {b, -1, b}, {c, -1, c}});
    }
  }
  GonsA g;
  Gons1 part;
  part.SetPosition(pos);
  part.SetTexUV(uv);
  part.SetPoly(polys);
  part.SetName(L"Sphere");
  part.SetColor(0x3366CC);
  g.push_back(part);
  return g;
}

// Expands the indexed mesh into facets that each carry their own three corners. The normal comes
// from the cross product of two edges, so it follows the corner order chosen in Sphere.
STL_solid Solid(const GonsA& g) {
  STL_solid stl;
  for (const Gons1& part : g) {
    for (const auto& poly : part.Polys()) {
      STL_face f;
      const auto& p = part.Positions();
      f.SetVertex1(p[std::size_t(poly[0].x)]);
      f.SetVertex2(p[std::size_t(poly[1].x)]);
      f.SetVertex3(p[std::size_t(poly[2].x)]);
      f.SetNormal(
          (f.GetVertex2() - f.GetVertex1()).Cross(f.GetVertex3() - f.GetVertex1()).Normalized());
      f.SetColor(To_STL_Color(part.GetColor()));
      stl.facets.push_back(f);
    }
  }
  return stl;
}

// The process id keeps benchmarks running at the same time from overwriting each other's files.
std::wstring File(std::int64_t n, const wchar_t* what) {
  return GetTempPathW() + L"bench_3ds_stl_" + std::to_wstring(::getpid()) + L"_" +
         std::to_wstring(n) + what;
}

struct Inputs {
  GonsA mesh;
  d3D_PgonsA pgons;
  STL_solid solid;
};

// Builds the inputs of a size on first use and keeps them to the end of the process, so repeated
// calls of a benchmark don't pay for them again. References stay valid because a std::map doesn't
// move its elements when it grows.
const Inputs& InputsOf(std::int64_t n) {
  static std::map<std::int64_t, Inputs> all;
  auto [at, made] = all.try_emplace(n);
  if (made) {
    // The mesh has to come first, since the other two forms are derived from it.
    at->second.mesh = Sphere(n);
    at->second.pgons.Add(d3D_Pgons1(To_Pgons(at->second.mesh[0]), 0x3366CC, L"", L"Sphere"));
    at->second.solid = Solid(at->second.mesh);
  }
  return at->second;
}

// Files written once per size for the readers, removed at the end.
std::map<std::wstring, bool> written;
// Writes the file on the first request for its name and afterwards just returns the name. The
// write's result isn't tested here; a reader that then finds no faces reports the error in
// BM_Read.
const std::wstring& Written(std::int64_t n, const wchar_t* what,
                            bool (*write)(const Inputs&, const std::wstring&)) {
  static std::map<std::wstring, std::wstring> names;
  const std::wstring name = File(n, what);
  auto [at, made] = names.try_emplace(name, name);
  if (made) written[name] = write(InputsOf(n), name);
  return at->second;
}

bool WriteStlBinary(const Inputs& in, const std::wstring& f) {
  return STL_Write_Binary(in.solid, f.c_str());
}
bool WriteStlAscii(const Inputs& in, const std::wstring& f) {
  return STL_Write_ASCII(in.solid, f.c_str());
}
// The conversion to the chunk form is part of the measured time, as it happens inside the call.
bool Write3ds(const Inputs& in, const std::wstring& f) {
  return save_3DS(f, GonsA_ToCh3(in.mesh, f));
}
bool WriteQx3(const Inputs& in, const std::wstring& f) { return GonsA_Toqx3(in.mesh, f); }
bool WriteArray3ds(const Inputs& in, const std::wstring& f) {
  return PgonsA_To3DS(in.pgons, f.c_str(), 1) != 0;
}

// Times one writer, which reuses the same path in each pass. The inputs are built before the loop
// and so aren't measured.
template <bool (*Write)(const Inputs&, const std::wstring&)>
void BM_Write(benchmark::State& state, const wchar_t* ext) {
  const Inputs& in = InputsOf(state.range(0));
  const std::wstring f = File(state.range(0), ext);
  for (auto _ : state) {
    if (!Write(in, f)) state.SkipWithError("not written");
  }
  ::unlink(platform::to_utf8(f).c_str());
  state.counters["maxrss_MiB"] = MaxRssMiB();
}

// Times one reader on a file that Write produced before the loop. Read returns just a face count,
// so releasing the mesh it has read is measured too.
template <bool (*Write)(const Inputs&, const std::wstring&), typename Read>
void BM_Read(benchmark::State& state, const wchar_t* ext, Read read) {
  const std::wstring& f = Written(state.range(0), ext, Write);
  std::size_t faces = 0;
  for (auto _ : state) faces = read(f);
  if (faces == 0) state.SkipWithError("nothing read");
  state.counters["faces"] = double(faces);
  state.counters["maxrss_MiB"] = MaxRssMiB();
}

std::size_t Faces(const GonsA& g) {
  std::size_t n = 0;
  for (const Gons1& p : g) n += p.Polys().size();
  return n;
}

void BM_StlBinaryWrite(benchmark::State& s) { BM_Write<WriteStlBinary>(s, L".stl"); }
void BM_StlAsciiWrite(benchmark::State& s) { BM_Write<WriteStlAscii>(s, L".a.stl"); }
void BM_3dsWrite(benchmark::State& s) { BM_Write<Write3ds>(s, L".3ds"); }
void BM_Qx3Write(benchmark::State& s) { BM_Write<WriteQx3>(s, L".qx3"); }
void BM_PgonsA3dsWrite(benchmark::State& s) { BM_Write<WriteArray3ds>(s, L".p.3ds"); }
// The "_r" in the readers' names keeps their files apart from those BM_Write deletes when it
// finishes; Written would go on handing out the name of a deleted file.
void BM_StlBinaryRead(benchmark::State& s) {
  BM_Read<WriteStlBinary>(s, L"_r.stl",
                          [](const std::wstring& f) { return Faces(STL_ToGonsA(f.c_str())); });
}
// Both STL forms go through STL_ToGonsA, which has to tell text from binary by itself.
void BM_StlAsciiRead(benchmark::State& s) {
  BM_Read<WriteStlAscii>(s, L"_r.a.stl",
                         [](const std::wstring& f) { return Faces(STL_ToGonsA(f.c_str())); });
}
void BM_3dsRead(benchmark::State& s) {
  BM_Read<Write3ds>(s, L"_r.3ds",
                    [](const std::wstring& f) { return Faces(d3DS_ToGonsA(f.c_str())); });
}
void BM_Qx3Read(benchmark::State& s) {
  BM_Read<WriteQx3>(s, L"_r.qx3",
                    [](const std::wstring& f) { return Faces(qx3_ToGonsA(f.c_str())); });
}
// Reads the same "_r.3ds" file as BM_3dsRead, so the two 3DS readers can be compared on equal
// input. Whichever runs first has it written.
void BM_D3dsInRead(benchmark::State& s) {
  BM_Read<Write3ds>(s, L"_r.3ds", [](const std::wstring& f) {
    D3dsIn in;
    in.Read(f.c_str());
    const d3D_PgonsA mesh = in.Get();
    std::size_t n = 0;
    for (const d3D_Pgons1& p : mesh.PartList()) n += std::size_t(p.GetCount());
    return n;
  });
}

}  // namespace

BENCHMARK(BM_StlBinaryWrite) SIZES_10K_TO_1M;
BENCHMARK(BM_StlBinaryRead) SIZES_10K_TO_1M;
BENCHMARK(BM_StlAsciiWrite) SIZES_10K_TO_1M;
BENCHMARK(BM_StlAsciiRead) SIZES_10K_TO_1M;
BENCHMARK(BM_3dsWrite) SIZES_10K_TO_1M;
BENCHMARK(BM_3dsRead) SIZES_10K_TO_1M;
BENCHMARK(BM_D3dsInRead) SIZES_10K_TO_1M;
BENCHMARK(BM_PgonsA3dsWrite) SIZES_10K_TO_1M;
BENCHMARK(BM_Qx3Write) SIZES_10K_TO_1M;
BENCHMARK(BM_Qx3Read) SIZES_10K_TO_1M;

int main(int argc, char** argv) {
  const int result = RunBenchmarks(argc, argv);
  // The readers' files can go only now, because a benchmark function may be entered several times
  // and counts on finding its file.
  for (const auto& [name, ok] : written) ::unlink(platform::to_utf8(name).c_str());
  return result;
}
