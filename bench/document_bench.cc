// The composed picture of a framed photo: the working image plus one full-size layer, compared
// with a plain copy of the same bytes.

#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/document/document.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// Each pixel is opaque, with bits 16 to 23 from the low byte of x + y, bits 8 to 15 from the low
// byte of y, and the low byte from the top of a linear congruential sequence started at `seed`.
// Seeds 1 and 2 therefore give the same gradients with different grain.
obramka::Bitmap32 PhotoLike(std::uint32_t seed) {
  obramka::Bitmap32 b(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    obramka::TColor32* row = b.MutableRow(y);
    for (int x = 0; x < kWidth; ++x) {
      seed = seed * 1664525u + 1013904223u;
      row[x] = 0xFF000000u | (((x + y) & 0xFF) << 16) | ((y & 0xFF) << 8) | (seed >> 24);
    }
  }
  return b;
}

// The document is built once, outside the timing, so each iteration measures only composing the
// working image with one full-size blended layer. The bytes figure counts one 32-bit picture per
// run, 6000 × 4000 × 4 = 96,000,000, so it compares directly with the memcpy baseline below.
void BM_BuildFlatImageOneLayer(benchmark::State& state) {
  obramka::Document doc;
  obramka::Document::Edit(doc).SetWorkImagePixels(PhotoLike(1));
  obramka::BitmapLayer layer;
  layer.bitmap = PhotoLike(2);
  layer.bitmap.set_draw_mode(obramka::DrawMode::kBlend);
  layer.location = {0, 0, kWidth, kHeight};
  obramka::Document::Edit(doc).AddLayer(std::move(layer));
  for (auto _ : state) benchmark::DoNotOptimize(doc.BuildFlatImage().Bits());
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(BM_BuildFlatImageOneLayer)->Unit(benchmark::kMillisecond)->UseRealTime();

// Copies the same 96,000,000 bytes between two preallocated bitmaps: the floor that composing one
// layer can be held against.
void BM_MemcpyBaseline(benchmark::State& state) {
  obramka::Bitmap32 a = PhotoLike(1);
  obramka::Bitmap32 b(kWidth, kHeight);
  for (auto _ : state) {
    std::memcpy(b.MutableBits(), a.Bits(), a.PixelCount() * 4);
    benchmark::DoNotOptimize(b.Bits());
  }
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(BM_MemcpyBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
