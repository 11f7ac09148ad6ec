/*
 * Periodic gradient noise and sums of it. Noise hashes the four lattice corners around a point to
 * fixed directions and blends their dot products with a quintic fade. The corner indices, not the
 * coordinates, are wrapped to the periods, so the value repeats without a seam. Fbm and Turbulence
 * layer octaves with doubled periods, and Cells searches the 3×3 neighbouring cells for the
 * nearest feature points.
 */
#include "noise.h"

#include <array>
#include <cmath>

#include "random.h"
#include "vec.h"

namespace obramka::datagen {

namespace {

constexpr int kDirections = 32;

// Unit gradient directions, evenly spread.
const std::array<Vec3, kDirections>& Gradients() {
  static const std::array<Vec3, kDirections> table = [] {
    std::array<Vec3, kDirections> t{};
    for (int i = 0; i < kDirections; ++i) {
      double a = 2 * kPi * (i + 0.5) / kDirections;
      t[i] = {std::cos(a), std::sin(a), 0};
    }
    return t;
  }();
  return table;
}

inline int Wrap(int v, int period) {
  // C++ % keeps the sign of v, so a negative remainder is shifted up: Wrap(-1, 4) gives -1, then
  // 3.
  int r = v % period;
  return r < 0 ? r + period : r;
}

inline double Fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

inline double Corner(int ix, int iy, double dx, double dy, std::uint32_t seed) {
  const Vec3& g = Gradients()[HashInts(ix, iy, seed) % kDirections];
  return g.x * dx + g.y * dy;
}

}  // namespace

double Noise(double x, double y, int px, int py, std::uint32_t seed) {
  double fx = std::floor(x);
  double fy = std::floor(y);
  double tx = x - fx;
  double ty = y - fy;
  int x0 = Wrap(static_cast<int>(fx), px);
  int y0 = Wrap(static_cast<int>(fy), py);
  int x1 = Wrap(x0 + 1, px);
  int y1 = Wrap(y0 + 1, py);
  double a = Corner(x0, y0, tx, ty, seed);
  double b = Corner(x1, y0, tx - 1, ty, seed);
  double c = Corner(x0, y1, tx, ty - 1, seed);
  double d = Corner(x1, y1, tx - 1, ty - 1, seed);
  double u = Fade(tx);
  double v = Fade(ty);
  return 1.4 * Mix(Mix(a, b, u), Mix(c, d, u), v);
}

double Fbm(double x, double y, int px, int py, int octaves, double gain, std::uint32_t seed) {
  double sum = 0;
  double norm = 0;
  double amp = 1;
  int scale = 1;
  for (int i = 0; i < octaves; ++i) {
    // The period doubles with the frequency, so each octave repeats where the first one does: px 4
    // at scale 8 wraps at 32 of its cells, which is still 4 base cells. A kNoWrap period stays as
    // it is, since 2^20 doubled eleven times passes int's range.
    int wy = py >= kNoWrap ? kNoWrap : py * scale;
    sum += amp * Noise(x * scale, y * scale, px * scale, wy, seed + 977u * i);
    norm += amp;
    amp *= gain;
    scale *= 2;
  }
  return sum / norm;
}

double Turbulence(double x, double y, int px, int py, int octaves, double gain,
                  std::uint32_t seed) {
  double sum = 0;
  double norm = 0;
  double amp = 1;
  int scale = 1;
  for (int i = 0; i < octaves; ++i) {
    int wy = py >= kNoWrap ? kNoWrap : py * scale;
    sum += amp * std::abs(Noise(x * scale, y * scale, px * scale, wy, seed + 977u * i));
    norm += amp;
    amp *= gain;
    scale *= 2;
  }
  return sum / norm;
}

CellDistances Cells(double x, double y, int px, int py, std::uint32_t seed) {
  int cx = static_cast<int>(std::floor(x));
  int cy = static_cast<int>(std::floor(y));
  CellDistances out{1e9, 1e9, 0};
  for (int j = -1; j <= 1; ++j) {
    for (int i = -1; i <= 1; ++i) {
      int wx = Wrap(cx + i, px);
      int wy = Wrap(cy + j, py);
      std::uint32_t h = HashInts(wx, wy, seed);
      double fx = cx + i + HashUnit(h);
      // The hash uses the wrapped cell, but the point is placed at the unwrapped cx + i. Points
      // past the period edge are therefore copies of the first cells' points, and distances stay
      // continuous there. The altered seed gives a y offset independent of x.
      double fy = cy + j + HashUnit(HashInts(wx, wy, seed ^ 0x5BD1E995u));
      double d = std::hypot(fx - x, fy - y);
      if (d < out.first) {
        out.second = out.first;
        out.first = d;
        out.id = h;
      } else if (d < out.second) {
        out.second = d;
      }
    }
  }
  return out;
}

}  // namespace obramka::datagen
