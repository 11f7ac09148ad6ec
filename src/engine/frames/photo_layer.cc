#include "engine/frames/photo_layer.h"

#include <utility>

namespace obramka {

BitmapLayer MakePhotoLayer(const Bitmap32& image, int x, int y, StretchFilter filter,
                           Bitmap32 memory) {
  BitmapLayer layer;
  layer.bitmap = std::move(memory);
  layer.bitmap.SetSize(image.Width(), image.Height());
  TColor32* bits = layer.bitmap.OverwriteBits();
  for (int row = 0; row < image.Height(); ++row) {
    const TColor32* s = image.Row(row);
    TColor32* d = bits + static_cast<std::size_t>(row) * image.Width();
    for (int i = 0; i < image.Width(); ++i) d[i] = s[i] | 0xFF000000u;
  }
  layer.bitmap.set_draw_mode(DrawMode::kBlend);
  layer.bitmap.set_master_alpha(255);
  layer.bitmap.set_stretch_filter(filter);
  layer.location =
      FloatRect{static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + image.Width()),
                static_cast<float>(y + image.Height())};
  layer.scaled = true;
  return layer;
}

FrameTarget::FrameTarget(Document& doc) : doc_(doc) {
  doc_.MutableWorkImage();  // the base image gets its own pixels before the drawing starts
  const Bitmap32& base = doc_.BaseImage();
  for (int i = 0; i < static_cast<int>(doc_.Layers().size()); ++i) {
    Bitmap32& b = doc_.MutableLayer(i).bitmap;
    if (b.Width() == base.Width() && b.Height() == base.Height()) {
      photo_memory_ = std::move(b);
      break;
    }
  }
  doc_.RemoveAllLayers();
}

FrameTarget::~FrameTarget() {
  if (finished_) return;
  try {
    doc_.SetWorkImagePixels(Bitmap32(doc_.BaseImage()));
  } catch (...) {
    doc_.MutableWorkImage().Free();  // no memory even for that: no picture rather than a torn one
  }
  doc_.NotifyChanged();
}

void FrameTarget::Finish(int x, int y, StretchFilter filter) {
  const Bitmap32& base = doc_.BaseImage();
  doc_.SetSelection(doc_.AddLayer(MakePhotoLayer(base, x, y, filter, std::move(photo_memory_))));
  finished_ = true;
}

void FrameTarget::Finish(BitmapLayer layer) {
  doc_.SetSelection(doc_.AddLayer(std::move(layer)));
  finished_ = true;
}

LayerMemory::~LayerMemory() {
  if (!taken_) return;
  doc_.RemoveAllLayers();
  try {
    doc_.ResetWorkImageToBase();
  } catch (...) {
    doc_.MutableWorkImage().Free();  // no memory even for that: no picture rather than a torn one
  }
  doc_.NotifyChanged();
}

Bitmap32 LayerMemory::Take() {
  for (int i = 0; i < static_cast<int>(doc_.Layers().size()); ++i) {
    Bitmap32& b = doc_.MutableLayer(i).bitmap;
    if (b.Width() == width_ && b.Height() == height_) {
      taken_ = true;
      return std::move(b);
    }
  }
  return {};
}

}  // namespace obramka
