#pragma once

#include "engine/image/bitmap24.h"
#include "engine/image/color.h"

namespace obramka {

// Every pixel becomes a shade of `colour` (a Windows colour, red in the lowest byte): with
// s = (R + G + B) / 765, each channel becomes rnd(colour's channel * s). White becomes exactly
// the colour, black stays black.
void TintFilter(Bitmap24& bitmap, WinColor colour);

}  // namespace obramka
