// bench_view_paint: the shaded view of bench/peers' 1M-triangle sphere at
// 800 x 600, offscreen: a warm repaint (the model rendered into the
// framebuffer, read back and painted into the window's picture) and a
// tracker move (a rubber band moved over the cached model picture). The
// sphere is written as STL and read once, untimed. Meant to run pinned to
// two cores, with the software renderer's threads set to match:
//   taskset -c 0,1 env LP_NUM_THREADS=2 OMP_NUM_THREADS=2 build/release/bench/bench_view_paint
#include "bench_support.h"

#include "formats/3ds_stl_off/stl_mesh.h"
#include "image/dib_draw.h"
#include "model/mesh_convert.h"
#include "platform/text_codec.h"
#include "view/mouse.h"
#include "view/opgl_view.h"
#include "view/pgons_gl_draw.h"
#include "view/view_painter.h"

#include <GL/gl.h>

#include <filesystem>
#include <memory>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// A window of the benchmark's size that nothing else looks at.
class OffscreenWindow : public view::ViewWindow {
 public:
  platform::Rect ClientRect() const override { return {0, 0, kWidth, kHeight}; }
  platform::Point CursorPos() const override { return {kWidth / 2, kHeight / 2}; }
  void WarpCursor(platform::Point) override {}
  void SetCursor(view::CursorShape) override {}
  void CaptureMouse() override {}
  void ReleaseMouse() override {}
  bool HasCapture() const override { return false; }
  void Invalidate(bool) override {}
  void PostCommand(int) override {}
  void SetTimer(int, int) override {}
  void KillTimer(int) override {}
  void DropQueuedTimers(int) override {}
  platform::DC& ClientDC() override { return dc_; }
  view::FigureOverlay& Figures() override { return figures_; }
  int PopupMenu(const std::vector<view::MenuItem>&, platform::Point) override { return 0; }

 private:
  platform::RasterDC dc_{1, 1};
  view::FigureOverlay figures_;
};

// The shaded view of the sphere, made once for all runs.
struct Scene {
  Scene() {
    const std::filesystem::path stl =
        std::filesystem::temp_directory_path() / "bench_view_paint_sphere.stl";
    WriteSphereStl(stl.string());
    const std::wstring name = platform::from_utf8(stl.string());
    *view.GetPgonsA() = To_PgonsA(STL_ToGonsA(name.c_str()));
    std::filesystem::remove(stl);
    view.OnInitialUpdate();
    view.OnMessage(view::ViewMsg::Cmd(view::ID_VIEW_OPENGL));
    painter.Paint(view, window.Figures(), kWidth, kHeight);
  }
  OffscreenWindow window;
  view::VOpGLView view{&window};
  view::ViewPainter painter;
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_ShadedRepaint(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    s.painter.Invalidate();
    benchmark::DoNotOptimize(s.painter.Paint(s.view, s.window.Figures(), kWidth, kHeight));
  }
  state.counters["model_paints"] = double(s.painter.ModelPaints());
}
BENCHMARK(BM_ShadedRepaint)->Unit(benchmark::kMillisecond)->MinWarmUpTime(1.0)->MinTime(3.0);

// The rendering alone, as a preview makes it: what the view adds to it is
// the difference.
void BM_RenderOnly(benchmark::State& state) {
  Scene& s = TheScene();
  const d3D_PgonsA& mesh = *s.view.GetPgonsA();
  const Eye eye = s.view.GetEyeChange()->Get();
  const E6 extent = mesh.GetExtent();
  const platform::Rect rect{0, 0, kWidth, kHeight};
  OpGL gl;
  gl.InitMemDC(kWidth, kHeight);
  for (auto _ : state) {
    gl.ClearBack(0xFFFFFF, 1.0f);
    gl.Projection(eye, extent, rect, 1.0);
    gl.LookAt(eye, extent);
    gl.BaseLight(&eye.eye);
    glEnable(GL_CULL_FACE);
    PgonsA_Draw(mesh, &gl, Prj(eye), 0);
    benchmark::DoNotOptimize(gl.GetMemDIB());
  }
  gl.TermMemDC();
}
BENCHMARK(BM_RenderOnly)->Unit(benchmark::kMillisecond)->MinWarmUpTime(1.0)->MinTime(3.0);

// The read-back picture painted into the window's picture, as each shaded
// paint does it.
void BM_PaintReadBack(benchmark::State& state) {
  q_DIB picture;
  picture.Create(kWidth, kHeight);
  for (std::uint32_t& p : picture.Pixels()) p = 0x00FF8040;
  platform::Bitmap target = platform::Bitmap::create(kWidth, kHeight);
  platform::RasterDC dc(target);
  for (auto _ : state) DrawMemoryBitmap(dc, {0, 0, kWidth, kHeight}, picture, platform::SRCCOPY);
}
BENCHMARK(BM_PaintReadBack)->Unit(benchmark::kMillisecond);

void BM_TrackerMove(benchmark::State& state) {
  Scene& s = TheScene();
  view::Mouse trackers;
  trackers.RegLine(&s.window, platform::Point{100, 100});
  int x = 0;
  const long paints = s.painter.ModelPaints();
  for (auto _ : state) {
    x = (x + 7) % 600;
    trackers.Move(&s.window, {100 + x, 400 - x / 2});
    benchmark::DoNotOptimize(s.painter.Paint(s.view, s.window.Figures(), kWidth, kHeight));
  }
  trackers.Del(&s.window);
  // The model picture is drawn once at most, before the moves.
  state.counters["model_paints"] = double(s.painter.ModelPaints() - paints);
}
BENCHMARK(BM_TrackerMove)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
