#pragma once

#include <string>
#include <vector>

#include "moulding.h"

namespace obramka::datagen {

struct FrameCategory {
  std::string folder;  // under Data/
  std::vector<TileSpec> tiles;
};

// Every frame tile of the catalog, by category, in catalog order.
std::vector<FrameCategory> FrameCatalog();

// The categories, one function each (frames_*.cc).
std::vector<TileSpec> SimpleFrames();
std::vector<TileSpec> WoodFrames();
std::vector<TileSpec> GoldFrames();
std::vector<TileSpec> ProfiFrames();
std::vector<TileSpec> ModernFrames();
std::vector<TileSpec> OtherFrames();

}  // namespace obramka::datagen
