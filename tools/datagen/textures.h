#pragma once

// The texture catalog of the background dialog: seamless in both directions, so that a tiled
// background shows no joins.

#include <functional>
#include <string>
#include <vector>

#include "engine/image/bitmap32.h"
#include "materials.h"
#include "output.h"

namespace obramka::datagen {

struct TexturePoint {
  double height = 0;  // relief, in texture widths
  Surface surface;
};

struct TextureDesign {
  std::string name;
  FileFormat format;
  int size;
  // u and v run 0 .. 1 over the texture and everything repeats beyond.
  std::function<TexturePoint(double u, double v)> at;
};

std::vector<TextureDesign> TextureCatalog();
Bitmap32 RenderTexture(const TextureDesign& design);

}  // namespace obramka::datagen
