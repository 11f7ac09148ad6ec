#pragma once

// Lighting shared by frame tiles and textures: one soft light from the top left, a studio-like
// surrounding for reflections, cast shadows and ambient occlusion from the height field.

#include <vector>

#include "engine/image/bitmap32.h"
#include "materials.h"

namespace obramka::datagen {

struct Field {
  int width = 0;  // grid points; always repeats left to right
  int height = 0;
  bool wrap_y = false;           // repeats top to bottom too (textures)
  std::vector<double> z;         // height of each point, in grid points
  std::vector<Surface> surface;  // material of each point
};

struct LightOptions {
  int supersample = 1;      // grid points per pixel along each axis
  double occlusion = 0.55;  // strength of the darkening in hollows
  double shadows = 1.0;     // strength of cast shadows
};

// Lights the field and averages supersample x supersample points into each pixel.
Bitmap32 LightField(const Field& field, const LightOptions& options);

}  // namespace obramka::datagen
