// The offscreen bitmap's file paths and the texture paths of the views: a
// 2048 x 2048 32-bit BMP read by the fast reader (one block copy) and, in the
// same run, by the general BMP reader of the image classes and as a plain
// read of the file; the same bitmap written; a 1024 x 768 picture prepared as
// a texture (stretched to 256 x 256 with its OpenGL copy); and the draw-name
// lookup that mesh drawing makes for every textured part on every draw.
#include <benchmark/benchmark.h>

#include "image/image.h"
#include "image/q_dib.h"
#include "image/texture.h"
#include "image/texture_copy.h"
#include "platform/text_codec.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include "bench/bench_support.h"

namespace {

constexpr int kSide = 2048;

struct Files {
  std::filesystem::path folder;
  std::wstring bmp;

  Files() {
    folder = std::filesystem::temp_directory_path() / "quenta_bench_dib";
    std::filesystem::create_directories(folder);
    bmp = platform::from_utf8((folder / "picture.bmp").string());
    q_DIB dib;
    dib.Create(kSide, kSide);
    for (std::size_t i = 0; i < dib.Pixels().size(); ++i) {
      dib.Pixels()[i] = 0x80000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    }
    DIB_Save(dib, bmp.c_str());
  }
  ~Files() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

const Files& TheFiles() {
  static const Files files;
  return files;
}

void BM_LoadBmpFast(benchmark::State& state) {
  const std::wstring& file = TheFiles().bmp;
  for (auto _ : state) benchmark::DoNotOptimize(Load_BMP(file.c_str()).GetP_Bits());
  state.SetBytesProcessed(state.iterations() * kSide * kSide * 4);
}
BENCHMARK(BM_LoadBmpFast)->Unit(benchmark::kMillisecond);

void BM_LoadBmpImage(benchmark::State& state) {
  const std::wstring& file = TheFiles().bmp;
  for (auto _ : state) {
    Image image;
    benchmark::DoNotOptimize(image.Load(file));
  }
  state.SetBytesProcessed(state.iterations() * kSide * kSide * 4);
}
BENCHMARK(BM_LoadBmpImage)->Unit(benchmark::kMillisecond);

void BM_LoadBmpPlainRead(benchmark::State& state) {
  const std::string file = platform::to_utf8(TheFiles().bmp);
  for (auto _ : state) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes(std::filesystem::file_size(file));
    in.read(bytes.data(), std::streamsize(bytes.size()));
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * kSide * kSide * 4);
}
BENCHMARK(BM_LoadBmpPlainRead)->Unit(benchmark::kMillisecond);

void BM_DibSave(benchmark::State& state) {
  const q_DIB dib = Load_BMP(TheFiles().bmp.c_str());
  const std::wstring out = platform::from_utf8((TheFiles().folder / "out.bmp").string());
  for (auto _ : state) benchmark::DoNotOptimize(DIB_Save(dib, out.c_str()));
  state.SetBytesProcessed(state.iterations() * kSide * kSide * 4);
}
BENCHMARK(BM_DibSave)->Unit(benchmark::kMillisecond);

void BM_TextureScalePow2(benchmark::State& state) {
  Texture source;
  source.SetMakeWidth(1024);
  source.SetMakeHeight(768);
  source.MakeImage(1);
  for (auto _ : state) {
    Texture texture(source);
    texture.ScalePow2();
    benchmark::DoNotOptimize(texture.GetABGR());
  }
}
BENCHMARK(BM_TextureScalePow2)->Unit(benchmark::kMicrosecond);

void BM_GetDrawNameCached(benchmark::State& state) {
  const std::wstring name = L"/models/textures/wood_planks_0042.png";
  TextureCopy::GetDrawName(name);
  for (auto _ : state) benchmark::DoNotOptimize(TextureCopy::GetDrawName(name));
}
BENCHMARK(BM_GetDrawNameCached);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
