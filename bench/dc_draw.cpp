// The drawing context's raster back end on a drawing of the suite's usual
// kind: 10,000 hatched and outlined polygons and 1,000 labels (Japanese and
// Latin) drawn onto a 1000 x 1000 memory bitmap, the whole scene per run.
#include <benchmark/benchmark.h>

#include "platform/raster_dc.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// The input of the benchmark, made whole in the constructor so that the timed loop holds drawing
// and no random numbers or string building.
struct Scene {
  std::vector<std::vector<platform::Point>> polygons;
  std::vector<int> hatches;
  std::vector<platform::Point> label_at;
  std::vector<std::wstring> labels;

  Scene() {
    // A fixed seed gives the same scene on every run with the same standard library, which keeps
    // times comparable.
    std::mt19937 random(31);
    std::uniform_int_distribution<int> where(0, 999);
    std::uniform_int_distribution<int> size(6, 40);
    std::uniform_int_distribution<int> corners(3, 7);
    std::uniform_real_distribution<double> turn(0, 6.283);
    for (int i = 0; i < 10000; ++i) {
      const int cx = where(random);
      const int cy = where(random);
      const int r = size(random);
      const int n = corners(random);
      const double start = turn(random);
      std::vector<platform::Point> poly;
      for (int k = 0; k < n; ++k) {
        const double a = start + 6.283 * k / n;
        // Centres lie in 0 to 999 and radii reach 40, so corners can fall between -40 and 1039,
        // and some polygons cross the bitmap's edge.
        poly.push_back({cx + int(r * std::cos(a)), cy + int(r * std::sin(a))});
      }
      polygons.push_back(std::move(poly));
      hatches.push_back(i % 6);
    }
    const wchar_t* const words[] = {L"部品",          L"model-file_name/v2.obj",
                                    L"断面 A-A",      L"Part 12",
                                    L"ＭＳ ゴシック", L"寸法 250",
                                    L"label",         L"穴 φ8"};
    for (int i = 0; i < 1000; ++i) {
      label_at.push_back({where(random), where(random)});
      // Each word comes 125 times, but the number makes every label a different string: label 9 is
      // words[1] followed by 9.
      labels.push_back(words[i % 8] + std::to_wstring(i));
    }
  }
};

void BM_HatchedPolygonsAndLabels(benchmark::State& state) {
  // Static, because the library may call this function several times while it settles the
  // iteration count; the scene is built once.
  static const Scene scene;
  platform::LOGFONTW lf;
  lf.lfHeight = -12;
  lf.SetFaceName(L"ＭＳ ゴシック");
  for (auto _ : state) {
    // A new white bitmap per run, so its creation is part of the time and no run draws over the
    // last one's picture.
    platform::RasterDC dc(1000, 1000, 0x00FFFFFF);
    dc.SetBkMode(platform::TRANSPARENT);
    dc.SelectObject(platform::Pen(platform::PS_SOLID, 0, platform::RGB(0, 0, 128)));
    for (std::size_t i = 0; i < scene.polygons.size(); ++i) {
      dc.SelectObject(platform::Brush::Hatch(scene.hatches[i], platform::RGB(200, 0, 0)));
      dc.Polygon(scene.polygons[i]);
    }
    dc.SelectObject(platform::Font(lf));
    for (std::size_t i = 0; i < scene.labels.size(); ++i)
      dc.TextOut(scene.label_at[i].x, scene.label_at[i].y, scene.labels[i]);
    // Keeps the compiler from dropping drawing whose result is not otherwise used.
    benchmark::DoNotOptimize(dc.Bits().data());
  }
}
BENCHMARK(BM_HatchedPolygonsAndLabels)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
