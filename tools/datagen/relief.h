#pragma once

// Heights of a moulding: the cross-section (a function of the position across the tile) and the
// ornaments that repeat along it. All heights are in tile widths.

#include <vector>

#include "moulding.h"

namespace obramka::datagen {

// Where a row of the tile lies on the cross-section.
struct ProfilePoint {
  double height = 0;
  int segment = 0;
  double t = 0;      // 0 .. 1 across the segment
  double width = 0;  // the segment's width in tile widths
};

class Profile {
 public:
  explicit Profile(const std::vector<Segment>& segments);
  // v: 0 at the outer edge, 1 at the photograph.
  ProfilePoint At(double v) const;

 private:
  std::vector<Segment> segments_;
  std::vector<double> starts_;   // v where each segment starts
  std::vector<double> widths_;   // normalised widths
  std::vector<double> heights_;  // height where each segment starts
};

struct Relief {
  double height = 0;  // added to the profile
  double raised = 0;  // 0 .. 1: how much the point belongs to a raised part of the ornament
};

// The ornament of a zone at position u along the tile (0 .. 1, repeating) and t across the zone;
// `width` is the zone's width in tile widths.
Relief OrnamentAt(const Ornament& ornament, double u, double t, double width);

}  // namespace obramka::datagen
