#pragma once

// The mask catalog: grey pictures, white where the photograph shows, black where the
// background covers it, grey for partial cover. Landscape proportions: the program stretches a
// mask to the photograph.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/image/bitmap32.h"
#include "output.h"

namespace obramka::datagen {

struct MaskDesign {
  std::string name;
  FileFormat format;
  // Cover 0 (background) .. 1 (photograph) at pixel centre (x, y) of a width x height mask.
  std::function<double(double x, double y, double width, double height)> shape;
};

struct MaskCategory {
  std::string folder;  // under the application folder, e.g. "Masks/Rect"
  std::vector<MaskDesign> masks;
};

inline constexpr int kMaskWidth = 600;
inline constexpr int kMaskHeight = 400;

std::vector<MaskCategory> MaskCatalog();
Bitmap32 RenderMask(const MaskDesign& design, int width = kMaskWidth, int height = kMaskHeight);

}  // namespace obramka::datagen
