#pragma once

// Classic frames: one square tile of moulding (top edge = the frame's outer edge) repeated
// along the four sides, turned for each side, joined by mitred corners, scaled to a thickness
// that is a percentage of the image width, optionally with a background gap and a one-colour
// contour between frame and image.

#include <filesystem>
#include <memory>

#include "engine/document/document.h"
#include "engine/frames/frame_params.h"
#include "engine/image/bitmap32.h"

namespace obramka {

struct ClassicFrameGeometry {
  int tile_side = 0;      // s: the tile's side
  int thickness = 0;      // F = Round(P / 100 * W)
  int canvas_width = 0;   // AW = Round(s / F * (W + 2F)): the frame at the tile's own scale
  int canvas_height = 0;  // AH = Round(s / F * (H + 2F))
  int tiles_across = 0;   // n = Round(AW / s): tiles of the top and bottom bands
  int tiles_down = 0;     // m = Round(AH / s): tiles of the side bands
  int output_width = 0;   // W + 2F + E, E = Round(D / 50 * W) (0 without distance)
  int output_height = 0;  // H + 2F + E
  int image_offset = 0;   // F + Round(D / 100 * W): the image's corner, on both axes
  friend bool operator==(const ClassicFrameGeometry&, const ClassicFrameGeometry&) = default;
};

// The sizes of a classic frame for a W x H image. Throws Error (in Russian) when the frame
// would be thinner than a pixel, or so thin for its tile that even the part of the frame
// canvas one output row needs is too large to hold.
ClassicFrameGeometry ComputeClassicFrameGeometry(const ClassicFrameParams& params, int tile_side,
                                                 int width, int height);

// The framed picture: the frame canvas filled with the background, the four bands and the
// corners drawn into it, stretched over the output, `image` drawn at the image offset with its
// own draw mode, and the contour when there is a distance and it is ticked. Throws Error for a
// tile that is not square, and the loader's Error for a texture that cannot be read.
Bitmap32 BuildClassicFrame(const Bitmap32& tile, const Bitmap32& image,
                           const ClassicFrameParams& params, const BackgroundSettings& background);

class FrameCanvas;

// A classic frame drawn a band of rows at a time around a width x height photo that an opaque
// photo layer covers, for writing a framed picture without holding it whole.
class ClassicBands {
 public:
  // Reads the frame picture: throws Error as RenderClassicFrame does when none is chosen, it
  // cannot be read or is not square, or the frame cannot be built, and the loader's Error for
  // a texture that cannot be read.
  ClassicBands(const std::filesystem::path& frame_file, const ClassicFrameParams& params,
               const BackgroundSettings& background, int width, int height);
  ~ClassicBands();
  const ClassicFrameGeometry& geometry() const { return geometry_; }
  // Rows [top, top + band.Height()) of the framed picture into `band` (as wide as the
  // picture); inside the photo's rectangle only what lies under the photo layer.
  void Draw(int top, Bitmap32& band) const;

 private:
  ClassicFrameParams params_;
  int width_;
  int height_;
  ClassicFrameGeometry geometry_;
  std::unique_ptr<FrameCanvas> canvas_;
};

// "Применить" on "Классика" with `frame_file` as the chosen frame picture: the base image in
// the frame becomes the working image, a photo layer with the photograph is selected over it,
// the frame markers become "FRAME" and the undo and redo steps are dropped. Throws Error and
// changes nothing when no frame file is chosen or the frame cannot be built.
void RenderClassicFrame(const ClassicFrameParams& params, const BackgroundSettings& background,
                        const std::filesystem::path& frame_file, Document& doc);

}  // namespace obramka
