#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/image/bitmap32.h"
#include "engine/image/line_plots.h"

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

// The segments of an oval frame's ring: a quarter circle of radius 2000 drawn as a polyline
// through points one pixel apart, with a new pen colour at every point.
void BM_RingSegments(benchmark::State& state) {
  std::vector<float> xs;
  std::vector<float> ys;
  for (int k = 0; k <= 2000; ++k) {
    xs.push_back(static_cast<float>(2005 - std::sqrt(2000.0 * 2000 - double(k) * k)));
    ys.push_back(static_cast<float>(2005 - k));
  }
  Bitmap32 b(2010, 2010);
  b.Clear(kWhite32);
  for (auto _ : state) {
    b.MoveToF(xs[0], ys[0]);
    for (std::size_t i = 1; i < xs.size(); ++i) {
      b.set_pen_color(0xFF000000u | static_cast<TColor32>(i * 2654435761u >> 8));
      b.LineToFS(xs[i], ys[i]);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(xs.size() - 1));
}

// A ring of 300 such quarters, radii 2000 down to 1701, as the oval frame draws on a 24 MP
// photo: drawn line by line (argument 0), or replayed from notes taken once (1).
void BM_Ring(benchmark::State& state) {
  struct Quarter {
    std::vector<float> xs, ys;
  };
  std::vector<Quarter> ring(300);
  std::size_t points = 0;
  for (int r = 0; r < 300; ++r) {
    const double radius = 2000 - r;
    for (int k = 0; k <= static_cast<int>(radius); ++k) {
      ring[r].xs.push_back(static_cast<float>(2005 - std::sqrt(radius * radius - double(k) * k)));
      ring[r].ys.push_back(static_cast<float>(2005 - k));
    }
    points += ring[r].xs.size();
  }
  Bitmap32 b(2010, 2010);
  b.Clear(kWhite32);
  std::vector<char> memory(points * 3 * sizeof(LinePlots::Note));
  LinePlots notes(memory.data(), memory.size());
  auto draw = [&](LinePlots* to) {
    for (const Quarter& q : ring) {
      for (std::size_t i = 1; i < q.xs.size(); ++i) {
        const TColor32 pen = 0xFF000000u | static_cast<TColor32>(i * 2654435761u >> 8);
        if (to != nullptr) {
          to->DrawAndNote(b, b.BoundsRect(), q.xs[i - 1], q.ys[i - 1], q.xs[i], q.ys[i], pen);
        } else {
          DrawLineClipped(b, b.BoundsRect(), q.xs[i - 1], q.ys[i - 1], q.xs[i], q.ys[i], pen);
        }
      }
    }
  };
  draw(&notes);
  if (!notes.Complete()) state.SkipWithError("the notes did not fit");
  for (auto _ : state) {
    if (state.range(0) == 0) {
      draw(nullptr);
    } else {
      notes.Replay(b);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points));
}

BENCHMARK(BM_ShortLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RingSegments)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ring)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace obramka

BENCHMARK_MAIN();
