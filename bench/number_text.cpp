// The number texts of every writer and reader against the C library in the
// same run: 10 million doubles written with Put_rz (15 decimals, as the
// writers do) and with snprintf("%.15g"), and those texts read back with
// the byte form of ttod and with strtod. The numbers are uniform in
// [-1000, 1000], so most texts carry all 15 decimals: the slow case for
// both sides. The writers' fixed-notation formatter runs on the values of
// a model: unit-sphere coordinates at 15 decimals and single-precision
// normals at 7.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "formats/support/fixed_text.h"
#include "foundation/number_text.h"

namespace {

constexpr std::size_t kCount = 10'000'000;

const std::vector<double>& numbers() {
  static const std::vector<double> values = [] {
    std::mt19937_64 random(19);
    std::uniform_real_distribution<double> uniform(-1000.0, 1000.0);
    std::vector<double> out(kCount);
    for (double& v : out) v = uniform(random);
    return out;
  }();
  return values;
}

// The numbers as one blank-separated text, as a reader finds them in a file.
const std::string& number_text() {
  static const std::string text = [] {
    std::string out;
    out.reserve(kCount * 21);
    char buffer[kPutRzRoom];
    for (double v : numbers()) {
      out.append(buffer, Put_rz(buffer, v, 15));
      out += ' ';
    }
    return out;
  }();
  return text;
}

void Finish(benchmark::State& state, std::size_t sink) {
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(state.iterations() * std::int64_t(kCount));
}

void BM_Format_Put_rz(benchmark::State& state) {
  const std::vector<double>& values = numbers();
  std::vector<char> out(values.size() * 24);
  std::size_t sink = 0;
  for (auto _ : state) {
    char* p = out.data();
    for (double v : values) {
      p = Put_rz(p, v, 15);
      *p++ = ' ';
    }
    sink += std::size_t(p - out.data());
  }
  Finish(state, sink);
}

// Coordinates of points on the unit sphere, each once as a double and once
// as it went through a float (as normals are written).
const std::vector<double>& sphere_values() {
  static const std::vector<double> values = [] {
    std::mt19937_64 random(23);
    std::normal_distribution<double> normal;
    std::vector<double> out;
    out.reserve(kCount);
    while (out.size() + 6 <= kCount) {
      const double x = normal(random);
      const double y = normal(random);
      const double z = normal(random);
      const double length = std::sqrt(x * x + y * y + z * z);
      for (double c : {x / length, y / length, z / length}) {
        out.push_back(c);
        out.push_back(double(float(c)));
      }
    }
    return out;
  }();
  return values;
}

void BM_Format_Put_rz_fast(benchmark::State& state) {
  const std::vector<double>& values = sphere_values();
  const int precision = int(state.range(0));
  std::vector<char> out(values.size() * 24);
  std::size_t sink = 0;
  for (auto _ : state) {
    char* p = out.data();
    for (double v : values) {
      p = Put_rz_fast(p, v, precision);
      *p++ = ' ';
    }
    sink += std::size_t(p - out.data());
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(values.size()));
  benchmark::DoNotOptimize(sink);
}

void BM_Format_snprintf(benchmark::State& state) {
  const std::vector<double>& values = numbers();
  std::vector<char> out(values.size() * 24 + 32);
  std::size_t sink = 0;
  for (auto _ : state) {
    char* p = out.data();
    for (double v : values) {
      p += std::snprintf(p, 32, "%.15g", v);
      *p++ = ' ';
    }
    sink += std::size_t(p - out.data());
  }
  Finish(state, sink);
}

void BM_Parse_ttod(benchmark::State& state) {
  const std::string& text = number_text();
  double sum = 0;
  for (auto _ : state) {
    const char* p = text.data();
    const char* const last = p + text.size();
    for (std::size_t i = 0; i < kCount; ++i) sum += ttod(p, last, &p);
  }
  Finish(state, std::size_t(sum));
}

void BM_Parse_strtod(benchmark::State& state) {
  const std::string& text = number_text();
  double sum = 0;
  for (auto _ : state) {
    const char* p = text.data();
    for (std::size_t i = 0; i < kCount; ++i) {
      char* end = nullptr;
      sum += std::strtod(p, &end);
      p = end;
    }
  }
  Finish(state, std::size_t(sum));
}

BENCHMARK(BM_Format_Put_rz)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Format_Put_rz_fast)->Arg(15)->Arg(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Format_snprintf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse_ttod)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse_strtod)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
