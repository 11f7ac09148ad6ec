#pragma once

// Mask frames: the background of the background dialog cut by a mask picture from the mask
// catalog and laid over the photograph as a layer. The mask counts by its intensity: white
// where the photo shows, black where the background covers it. An effect may roughen the
// mask's edge, the opacity lets the photo show through the background, and an inner contour
// draws a band of one colour along the inside of the opening, in a second layer under the
// background's.

#include <filesystem>

#include "engine/document/document.h"
#include "engine/effects/random_source.h"
#include "engine/frames/frame_params.h"
#include "engine/frames/frame_progress.h"
#include "engine/image/bitmap24.h"
#include "engine/image/bitmap32.h"

namespace obramka {

// The filter "Эффекты маски" item `effect` runs on the 24-bit mask, with its fixed settings:
// 1 "Размытие" and 2 "Сильное размытие" RepeatedDiagonalBlur with 2 and 7 passes,
// 3 "Расфокусировка" DiagonalBlur at distance 9, 4 "Разбрызгивание" SprayFilter 19,
// 5 "Мозаика" MosaicFilter 6, 6 "Жалюзи" RippleFilter 16, 7 "Волна" WaveFilter 30, 15, mode 1.
// 0 "Нет эффектов" and any other item run nothing.
void RunMaskEffect(int effect, Bitmap24& mask, RandomSource& random);

// The mask as it cuts: the picture made opaque with its colours inverted (now white where the
// background covers the photo), the effect run on a 24-bit copy, and below opacity 100 every
// channel darkened by AdjustBrightness with 2 * opacity - 200.
Bitmap32 PrepareMask(const Bitmap32& picture, const MaskFrameParams& params, RandomSource& random);

// The background cut by the mask: the alpha of every pixel of `background` becomes the
// intensity of the mask stretched over it with the nearest pixel; the colours stay.
void CutByMask(const Bitmap32& mask, Bitmap32& background);

// The inner contour's bitmap, the size of the mask: the contour colour, with the alpha of a
// white picture into which the mask is drawn shrunk by `width` pixels on every side. Where the
// mask's opening lies inside the shrunk rectangle the contour is transparent; everywhere else
// (the band of `width` pixels around it, and all of it when the rectangle is empty) it is
// opaque.
Bitmap32 BuildMaskContour(const Bitmap32& mask, int width, WinColor colour);

// "Применить" on "Маски": the working image becomes the base image again; over it the
// background (painted at the size the working image had before) cut by the mask, and with the
// inner contour its layer beneath. Nothing is selected; both frame markers become "MASK"; the
// undo and redo steps are dropped. The spray effect draws from `random`. Reports the progress
// 0..4. Throws Error and changes nothing when no mask is chosen or the mask or a texture
// cannot be read.
void RenderMaskFrame(const MaskFrameParams& params, const BackgroundSettings& background,
                     const std::filesystem::path& mask_file, RandomSource& random, Document& doc,
                     const FrameProgress& progress = {});

}  // namespace obramka
