#pragma once

// Borders: a plain margin around the image, filled with the background, optionally with a
// contour band next to the image and one along the outer edge, and optionally shaded with a
// bevelled relief.

#include "engine/document/document.h"
#include "engine/frames/background.h"
#include "engine/frames/frame_params.h"
#include "engine/image/bitmap32.h"

namespace obramka {

struct BorderGeometry {
  int side_margin = 0;    // a = Round(Pw * W / 100), left and right
  int top_margin = 0;     // b = Round(Ph * W / 100), top and bottom: also from the width
  int inner_contour = 0;  // m = Round(t * a / 100)
  int outer_contour = 0;  // n = Round(t / 100 * a)
  int output_width = 0;   // W + 2a
  int output_height = 0;  // H + 2b
  friend bool operator==(const BorderGeometry&, const BorderGeometry&) = default;
};

BorderGeometry ComputeBorderGeometry(const BorderParams& params, int width, int height);

// The relief's width in rings for ChoRel 1, 2, 3 on a picture `width` wide:
// Round(width / 100 * f), f = 1.4, 2, 3; 0 for "Отключен".
int ReliefRings(int relief, int width);

// One bevelled outline of the rectangle (x1, y1) - (x2, y2), right and bottom exclusive,
// blended into the bitmap and clipped: the top row and left column lit (contrast > 0) or shaded
// (contrast < 0), the bottom row and right column the other way; contrast 0 draws nothing.
void RaiseRect(Bitmap32& bitmap, int x1, int y1, int x2, int y2, int contrast);

// The bordered picture: background, contours, `image` at (a, b) with its own draw mode, relief.
// Throws the loader's Error for a texture that cannot be read.
Bitmap32 BuildBorder(const Bitmap32& image, const BorderParams& params,
                     const BackgroundSettings& background);

// A border drawn a band of rows at a time around a width x height photo that a photo layer
// covers, for writing a bordered picture without holding it whole.
class BorderBands {
 public:
  // Reads the texture; throws the loader's Error when it cannot be read.
  BorderBands(const BorderParams& params, const BackgroundSettings& background, int width,
              int height);
  const BorderGeometry& geometry() const { return geometry_; }
  // Rows [top, top + band.Height()) of the bordered picture into `band` (as wide as the
  // picture); inside the photo's rectangle only what lies under the photo layer.
  void Draw(int top, Bitmap32& band) const;

 private:
  BorderParams params_;
  BackgroundPainter painter_;
  BorderGeometry geometry_;
  int width_;
  int height_;
};

// "Применить" on "Границы": the base image with its border becomes the working image and a
// photo layer with the photograph is selected over it. The frame markers and the undo and redo
// steps stay as they were. Throws Error and changes nothing when the border cannot be built.
void RenderBorder(const BorderParams& params, const BackgroundSettings& background, Document& doc);

}  // namespace obramka
