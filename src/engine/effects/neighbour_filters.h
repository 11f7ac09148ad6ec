#pragma once

#include "engine/image/bitmap24.h"

namespace obramka {

// Filters whose new pixel combines neighbouring pixels.

// Each channel of (x, y) becomes the truncated mean of the samples at columns a, b and rows
// u, l: u = y - d when that is >= 0, else y; l = y + d when that is < H, else H - y; likewise
// a = x - d or x, b = x + d or W - x. The work is done in place, top row first and left to right,
// so samples above or to the left read new values. The bottom and right rules are not mirrors:
// near the bottom edge the lower sample comes from near the top. On a picture not larger than d
// the rules would name row H or column W; the last row or column is sampled instead.
// d <= 0 does nothing.
void DiagonalBlur(Bitmap24& bitmap, int distance);

// DiagonalBlur with distance 3, passes + 1 times (0 gives one pass, a negative count none).
void RepeatedDiagonalBlur(Bitmap24& bitmap, int passes);

// Each channel of (x, y), for y < H - 1 and x < W - 3, becomes the mean of itself and the
// inverse of (x + 3, y + 1): ((255 - P(x + 3, y + 1)) + P(x, y)) >> 1, always from the picture as
// it was before the filter. The last row and the last three columns keep their colours.
void EmbossFilter(Bitmap24& bitmap);

}  // namespace obramka
