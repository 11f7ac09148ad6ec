// Speed of the BMP reader and writer on a 24-megapixel picture, all in memory.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/files/codecs/codecs.h"
#include "engine/image/bitmap32.h"

namespace obramka {
namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// Varied pixels with varied alpha (BMP does not compress, so the content hardly matters).
const Bitmap32& Picture() {
  static const Bitmap32 picture = [] {
    Bitmap32 b(kWidth, kHeight);
    std::uint32_t state = 2463534242u;
    for (std::size_t i = 0; i < b.PixelCount(); ++i) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      b.MutableBits()[i] = state;
    }
    return b;
  }();
  return picture;
}

void BM_EncodeBmp(benchmark::State& state) {
  const int bits = static_cast<int>(state.range(0));
  Bytes out;
  for (auto _ : state) {
    out.clear();
    EncodeBmp(Picture(), bits, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * out.size());
}
BENCHMARK(BM_EncodeBmp)->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond);

void BM_ReadBmp(benchmark::State& state) {
  Bytes file;
  EncodeBmp(Picture(), static_cast<int>(state.range(0)), file);
  for (auto _ : state) {
    Bitmap32 b = ReadBmp(file);
    benchmark::DoNotOptimize(b.Bits());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * file.size());
}
BENCHMARK(BM_ReadBmp)->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace obramka

BENCHMARK_MAIN();
