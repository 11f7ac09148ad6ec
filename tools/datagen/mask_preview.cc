/*
 * Shows how a mask frame looks by stretching the mask and the background to the photograph's size
 * with linear filtering. It then blends the background over each photograph pixel with an alpha of
 * 255 minus the mask's intensity, so white mask pixels leave the photograph and black ones cover
 * it.
 */
#include "mask_preview.h"

#include "engine/image/color.h"

namespace obramka::datagen {

Bitmap32 MaskPhoto(const Bitmap32& photo, const Bitmap32& mask, const Bitmap32& background) {
  Bitmap32 stretched(photo.Width(), photo.Height());
  Bitmap32 m = mask;
  m.set_stretch_filter(StretchFilter::kLinear);
  stretched.Draw(stretched.BoundsRect(), m);
  Bitmap32 back(photo.Width(), photo.Height());
  Bitmap32 b = background;
  b.set_stretch_filter(StretchFilter::kLinear);
  back.Draw(back.BoundsRect(), b);
  Bitmap32 out = photo;
  for (int y = 0; y < out.Height(); ++y) {
    TColor32* o = out.MutableRow(y);
    const TColor32* k = stretched.Row(y);
    const TColor32* g = back.Row(y);
    for (int x = 0; x < out.Width(); ++x) {
      o[x] = BlendPixel(SetAlpha(g[x], 255 - static_cast<int>(Intensity(k[x]))), o[x], 255);
    }
  }
  return out;
}

}  // namespace obramka::datagen
