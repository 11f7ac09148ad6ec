/*
 * Lists the six frame categories in fixed order, each folder name paired with its design-list
 * function.
 */
#include "frame_catalog.h"

namespace obramka::datagen {

std::vector<FrameCategory> FrameCatalog() {
  return {{"Simple", SimpleFrames()}, {"Wood", WoodFrames()},     {"Gold", GoldFrames()},
          {"Profi", ProfiFrames()},   {"Modern", ModernFrames()}, {"Other", OtherFrames()}};
}

}  // namespace obramka::datagen
