/*
 * Defines each mask design as a shape function that returns how much of the photograph shows at
 * one pixel centre, and renders the catalog by sampling that function into a grey bitmap. Most
 * shapes are signed distances, negative inside, joined with std::min, cut with std::max and turned
 * into cover by HardEdge or SoftEdge. Sizes are fractions of the height h, and half-widths are
 * written as w / 2 minus a fraction of h, so the margin is equal on all four sides. All randomness
 * comes from fixed seeds, so renders at the same size are identical.
 */
#include "masks.h"

#include <algorithm>
#include <cmath>

#include "noise.h"
#include "random.h"
#include "shapes.h"
#include "vec.h"

namespace obramka::datagen {

namespace {

using F = FileFormat;

// A ragged edge: how far the edge moves in or out at point p, in pixels.
double Tear(Point p, double h, std::uint32_t seed, double amount) {
  // Coarse fractal noise at three cycles per height bends the edge broadly, and fine noise at
  // forty cycles adds small teeth. Multiplying by amount * h keeps the tear in proportion to the
  // mask: 0.03 * 400 = 12 px per unit of noise for Torn_Paper.
  double coarse = Fbm(p.x / h * 3, p.y / h * 3, kNoWrap, kNoWrap, 4, 0.5, seed);
  double fine = Noise(p.x / h * 40, p.y / h * 40, kNoWrap, kNoWrap, seed + 1);
  return amount * h * (coarse + 0.2 * fine);
}

// Paper fibres just outside a torn edge: partly transparent, uneven.
double Fringe(double d, Point p, double h, std::uint32_t seed, double width) {
  // Fibres appear only in the band from the edge out to width * h; inside the shape (negative d)
  // the hard edge already gives full cover. With width 0.02 and h = 400 the band is 8 px, and at d
  // = 4 the linear fade is 0.5 before the fibre noise scales it.
  if (d < 0 || d > width * h) return 0;
  double fibre = Noise(p.x / h * 90, p.y / h * 90, kNoWrap, kNoWrap, seed + 2);
  return (1 - d / (width * h)) * Clamp01(0.55 + 0.6 * fibre);
}

// For Rect_Hard at 600 x 400 the box half-sizes are 300 - 32 = 268 and 168, which leaves a 32 px
// margin on every side.
std::vector<MaskDesign> RectMasks() {
  std::vector<MaskDesign> m;
  m.push_back({"Rect_Hard", F::kPng, [](double x, double y, double w, double h) {
                 return HardEdge(BoxDistance({x, y}, {w / 2, h / 2}, w / 2 - 0.08 * h, 0.42 * h));
               }});
  m.push_back(
      {"Rect_Soft", F::kPng, [](double x, double y, double w, double h) {
         return SoftEdge(BoxDistance({x, y}, {w / 2, h / 2}, w / 2 - 0.14 * h, 0.36 * h), 0.07 * h);
       }});
  m.push_back(
      {"Rounded_Hard", F::kGif, [](double x, double y, double w, double h) {
         return HardEdge(BoxDistance({x, y}, {w / 2, h / 2}, w / 2 - 0.08 * h, 0.42 * h, 0.1 * h));
       }});
  m.push_back({"Rounded_Soft", F::kBmp, [](double x, double y, double w, double h) {
                 return SoftEdge(
                     BoxDistance({x, y}, {w / 2, h / 2}, w / 2 - 0.13 * h, 0.37 * h, 0.12 * h),
                     0.045 * h);
               }});
  m.push_back({"Torn_Paper", F::kPng, [](double x, double y, double w, double h) {
                 Point p{x, y};
                 double d = BoxDistance(p, {w / 2, h / 2}, w / 2 - 0.1 * h, 0.4 * h) +
                            Tear(p, h, 0x70A1u, 0.03);
                 // The fringe only adds cover outside the edge and is capped at 0.8, so the fibres
                 // stay partly see-through. Tear uses seed and seed + 1 and Fringe uses seed + 2,
                 // so the fibres do not repeat the tear's noise.
                 return std::max(HardEdge(d), 0.8 * Fringe(d, p, h, 0x70A1u, 0.02));
               }});
  m.push_back({"Deckled_Edge", F::kBmp, [](double x, double y, double w, double h) {
                 Point p{x, y};
                 // Two crossing sine ripples of 0.006 h each (2.4 px at h = 400) form the regular
                 // deckle, and the noise shifts the phase of the horizontal one so its teeth come
                 // out uneven.
                 double wave = 0.006 * h *
                                   std::sin(x / h * 90 +
                                            2 * Noise(x / h * 6, y / h * 6, kNoWrap, kNoWrap, 5)) +
                               0.006 * h * std::sin(y / h * 90);
                 double d = BoxDistance(p, {w / 2, h / 2}, w / 2 - 0.1 * h, 0.4 * h) + wave +
                            Tear(p, h, 0xDEC1u, 0.008);
                 return std::max(HardEdge(d), 0.7 * Fringe(d, p, h, 0xDEC1u, 0.025));
               }});
  m.push_back(
      {"Film_Strip", F::kGif, [](double x, double y, double w, double h) {
         Point p{x, y};
         double window = BoxDistance(p, {w / 2, h / 2}, w / 2 - 0.05 * w, 0.3 * h, 0.02 * h);
         // Sixteen sprocket holes span the width, and hx snaps x to the centre of its own pitch
         // cell, so only the nearest hole in each row is measured. At w = 600 the pitch is 37.5
         // px, and x = 50 gives hx = 56.25.
         double pitch = w / 16;
         double hx = (std::floor(x / pitch) + 0.5) * pitch;
         double hole = std::min(BoxDistance(p, {hx, 0.1 * h}, 0.24 * pitch, 0.045 * h, 0.012 * h),
                                BoxDistance(p, {hx, 0.9 * h}, 0.24 * pitch, 0.045 * h, 0.012 * h));
         // The minimum joins the picture window and the holes into one white area.
         return HardEdge(std::min(window, hole));
       }});
  m.push_back({"Stamp_Edge", F::kPng, [](double x, double y, double w, double h) {
                 Point p{x, y};
                 double hw = w / 2 - 0.06 * h;
                 double hh = 0.44 * h;
                 double d = BoxDistance(p, {w / 2, h / 2}, hw, hh);
                 // Perforation: round bites centred on the paper's edge.
                 double pitch = 0.066 * h;
                 double bite = 1e9;
                 // ex and ey snap the pixel to the nearest perforation centre on a grid of pitch
                 // 0.066 h, starting at the paper's left and top edges. Testing those four
                 // candidates, one per side, finds the nearest bite without looping over every
                 // hole.
                 double ex = std::round((x - (w / 2 - hw)) / pitch) * pitch + (w / 2 - hw);
                 double ey = std::round((y - (h / 2 - hh)) / pitch) * pitch + (h / 2 - hh);
                 for (Point c : {Point{ex, h / 2 - hh}, Point{ex, h / 2 + hh},
                                 Point{w / 2 - hw, ey}, Point{w / 2 + hw, ey}}) {
                   bite = std::min(bite, CircleDistance(p, c, 0.02 * h));
                 }
                 // max(d, -bite) removes the circles, of radius 0.02 h (8 px at h = 400), from the
                 // paper shape.
                 return HardEdge(std::max(d, -bite));
               }});
  m.push_back({"Rect_Line", F::kPng, [](double x, double y, double w, double h) {
                 Point p{x, y};
                 double outer = BoxDistance(p, {w / 2, h / 2}, w / 2 - 0.08 * h, 0.42 * h);
                 double line = BoxDistance(p, {w / 2, h / 2}, w / 2 - 0.125 * h, 0.375 * h);
                 return HardEdge(outer) * (1 - HardEdge(std::abs(line) - 0.006 * h));
               }});
  m.push_back({"Grunge_Rect", F::kBmp, [](double x, double y, double w, double h) {
                 Point p{x, y};
                 double d = BoxDistance(p, {w / 2, h / 2}, w / 2 - 0.16 * h, 0.34 * h) +
                            Tear(p, h, 0x6A0Bu, 0.025);
                 double t = d / (0.07 * h);  // -1 .. 1 across the sprayed band
                 // The speck comes from hashing the integer pixel index, so the spray pattern is
                 // fixed per pixel and changes with the render size.
                 double speck =
                     HashUnit(HashInts(static_cast<int>(x), static_cast<int>(y), 0x6A0Cu));
                 // A pixel is sprayed when its speck falls below SmoothStep(1, -1, t). That chance
                 // runs from full at the band's inner side (t = -1) to none at its outer side (t =
                 // 1).
                 double spray = speck < SmoothStep(1, -1, t) ? 1.0 : 0.0;
                 // The solid part ends at t = -1 (d = -0.07 h), where the spray takes over at 0.9
                 // cover.
                 return Clamp01(std::max(HardEdge(d + 0.07 * h), 0.9 * spray));
               }});
  return m;
}

std::vector<MaskDesign> OvalMasks() {
  std::vector<MaskDesign> m;
  m.push_back(
      {"Oval_Hard", F::kPng, [](double x, double y, double w, double h) {
         return HardEdge(EllipseDistance({x, y}, {w / 2, h / 2}, w / 2 - 0.07 * h, 0.43 * h));
       }});
  m.push_back({"Oval_Soft", F::kPng, [](double x, double y, double w, double h) {
                 return SoftEdge(
                     EllipseDistance({x, y}, {w / 2, h / 2}, w / 2 - 0.14 * h, 0.36 * h), 0.06 * h);
               }});
  m.push_back({"Oval_Vignette", F::kBmp, [](double x, double y, double w, double h) {
                 // k is the radius scaled to the mask: 0 at the centre, 1 at the middle of each
                 // side and about 1.41 in the corners. Cover fades from full at k = 0.5 to none at
                 // k = 0.98.
                 double k = std::hypot((x - w / 2) / (w / 2), (y - h / 2) / (h / 2));
                 return SmoothStep(0.98, 0.5, k);
               }});
  m.push_back({"Double_Oval", F::kGif, [](double x, double y, double w, double h) {
                 // The two ovals span 0.07 w to 0.47 w and 0.53 w to 0.93 w, so they never touch
                 // and the minimum gives two separate windows.
                 double a = EllipseDistance({x, y}, {0.27 * w, h / 2}, 0.2 * w, 0.4 * h);
                 double b = EllipseDistance({x, y}, {0.73 * w, h / 2}, 0.2 * w, 0.4 * h);
                 return HardEdge(std::min(a, b));
               }});
  m.push_back({"Oval_Ring", F::kPng, [](double x, double y, double w, double h) {
                 Point p{x, y};
                 double inner = EllipseDistance(p, {w / 2, h / 2}, w / 2 - 0.14 * h, 0.36 * h);
                 // The ring is a band 0.007 h either side of a larger oval, which leaves a dark
                 // gap of 0.05 h (20 px at h = 400) between the ring and the inner oval.
                 double ring =
                     std::abs(EllipseDistance(p, {w / 2, h / 2}, w / 2 - 0.09 * h, 0.41 * h)) -
                     0.007 * h;
                 return HardEdge(std::min(inner, ring));
               }});
  m.push_back({"Circle", F::kPng, [](double x, double y, double w, double h) {
                 return HardEdge(CircleDistance({x, y}, {w / 2, h / 2}, 0.43 * h));
               }});
  m.push_back({"Oval_Scalloped", F::kBmp, [](double x, double y, double w, double h) {
                 // Dividing by the semi-axes puts k = 1 on the base ellipse. edge stays 1 where
                 // |sin 12 angle| is 1 and drops to 0.95 between, giving 24 scallops around the
                 // turn. Scaling by 0.43 h turns the difference roughly into pixels.
                 double dx = (x - w / 2) / (w / 2 - 0.07 * h);
                 double dy = (y - h / 2) / (0.43 * h);
                 double k = std::hypot(dx, dy);
                 double angle = std::atan2(dy, dx);
                 double edge = 1 - 0.05 * (1 - std::abs(std::sin(12 * angle)));
                 return HardEdge((k - edge) * 0.43 * h);
               }});
  m.push_back({"Oval_Deckled", F::kPng, [](double x, double y, double w, double h) {
                 Point p{x, y};
                 double d = EllipseDistance(p, {w / 2, h / 2}, w / 2 - 0.1 * h, 0.4 * h) +
                            Tear(p, h, 0x0DECu, 0.025);
                 return std::max(HardEdge(d), 0.8 * Fringe(d, p, h, 0x0DECu, 0.02));
               }});
  m.push_back({"Oval_Pearls", F::kGif, [](double x, double y, double w, double h) {
                 Point p{x, y};
                 double oval = EllipseDistance(p, {w / 2, h / 2}, w / 2 - 0.16 * h, 0.34 * h);
                 double a = w / 2 - 0.09 * h;
                 double b = 0.41 * h;
                 double best = 1e9;
                 // The pearls are spaced evenly in the ellipse's parameter rather than along its
                 // length, so they crowd at the narrow ends. At 600 x 400 the centres are about
                 // 37.7 px apart at the top and 23.4 px apart at the sides, for pearls 12.8 px
                 // across.
                 constexpr int kPearls = 44;
                 for (int i = 0; i < kPearls; ++i) {
                   double t = 2 * kPi * i / kPearls;
                   best = std::min(
                       best, CircleDistance(p, {w / 2 + a * std::cos(t), h / 2 + b * std::sin(t)},
                                            0.016 * h));
                 }
                 return HardEdge(std::min(oval, best));
               }});
  return m;
}

std::vector<MaskDesign> OtherMasks() {
  std::vector<MaskDesign> m;
  m.push_back({"Heart", F::kPng, [](double x, double y, double w, double h) {
                 return HardEdge(HeartDistance({x, y}, {w / 2, h / 2}, 0.78 * h));
               }});
  m.push_back(
      {"Star", F::kPng, [](double x, double y, double w, double h) {
         // The star is built once, on the first call, in a fixed 600 x 400 frame with outer radius
         // 188 and inner radius 80. Each pixel is mapped into that frame, so the star stretches
         // with the mask's aspect and distances are in frame units.
         static const std::vector<Point> kStar = StarPolygon({300, 214}, 0.47 * 400, 0.2 * 400, 5);
         Point p{x / w * 600, y / h * 400};
         return HardEdge(PolygonDistance(p, kStar));
       }});
  m.push_back(
      {"Cloud", F::kBmp, [](double x, double y, double w, double h) {
         Point p{x, y};
         // Each row is one puff: centre x as a fraction of w, then centre y and radius as
         // fractions of h. The radii are enlarged by 1.3 when used.
         static const double kPuffs[][3] = {{0.3, 0.58, 0.2},   {0.45, 0.42, 0.26},
                                            {0.62, 0.45, 0.22}, {0.74, 0.6, 0.17},
                                            {0.5, 0.64, 0.2},   {0.2, 0.66, 0.13}};
         // d starts far outside every puff, so the loop can fold each puff in with SmoothUnion at
         // a blend size of 0.04 h.
         double d = 1e9;
         for (const auto& c : kPuffs) {
           d = SmoothUnion(d, CircleDistance(p, {c[0] * w, c[1] * h}, c[2] * h * 1.3), 0.04 * h);
         }
         return SoftEdge(d, 0.02 * h);
       }});
  m.push_back({"Brush_Stroke", F::kPng, [](double x, double y, double w, double h) {
                 double u = x / w;
                 double bristles = Noise(u * 6, y / h * 45, kNoWrap, kNoWrap, 0xB2u);
                 double half = 0.33 * h * (1 + 0.08 * Noise(u * 4, 0.3, kNoWrap, kNoWrap, 0xB3u)) +
                               0.03 * h * bristles;
                 // across is the distance beyond a half-thickness of about 0.33 h, measured from a
                 // centre line that waves by 0.03 h along the stroke. start and end are ragged
                 // limits set by noise along y, and the max keeps only what lies inside both
                 // limits.
                 double across = std::abs(y - h / 2 - 0.03 * h * std::sin(u * 5)) - half;
                 double start =
                     0.06 * w + 0.05 * w * Noise(y / h * 8, 0.7, kNoWrap, kNoWrap, 0xB4u);
                 double end = 0.94 * w -
                              0.06 * w * std::abs(Noise(y / h * 12, 0.2, kNoWrap, kNoWrap, 0xB5u));
                 double along = std::max(start - x, x - end);
                 double d = std::max(across, along);
                 // Dry streaks near the ends let some background through.
                 double dry = SmoothStep(0.2 * w, 0.0, std::min(x - start, end - x)) *
                              SmoothStep(0.1, 0.5, bristles);
                 // dry is 1 at each ragged end and fades out 0.2 w inside, and it only counts
                 // where the bristle noise is high. There the cover drops by up to 80%.
                 return HardEdge(d) * (1 - 0.8 * dry);
               }});
  m.push_back({"Spray_Vignette", F::kBmp, [](double x, double y, double w, double h) {
                 double k = std::hypot((x - w / 2) / (w / 2 - 0.05 * h), (y - h / 2) / (0.45 * h));
                 double speck =
                     HashUnit(HashInts(static_cast<int>(x), static_cast<int>(y), 0x5B7Au));
                 // Each pixel is either fully on or fully off: inside k = 0.6 the chance is 1,
                 // beyond k = 1 it is 0, and between the specks thin out into a dithered edge.
                 double chance = SmoothStep(1.0, 0.6, k);
                 return speck < chance ? 1.0 : 0.0;
               }});
  m.push_back(
      {"Arch_Window", F::kPng, [](double x, double y, double w, double h) {
         Point p{x, y};
         // The box runs from the spring line down to 0.94 h with half-width r, and a circle of
         // radius r on the spring line rounds the top. At 600 x 400, r = 120 and the spring line
         // is at 152, so the arch peaks at y = 32.
         double r = 0.2 * w;
         double spring = 0.38 * h;  // where the round top meets the straight sides
         double box = BoxDistance(p, {w / 2, (spring + 0.94 * h) / 2}, r, (0.94 * h - spring) / 2);
         double top = CircleDistance(p, {w / 2, spring}, r);
         return HardEdge(std::min(box, top));
       }});
  m.push_back({"Diamond", F::kGif, [](double x, double y, double w, double h) {
                 // The corners come to 0.06 h from the top and bottom and 0.1 h from the sides.
                 // The list is rebuilt for every pixel.
                 std::vector<Point> poly{
                     {w / 2, 0.06 * h}, {w - 0.1 * h, h / 2}, {w / 2, 0.94 * h}, {0.1 * h, h / 2}};
                 return HardEdge(PolygonDistance({x, y}, poly));
               }});
  m.push_back({"Flower", F::kPng, [](double x, double y, double w, double h) {
                 double dx = x - w / 2;
                 double dy = y - h / 2;
                 double angle = std::atan2(dy, dx);
                 // |cos 3 angle| peaks six times around the centre, which gives six petals with
                 // radii from 0.285 h to 0.46 h (114 to 184 px at h = 400). The softening width of
                 // 1.2 is in pixels and does not scale with h.
                 double r = 0.46 * h * (0.62 + 0.38 * std::abs(std::cos(3 * angle)));
                 return SoftEdge((std::hypot(dx, dy) - r) * 0.8, 1.2);
               }});
  m.push_back({"Ink_Blot", F::kBmp, [](double x, double y, double w, double h) {
                 double dx = x - w / 2;
                 double dy = y - h / 2;
                 double angle = std::atan2(dy, dx);
                 // Sampling the fractal noise on a circle of radius 2, indexed by the angle, keeps
                 // the edge continuous where atan2 jumps from pi to -pi.
                 double edge = 0.33 * h *
                               (1 + 0.18 * Fbm(std::cos(angle) * 2 + 3, std::sin(angle) * 2 + 3,
                                               kNoWrap, kNoWrap, 4, 0.6, 0x1B10u));
                 // Scaling dx by 0.8 makes the blot 1.25 times wider than it is tall.
                 double d = std::hypot(dx * 0.8, dy) - edge;
                 // The generator is reseeded at every pixel, so all pixels see the same nine
                 // droplets. Each droplet lies 0.4 to 0.48 h from the centre, stretched to the
                 // blot's proportions.
                 Rng rng(0x1B11u);
                 for (int i = 0; i < 9; ++i) {
                   double a = rng.Range(0, 2 * kPi);
                   double dist = rng.Range(0.4, 0.48) * h;
                   double r = rng.Range(0.01, 0.03) * h;
                   d = std::min(d, CircleDistance({x, y},
                                                  {w / 2 + dist * std::cos(a) * 1.25,
                                                   h / 2 + dist * std::sin(a) * 0.95},
                                                  r));
                 }
                 return HardEdge(d);
               }});
  m.push_back({"Hexagon", F::kPng, [](double x, double y, double w, double h) {
                 std::vector<Point> poly;
                 for (int i = 0; i < 6; ++i) {
                   // The vertices fall every 60 degrees from the horizontal axis, with radii of
                   // 0.58 h across and 0.46 h down. At 600 x 400 the hexagon spans x = 68 to 532.
                   double a = kPi / 3 * i;
                   poly.push_back({w / 2 + 0.58 * h * std::cos(a), h / 2 + 0.46 * h * std::sin(a)});
                 }
                 return HardEdge(PolygonDistance({x, y}, poly));
               }});
  return m;
}

}  // namespace

std::vector<MaskCategory> MaskCatalog() {
  // Each category pairs a folder under the data folder with its designs, and WriteMasks writes the
  // designs in this order.
  return {{"Masks/Rect", RectMasks()}, {"Masks/Oval", OvalMasks()}, {"Masks/Other", OtherMasks()}};
}

Bitmap32 RenderMask(const MaskDesign& design, int width, int height) {
  Bitmap32 out(width, height);
#pragma omp parallel for schedule(static)
  for (int y = 0; y < height; ++y) {
    TColor32* row = out.MutableRow(y);
    for (int x = 0; x < width; ++x) {
      // The shape is sampled at the pixel centre, clamped to 0..1 and rounded to 0..255, so v =
      // 0.5 gives 128.
      double v = Clamp01(design.shape(x + 0.5, y + 0.5, width, height));
      auto g = static_cast<std::uint32_t>(std::lround(v * 255));
      // The same value goes into all three colour bytes under a top byte of 0xFF, so the pixel is
      // opaque grey whatever the channel order.
      row[x] = 0xFF000000u | (g << 16) | (g << 8) | g;
    }
  }
  return out;
}

}  // namespace obramka::datagen
