/*
 * Derives the integer measurements of a complex frame from the band percent, margin and picture
 * width, then uses them to give each line's start and, through ForEachComplexPoint, a ShapePath of
 * its points and colour columns.
 */
#include "engine/frames/complex_shapes.h"

namespace obramka {

namespace {

using LD = long double;

}  // namespace

ComplexFrameGeometry ComputeComplexFrameGeometry(int band_percent, int margin, int width) {
  ComplexFrameGeometry g;
  // The product is taken in 64 bits before dividing; band 20, margin 10 and width 1500 give S =
  // 200, M = 30, HW = 750, R = 500, C = 1250, E = 220 and Q = 375.
  g.s = RoundInt(LD(std::int64_t{band_percent} * width) / 150);
  g.m = RoundInt(margin * (LD(width) / 500));
  g.hw = RoundInt(LD(width) / 2);
  g.r = RoundInt(g.hw / 1.5L);
  g.c = g.hw + g.r;
  g.e = width - g.c - g.m;
  g.q = RoundInt(LD(g.hw) / 2);
  return g;
}

ShapeStart ComplexLineStart(ComplexShape shape, const ComplexFrameGeometry& g, int j, bool mask) {
  const LD x = mask || shape == ComplexShape::kHexagon ? g.hw / 2.0L : g.hw / 1.5L;
  return {x + g.m, LD(g.m) + j};
}

ShapePath TraceComplexLine(ComplexShape shape, const ComplexFrameGeometry& g, int width, int height,
                           int j, bool mask) {
  ShapePath path;
  const ShapeStart start = ComplexLineStart(shape, g, j, mask);
  path.start_x = static_cast<float>(start.x);
  path.start_y = static_cast<float>(start.y);
  ForEachComplexPoint(shape, g, width, height, j, [&path](LD x, LD y, int column) {
    path.xs.push_back(static_cast<float>(x));
    path.ys.push_back(static_cast<float>(y));
    path.columns.push_back(column);
  });
  return path;
}

}  // namespace obramka
