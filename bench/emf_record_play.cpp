// Enhanced metafiles: records written per second by the recording context
// (goal: at least a million), and 100,000 records played onto a 1000 x 1000
// memory bitmap (goal: under a second). The drawing is of the suite's usual
// kind: short lines, small outlined rectangles, ellipses and polygons, with
// a pen and a brush chosen now and then.
#include <benchmark/benchmark.h>

#include "platform/emf_player.h"
#include "platform/emf_recorder.h"
#include "platform/raster_dc.h"

#include <random>
#include <vector>

namespace {

// Draws about `records` records.
void Drawing(platform::DC& dc, int records) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> where(0, 990);
  std::uniform_int_distribution<int> size(2, 30);
  const platform::Pen pens[] = {platform::Pen(platform::PS_SOLID, 1, platform::RGB(200, 0, 0)),
                                platform::Pen(platform::PS_DASH, 1, 0),
                                platform::Pen(platform::PS_SOLID, 3, platform::RGB(0, 0, 200))};
  const platform::Brush brushes[] = {platform::Brush(platform::RGB(0, 160, 0)),
                                     platform::Brush::Hatch(platform::HS_CROSS, 0)};
  for (int i = 0; i < records; i += 2) {
    const int x = where(random);
    const int y = where(random);
    const int s = size(random);
    switch (i % 10) {
      case 0:
        dc.SelectObject(pens[(i / 10) % 3]);
        dc.SelectObject(brushes[(i / 10) % 2]);
        break;
      case 2:
        dc.Rectangle(x, y, x + s, y + s);
        dc.Ellipse(x, y, x + s, y + s / 2);
        break;
      case 4: {
        const platform::Point tri[] = {{x, y}, {x + s, y}, {x, y + s}};
        dc.Polygon(tri);
        dc.SetPixel(x, y, 0);
        break;
      }
      default:
        dc.MoveTo(x, y);
        dc.LineTo(x + s, y + s / 3);
        break;
    }
  }
}

void EmfRecord(benchmark::State& state) {
  const int records = int(state.range(0));
  std::size_t written = 0;
  for (auto _ : state) {
    platform::EmfRecordingDC dc;
    Drawing(dc, records);
    const std::vector<std::uint8_t> bytes = dc.Bytes();
    written += platform::ReadEmfHeader(bytes)->records;
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["records/s"] = benchmark::Counter(double(written), benchmark::Counter::kIsRate);
}
BENCHMARK(EmfRecord)->Arg(100000)->Unit(benchmark::kMillisecond);

void EmfPlay(benchmark::State& state) {
  platform::EmfRecordingDC recorder;
  Drawing(recorder, int(state.range(0)));
  const std::vector<std::uint8_t> bytes = recorder.Bytes();
  const platform::emf::Header header = *platform::ReadEmfHeader(bytes);
  state.counters["records"] = header.records;
  for (auto _ : state) {
    platform::RasterDC dc(1000, 1000, 0xFFFFFF);
    platform::PlayEnhMetaFile(dc, bytes, header.bounds);
    benchmark::DoNotOptimize(dc.GetPixels().top);
  }
}
BENCHMARK(EmfPlay)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
