#pragma once

// Signed distances to simple shapes, in pixels: negative inside, positive outside. Masks are
// drawn from them, so edges are anti-aliased (or feathered) by exactly the width asked for.

#include <vector>

namespace obramka::datagen {

struct Point {
  double x = 0;
  double y = 0;
};

// Rectangle centred at c with half sizes hw, hh and corner radius r.
double BoxDistance(Point p, Point c, double hw, double hh, double r = 0);
// Ellipse centred at c with half axes a, b (a good approximation near the edge).
double EllipseDistance(Point p, Point c, double a, double b);
double CircleDistance(Point p, Point c, double r);
// Closed polygon (any winding).
double PolygonDistance(Point p, const std::vector<Point>& poly);
// Heart about 1.1 * size high and 1.2 * size wide, centred at c, point downwards.
double HeartDistance(Point p, Point c, double size);
// Five-pointed star: outer radius ro, inner radius ri.
std::vector<Point> StarPolygon(Point c, double ro, double ri, int points);

// Union and intersection that round the join over k pixels.
double SmoothUnion(double a, double b, double k);

// Coverage 0 .. 1 of a hard edge (one pixel of anti-aliasing) and of a feathered one.
double HardEdge(double d);
double SoftEdge(double d, double feather);

}  // namespace obramka::datagen
