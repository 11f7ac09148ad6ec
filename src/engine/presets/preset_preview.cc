/*
 * Makes a preset's preview by stretching either the working image or the flattened picture into a
 * new bitmap kPresetPreviewWidth wide. The frame family chooses the source and the stretch filter.
 */
#include "engine/presets/preset_preview.h"

#include <algorithm>

#include "engine/error.h"
#include "engine/image/numeric.h"

namespace obramka {

Bitmap32 MakePresetPreview(const Document& document, FrameKind kind) {
  if (!document.HasPicture()) {
    throw Error("Сначала откройте изображение: по нему делается образец набора параметров.");
  }
  const Bitmap32& work = document.WorkImage();
  // Keeps the picture's proportions: a 400 × 300 picture gives 300 / 400 · 100 = 75 rows. A
  // picture more than 200 times wider than tall would round to 0, so max keeps one row.
  const int height = std::max(
      1, RoundInt(static_cast<long double>(work.Height()) / work.Width() * kPresetPreviewWidth));
  Bitmap32 source;
  StretchFilter filter = StretchFilter::kLinear;
  switch (kind) {
    case FrameKind::kClassic:
    case FrameKind::kBorder:
      source = work;
      break;
    case FrameKind::kMask:
      source = document.BuildFlatImage();
      break;
    case FrameKind::kOval:
    case FrameKind::kComplex:
      source = document.BuildFlatImage();
      filter = StretchFilter::kLinear2;
      break;
  }
  source.set_draw_mode(DrawMode::kOpaque);
  source.set_stretch_filter(filter);
  Bitmap32 preview(kPresetPreviewWidth, height);
  preview.Draw(preview.BoundsRect(), source);
  return preview;
}

}  // namespace obramka
