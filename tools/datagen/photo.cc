/*
 * Paints a landscape pixel by pixel, each pixel computed on its own. Layers go in this order: a
 * sky gradient with sun glow and fbm clouds, far hills, near hills, then either grassland or water
 * mirroring the rows above the horizon, then vignette and grain. Each later block blends over or
 * overwrites the colour so far, so block order is depth order. The palette and the seed depend
 * only on the scene, so a scene at a given size always renders the same picture.
 */
#include "photo.h"

#include <cmath>

#include "noise.h"
#include "random.h"
#include "vec.h"

namespace obramka::datagen {

namespace {

struct Palette {
  std::uint32_t sky_top, sky_horizon, sun;
  std::uint32_t far_hills, near_hills, ground, ground_dark;
  std::uint32_t water;
  double horizon;  // share of the height where land meets sky
  bool has_water;
  double sun_x, sun_y;
};

Palette PaletteOf(Scene s) {
  switch (s) {
    case Scene::kMountainLake:
      return {0x3F6FB5, 0xBFD6EA, 0xFFF6DA, 0x7D93AE, 0x3E5A46, 0x4E7A3A,
              0x2A4424, 0x355C78, 0.5,      true,     0.75,     0.18};
    case Scene::kSeaCoast:
      return {0x2F6DB8, 0xCFE3F0, 0xFFFBEA, 0x9AAABB, 0x8A7B62, 0xD8C49A,
              0xA8946A, 0x2C6E8E, 0.46,     true,     0.2,      0.2};
    case Scene::kMeadow:
      return {0x4A86CC, 0xD6E6F2, 0xFFF8E0, 0x8FA7B8, 0x5E7E44, 0x7FA43E,
              0x4B6E24, 0,        0.55,     false,    0.3,      0.15};
    case Scene::kSunset:
      return {0x3A3C78, 0xF3A35A, 0xFFE2A0, 0x6A4C6E, 0x3A2C40, 0x2E2A30,
              0x1C181E, 0x5A4660, 0.58,     true,     0.5,      0.52};
  }
  return {};
}

// Height of a ridge line (share of the picture height) at column x: ridged noise, so that
// peaks are sharp and valleys round.
double Ridge(double x, double base, double amp, std::uint32_t seed, int detail) {
  // 1 - |noise| peaks where the noise crosses zero, giving sharp crests, and squaring narrows them
  // further. Each layer doubles the frequency and halves the weight, and the second coordinate 0.5
  // + i gives each layer its own row of noise. The sum is subtracted from base, so ridges rise
  // above the horizon towards smaller v.
  double sum = 0;
  double norm = 0;
  double a = 1;
  double f = 1.5;
  for (int i = 0; i < detail; ++i) {
    double n = 1 - std::abs(Noise(x * f, 0.5 + i, kNoWrap, kNoWrap, seed + i));
    sum += a * n * n;
    norm += a;
    a *= 0.5;
    f *= 2;
  }
  return base - amp * sum / norm;
}

}  // namespace

Bitmap32 LandscapePhoto(Scene scene, int width, int height) {
  const Palette p = PaletteOf(scene);
  const std::uint32_t seed = HashName("photo") + static_cast<std::uint32_t>(scene) * 101u;
  Bitmap32 out(width, height);
  const double aspect = static_cast<double>(width) / height;
  for (int y = 0; y < height; ++y) {
    TColor32* row = out.MutableRow(y);
    for (int x = 0; x < width; ++x) {
      double u = (x + 0.5) / width;
      double v = (y + 0.5) / height;
      double hz = p.horizon;
      // Sky: gradient, sun glow and soft clouds.
      double t = Clamp01(v / hz);
      Vec3 col = Mix(Rgb(p.sky_top), Rgb(p.sky_horizon), std::pow(t, 1.6));
      double sun_d = std::hypot((u - p.sun_x) * aspect, v - p.sun_y);
      col += Rgb(p.sun) * (0.9 * std::exp(-sun_d * sun_d / 0.004) + 0.35 * std::exp(-sun_d / 0.12));
      double cloud = Fbm(u * 4 * aspect, v * 9, kNoWrap, kNoWrap, 6, 0.55, seed + 1);
      double cover = SmoothStep(0.05, 0.45, cloud) * (1 - t * 0.6);
      Vec3 cloud_col = scene == Scene::kSunset ? Rgb(0xE8907A) : Rgb(0xF6F7F8);
      cloud_col = cloud_col *
                  (0.85 + 0.25 * Fbm(u * 9 * aspect, v * 20, kNoWrap, kNoWrap, 3, 0.5, seed + 2));
      col = Mix(col, cloud_col, 0.8 * cover);

      double far = Ridge(u * aspect, hz, scene == Scene::kMountainLake ? 0.42 : 0.14, seed + 3, 6);
      double near = Ridge(u * aspect + 7.3, hz, scene == Scene::kMeadow ? 0.1 : 0.12, seed + 4, 4);
      bool water_row = p.has_water && v > hz;
      double mv = v;
      if (water_row) {
        // Mirror the scene above the waterline, rippled.
        double ripple = 0.004 * Noise(u * 60, v * 300, kNoWrap, kNoWrap, seed + 5);
        // Rows below the horizon read the scene mirrored about it: v = hz + 0.1 reads mv = hz -
        // 0.1. The ripple offset grows with the distance below the waterline, so the reflection is
        // sharpest at the shore. The hill blocks test mv, so they paint the reflection too, before
        // the water tint.
        mv = 2 * hz - v + ripple * (v - hz) * 30;
      }
      if (mv > far) {
        // Slopes facing the sun are lit: the side is read from how the ridge line runs here,
        // and gullies from the noise below it.
        double e = 0.002;
        auto terrain = [&](double uu) {
          return Fbm(uu * 7 * aspect, mv * 9, kNoWrap, kNoWrap, 5, 0.5, seed + 6);
        };
        // Central difference of the terrain noise across u, scaled down by 60. Its sign flips when
        // the sun is left of centre, so slopes turned towards the sun get light above 0.5.
        double slope = (terrain(u + e) - terrain(u - e)) / (2 * e) / 60;
        double gully = terrain(u);
        double light = Clamp01(0.5 + 0.9 * slope * (p.sun_x > 0.5 ? 1 : -1));
        Vec3 rock = Rgb(p.far_hills) * (0.6 + 0.6 * light);
        double below = mv - far;
        if (scene == Scene::kMountainLake) {
          // The snow band is deepest where the ridge stands highest: a ridge at hz - 0.25 or above
          // gets the full 0.05 × (1 + gully), and one below hz - 0.1 gets none. Rows within 0.6 of
          // the band under the ridge are fully snow, fading out by its full depth.
          double snow_line = 0.05 * (1 + gully) * SmoothStep(hz - 0.1, hz - 0.25, far);
          rock = Mix(rock, Rgb(0xF4F6FA) * (0.75 + 0.35 * light),
                     SmoothStep(snow_line, snow_line * 0.6, below));
        }
        double haze = Clamp01(below / 0.3);
        col = Mix(Mix(rock, col, 0.25), Rgb(p.far_hills) * 0.75, haze * 0.4);
      }
      if (mv > near) {
        // Trees: narrow bumps of shade along the hill.
        double trees = Fbm(u * 160 * aspect, mv * 40, kNoWrap, kNoWrap, 4, 0.55, seed + 7);
        double distance = Clamp01((mv - near) / 0.15);
        col =
            Rgb(p.near_hills) * (0.65 + 0.45 * SmoothStep(-0.3, 0.5, trees)) * (1 - 0.2 * distance);
      }
      if (!p.has_water && v > hz + 0.03) {
        double depth = Clamp01((v - hz) / (1 - hz));
        double grass = Fbm(u * 40 * aspect, v * 160, kNoWrap, kNoWrap, 5, 0.6, seed + 8);
        Vec3 g = Mix(Rgb(p.ground), Rgb(p.ground_dark), 0.5 + 0.5 * grass);
        double flowers = SmoothStep(0.55, 0.7, Noise(u * 120, v * 90, kNoWrap, kNoWrap, seed + 9));
        g = Mix(g, Rgb(0xF2E26A), flowers * depth * 0.8);
        col = Mix(col, g, SmoothStep(hz + 0.03, hz + 0.06, v));
      }
      if (water_row) {
        // The water colour takes over more towards the bottom: weight 0.27 at the horizon, rising
        // to 0.51 at the last row.
        double fresnel = 0.45 + 0.4 * Clamp01((v - hz) / (1 - hz));
        col = Mix(col * 0.85, Rgb(p.water), fresnel * 0.6);
        if (scene == Scene::kSeaCoast) {
          // A sandy beach in the foreground.
          double shore = hz + 0.28 + 0.05 * Fbm(u * 3, 0.2, kNoWrap, kNoWrap, 4, 0.5, seed + 10);
          if (v > shore) {
            double sand = Fbm(u * 90, v * 200, kNoWrap, kNoWrap, 4, 0.5, seed + 11);
            col = Mix(Rgb(p.ground), Rgb(p.ground_dark), 0.5 + 0.4 * sand);
          } else if (v > shore - 0.012) {
            col = Mix(col, Rgb(0xF4F6F6), 0.8);  // surf
          }
        }
      }
      // A lens's gentle vignette and a little grain.
      double vig = 1 - 0.25 * std::pow(std::hypot(u - 0.5, v - 0.5) * 1.35, 2.5);
      double grain = 0.02 * (HashUnit(HashInts(x, y, seed + 12)) - 0.5);
      row[x] = ToPixel(col * (vig + grain));
    }
  }
  return out;
}

}  // namespace obramka::datagen
