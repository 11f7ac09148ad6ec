/*
 * Turns a tile's cross-section and ornaments into heights in tile widths. Profile normalises
 * segment widths to shares of the tile and stores each zone's start, width and starting height. At
 * finds the zone holding v and adds that zone's curve to its start height. OrnamentAt gives the
 * extra relief of a zone's ornament at a point, plus a 0 .. 1 weight of how raised the point is.
 */
#include "relief.h"

#include <algorithm>
#include <cmath>

#include "noise.h"
#include "vec.h"

namespace obramka::datagen {

namespace {

inline double Sq(double v) { return v * v; }
// Height of a unit dome at normalised radius d (1 at the centre, 0 from d = 1 on).
inline double Dome(double d) { return std::abs(d) < 1 ? std::sqrt(1 - d * d) : 0; }

double CurveShape(Curve curve, double t, double rise, double bulge) {
  switch (curve) {
    case Curve::kFlat:
      return rise * t;
    case Curve::kCove:
      // For a negative rise the two formulas swap, so a cove still hollows and a round still
      // swells when the zone descends. At t = 0.5 with rise 1, a cove is at 0.134 and a round at
      // 0.866.
      return rise < 0 ? rise * std::sqrt(t * (2 - t)) : rise * (1 - std::sqrt(1 - t * t));
    case Curve::kRound:
      return rise < 0 ? rise * (1 - std::sqrt(1 - t * t)) : rise * std::sqrt(t * (2 - t));
    case Curve::kOgee:
      return rise * (0.5 - 0.5 * std::cos(kPi * t));
    case Curve::kReverse:
      return rise * (2 * t - (0.5 - 0.5 * std::cos(kPi * t)));
    case Curve::kBead:
      return rise * t + bulge * Dome(2 * t - 1);
    case Curve::kScoop:
      return rise * t - bulge * std::pow(std::max(0.0, 1 - Sq(2 * t - 1)), 0.7);
  }
  return 0;
}

// Cell width over zone width that makes each ornament look right when `count` is left at 0.
double NaturalAspect(OrnamentKind kind) {
  switch (kind) {
    case OrnamentKind::kBeads:
      return 1.0;
    case OrnamentKind::kBeadReel:
      return 1.6;
    case OrnamentKind::kEggDart:
      return 0.8;
    case OrnamentKind::kLeaves:
      return 0.55;
    case OrnamentKind::kRope:
      return 0.45;
    case OrnamentKind::kDentils:
      return 0.7;
    case OrnamentKind::kReeds:
      return 0.22;
    case OrnamentKind::kGuilloche:
      return 1.7;
    case OrnamentKind::kRosettes:
      return 1.0;
    case OrnamentKind::kHammered:
      return 0.1;
    case OrnamentKind::kKnurl:
      return 0.25;
    default:
      return 1.0;
  }
}

// Ellipsoid of half-sizes rx, ry centred at (cx, cy).
inline double Ellipsoid(double x, double y, double cx, double cy, double rx, double ry) {
  return Dome(std::hypot((x - cx) / rx, (y - cy) / ry));
}

}  // namespace

// Shares sum to 1 whatever the raw widths: widths 2, 1, 1 give starts 0, 0.5, 0.75. Heights
// accumulate the rises, so each zone starts at the height where the previous one ended and the
// profile has no steps.
Profile::Profile(const std::vector<Segment>& segments) : segments_(segments) {
  double total = 0;
  for (const Segment& s : segments_) total += s.width;
  double v = 0;
  double h = 0;
  for (const Segment& s : segments_) {
    double w = s.width / total;
    starts_.push_back(v);
    widths_.push_back(w);
    heights_.push_back(h);
    v += w;
    h += s.rise;
  }
}

ProfilePoint Profile::At(double v) const {
  std::size_t i = 0;
  while (i + 1 < segments_.size() && v >= starts_[i + 1]) ++i;
  const Segment& s = segments_[i];
  double t = Clamp01((v - starts_[i]) / widths_[i]);
  return {heights_[i] + CurveShape(s.curve, t, s.rise, s.bulge), static_cast<int>(i), t,
          widths_[i]};
}

Relief OrnamentAt(const Ornament& o, double u, double t, double width) {
  if (o.kind == OrnamentKind::kNone) return {};
  // Margins trim both sides: margin 0.1 on width 0.2 leaves inner 0.16, and t from 0.1 to 0.9 maps
  // to tt 0 .. 1. Points in the margins, or any point when the margin is 0.5 or more, get no
  // relief.
  double inner = width * (1 - 2 * o.margin);
  double tt = (t - o.margin) / (1 - 2 * o.margin);
  if (tt < 0 || tt > 1 || inner <= 0) return {};
  int n = o.count > 0
              ? o.count
              : std::max(1, static_cast<int>(std::lround(1 / (inner * NaturalAspect(o.kind)))));
  // With n = 4, u = 0 gives along 0.5, the cell's centre, and u = 0.125 gives a = 0, a cell
  // border.
  double cell = 1.0 / n;  // cell width in tile widths
  // Cells are centred on the tile's edges, so that the tile's left and right columns cut
  // through the middle of an ornament rather than between two.
  double along = u * n + 0.5;
  double a = Fract(along);        // 0 .. 1 inside the cell
  double x = (a - 0.5) * cell;    // tile widths from the cell centre
  double y = (tt - 0.5) * inner;  // tile widths from the zone centre
  double d = o.depth;

  switch (o.kind) {
    case OrnamentKind::kBeads: {
      double r = 0.5 * std::min(cell, inner) * 0.94;
      double h = Dome(std::hypot(x, y) / r);
      return {d * h, h > 0 ? 1.0 : 0.0};
    }
    case OrnamentKind::kBeadReel: {
      double ry = inner * 0.46;
      double bead = Ellipsoid(a, y, 0.36, 0, 0.3, ry);
      double disc1 = 0.8 * Ellipsoid(a, y, 0.76, 0, 0.055, ry * 0.82);
      double disc2 = 0.8 * Ellipsoid(a, y, 0.9, 0, 0.055, ry * 0.82);
      double h = std::max({bead, disc1, disc2});
      return {d * h, h > 0 ? 1.0 : 0.0};
    }
    case OrnamentKind::kEggDart: {
      // Eggs are a little pointed towards the photograph.
      double ry = inner * (y > 0 ? 0.36 : 0.32);
      double rx = cell * 0.3;
      double egg = Ellipsoid(x, y, 0, 0, rx, ry);
      double e = std::hypot(x / (rx * 1.32), y / (ry * 1.22));
      double shell = 0.75 * Dome(std::abs(e - 1) / 0.13);
      double edge = (a < 0.5 ? a : a - 1) * cell;  // distance to the cell border
      double head = SmoothStep(0.05, 0.45, tt);
      double half = cell * (0.03 + 0.09 * head * (1 - SmoothStep(0.72, 0.95, tt)));
      double dart = tt > 0.05 && tt < 0.95 ? 0.8 * Dome(std::abs(edge) / half) : 0;
      double h = std::max({egg, shell, dart});
      return {d * h, std::max(egg > 0 ? 1.0 : 0.0, shell > 0 ? 0.6 : 0.0)};
    }
    case OrnamentKind::kLeaves: {
      double half = 0.5 * cell * std::pow(std::sin(kPi * std::min(1.0, (tt + 0.1) / 1.05)), 0.55) *
                    (1 - 0.16 * Sq(std::sin(3 * kPi * tt)));
      double rel = std::abs(x) / half;
      double leaf = rel < 1 ? std::pow(Dome(rel), 0.7) * (0.6 + 0.4 * (1 - tt)) : 0;
      double rib = leaf > 0 ? 0.25 * std::exp(-Sq(x / (0.045 * cell))) * (1 - tt) : 0;
      double vein_phase = tt * 6 + std::abs(x) / cell * 5;
      double vein = leaf > 0 ? 0.12 * std::exp(-Sq(Fract(vein_phase) - 0.5) * 60) : 0;
      double edge = (a < 0.5 ? a : a - 1) * cell;
      double tongue = 0.55 * Dome(std::abs(edge) / (0.12 * cell * (1 - 0.8 * tt) + 1e-9)) *
                      SmoothStep(0.3, 0.6, tt);
      double h = std::max(leaf + rib - vein, tongue);
      return {d * h, leaf > 0 ? 1 - 0.5 * tt : 0.5 * (tongue > 0)};
    }
    case OrnamentKind::kRope: {
      double p = Fract(along - tt * 1.1);
      double tube = Dome(2 * tt - 1);
      double strand = Dome(2 * p - 1);
      double h = tube * (0.55 + 0.45 * std::sqrt(strand));
      return {d * h, strand};
    }
    case OrnamentKind::kDentils: {
      // bx and by are distances inside a block spanning a 0.16 .. 0.84 and tt 0.08 .. 0.92,
      // negative outside it. Dividing by the bevel ramps the height over a strip of 0.08 × inner,
      // and the clamp zeroes the gaps.
      double bx = std::min(a - 0.16, 0.84 - a) * cell;
      double by = std::min(tt - 0.08, 0.92 - tt) * inner;
      double bevel = 0.08 * inner;
      double h = Clamp01(std::min(bx, by) / bevel);
      return {d * h, h > 0.5 ? 1.0 : 0.0};
    }
    case OrnamentKind::kReeds: {
      double h = std::pow(Dome(2 * a - 1), 0.8);
      return {d * h, h};
    }
    case OrnamentKind::kFlutes: {
      // Flutes ignore the cells along u: count sets the number of channels across the zone, with
      // at least 1. The relief is negative, and the weight 1 + h is 1 on the flats and 0 at a
      // channel's bottom.
      double c = Fract(tt * std::max(1, o.count));
      double h = -std::pow(Dome((2 * c - 1) / 0.86), 0.8);
      return {d * h, 1 + h};
    }
    case OrnamentKind::kGuilloche: {
      double s = std::sin(2 * kPi * along);
      // The ribbons follow y = ±0.36 × inner × sin. Dividing the vertical gap by √(1 + slope²)
      // approximates the perpendicular distance, so ribbons keep their width where they are steep.
      // The ribbon drawn higher swaps with the sign of the cosine, giving over-and-under. Rosettes
      // sit where along + 0.25 is whole, at the widest points of the loops.
      double slope = std::abs(std::cos(2 * kPi * along)) * 2 * kPi * 0.36 * inner / cell;
      double r = 0.13 * inner;
      double d1 = std::abs(y - 0.36 * inner * s) / std::sqrt(1 + slope * slope);
      double d2 = std::abs(y + 0.36 * inner * s) / std::sqrt(1 + slope * slope);
      bool first_over = std::cos(2 * kPi * along) > 0;
      double r1 = Dome(d1 / r) * (first_over ? 1.0 : 0.8);
      double r2 = Dome(d2 / r) * (first_over ? 0.8 : 1.0);
      double rx = (Fract(along + 0.25) - 0.5) * cell;
      double rr = std::hypot(rx * 1.0, y);
      double ang = std::atan2(y, rx);
      double petal = 0.2 * inner * (0.75 + 0.25 * std::cos(6 * ang));
      double rosette = 0.7 * std::pow(Dome(rr / petal), 0.6);
      double h = std::max({r1, r2, rosette});
      return {d * h, h > 0 ? 1.0 : 0.0};
    }
    case OrnamentKind::kRosettes: {
      double rr = std::hypot(x, y);
      double ang = std::atan2(y, x);
      double size = 0.46 * std::min(cell, inner);
      double petal = size * (0.72 + 0.28 * std::cos(6 * ang));
      double h = std::pow(Dome(rr / petal), 0.5) * (0.7 + 0.3 * std::cos(6 * ang));
      double centre = 1.1 * Dome(rr / (0.28 * size));
      h = std::max(h, centre);
      return {d * h, h > 0 ? 1.0 : 0.0};
    }
    case OrnamentKind::kHammered: {
      // Feature cells are cell-sized, with n of them periodic along the tile and none across, so
      // dents repeat with the tile. Each dent reaches 0 at 0.75 cell from its point. The fixed
      // seed gives every tile with the same n the same dents.
      CellDistances c = Cells(along, tt * inner / cell, n, kNoWrap, 0x4A11u);
      double h = -Dome(c.first / 0.75);
      return {d * h, 1 + h};
    }
    case OrnamentKind::kKnurl: {
      double k = inner / cell;
      // k = inner / cell makes tt × k equal to y / cell, so both line families run at 45° in tile
      // space. The minimum of the two triangle waves leaves square pyramids.
      double p1 = Fract(along + tt * k);
      double p2 = Fract(along - tt * k);
      double h = std::min(1 - std::abs(2 * p1 - 1), 1 - std::abs(2 * p2 - 1));
      return {d * h, h};
    }
    case OrnamentKind::kNone:
      break;
  }
  return {};
}

}  // namespace obramka::datagen
