#pragma once

// Photograph-like landscapes drawn from noise, for the help pictures and the framed examples.

#include "engine/image/bitmap32.h"

namespace obramka::datagen {

enum class Scene { kMountainLake, kSeaCoast, kMeadow, kSunset };

Bitmap32 LandscapePhoto(Scene scene, int width, int height);

}  // namespace obramka::datagen
