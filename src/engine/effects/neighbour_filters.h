#pragma once

#include <cstdint>
#include <vector>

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

// One row of DiagonalBlur, for a picture blurred a row at a time (rows top to bottom): the
// sample rows are given, and either may be `out` itself (the first and last rows of a small
// picture read their own new values).
class DiagonalBlurRow {
 public:
  DiagonalBlurRow(int width, int distance);
  // Which rows row y of an h-row picture samples (see DiagonalBlur).
  static int UpperRow(int y, int distance);
  static int LowerRow(int y, int distance, int height);
  void Blur(std::uint8_t* out, const std::uint8_t* upper, const std::uint8_t* lower) const;

 private:
  int width_;
  int distance_;
  std::vector<int> left_;   // byte offset of the left sample of each column
  std::vector<int> right_;  // and of the right one
  int lo_;                  // columns [lo_, hi_) sample exactly x - d and x + d
  int hi_;
};

// DiagonalBlur with distance 3, passes + 1 times (0 gives one pass, a negative count none).
void RepeatedDiagonalBlur(Bitmap24& bitmap, int passes);

// Each channel of (x, y), for y < H - 1 and x < W - 3, becomes the mean of itself and the
// inverse of (x + 3, y + 1): ((255 - P(x + 3, y + 1)) + P(x, y)) >> 1, always from the picture as
// it was before the filter. The last row and the last three columns keep their colours.
void EmbossFilter(Bitmap24& bitmap);
// One row of EmbossFilter: `row` (W pixels) from itself and the unfiltered row below it.
void EmbossRow(std::uint8_t* row, const std::uint8_t* below, int width);

}  // namespace obramka
