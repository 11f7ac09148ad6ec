#pragma once

// The outlines of the complex frames: a hexagon, an octagon and a rounded rectangle, each
// traced only in its upper right quarter (the rest comes from two mirror copies). Every row j
// of the square profile becomes one line of the band, j = 0 the outer edge; a few lines just
// inside the band's inner edge make the outline that cuts the photo.

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/image/numeric.h"

namespace obramka {

// "Форма рамки", in the list's order.
enum class ComplexShape { kHexagon = 0, kOctagon = 1, kRounded = 2 };

struct ComplexFrameGeometry {
  int s = 0;   // Round(DPro * W / 150): the profile's side, the number of band lines
  int m = 0;   // Round(WPole * (W / 500)): the margin between the picture's edge and the band
  int hw = 0;  // Round(W / 2)
  int r = 0;   // Round(HW / 1.5)
  int c = 0;   // HW + R: where the top edge of the rounded rectangle and the octagon ends
  int e = 0;   // W - C - M: the rounded rectangle's outer corner radius
  int q = 0;   // Round(HW / 2): the hexagon's top edge
  friend bool operator==(const ComplexFrameGeometry&, const ComplexFrameGeometry&) = default;
};

ComplexFrameGeometry ComputeComplexFrameGeometry(int band_percent, int margin, int width);

// The start of band line j (mask = false) or of outline line j (mask = true): every start
// lies in the left half, which the mirror copies over.
struct ShapeStart {
  long double x;
  long double y;
};
ShapeStart ComplexLineStart(ComplexShape shape, const ComplexFrameGeometry& g, int j, bool mask);

// Calls point(x, y, column) for every point of line j of `shape` on a W x H picture, in order
// (j may be negative for the outline when the band has fewer than 10 lines). The colour
// column starts at 0, goes back to 0 once it has passed S - 1, advances by one per point, and
// jumps by Round(0.6 j) where the octagon's bevel and the hexagon's slanted side begin.
template <typename Point>
void ForEachComplexPoint(ComplexShape shape, const ComplexFrameGeometry& g, int width, int height,
                         int j, Point point);

// One traced line, for looking at: the start, then the points with their colour columns.
struct ShapePath {
  float start_x = 0;
  float start_y = 0;
  std::vector<float> xs;
  std::vector<float> ys;
  std::vector<int> columns;
};
ShapePath TraceComplexLine(ComplexShape shape, const ComplexFrameGeometry& g, int width, int height,
                           int j, bool mask);

// ---- the shapes' points ----

namespace complex_shapes_internal {

using LD = long double;

// Hands out the colour columns as the points come.
template <typename Point>
class Columns {
 public:
  Columns(int profile_side, Point& point) : side_(profile_side), point_(point) {}
  void Jump(int by) { column_ += by; }
  void operator()(LD x, LD y) {
    if (column_ > side_ - 1) column_ = 0;
    point_(x, y, column_);
    ++column_;
  }

 private:
  int side_;
  Point& point_;
  int column_ = 0;
};

template <typename Add>
void Rounded(const ComplexFrameGeometry& g, int w, int h, int j, Add& add) {
  for (int x = g.r + g.m; x <= g.c; ++x) add(x, g.m + j);
  // A quarter circle about (C, W - C) of radius E - j, from the top edge to the right side.
  const std::int64_t radius = g.e - j;
  const auto radius2 = static_cast<LD>(radius * radius);
  for (int x = g.c; x <= w - g.m - j; ++x) {
    const LD dx = x - g.c;
    add(x, g.m + std::fabs(g.e - std::sqrt(std::fabs(radius2 - dx * dx))));
  }
  const int last = RoundInt(LD(h) / 1.5L);
  for (int y = w - g.c; y <= last; ++y) add(w - g.m - j, y);
}

template <typename Add>
void Octagon(const ComplexFrameGeometry& g, int w, int h, int j, Add& add) {
  const int bevel = g.c - RoundInt(0.4L * j);
  for (int x = g.r + g.m; x <= bevel; ++x) add(x, g.m + j);
  add.Jump(RoundInt(0.6L * j));
  int n = 0;
  for (int x = bevel; x <= w - g.m - j; ++x, ++n) add(x, g.m + j + n);
  const int top = g.m + j + n;
  const int bottom = top + RoundInt(LD(h) / 2);
  for (int y = top; y <= bottom; ++y) add(w - g.m - j, y);
}

template <typename Add>
void Hexagon(const ComplexFrameGeometry& g, int w, int j, Add& add) {
  const int corner = g.hw + g.q - RoundInt(0.55L * j);
  for (int x = g.q + g.m; x <= corner; ++x) add(x, g.m + j);
  add.Jump(RoundInt(0.6L * j));
  int n = 0;
  for (int x = corner; x <= w - g.m; ++x, ++n) add(x, g.m + j + 1.6L * n);
}

}  // namespace complex_shapes_internal

template <typename Point>
void ForEachComplexPoint(ComplexShape shape, const ComplexFrameGeometry& g, int width, int height,
                         int j, Point point) {
  namespace in = complex_shapes_internal;
  in::Columns<Point> add(g.s, point);
  switch (shape) {
    case ComplexShape::kRounded:
      in::Rounded(g, width, height, j, add);
      break;
    case ComplexShape::kOctagon:
      in::Octagon(g, width, height, j, add);
      break;
    case ComplexShape::kHexagon:
      in::Hexagon(g, width, j, add);
      break;
  }
}

}  // namespace obramka
