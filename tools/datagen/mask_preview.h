#pragma once

#include "engine/image/bitmap32.h"

namespace obramka::datagen {

// The photograph where the mask is white and the background where it is black, both stretched
// to the photograph: how a mask frame looks, for the help pictures.
Bitmap32 MaskPhoto(const Bitmap32& photo, const Bitmap32& mask, const Bitmap32& background);

}  // namespace obramka::datagen
