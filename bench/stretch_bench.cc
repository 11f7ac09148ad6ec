#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/image/bitmap32.h"

namespace obramka {
namespace {

// A 24-megapixel picture with detail in every channel.
Bitmap32 Photo() {
  Bitmap32 b(6000, 4000);
  for (int y = 0; y < b.Height(); ++y) {
    TColor32* row = b.MutableRow(y);
    for (int x = 0; x < b.Width(); ++x) {
      const auto v = static_cast<std::uint32_t>(x * 7 + y * 13);
      row[x] = Argb(0xFF, v & 0xFF, (v >> 3) & 0xFF, (x ^ y) & 0xFF);
    }
  }
  return b;
}

// 24 MP to 12 MP (both sides times 0.707), and the same picture enlarged 1.5 times into a
// 12 MP window of the enlargement, as a zoomed view draws it.
void BM_Shrink24To12(benchmark::State& state) {
  Bitmap32 src = Photo();
  src.set_stretch_filter(static_cast<StretchFilter>(state.range(0)));
  Bitmap32 dst(4243, 2828);
  for (auto _ : state) {
    dst.Draw(dst.BoundsRect(), src);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(dst.PixelCount()));
}

void BM_Enlarge1_5Clipped(benchmark::State& state) {
  Bitmap32 src = Photo();
  src.set_stretch_filter(static_cast<StretchFilter>(state.range(0)));
  Bitmap32 dst(4243, 2828);
  for (auto _ : state) {
    dst.Draw(Rect{-1000, -1000, 8000, 5000}, src);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(dst.PixelCount()));
}

// Arguments: 0 nearest, 1 linear, 2 linear2, 3 spline.
BENCHMARK(BM_Shrink24To12)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Enlarge1_5Clipped)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace obramka

BENCHMARK_MAIN();
