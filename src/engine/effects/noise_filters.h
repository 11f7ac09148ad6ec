#pragma once

#include "engine/effects/random_source.h"
#include "engine/image/bitmap24.h"

namespace obramka {

// The filters that draw from the program-wide random sequence. They visit pixels in a fixed
// order and draw in that order, so they always run on one thread: the same sequence of
// commands after a fresh start gives the same bytes on any machine. A negative amount acts
// like 0 (the draws are still made).

// Every pixel: three draws, for blue, green and red in that order; each channel c becomes
// ClampByte(c + Random(amount) - amount / 2).
void ColorNoise(Bitmap24& bitmap, int amount, RandomSource& random);

// Every pixel: one draw n = Random(amount) - amount / 2, added to all three channels (clamped),
// so the pixel gets lighter or darker without a change of hue.
void MonoNoise(Bitmap24& bitmap, int amount, RandomSource& random);

// Column by column from the left, each column from the top: r = Random(amount), then
// sx = x + r - Random(2r), then sy = y + r - Random(2r); when (sx, sy) is inside, (x, y) takes
// the colour (sx, sy) has at that moment, which may already be a replaced one. Amounts above
// 2^30 act as 2^30 (nothing asks for more; it keeps 2r an int).
void SprayFilter(Bitmap24& bitmap, int amount, RandomSource& random);

}  // namespace obramka
