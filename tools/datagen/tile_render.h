#pragma once

#include "engine/image/bitmap32.h"
#include "moulding.h"

namespace obramka::datagen {

// Renders a frame tile: the cross-section and ornaments give a height field, the materials give
// colour and reflection, and the tile is lit from the top left (the outer edge is the top row)
// with shadows and occlusion, several samples per pixel. Left and right edges continue each
// other.
Bitmap32 RenderTile(const TileDesign& design);

}  // namespace obramka::datagen
