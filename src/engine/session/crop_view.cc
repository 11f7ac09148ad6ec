/*
 * Builds the crop dialog's picture pair. CropViewScale picks the fit scale, and MakeCropView
 * stretches the picture to that scale and darkens it. The brightened copy is made from the
 * darkened one, so both always share size and scale.
 */
#include "engine/session/crop_view.h"

#include <algorithm>

#include "engine/effects/brightness_contrast.h"
#include "engine/image/numeric.h"
#include "engine/image/resample.h"

namespace obramka {

// The aspect ratios decide which side fits. A 400x300 picture (1.33) in an 800x400 client (2.0) is
// fitted by height: 400/300 = 1.333, and 1.333/1.1 ≈ 1.212.
double CropViewScale(int width, int height, int client_width, int client_height) {
  if (width < 1 || height < 1 || client_width < 1 || client_height < 1) return 0;
  const double scale =
      static_cast<double>(width) / height >= static_cast<double>(client_width) / client_height
          ? static_cast<double>(client_width) / width
          : static_cast<double>(client_height) / height;
  return scale / 1.1;
}

CropView MakeCropView(const Bitmap32& picture, int client_width, int client_height) {
  CropView view;
  view.scale = CropViewScale(picture.Width(), picture.Height(), client_width, client_height);
  // A zero scale returns the view with both bitmaps left empty.
  if (view.scale <= 0) return view;
  // Each side is at least 1 pixel, so a very thin picture still gets a row or column.
  const int w = std::max(1, RoundInt(picture.Width() * view.scale));
  const int h = std::max(1, RoundInt(picture.Height() * view.scale));
  view.darkened.SetSize(w, h);
  // Shrunk smoothly; a small picture shown larger keeps its pixels square.
  const StretchFilter filter = view.scale < 1 ? StretchFilter::kLinear2 : StretchFilter::kNearest;
  DrawStretched(view.darkened, view.darkened.BoundsRect(), picture.BoundsRect(), picture, filter);
  view.darkened.ResetAlpha();
  AdjustBrightness(view.darkened, -130);
  view.brightened.Assign(view.darkened);
  AdjustBrightness(view.brightened, 190);
  return view;
}

}  // namespace obramka
