// The SVG writer and reader on a generated drawing of 200k elements (lines,
// polylines, circles, texts and painted squares with hatches, on ten parts),
// written with PartsA_ToSVG and read back with SVG_ToPartsA. Each should
// take well under 2 s.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "bench/bench_support.h"
#include "draw2d/svg_in.h"
#include "draw2d/svg_out.h"
#include "foundation/suite_folders.h"
#include "model/parts_array.h"
#include "platform/text_codec.h"

namespace {

// Each part gets a tenth of the elements, and a remainder is dropped. For 200,000 that is 20,000
// per part, 4,000 of each of the five kinds.
PartsA Drawing(std::int64_t elements) {
  PartsA pa;
  const std::int64_t perPart = elements / 10;
  for (int k = 0; k < 10; ++k) {
    Parts part;
    for (std::int64_t i = 0; i < perPart; ++i) {
      const double x = double(i % 1000) * 1.25;
      // Rows hold 1000 elements. The 20 rows of a part reach a height of about 15, far below the
      // step of 200 between parts, so parts don't overlap.
      const double y = double(i / 1000) * 0.75 + k * 200;
      switch (i % 5) {
        case 0:
          part.SetLine(P3(x, y, 0), P3(x + 1, y + 0.5, 0));
          break;
        case 1: {
          P3A pts;
          pts.Add(P3(x, y, 0));
          pts.Add(P3(x + 0.5, y + 0.5, 0));
          pts.Add(P3(x + 1, y, 0));
          part.SetPolyline(pts, 0);
          break;
        }
        case 2:
          part.SetCircle(P3(x, y, 0), 0.3, 0);
          break;
        case 3:
          part.SetText(P3(x, y, 0), L"T" + std::to_wstring(i));
          break;
        default: {
          P3A square;
          square.Add(P3(x, y, 0));
          square.Add(P3(x + 0.5, y, 0));
          square.Add(P3(x + 0.5, y + 0.5, 0));
          square.Add(P3(x, y + 0.5, 0));
          // This branch sees i = 4, 9, 14 and so on; i % 50 == 4 picks every tenth square (4, 54,
          // 104).
          part.SetFace(square, i % 50 == 4 ? 1 : 0);
        }
      }
    }
    // The factor k gives each part a different value, from 0 up to 0x9121B0, which stays within 24
    // bits.
    Parts1 p1(part, 0x00102030u * k, 0, L"Layer " + std::to_wstring(k));
    // Only the five even-numbered parts get a nonzero hatch.
    p1.SetBHatch(k % 2 == 0 ? 12 : 0);
    p1.SetInterval(0.2);
    pa.Add(p1);
  }
  return pa;
}

std::wstring File(const char* what) {
  return GetTempPathW() + L"bench_svg_" + std::to_wstring(::getpid()) + L"_" +
         platform::from_utf8(what) + L".svg";
}

// The drawing is built before the loop, so only the writing is measured.
void BM_SvgWrite(benchmark::State& state) {
  const PartsA pa = Drawing(state.range(0));
  const std::wstring file = File("write");
  for (auto _ : state) {
    if (PartsA_ToSVG(pa, file.c_str(), nullptr) != 1) state.SkipWithError("not written");
  }
  ::unlink(platform::to_utf8(file).c_str());
  state.counters["maxrss_MiB"] = MaxRssMiB();
}

void BM_SvgRead(benchmark::State& state) {
  const std::wstring file = File("read");
  // Written once, outside the measured time.
  PartsA_ToSVG(Drawing(state.range(0)), file.c_str(), nullptr);
  for (auto _ : state) {
    // A new model for each pass keeps the results from piling up; its destruction counts towards
    // the measured time.
    PartsA pa;
    if (SVG_ToPartsA(file.c_str(), &pa) != 1) state.SkipWithError("not read");
    benchmark::DoNotOptimize(pa);
  }
  ::unlink(platform::to_utf8(file).c_str());
  // The peak belongs to the whole process, so it also covers building and writing the drawing
  // above.
  state.counters["maxrss_MiB"] = MaxRssMiB();
}

}  // namespace

BENCHMARK(BM_SvgWrite)->Arg(200000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SvgRead)->Arg(200000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
