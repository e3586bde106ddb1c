// Hatching a 1000 x 1000 pixel face at a one-pixel spacing onto a raster
// context: the line generator, the clip path and the drawing of every line.
#include "bench_support.h"

#include "draw2d/pbh.h"
#include "platform/raster_dc.h"

namespace {

void BM_FlushHatch(benchmark::State& state) {
  const int code = int(state.range(0));
  platform::RasterDC dc(1000, 1000, 0xFFFFFFFF);
  MetricPBH style;
  style.SetBStyle(2);
  style.SetBColor(0x0000FF);
  style.SetBHatch(code);
  style.SetIncline(30);
  style.SetInterval(1);
  platform::LOGPEN lp;
  platform::LOGBRUSH lb;
  PBH::GetHatchPenBrush(&dc, style, &lp, &lb);
  dc.SelectObject(platform::Pen(lp));
  dc.SelectObject(platform::Brush(lb));
  const platform::Point face[] = {{0, 0}, {999, 0}, {999, 999}, {0, 999}};
  for (auto _ : state) {
    PBH::StartHatch(&dc);
    dc.Polygon(face, 4);
    benchmark::DoNotOptimize(PBH::FlushHatch(&dc, {0, 0, 999, 999}, 1, 0));
  }
}
BENCHMARK(BM_FlushHatch)->Arg(PBH::HS_Para)->Arg(PBH::HS_Net)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
