// Speed of the picture codecs on a 24-megapixel photograph, all in memory.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/files/codecs/codecs.h"
#include "engine/image/bitmap32.h"

namespace obramka {
namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// Smooth gradients in every channel plus noise: what a camera photograph looks like to a codec
// (a flat or purely random picture would flatter or punish it). Deterministic.
Bitmap32 MakePhotoLike() {
  Bitmap32 b(kWidth, kHeight);
  std::vector<double> wave_x(kWidth);
  std::vector<double> wave_y(kHeight);
  for (int x = 0; x < kWidth; ++x) wave_x[x] = std::sin(x * 0.0021);
  for (int y = 0; y < kHeight; ++y) wave_y[y] = std::cos(y * 0.0017);
  std::uint32_t state = 2463534242u;
  for (int y = 0; y < kHeight; ++y) {
    TColor32* row = b.MutableRow(y);
    for (int x = 0; x < kWidth; ++x) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      const int noise = static_cast<int>(state & 15) - 8;
      auto clamp = [](double v) {
        return static_cast<std::uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v);
      };
      const double u = wave_x[x] * wave_y[y];
      row[x] = Argb(255, clamp(128 + 90 * u + noise), clamp(110 + 70 * wave_x[x] + noise),
                    clamp(100 + 80 * wave_y[y] + 0.01 * x + noise));
    }
  }
  return b;
}

const Bitmap32& Photo() {
  static const Bitmap32 photo = MakePhotoLike();
  return photo;
}

const Bytes& PhotoJpeg() {
  static const Bytes bytes = [] {
    Bytes out;
    JpegOptions options;
    options.quality = 75;
    EncodeJpeg(Photo(), options, out);
    return out;
  }();
  return bytes;
}

const Bytes& PhotoPng() {
  static const Bytes bytes = [] {
    Bytes out;
    EncodePng(Photo(), out);
    return out;
  }();
  return bytes;
}

void BM_ReadJpeg(benchmark::State& state) {
  const Bytes& bytes = PhotoJpeg();
  for (auto _ : state) benchmark::DoNotOptimize(ReadJpeg(bytes));
}
BENCHMARK(BM_ReadJpeg)->Unit(benchmark::kMillisecond);

void BM_EncodeJpeg(benchmark::State& state) {
  const Bitmap32& photo = Photo();
  JpegOptions options;
  options.quality = static_cast<int>(state.range(0));
  Bytes out;
  for (auto _ : state) {
    out.clear();
    EncodeJpeg(photo, options, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_EncodeJpeg)->Arg(75)->Arg(100)->Unit(benchmark::kMillisecond);

// Open and save again at quality 75: the pair a user waits for.
void BM_ReadAndEncodeJpeg75(benchmark::State& state) {
  const Bytes& bytes = PhotoJpeg();
  JpegOptions options;
  options.quality = 75;
  Bytes out;
  for (auto _ : state) {
    out.clear();
    EncodeJpeg(ReadJpeg(bytes), options, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ReadAndEncodeJpeg75)->Unit(benchmark::kMillisecond);

// "Оптимизация JPEG" compresses the picture and shows it decoded back, for quality,
// smoothing and optimised coding as the arguments say: first one after the other, then as the
// dialog does it, the decoder reading the bytes while the encoder writes them. Time is the wall
// clock (what the user waits for, given a free second core); CPU is the work of all threads.
JpegOptions PreviewOptions(const benchmark::State& state) {
  return JpegOptions{.quality = static_cast<int>(state.range(0)),
                     .smoothing = static_cast<int>(state.range(1)),
                     .optimize_coding = state.range(2) != 0};
}

// The machines we measure on are shared, so each figure is also given as the best of five
// runs, the one least disturbed by others.
void PreviewSettings(benchmark::internal::Benchmark* b) {
  b->ArgNames({"quality", "smoothing", "optimised"});
  b->Args({80, 0, 0})->Args({80, 50, 0})->Args({80, 0, 1})->Args({100, 0, 0})->Args({10, 0, 0});
  b->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
  b->Repetitions(5)->ReportAggregatesOnly(true)->ComputeStatistics(
      "best", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

void BM_EncodeThenReadJpeg(benchmark::State& state) {
  const Bitmap32& photo = Photo();
  const JpegOptions options = PreviewOptions(state);
  Bytes out;
  for (auto _ : state) {
    out.clear();
    EncodeJpeg(photo, options, out);
    benchmark::DoNotOptimize(ReadJpeg(out));
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_EncodeThenReadJpeg)->Apply(PreviewSettings);

void BM_CompressAndDecodeJpeg(benchmark::State& state) {
  const Bitmap32& photo = Photo();
  const JpegOptions options = PreviewOptions(state);
  std::size_t size = 0;
  for (auto _ : state) {
    std::optional<JpegRoundTrip> trip = CompressAndDecodeJpeg(photo, options);
    size = trip->file.size();
    benchmark::DoNotOptimize(trip->decoded.Bits());
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_CompressAndDecodeJpeg)->Apply(PreviewSettings);

void BM_ReadPng(benchmark::State& state) {
  const Bytes& bytes = PhotoPng();
  for (auto _ : state) benchmark::DoNotOptimize(ReadPng(bytes));
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ReadPng)->Unit(benchmark::kMillisecond);

void BM_EncodePng(benchmark::State& state) {
  const Bitmap32& photo = Photo();
  Bytes out;
  for (auto _ : state) {
    out.clear();
    EncodePng(photo, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMillisecond);

void BM_CountColours(benchmark::State& state) {
  const Bitmap32& photo = Photo();
  for (auto _ : state) benchmark::DoNotOptimize(CountColours(photo));
}
BENCHMARK(BM_CountColours)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace obramka

BENCHMARK_MAIN();
