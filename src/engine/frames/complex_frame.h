#pragma once

// Complex frames: a band shaped as a hexagon, an octagon or a rounded rectangle, painted from a
// frame picture resampled into a square profile whose rows become the band's lines, on the
// background of the background dialog (or one colour taken from the frame picture). The band
// lies in the working image; the photograph, shrunk, lies in a layer over it whose alpha is
// cut along the band's inner edge.

#include <filesystem>

#include "engine/document/document.h"
#include "engine/frames/complex_shapes.h"
#include "engine/frames/frame_params.h"
#include "engine/frames/frame_progress.h"
#include "engine/image/bitmap32.h"

namespace obramka {

struct ComplexFrame {
  Bitmap32 picture;  // background and band: the new working image
  Bitmap32 photo;    // the photo layer's bitmap, the picture's size
};

// A complex frame of `shape` around `photo` from the frame picture `frame`, as the renderers
// draw it. With "Автоматический подбор цвета фона" the background is the frame picture's pixel
// (1, 1) (the nearest pixel there is, for a picture narrower or lower than 2 pixels); otherwise
// `background` is painted, and where a missing texture paints nothing the photo stays. The
// photo layer is transparent outside the shrunk photo and, inside it, wherever the cut lies
// outside the band's inner edge. Throws the loader's Error for a texture that cannot be read.
ComplexFrame BuildComplexFrame(ComplexShape shape, const Bitmap32& frame, const Bitmap32& photo,
                               const ComplexFrameParams& params,
                               const BackgroundSettings& background,
                               const FrameProgress& progress = {});

// The three shapes of "Применить" on "Сложные": the framed base image becomes the working
// image and the photo layer is selected over it. The frame markers and the undo and redo steps
// stay. Reports the progress bar's position 0..11. Throws Error and changes nothing when no
// frame picture is chosen or it or a texture cannot be read.
void DrawHexagonFrame(const ComplexFrameParams& params, const BackgroundSettings& background,
                      const std::filesystem::path& frame_file, Document& doc,
                      const FrameProgress& progress = {});
void DrawOctagonFrame(const ComplexFrameParams& params, const BackgroundSettings& background,
                      const std::filesystem::path& frame_file, Document& doc,
                      const FrameProgress& progress = {});
void DrawRoundedFrame(const ComplexFrameParams& params, const BackgroundSettings& background,
                      const std::filesystem::path& frame_file, Document& doc,
                      const FrameProgress& progress = {});

// "Применить" on "Сложные": the shape chosen by "Форма рамки"; any other item draws nothing.
void RenderComplexFrame(const ComplexFrameParams& params, const BackgroundSettings& background,
                        const std::filesystem::path& frame_file, Document& doc,
                        const FrameProgress& progress = {});

}  // namespace obramka
