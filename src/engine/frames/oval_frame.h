#pragma once

// Oval frames: an elliptical ring painted with the colours of a frame picture, one ring line
// per row of the picture squeezed into a v x v square, on a background colour that fills the
// rest of the picture. The ring lies in a layer over the unchanged photograph, transparent
// inside the ring. Each ring line is drawn as the upper-left quarter of a circle in a plane
// that is then stretched across; the quarter is moved into place and mirrored into the other
// three.

#include <filesystem>
#include <vector>

#include "engine/document/document.h"
#include "engine/frames/frame_params.h"
#include "engine/frames/frame_progress.h"
#include "engine/image/bitmap32.h"

namespace obramka {

struct OvalFrameGeometry {
  long double a = 0;   // H / 2 - 10: the outermost ring line's radius, vertically
  long double cy = 0;  // H / 2
  long double s = 0;   // (W - 10) / H: the horizontal stretch
  long double x0 = 0;  // (W - 2 a s) / 2: the ellipse's left margin in the picture
  int v = 0;           // the ring's thickness in lines (pixels of the unstretched plane)
  int xm = 0;          // Round(a s + x0): the column the left half is mirrored about
};

// The geometry of a ring P % thick on a W x H picture: v = Round(P / 200 * W) when W >= H,
// else Round(P / 200 * H / s). Throws Error (in Russian) for a picture 20 pixels high or 10
// wide or less, for a ring thinner than a pixel, and for a ring so thick that its inner
// lines (or the outline just inside them that cuts the opening) would not close: their
// circles would be smaller than the part of the quarter drawn upright.
OvalFrameGeometry ComputeOvalFrameGeometry(int ring_percent, int width, int height);

// The quarter of the circle of ring line `row` (radius a - row): where the pen is put, then
// the points the lines run to: first the upright part, from the leftmost point for half the
// radius upwards, then the flat part across to the top. The first line runs 10 pixels
// straight up from the pen.
struct OvalQuarter {
  float start_x = 0;
  float start_y = 0;
  std::vector<float> xs;
  std::vector<float> ys;
};
OvalQuarter TraceOvalQuarter(const OvalFrameGeometry& g, int row);

// The pen colour at each of `count` points of ring line `row`, from the frame picture
// squeezed to v x v ("tile", read safely): "Гладкая" (1) takes tile pixel (1, row) for the
// whole line; "Натуральная" (0) runs along the tile's row, starting again after v points.
std::vector<TColor32> RingLineColours(const Bitmap32& tile, int row, int count, int fill);

// The ring layer's bitmap for a W x H picture: ring and background opaque, transparent inside
// the ring. `frame` is the frame picture as loaded; it is squeezed into v x v with the linear
// filter. Reports the tab's progress 0..13.
Bitmap32 BuildOvalFrameLayer(const Bitmap32& frame, const OvalFrameParams& params, int width,
                             int height, const FrameProgress& progress = {});

// "Применить" on "Овальные": the working image becomes the base image again, with the ring
// in one blended layer over it and nothing selected; the current frame becomes "MASK". The
// undo and redo steps and the last frame kind stay. Throws Error and changes nothing when no
// frame picture is chosen, it cannot be read, or the picture cannot take the ring.
void RenderOvalFrame(const OvalFrameParams& params, const std::filesystem::path& frame_file,
                     Document& doc, const FrameProgress& progress = {});

}  // namespace obramka
