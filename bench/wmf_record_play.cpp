// Windows metafiles: records written per second by the recording context
// (a drawing's usual mix of pens, brushes, lines, rectangles, polygons and
// colours), and a file of 100,000 such records played onto a 1000 x 1000
// memory bitmap.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "platform/raster_dc.h"
#include "platform/wmf_player.h"
#include "platform/wmf_recorder.h"

#include <random>
#include <vector>

namespace {

using namespace platform;

// Draws about `records` records' worth of calls.
void Drawing(DC& dc, int records) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> where(0, 999);
  std::uniform_int_distribution<int> size(2, 40);
  // Every eighth shape changes the pen and the brush: create, select and
  // delete records for each.
  for (int i = 0; i < records;) {
    if (i % 64 == 0) {
      dc.SelectObject(Pen(PS_SOLID, i % 3, RGB(i % 256, 0, 128)));
      dc.SelectObject(Brush::Hatch(i / 64 % 6, RGB(0, i % 256, 0)));
      i += 6;
    }
    const int x = where(random);
    const int y = where(random);
    const int s = size(random);
    switch (i % 4) {
      case 0:
        dc.MoveTo(x, y);
        dc.LineTo(x + s, y + s / 2);
        i += 2;
        break;
      case 1:
        dc.Rectangle(x, y, x + s, y + s);
        ++i;
        break;
      case 2: {
        const Point poly[4] = {{x, y}, {x + s, y + 2}, {x + s / 2, y + s}, {x - 3, y + s / 3}};
        dc.Polygon(poly, 4);
        ++i;
        break;
      }
      default:
        dc.SetTextColor(RGB(x % 256, y % 256, s));
        ++i;
        break;
    }
  }
}

void BM_WmfRecordsWritten(benchmark::State& state) {
  const int records = int(state.range(0));
  std::uint32_t written = 0;
  for (auto _ : state) {
    WmfRecordingDC dc(Rect{0, 0, 1000, 1000});
    Drawing(dc, records);
    const std::vector<std::uint8_t> file = dc.Bytes();
    benchmark::DoNotOptimize(file.data());
    written += dc.RecordCount();
  }
  state.counters["records"] = benchmark::Counter(written, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WmfRecordsWritten)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_WmfPlayedOntoBitmap(benchmark::State& state) {
  WmfRecordingDC recorder(Rect{0, 0, 1000, 1000});
  Drawing(recorder, int(state.range(0)));
  const std::vector<std::uint8_t> file = recorder.Bytes();
  state.counters["records"] = recorder.RecordCount();
  for (auto _ : state) {
    RasterDC dc(1000, 1000, 0x00FFFFFF);
    PlayMetaFile(dc, file, {0, 0, 1000, 1000});
    benchmark::DoNotOptimize(dc.Bits().data());
  }
}
BENCHMARK(BM_WmfPlayedOntoBitmap)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
