#pragma once

// The frame canvas of a classic frame: the whole frame at the tile's own scale (bands s pixels
// thick, background inside), which is then stretched over the output. A thin frame from a
// large tile makes this canvas far larger than the picture, so it is never held whole: it is
// rendered window by window, each window just large enough for the output rows in hand.

#include "engine/frames/background.h"
#include "engine/frames/classic_frame.h"
#include "engine/image/bitmap32.h"

namespace obramka {

class FrameCanvas {
 public:
  // Reads the texture of a texture background (the loader's Error when it cannot be read).
  FrameCanvas(const Bitmap32& tile, const ClassicFrameGeometry& geometry,
              const BackgroundSettings& background);

  int Width() const { return g_.canvas_width; }
  int Height() const { return g_.canvas_height; }

  // The canvas inside `window` (within the canvas) into `out`, which takes the window's size:
  // the background, then the four bands (n or m turned tiles squeezed along each side with the
  // nearest pixel), then the mitred corners.
  void Render(const Rect& window, Bitmap32& out) const;

 private:
  ClassicFrameGeometry g_;
  Bitmap32 top_, bottom_, right_, left_;  // the tile turned for each side
  BackgroundPainter background_;
};

// Draws the whole canvas stretched over the whole of `out` (the linear filter, or a plain copy
// at the same size), except inside `hole`, which the caller covers afterwards. The pixels are
// those of one stretched draw of the whole canvas: v = sum wy * sum wx * P, rounded by
// (v + 32768) >> 16.
void StretchFrameCanvas(const FrameCanvas& canvas, const Rect& hole, Bitmap32& out);
// The same for output rows [top, top + out.Height()) of a cw x ch output, into `out`.
void StretchFrameCanvasRows(const FrameCanvas& canvas, int cw, int ch, const Rect& hole, int top,
                            Bitmap32& out);

}  // namespace obramka
