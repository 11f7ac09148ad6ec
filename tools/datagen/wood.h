#pragma once

// Wood as it looks on a cut and finished surface: growth rings, pores, figure.

#include <cstdint>

#include "moulding.h"
#include "vec.h"

namespace obramka::datagen {

struct WoodSample {
  Vec3 albedo;
  double pore = 0;   // 0 .. 1: open pore (a tiny groove)
  double sheen = 0;  // -1 .. 1: figure that catches the light (curl, ray fleck)
  double late = 0;   // 0 .. 1: latewood (the harder, darker part of a ring)
};

// along: position along the grain; the figure repeats whenever `along` grows by 1, and `period`
// (an integer >= 1) makes it repeat that many times more often. across: position across the
// grain; depth: how deep the cut goes into the board, so a moulding profile cuts through the
// rings the way a real one does. All in tile widths.
WoodSample WoodAt(WoodSpecies species, double along, double across, double depth, int period,
                  std::uint32_t seed);

}  // namespace obramka::datagen
