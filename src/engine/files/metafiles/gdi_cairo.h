#pragma once

// Small cairo helpers shared by the files of the GDI canvas.

#include <cairo.h>

#include <cmath>

#include "engine/image/color.h"

namespace obramka {

// Picture coordinates far outside the picture are pulled in so that cairo's fixed-point
// arithmetic stays exact; nothing that far out is visible anyway.
constexpr double kFarAway = 1e6;

inline double ClampFar(double v) {
  if (!(v > -kFarAway)) return -kFarAway;  // NaN lands here too
  return v < kFarAway ? v : kFarAway;
}

inline void SetSourceColour(cairo_t* cr, TColor32 c) {
  cairo_set_source_rgb(cr, RedOf(c) / 255.0, GreenOf(c) / 255.0, BlueOf(c) / 255.0);
}

// Makes `surface` the source, repeated or padded; the pattern takes the surface over.
inline void SetSourceSurface(cairo_t* cr, cairo_surface_t* surface, cairo_extend_t extend) {
  cairo_pattern_t* p = cairo_pattern_create_for_surface(surface);
  cairo_pattern_set_extend(p, extend);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  cairo_surface_destroy(surface);
}

// cairo puts itself into a lasting error state when handed a matrix it cannot invert, after
// which nothing more is drawn: every matrix built from file values is checked first.
inline bool Invertible(const cairo_matrix_t& m) {
  const double det = m.xx * m.yy - m.xy * m.yx;
  return std::isfinite(m.x0) && std::isfinite(m.y0) && std::isfinite(det) && std::abs(det) > 1e-12;
}

}  // namespace obramka
