#pragma once

// The background the frame renderers paint where neither photo nor frame lies: a solid colour,
// a two-colour gradient, or a texture picture repeated over the area.

#include <filesystem>
#include <vector>

#include "engine/frames/frame_params.h"
#include "engine/image/bitmap24.h"
#include "engine/image/bitmap32.h"

namespace obramka {

// Fills `target` at its current size with the chosen background: solid and gradient are
// opaque; a texture that does not exist leaves the target as it was. A texture that exists
// but cannot be read throws the loader's Error.
void FillBackground(const BackgroundSettings& background, Bitmap32& target);

// The colours of a gradient `length` pixels long from colour1 towards colour2 (Windows
// colours): step i is colour1 - Round(i / length * (colour1 - colour2)) in each channel, so
// the first step is colour1 and colour2 itself is only approached. Opaque.
std::vector<TColor32> GradientSteps(WinColor colour1, WinColor colour2, int length);

// A vertical gradient from colour1 in the top row, and a horizontal one from colour1 in the
// left column, over the whole 24-bit bitmap.
void GradientDown(WinColor colour1, WinColor colour2, Bitmap24& bitmap);
void GradientRight(WinColor colour1, WinColor colour2, Bitmap24& bitmap);

// Repeats the picture in `file` over `target` from its top-left corner, the last row and column
// of tiles cut off. Returns false, leaving the target unchanged, when no file exists there.
bool TileTexture(const std::filesystem::path& file, Bitmap32& target);

// The background made ready once (the texture read) and painted window by window: a window of
// an area gets exactly the pixels FillBackground gives the whole area there.
class BackgroundPainter {
 public:
  // Reads the texture of a texture background; throws the loader's Error when it exists but
  // cannot be read.
  explicit BackgroundPainter(const BackgroundSettings& background);

  // Paints `window` of a `width` x `height` area into `target`, which has the window's size.
  // Returns false, painting nothing, for a texture that does not exist.
  bool Paint(int width, int height, const Rect& window, Bitmap32& target) const;

 private:
  BackgroundSettings settings_;
  Bitmap32 texture_;
  bool has_texture_ = false;
};

}  // namespace obramka
