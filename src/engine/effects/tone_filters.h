#pragma once

#include <cstdint>

#include "engine/image/bitmap24.h"

namespace obramka {

// Per-pixel filters whose result does not depend on the visiting order.

// The grey rnd(0.30 R + 0.59 G + 0.11 B), evaluated in extended precision and rounded half to
// even, for one colour. GrayScaleFilter gives exactly this value, only faster.
std::uint8_t GrayLevel(int red, int green, int blue);

// Every pixel becomes GrayLevel of its colour in all three channels.
void GrayScaleFilter(Bitmap24& bitmap);
// The same for `width` 24-bit pixels in a row of bytes.
void GrayScaleRow(std::uint8_t* pixels, int width);
// The same from `width` 32-bit pixels into `out` (which may be `in`), opaque whatever their
// alpha: what the 24-bit row gives, brought back to 32 bits.
void GrayScaleRow(const TColor32* in, int width, TColor32* out);

// Every channel byte c becomes 255 - c.
void InvertFilter(Bitmap24& bitmap);

}  // namespace obramka
