#pragma once

// Noise that repeats: every function takes integer periods, so a picture built from it tiles
// without a seam. Coordinates are in lattice cells; a period of kNoWrap never repeats in
// practice (for the across-the-moulding direction, which needs no repetition).

#include <cstdint>

namespace obramka::datagen {

inline constexpr int kNoWrap = 1 << 20;

// Gradient noise, about -1 .. 1, repeating every px cells in x and py cells in y.
double Noise(double x, double y, int px, int py, std::uint32_t seed);

// Sum of `octaves` layers of Noise, each at twice the frequency and `gain` times the amplitude
// of the one before, normalised to about -1 .. 1.
double Fbm(double x, double y, int px, int py, int octaves, double gain, std::uint32_t seed);

// Like Fbm but summing the absolute values: creased, vein-like patterns, 0 .. about 1.
double Turbulence(double x, double y, int px, int py, int octaves, double gain, std::uint32_t seed);

// Distances from (x, y) to the nearest and second-nearest of one random point per cell.
struct CellDistances {
  double first = 0;
  double second = 0;
  std::uint32_t id = 0;  // hash of the nearest point's cell, for per-cell colour
};
CellDistances Cells(double x, double y, int px, int py, std::uint32_t seed);

}  // namespace obramka::datagen
