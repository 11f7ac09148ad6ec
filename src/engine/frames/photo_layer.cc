#include "engine/frames/photo_layer.h"

#include <utility>

namespace obramka {

BitmapLayer MakePhotoLayer(const Bitmap32& image, int x, int y, StretchFilter filter) {
  BitmapLayer layer;
  layer.bitmap.SetSize(image.Width(), image.Height());
  for (int row = 0; row < image.Height(); ++row) {
    const TColor32* s = image.Row(row);
    TColor32* d = layer.bitmap.Row(row);
    for (int i = 0; i < image.Width(); ++i) d[i] = s[i] | 0xFF000000u;
  }
  layer.bitmap.set_draw_mode(DrawMode::kBlend);
  layer.bitmap.set_stretch_filter(filter);
  layer.location =
      FloatRect{static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + image.Width()),
                static_cast<float>(y + image.Height())};
  layer.scaled = true;
  return layer;
}

void PutFramedPicture(Document& doc, Bitmap32&& framed, BitmapLayer&& photo) {
  doc.RemoveAllLayers();
  doc.SetWorkImagePixels(std::move(framed));
  doc.SetSelection(doc.AddLayer(std::move(photo)));
}

}  // namespace obramka
