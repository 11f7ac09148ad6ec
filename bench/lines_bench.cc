#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/image/bitmap32.h"

namespace obramka {
namespace {

// 10,000 anti-aliased segments up to 40 pixels long, some reaching past the edges.
void BM_ShortLines(benchmark::State& state) {
  std::mt19937 random(1);
  std::uniform_real_distribution<float> x(-20, 1020);
  std::uniform_real_distribution<float> y(-20, 820);
  std::uniform_real_distribution<float> step(-40, 40);
  struct Segment {
    float x0, y0, x1, y1;
  };
  std::vector<Segment> segments(10000);
  for (Segment& s : segments) {
    s.x0 = x(random);
    s.y0 = y(random);
    s.x1 = s.x0 + step(random);
    s.y1 = s.y0 + step(random);
  }
  Bitmap32 b(1000, 800);
  b.Clear(kBlack32);
  b.set_pen_color(0xC0FFD040);
  for (auto _ : state) {
    for (const Segment& s : segments) {
      b.MoveToF(s.x0, s.y0);
      b.LineToFS(s.x1, s.y1);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(segments.size()));
}

BENCHMARK(BM_ShortLines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace obramka

BENCHMARK_MAIN();
