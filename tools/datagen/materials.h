#pragma once

// The surface of each material at a point of a tile: colour, how it reflects, and the fine
// relief (pores, brush marks, weave) that the shading turns into texture.

#include <cstdint>

#include "moulding.h"
#include "vec.h"

namespace obramka::datagen {

struct SurfaceInput {
  double u = 0;       // along the moulding, 0 .. 1, repeating
  double v = 0;       // across the tile, 0 at the outer edge
  double t = 0;       // across the zone, 0 .. 1
  double height = 0;  // profile and ornament height, tile widths
  double raised = 0;  // 0 .. 1 from the ornament
  double width = 1;   // the zone's width, tile widths
};

struct Surface {
  Vec3 albedo;
  double metal = 0;       // 1: the colour tints the reflection (gold, brass)
  double gloss = 30;      // specular exponent
  double specular = 0.1;  // specular strength of a dielectric
  double coat = 0;        // clear-coat reflection of the surroundings
  double blur = 0;        // 0 mirror-like .. 1 fully diffuse reflection (metals)
  double bump = 0;        // fine relief, tile widths
  double sheen = 0;       // velvet-like brightening at grazing angles
};

Surface MaterialAt(const Material& m, const SurfaceInput& in, std::uint32_t seed);

}  // namespace obramka::datagen
