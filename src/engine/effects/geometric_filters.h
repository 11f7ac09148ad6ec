#pragma once

#include "engine/image/bitmap24.h"

namespace obramka {

// Filters that move pixels around.

// Cuts the picture into size x size blocks from the top-left corner (narrower or lower ones at
// the right and bottom edges); every pixel of a block takes the colour its top-left pixel had.
// size <= 1 leaves the picture unchanged.
void MosaicFilter(Bitmap24& bitmap, int size);

// Shifts column x down by amplitude + d, where d belongs to column x - 1 (0 before column 0)
// and, with f = (pi / 2) / amplitude, is rnd(amplitude * sin(x f)) in mode 0,
// rnd(amplitude * sin(x f) cos(x f)) in mode 1, rnd(amplitude * sin(x f) sin(frequency f x)) in
// mode 2, and stays 0 in any other mode. Source rows amplitude .. H - 1 - 2 amplitude are moved,
// read as they were before the filter; pixels no move reaches keep their colours. Nothing
// happens when that range is empty or amplitude <= 0.
void WaveFilter(Bitmap24& bitmap, int amplitude, int frequency, int mode);

// B = min(H / 2, size). Rows 0 .. H - 1 - B move down, column x by c(x) pixels, where the
// one-byte counter c starts at 0 and goes back to 0 after passing B: x mod (min(B, 255) + 1).
// Rows are moved bottom up, so no pixel is overwritten before it is read; the top c(x) pixels of
// each column keep their colours. A negative size acts as 0.
void RippleFilter(Bitmap24& bitmap, int size);

}  // namespace obramka
