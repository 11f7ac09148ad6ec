#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/image/bitmap32.h"
#include "engine/image/line_plots.h"
#include "engine/image/numeric.h"
#include "support/test_support.h"

namespace obramka {
namespace {

using testing::SamePixels;
using testing::SolidBitmap;

constexpr TColor32 kBack = 0xFF000000;
constexpr TColor32 kPen = 0xFFFFFFFF;
// White at alpha 128 blended over opaque black: colour (255 * 128 + 128) >> 8 = 128, alpha
// ((128 - 255) * 128 + 255 * 256 + 128) >> 8 = 192.
constexpr TColor32 kHalf = 0xC0808080;
// A sample at (x.5, y.5): each of its four pixels gets (255 * 128 * 128 + 32768) >> 16 = 64,
// so colour (255 * 64 + 128) >> 8 = 64 and alpha ((64 - 255) * 64 + 65280 + 128) >> 8 = 207.
constexpr TColor32 kQuarter = 0xCF404040;

struct Point {
  float x, y;
};

struct Pixel {
  int x, y;
  TColor32 colour;
};

struct LineCase {
  std::string name;
  std::vector<Point> path;     // MoveToF to the first point, LineToFS through the others
  std::vector<Pixel> changed;  // every other pixel stays kBack
};

TEST(Lines, PlotUnitStepsWithBilinearWeights) {
  const float kInf = std::numeric_limits<float>::infinity();
  const LineCase cases[] = {
      {"integer row: samples at 0, 1, 2, the target stays",
       {{0, 1}, {3, 1}},
       {{0, 1, kPen}, {1, 1, kPen}, {2, 1, kPen}}},
      {"half-way between rows: half to each",
       {{0, 1.5f}, {2, 1.5f}},
       {{0, 1, kHalf}, {1, 1, kHalf}, {0, 2, kHalf}, {1, 2, kHalf}}},
      {"one sample between four pixels",
       {{1.5f, 1.5f}, {2.5f, 1.5f}},
       {{1, 1, kQuarter}, {2, 1, kQuarter}, {1, 2, kQuarter}, {2, 2, kQuarter}}},
      {"length 2.5: the last sample at alpha round(255 * 0.5) = 128",
       {{0, 0}, {2.5f, 0}},
       {{0, 0, kPen}, {1, 0, kPen}, {2, 0, kHalf}}},
      {"the pen moves: an L through (2, 0)",
       {{0, 0}, {2, 0}, {2, 2}},
       {{0, 0, kPen}, {1, 0, kPen}, {2, 0, kPen}, {2, 1, kPen}}},
      {"entering from the left", {{-2, 1}, {2, 1}}, {{0, 1, kPen}, {1, 1, kPen}}},
      {"leaving to the right", {{3, 2}, {8, 2}}, {{3, 2, kPen}, {4, 2, kPen}}},
      {"entering from the top", {{4, -3}, {4, 1}}, {{4, 0, kPen}}},
      {"a sample half outside keeps its place", {{-0.5f, 3}, {0.5f, 3}}, {{0, 3, kHalf}}},
      {"a million pixels each way",
       {{-1e6f, 2}, {1e6f, 2}},
       {{0, 2, kPen}, {1, 2, kPen}, {2, 2, kPen}, {3, 2, kPen}, {4, 2, kPen}}},
      {"wholly outside", {{-5, -5}, {10, -5}, {10, 10}}, {}},
      {"end points beyond any picture are not drawn", {{0, 0}, {kInf, 0}, {1e30f, 1}, {3, 3}}, {}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap32 b = SolidBitmap(5, 4, kBack);
    b.set_pen_color(kPen);
    b.MoveToF(c.path[0].x, c.path[0].y);
    for (std::size_t i = 1; i < c.path.size(); ++i) b.LineToFS(c.path[i].x, c.path[i].y);
    Bitmap32 expected = SolidBitmap(5, 4, kBack);
    for (const Pixel& p : c.changed) expected.SetPixel(p.x, p.y, p.colour);
    EXPECT_TRUE(SamePixels(expected, b));
  }
}

TEST(Lines, PenAlphaScalesEverySample) {
  Bitmap32 b = SolidBitmap(3, 1, kBack);
  b.set_pen_color(0x80FFFFFF);  // alpha 128 at full weight: (128 * 65536 + 32768) >> 16 = 128
  b.MoveToF(0, 0);
  b.LineToFS(2, 0);
  EXPECT_TRUE(SamePixels(testing::MakeBitmap(3, 1, {kHalf, kHalf, kBack}), b));
}

TEST(Lines, DiagonalSamplesAreOnePixelApart) {
  // Along (6, 8) / 10 the samples sit at (0.6 k, 0.8 k): k = 0 and k = 5 fall exactly on the
  // pixels (0, 0) and (3, 4), the only ones that turn fully white (the partial samples after
  // them lower only their alpha, white over white).
  Bitmap32 b = SolidBitmap(8, 10, kBack);
  b.set_pen_color(kPen);
  b.MoveToF(0, 0);
  b.LineToFS(6, 8);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool full = (x == 0 && y == 0) || (x == 3 && y == 4);
      EXPECT_EQ((b.Pixel(x, y) & 0xFFFFFF) == 0xFFFFFF, full) << x << ", " << y;
    }
  }

  // Started 500 steps further back on the same line, the samples inside are the same ones;
  // the only earlier sample reaching in, at (-0.6, -0.8), is painted over at (0, 0).
  Bitmap32 from_far = SolidBitmap(8, 10, kBack);
  from_far.set_pen_color(kPen);
  from_far.MoveToF(-300, -400);
  from_far.LineToFS(6, 8);
  EXPECT_TRUE(SamePixels(b, from_far));
}

// The line drawer as plainly as it can be written: every sample position and share rounded
// with RoundHalfEven, every pixel clipped and blended with BlendPixel. The drawer itself is
// tuned for the millions of short segments of the oval and shaped frames and must give
// exactly these pixels.
void ReferenceLine(Bitmap32& b, float from_x, float from_y, float x, float y) {
  auto drawable = [](float v) { return std::isfinite(v) && std::fabs(v) <= (1 << 24); };
  if (!drawable(from_x) || !drawable(from_y) || !drawable(x) || !drawable(y)) return;
  auto fixed = [](float v) { return RoundHalfEven(static_cast<long double>(v) * 65536); };
  const std::int64_t x0 = fixed(from_x);
  const std::int64_t y0 = fixed(from_y);
  const auto dx = static_cast<double>(fixed(x) - x0);
  const auto dy = static_cast<double>(fixed(y) - y0);
  const double length = std::sqrt(dx * dx + dy * dy) / 65536;
  const auto steps = static_cast<std::int64_t>(std::floor(length));
  const double rest = length - std::floor(length);
  const std::uint32_t pen_alpha = AlphaOf(b.pen_color());
  const auto last_alpha = static_cast<std::uint32_t>(RoundHalfEven(pen_alpha * rest));
  for (std::int64_t k = 0; k < (rest > 0 ? steps + 1 : steps); ++k) {
    const std::int64_t sx = x0 + RoundHalfEven(static_cast<double>(k) * dx / length);
    const std::int64_t sy = y0 + RoundHalfEven(static_cast<double>(k) * dy / length);
    const std::uint32_t alpha = k < steps ? pen_alpha : last_alpha;
    const auto fx = static_cast<std::uint32_t>((sx & 0xFFFF) >> 8);
    const auto fy = static_cast<std::uint32_t>((sy & 0xFFFF) >> 8);
    const std::uint32_t weights[4] = {(256 - fx) * (256 - fy), fx * (256 - fy), (256 - fx) * fy,
                                      fx * fy};
    for (int n = 0; n < 4; ++n) {
      const std::int64_t px = (sx >> 16) + (n & 1);
      const std::int64_t py = (sy >> 16) + (n >> 1);
      if (px < 0 || py < 0 || px >= b.Width() || py >= b.Height()) continue;
      const std::uint32_t a = (alpha * weights[n] + 32768) >> 16;
      if (a == 0) continue;
      TColor32& d = b.MutableRow(static_cast<int>(py))[px];
      d = BlendPixel(SetAlpha(b.pen_color(), static_cast<int>(a)), d, 255);
    }
  }
}

// Paths of short and long segments inside, across the edges and far outside, with opaque and
// translucent pens over a picture of varied colours and alphas.
TEST(Lines, EqualTheReferenceLoop) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> start(-30, 130);
  std::uniform_int_distribution<std::uint32_t> colour;
  for (const float reach : {0.7f, 2.5f, 40.0f, 400.0f}) {
    SCOPED_TRACE(reach);
    std::uniform_real_distribution<float> step(-reach, reach);
    Bitmap32 fast(101, 77);
    for (std::size_t i = 0; i < fast.PixelCount(); ++i) fast.MutableBits()[i] = colour(random);
    Bitmap32 reference = fast;
    float x = start(random);
    float y = start(random);
    fast.MoveToF(x, y);
    for (int n = 0; n < 20000; ++n) {
      if (n % 500 == 0) {  // jump to a new start now and then
        x = start(random);
        y = start(random);
        fast.MoveToF(x, y);
      }
      TColor32 pen = colour(random);
      if (n % 3 != 0) pen |= 0xFF000000u;
      fast.set_pen_color(pen);
      reference.set_pen_color(pen);
      // Whole and half pixel positions are where rounding ties happen.
      float to_x = x + step(random);
      float to_y = y + step(random);
      if (n % 4 == 0) to_x = std::round(to_x * 2) / 2;
      if (n % 5 == 0) to_y = std::round(to_y);
      if (n % 7 == 0) {  // a step of one pixel from a whole pixel, as the shaped frames draw
        x = std::round(x);
        y = std::round(y);
        fast.MoveToF(x, y);
        to_x = x + (n % 2 == 0 ? 1.0f : -1.0f) * (n % 3 == 0 ? 1.0f : 0.0f);
        to_y = y + (n % 3 == 0 ? 0.0f : (n % 2 == 0 ? 1.0f : -1.0f));
      }
      fast.LineToFS(to_x, to_y);
      ReferenceLine(reference, x, y, to_x, to_y);
      x = to_x;
      y = to_y;
    }
    EXPECT_TRUE(SamePixels(reference, fast));
  }
}

struct Segment {
  float x0, y0, x1, y1;
  TColor32 pen;
};

// A path of short steps with jumps now and then, inside and beyond a 101 x 77 picture, half of
// it in translucent pens; and that picture, of varied colours and alphas.
struct Scene {
  std::vector<Segment> segments;
  Bitmap32 picture{101, 77};
};

Scene RandomScene() {
  Scene scene;
  std::mt19937 random(11);
  std::uniform_real_distribution<float> start(-20, 120);
  std::uniform_real_distribution<float> step(-6, 6);
  std::uniform_int_distribution<std::uint32_t> colour;
  float x = 50;
  float y = 40;
  for (int n = 0; n < 5000; ++n) {
    const float to_x = n % 9 == 0 ? start(random) : x + step(random);
    const float to_y = n % 9 == 0 ? start(random) : y + step(random);
    scene.segments.push_back({x, y, to_x, to_y, colour(random) | (n % 2 == 0 ? 0xFF000000u : 0)});
    x = to_x;
    y = to_y;
  }
  for (std::size_t i = 0; i < scene.picture.PixelCount(); ++i) {
    scene.picture.MutableBits()[i] = colour(random);
  }
  return scene;
}

void DrawWhole(Bitmap32& b, const std::vector<Segment>& segments) {
  for (const Segment& s : segments) {
    b.set_pen_color(s.pen);
    b.MoveToF(s.x0, s.y0);
    b.LineToFS(s.x1, s.y1);
  }
}

const std::vector<Rect> kCuts[] = {
    {{0, 0, 101, 20}, {0, 20, 101, 21}, {0, 21, 101, 77}},
    {{0, 0, 40, 77}, {40, 0, 101, 77}},
    {{-5, -5, 50, 30}, {50, -5, 200, 30}, {-5, 30, 200, 200}},
};

// Drawn band by band with the same lines, a picture comes out as drawn whole: every pixel gets
// the same blends in the same order. So do clips that cut the bitmap's columns.
TEST(Lines, ClippedBandsMakeTheWholeLine) {
  const Scene scene = RandomScene();
  Bitmap32 whole = scene.picture;
  DrawWhole(whole, scene.segments);
  for (const std::vector<Rect>& bands : kCuts) {
    Bitmap32 banded = scene.picture;
    for (const Rect& band : bands) {
      for (const Segment& s : scene.segments)
        DrawLineClipped(banded, band, s.x0, s.y0, s.x1, s.y1, s.pen);
    }
    EXPECT_TRUE(SamePixels(whole, banded));
  }
}

// The lines drawn band by band with their blends noted, then the notes replayed twice: the
// picture of the same lines drawn three times over, band edges, clipped samples and the
// picture's edges included.
TEST(Lines, NotedLinesReplayAsDrawnAgain) {
  const Scene scene = RandomScene();
  Bitmap32 thrice = scene.picture;
  for (int pass = 0; pass < 3; ++pass) DrawWhole(thrice, scene.segments);
  for (const std::vector<Rect>& bands : kCuts) {
    Bitmap32 banded = scene.picture;
    std::vector<std::vector<LinePlots::Note>> memory(bands.size());
    std::vector<LinePlots> notes;
    for (std::size_t b = 0; b < bands.size(); ++b) {
      memory[b].resize(64 * scene.segments.size());
      notes.emplace_back(memory[b].data(), memory[b].size() * sizeof(LinePlots::Note));
      for (const Segment& s : scene.segments) {
        notes[b].DrawAndNote(banded, bands[b], s.x0, s.y0, s.x1, s.y1, s.pen);
      }
      ASSERT_TRUE(notes[b].Complete());
    }
    for (int pass = 1; pass < 3; ++pass) {
      for (const LinePlots& band_notes : notes) band_notes.Replay(banded);
    }
    EXPECT_TRUE(SamePixels(thrice, banded));
  }
}

// Notes that do not fit stop, and say so; the lines are drawn all the same. Notes are for the
// bitmap they were taken on.
TEST(Lines, NotesThatDoNotFitStopButTheLinesAreDrawn) {
  const Scene scene = RandomScene();
  Bitmap32 once = scene.picture;
  DrawWhole(once, scene.segments);
  std::vector<LinePlots::Note> memory(100);
  for (LinePlots notes : {LinePlots(), LinePlots(memory.data(), sizeof(LinePlots::Note) * 100)}) {
    Bitmap32 b = scene.picture;
    for (const Segment& s : scene.segments) {
      notes.DrawAndNote(b, b.BoundsRect(), s.x0, s.y0, s.x1, s.y1, s.pen);
    }
    EXPECT_FALSE(notes.Complete());
    EXPECT_TRUE(SamePixels(once, b));
    notes.Replay(b);  // nothing to replay: the notes are not whole
    EXPECT_TRUE(SamePixels(once, b));
  }

  // Lent memory need not be aligned for notes.
  LinePlots notes(reinterpret_cast<char*>(memory.data()) + 1, sizeof(LinePlots::Note) * 99);
  Bitmap32 small = SolidBitmap(5, 5, kBack);
  Bitmap32 twice = small;
  notes.DrawAndNote(small, small.BoundsRect(), 0.5f, 0.5f, 3.5f, 2.5f, 0x80FFFFFF);
  ASSERT_TRUE(notes.Complete());
  notes.Replay(small);
  for (int pass = 0; pass < 2; ++pass) {
    DrawLineClipped(twice, twice.BoundsRect(), 0.5f, 0.5f, 3.5f, 2.5f, 0x80FFFFFF);
  }
  EXPECT_TRUE(SamePixels(twice, small));
  Bitmap32 other(6, 5);
  EXPECT_THROW(notes.Replay(other), std::logic_error);
  notes.DrawAndNote(other, other.BoundsRect(), 0.5f, 0.5f, 3.5f, 2.5f, kPen);
  EXPECT_FALSE(notes.Complete());
}

}  // namespace
}  // namespace obramka
