/*
 * Builds a wood colour sample from a per-species table of constants and several layers of tiled
 * noise. The function layers them in a fixed order: ring colour, broad variation and streaks,
 * pores, then the species figure. The ring value `late` and the ring phase computed early are
 * reused later by the pore weighting and the ribbon figure. Seeds are offset per layer so the
 * layers do not repeat each other's noise.
 */
#include "wood.h"

#include <cmath>

#include "noise.h"

namespace obramka::datagen {

namespace {

// Selects the final switch branch; kStreaks and kPlain leave sheen at 0.
enum class Figure { kPlain, kCurly, kRays, kRibbon, kStreaks };

// Colours are 0xRRGGBB sRGB and are turned into linear light through Rgb.
struct Species {
  std::uint32_t early;  // earlywood colour
  std::uint32_t late;   // latewood colour
  double rings;         // rings across one tile width
  double warp;          // how much the rings wander
  double contrast;      // 0 .. 1 latewood strength
  double pores;         // 0 .. 1 pore strength
  bool ring_porous;     // pores gathered in the earlywood (oak, ash)
  Figure figure;
  std::uint32_t pore_colour;
};

const Species& SpeciesOf(WoodSpecies s) {
  static const Species kTable[] = {
      {0xC99B62, 0x93652F, 8, 0.7, 0.75, 0.8, true, Figure::kRays, 0x5A3A1A},       // oak
      {0x70492F, 0x3C2416, 6, 1.1, 0.7, 0.45, false, Figure::kPlain, 0x24140A},     // walnut
      {0xB8683C, 0x8A4424, 10, 0.6, 0.45, 0.25, false, Figure::kPlain, 0x5A2812},   // cherry
      {0xE9CDA2, 0xD1AE80, 13, 0.4, 0.35, 0.1, false, Figure::kCurly, 0xB08858},    // maple
      {0x923E22, 0x5E2212, 11, 0.5, 0.5, 0.45, false, Figure::kRibbon, 0x3A140A},   // mahogany
      {0x2C2421, 0x0F0B0A, 22, 0.5, 0.5, 0.15, false, Figure::kStreaks, 0x060404},  // ebony
      {0xE6BE7E, 0xB3702F, 6, 0.45, 0.9, 0.05, false, Figure::kPlain, 0x9A6030},    // pine
      {0xDDBC84, 0x3E2A18, 16, 0.25, 1.0, 0.2, false, Figure::kPlain, 0x3A2614},    // zebrano
      {0x5E2D22, 0x2A120E, 9, 0.9, 0.6, 0.35, false, Figure::kStreaks, 0x120605},   // rosewood
      {0xDCC091, 0xA8834D, 7, 0.6, 0.7, 0.7, true, Figure::kPlain, 0x6A4A24},       // ash
      {0x4E3628, 0x1C120C, 14, 0.3, 0.9, 0.5, false, Figure::kPlain, 0x0C0806},     // wenge
      {0xEAD4AC, 0xD4B688, 12, 0.5, 0.3, 0.08, false, Figure::kCurly, 0xB8966A},    // birch
      {0xB27C40, 0x7A4E24, 9, 0.6, 0.5, 0.35, false, Figure::kStreaks, 0x4A2C10},   // teak
      {0xDBD0BD, 0xB3A38A, 8, 0.7, 0.6, 0.8, true, Figure::kRays, 0xF4F0E8},        // bleached oak
      {0xA39B8D, 0x6A6256, 9, 0.35, 0.8, 0.6, false, Figure::kStreaks, 0x3C362E},   // driftwood
  };
  // Rows are indexed by the enum's integer value, so their order must follow the declaration order
  // of WoodSpecies.
  return kTable[static_cast<int>(s)];
}

}  // namespace

WoodSample WoodAt(WoodSpecies species, double along, double across, double depth, int period,
                  std::uint32_t seed) {
  const Species& sp = SpeciesOf(species);
  // Along the grain, each noise call scales `along` and its wrap period by the same factor, so
  // every layer repeats when `along` grows by 1.
  int p2 = 2 * period;
  // The rings wander slowly along the board and a little faster in fine detail.
  double warp =
      sp.warp * (0.5 * Fbm(along * p2, across * 2, p2, kNoWrap, 3, 0.5, seed) +
                 0.1 * Noise(along * 5 * period, across * 12, 5 * period, kNoWrap, seed + 11));
  // Ring phase grows across the board and falls with cut depth. For oak (8 rings), across 0.5 and
  // depth 0 give 6 plus warp; depth 0.1 shifts that by 2.4 rings.
  double r = (across * 1.5 - depth * 3) * sp.rings + warp;
  double ring = Fract(r);
  // Latewood rises over ring phase 0.5 to 0.88, holds at 1 until 0.93, then falls back to 0 by
  // 1.0; phases below 0.5 are pure earlywood.
  double late = SmoothStep(0.5, 0.88, ring) * (1 - SmoothStep(0.93, 1.0, ring));
  Vec3 col = Mix(Rgb(sp.early), Rgb(sp.late), late * sp.contrast);

  // Broad colour variation and fine streaks along the grain.
  double broad = Fbm(along * 3 * period, across * 4, 3 * period, kNoWrap, 4, 0.5, seed + 23);
  double streak = Noise(along * 4 * period, across * sp.rings * 9, 4 * period, kNoWrap, seed + 31);
  col = col * (1 + 0.14 * broad + 0.07 * streak);

  // Pores: short dark dashes along the grain.
  double pore_noise =
      Noise(along * 18 * period, across * 110, 18 * period, kNoWrap, seed + 41) * 0.7 +
      Noise(along * 36 * period, across * 190, 36 * period, kNoWrap, seed + 43) * 0.3;
  double pore = SmoothStep(0.25, 0.6, pore_noise) * sp.pores;
  // Ring-porous species keep only 35% of pore strength in latewood. At phase 0.1 with late 0, the
  // smoothstep gives about 0.74, so the factor is about 0.83.
  if (sp.ring_porous) pore *= 0.35 + 0.65 * (1 - late) * SmoothStep(0.0, 0.15, ring);
  col = Mix(col, Rgb(sp.pore_colour), 0.6 * pore);

  double sheen = 0;
  switch (sp.figure) {
    case Figure::kCurly: {
      // Tiger stripes across the grain, wavy and uneven.
      double wave = std::sin(2 * kPi *
                             (along * 9 * period + 0.7 * Noise(along * 3 * period, across * 3,
                                                               3 * period, kNoWrap, seed + 53)));
      double strength =
          0.5 + 0.5 * Noise(along * 5 * period, across * 2, 5 * period, kNoWrap, seed + 57);
      sheen = wave * strength;
      col = col * (1 + 0.07 * sheen);
      break;
    }
    case Figure::kRays: {
      double fleck = Noise(along * 9 * period, across * 60, 9 * period, kNoWrap, seed + 61);
      double f = SmoothStep(0.35, 0.6, fleck);
      sheen = f;
      // With f at 1 the colour is brightened by 15%.
      col = Mix(col, col * 1.25, 0.6 * f);
      break;
    }
    case Figure::kRibbon: {
      // Reusing the ring warp bends the ribbon stripes along with the rings.
      double stripe = std::sin(2 * kPi * (across * 5 + 0.3 * warp));
      sheen = stripe;
      col = col * (1 + 0.12 * stripe);
      break;
    }
    case Figure::kStreaks: {
      double s = Noise(along * 2 * period, across * 40, 2 * period, kNoWrap, seed + 71);
      col = Mix(col, Rgb(sp.late) * 0.6, 0.5 * SmoothStep(0.2, 0.6, s));
      break;
    }
    case Figure::kPlain:
      break;
  }
  // Field order follows WoodSample: albedo, pore, sheen, late.
  return {col, pore, sheen, late};
}

}  // namespace obramka::datagen
