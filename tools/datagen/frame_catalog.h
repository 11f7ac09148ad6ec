#pragma once

#include <string>
#include <vector>

#include "moulding.h"

namespace obramka::datagen {

struct FrameCategory {
  std::string folder;  // under Data/
  std::vector<TileDesign> tiles;
};

// Every frame tile of the catalog, by category, in catalog order.
std::vector<FrameCategory> FrameCatalog();

// The categories, one function each (frames_*.cc).
std::vector<TileDesign> SimpleFrames();
std::vector<TileDesign> WoodFrames();
std::vector<TileDesign> GoldFrames();
std::vector<TileDesign> ProfiFrames();
std::vector<TileDesign> ModernFrames();
std::vector<TileDesign> OtherFrames();

}  // namespace obramka::datagen
