/*
 * Signed distance functions for rectangles, ellipses, circles, polygons and a heart, plus a
 * builder for star outlines and helpers that merge two distances and turn a distance into
 * coverage. Each function is standalone and shares no state. A caller computes one or more
 * distances, may blend them with SmoothUnion, then passes the result to HardEdge or SoftEdge to
 * get a mask value.
 */
#include "shapes.h"

#include <algorithm>
#include <cmath>

#include "vec.h"

namespace obramka::datagen {

double BoxDistance(Point p, Point c, double hw, double hh, double r) {
  // qx and qy measure how far p lies beyond the box shrunk by r. The shrunk box is then grown back
  // by subtracting r, which rounds the corners. Example: c=(0,0), hw=10, hh=5, r=0: p=(13,0) gives
  // qx=3, qy=-5 and distance 3, while p=(0,0) gives qx=-10, qy=-5 and distance -5.
  double qx = std::abs(p.x - c.x) - (hw - r);
  double qy = std::abs(p.y - c.y) - (hh - r);
  double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  return outside + std::min(std::max(qx, qy), 0.0) - r;
}

double EllipseDistance(Point p, Point c, double a, double b) {
  double x = (p.x - c.x) / a;
  double y = (p.y - c.y) / b;
  double k = std::hypot(x, y);
  // At the centre the gradient is undefined. The centre lies min(a,b) inside the nearest edge.
  if (k == 0) return -std::min(a, b);
  // First-order distance: the implicit value divided by its gradient's length.
  double gx = x / (a * k);
  double gy = y / (b * k);
  return (k - 1) / std::hypot(gx, gy);
}

double CircleDistance(Point p, Point c, double r) { return std::hypot(p.x - c.x, p.y - c.y) - r; }

double PolygonDistance(Point p, const std::vector<Point>& poly) {
  double best = 1e30;
  bool inside = false;
  // j starts at the last vertex, so the closing edge from the last vertex back to the first is
  // measured too.
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    Point a = poly[j];
    Point b = poly[i];
    double ex = b.x - a.x;
    double ey = b.y - a.y;
    double wx = p.x - a.x;
    double wy = p.y - a.y;
    // The projection onto the edge is clamped, so the nearest point stays between a and b rather
    // than on the infinite line.
    double t = Clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
    best = std::min(best, std::hypot(wx - ex * t, wy - ey * t));
    // This is an even-odd ray cast to the right of p. Each edge that straddles p's row and crosses
    // it right of p flips inside. The strict comparisons count a vertex lying exactly on the row
    // only once.
    if (((a.y > p.y) != (b.y > p.y)) && (p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)) {
      inside = !inside;
    }
  }
  return inside ? -best : best;
}

double HeartDistance(Point p, Point c, double size) {
  // The heart of two circles and two tangent lines, in units of `size`, point at y = 0.
  double x = std::abs(p.x - c.x) / size;
  // y is flipped so that it points upwards, and x is mirrored. The shift of 0.55 puts c halfway up
  // the heart, which runs from the point at 0 to about 1.1.
  double y = (c.y - p.y) / size + 0.55;  // upwards, point at the bottom
  double d;
  // Above the line x+y=1 the nearest feature is the lobe circle, centred at (0.25,0.75) with
  // radius sqrt(2)/4. Below it, the candidates are the cleft point (0,1) and the foot (m,m) on the
  // line y=x. The sign is negative on the x<y side.
  if (y + x > 1.0) {
    d = std::hypot(x - 0.25, y - 0.75) - std::sqrt(2.0) / 4.0;
  } else {
    double m = 0.5 * std::max(x + y, 0.0);
    double d1 = (x * x) + (y - 1) * (y - 1);
    double d2 = (x - m) * (x - m) + (y - m) * (y - m);
    d = std::sqrt(std::min(d1, d2)) * (x - y > 0 ? 1 : -1);
  }
  return d * size;
}

std::vector<Point> StarPolygon(Point c, double ro, double ri, int points) {
  std::vector<Point> poly;
  for (int i = 0; i < 2 * points; ++i) {
    // Consecutive vertices are pi/points apart and alternate between the outer and inner radius.
    // The first vertex is an outer tip at angle -pi/2, which is straight up when y grows
    // downwards.
    double a = -kPi / 2 + kPi * i / points;
    double r = i % 2 == 0 ? ro : ri;
    poly.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return poly;
}

double SmoothUnion(double a, double b, double k) {
  // When the two distances differ by k or more, h is 0 or 1 and the plain minimum comes back.
  // Where they are equal it dips by k/4: a=b=0 with k=4 gives -1.
  double h = Clamp01(0.5 + 0.5 * (b - a) / k);
  return Mix(b, a, h) - k * h * (1 - h);
}

// Coverage is 1 at d=-0.5, 0.5 on the edge and 0 at d=0.5.
double HardEdge(double d) { return Clamp01(0.5 - d); }

// The edges are given in reverse order, so coverage is full at d<=-feather and none at d>=feather,
// a ramp 2*feather wide.
double SoftEdge(double d, double feather) { return SmoothStep(feather, -feather, d); }

}  // namespace obramka::datagen
