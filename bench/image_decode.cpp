// Decoding a generated 12-megapixel picture (4000 x 3000) from a baseline
// JPEG and from a 24-bit BMP through the own readers, and in the same run
// through libjpeg-turbo, through ImageMagick's convert to raw pixels, and
// (for the BMP) through a plain read of the file with one memcpy of its
// pixels, the least any reader can do.
//
// The picture is smooth shading with fine texture, as a photograph has: the
// JPEG (libjpeg-turbo, quality 75, 4:2:0) holds about 0.8 bits a pixel.
#include <benchmark/benchmark.h>

#include "image/bitmap_info.h"
#include "image/image.h"
#include "platform/image_codec.h"
#include "platform/process.h"
#include "platform/text_codec.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include "bench/bench_support.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// The whole file in one read into a buffer of its size.
std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::vector<std::uint8_t> bytes(std::filesystem::file_size(path));
  std::ifstream(path, std::ios::binary)
      .read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  return bytes;
}

void WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The two files, made once per run in a folder of their own.
struct Files {
  std::filesystem::path folder;
  std::string jpeg;
  std::string bmp;

  Files() {
    folder = std::filesystem::temp_directory_path() / "quenta_bench_image";
    std::filesystem::create_directories(folder);
    jpeg = (folder / "photo.jpg").string();
    bmp = (folder / "photo.bmp").string();

    platform::CodecPicture picture;
    picture.width = kWidth;
    picture.height = kHeight;
    picture.bits_per_pixel = 24;
    picture.bgra.resize(std::size_t(kWidth) * kHeight * 4);
    std::uint32_t seed = 12345;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        seed = seed * 1664525u + 1013904223u;
        const int grain = int(seed >> 28) - 8;
        const double s = std::sin(x / 90.0) * std::cos(y / 130.0);
        const double t = std::sin((x + y) / 210.0);
        std::uint8_t* p = &picture.bgra[(std::size_t(y) * kWidth + x) * 4];
        p[2] = std::uint8_t(std::clamp(128 + 90 * s + grain, 0.0, 255.0));
        p[1] = std::uint8_t(std::clamp(120 + 70 * t + grain, 0.0, 255.0));
        p[0] = std::uint8_t(
            std::clamp(110 + 60 * s * t + 40 * std::sin(y / 45.0) + grain, 0.0, 255.0));
        p[3] = 255;
      }
    }
    std::vector<std::uint8_t> bytes;
    platform::encode_picture(picture, platform::CodecFormat::jpeg, false, bytes);
    WriteAll(jpeg, bytes);

    // A bottom-up 24-bit bitmap with a 40-byte header; rows need no padding.
    bytes.clear();
    const std::uint32_t pixelBytes = kWidth * kHeight * 3;
    BitmapFileHeader file;
    file.bfType = kBmpType;
    file.bfOffBits = 54;
    file.bfSize = 54 + pixelBytes;
    BitmapInfoHeader info = BitmapInfoHeader::Initial();
    info.biWidth = kWidth;
    info.biHeight = kHeight;
    info.biBitCount = 24;
    info.biSizeImage = pixelBytes;
    file.Write(bytes);
    info.Write(bytes);
    bytes.resize(54 + std::size_t(pixelBytes));
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const std::uint8_t* in = &picture.bgra[(std::size_t(kHeight - 1 - y) * kWidth + x) * 4];
        std::memcpy(&bytes[54 + (std::size_t(y) * kWidth + x) * 3], in, 3);
      }
    }
    WriteAll(bmp, bytes);
  }
  ~Files() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

const Files& TestFiles() {
  static const Files files;
  return files;
}

void OwnReader(benchmark::State& state, const std::string& file) {
  const std::wstring name = platform::from_utf8(file);
  for (auto _ : state) {
    Image image;
    if (image.ReadWrite(0, name) != 1) state.SkipWithError("the own reader failed");
    benchmark::DoNotOptimize(image.GetARGB());
  }
  state.counters["MB"] = double(std::filesystem::file_size(file)) / 1e6;
}

void Magick(benchmark::State& state, const std::string& file) {
  platform::StartRequest request;
  request.program = L"/usr/bin/convert-im6.q16";
  request.arguments = {platform::from_utf8(file), L"-depth", L"8", L"rgba:/dev/null"};
  for (auto _ : state) {
    const auto status = platform::run_and_wait(request);
    if (!status || *status != 0) state.SkipWithError("convert failed");
  }
}

void BM_JpegOwnReader(benchmark::State& state) { OwnReader(state, TestFiles().jpeg); }

void BM_JpegLibjpegTurbo(benchmark::State& state) {
  for (auto _ : state) {
    const auto bytes = ReadAll(TestFiles().jpeg);
    platform::CodecPicture picture;
    if (!platform::decode_picture(bytes, 20000, picture).ok) state.SkipWithError("failed");
    benchmark::DoNotOptimize(picture.bgra.data());
  }
}

void BM_JpegImageMagick(benchmark::State& state) { Magick(state, TestFiles().jpeg); }

void BM_BmpOwnReader(benchmark::State& state) { OwnReader(state, TestFiles().bmp); }

// The file read and its pixel bytes copied once into a picture's buffer.
void BM_BmpReadAndMemcpy(benchmark::State& state) {
  for (auto _ : state) {
    const auto bytes = ReadAll(TestFiles().bmp);
    std::vector<std::uint8_t> pixels(bytes.size() - 54);
    std::memcpy(pixels.data(), bytes.data() + 54, pixels.size());
    benchmark::DoNotOptimize(pixels.data());
  }
}

void BM_BmpImageMagick(benchmark::State& state) { Magick(state, TestFiles().bmp); }

BENCHMARK(BM_JpegOwnReader)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegLibjpegTurbo)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegImageMagick)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_BmpOwnReader)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BmpReadAndMemcpy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BmpImageMagick)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
