/*
 * Builds the opaque photo layer and lends the last frame's layer memory to the next render.
 * MakePhotoLayer uses IsOpaque to choose between sharing the photograph's pixels and copying them
 * with alpha forced to 255 into a bitmap it is handed. FrameTarget moves the first layer bitmap of
 * the base image's size out of the picture, removes every layer, and on Finish adds the photo
 * layer and selects it; without Finish its destructor resets the working image to the base.
 * LayerMemory lends a layer bitmap of a chosen size; if one was taken and Done was not called, its
 * destructor removes all layers and resets the working image.
 */
#include "engine/frames/photo_layer.h"

#include <utility>

namespace obramka {

bool IsOpaque(const Bitmap32& bitmap) {
  const TColor32* p = bitmap.Bits();
  const std::size_t n = bitmap.PixelCount();
  // The AND of eight pixels keeps alpha 255 only when all eight have it.
  std::size_t i = 0;
  // The remaining n % 8 pixels are checked one at a time below: 13 pixels give one group of eight,
  // then five singly. An empty bitmap returns true.
  for (; i + 8 <= n; i += 8) {
    TColor32 all = p[i];
    for (int k = 1; k < 8; ++k) all &= p[i + k];
    if ((all >> 24) != 0xFF) return false;
  }
  for (; i < n; ++i) {
    if ((p[i] >> 24) != 0xFF) return false;
  }
  return true;
}

BitmapLayer MakePhotoLayer(const Bitmap32& image, int x, int y, StretchFilter filter,
                           Bitmap32 memory) {
  BitmapLayer layer;
  if (IsOpaque(image)) {
    // A photo is nearly always opaque already: the layer shares its pixels.
    layer.bitmap.AssignPixels(image);
  } else {
    // Every pixel is written by the loop below, so the reused bitmap's old contents do not matter.
    layer.bitmap = std::move(memory);
    layer.bitmap.SetSize(image.Width(), image.Height());
    TColor32* bits = layer.bitmap.OverwriteBits();
    const TColor32* s = image.Bits();
    // The OR sets only the alpha byte to 255 and keeps the colour bytes.
    for (std::size_t i = 0; i < image.PixelCount(); ++i) bits[i] = s[i] | 0xFF000000u;
  }
  layer.bitmap.set_draw_mode(DrawMode::kBlend);
  layer.bitmap.set_master_alpha(255);
  layer.bitmap.set_stretch_filter(filter);
  // The rectangle runs from (x, y) to (x + width, y + height): a 640 x 480 photo at (10, 20) gives
  // {10, 20, 650, 500}.
  layer.location =
      FloatRect{static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + image.Width()),
                static_cast<float>(y + image.Height())};
  layer.scaled = true;
  return layer;
}

FrameTarget::FrameTarget(Document& doc) : doc_(doc), edit_(doc) {
  const Bitmap32& base = doc_.BaseImage();
  // The bitmap must be moved out before RemoveAllLayers; only the first layer of the base image's
  // size is kept.
  for (int i = 0; i < static_cast<int>(doc_.Layers().size()); ++i) {
    Bitmap32& b = edit_.Layer(i).bitmap;
    if (b.Width() == base.Width() && b.Height() == base.Height()) {
      photo_memory_ = std::move(b);
      break;
    }
  }
  edit_.RemoveAllLayers();
}

FrameTarget::~FrameTarget() {
  if (!finished_) edit_.ResetWorkImageToBase();  // shares the base image's pixels: cannot fail
}

void FrameTarget::Finish(int x, int y, StretchFilter filter) {
  const Bitmap32& base = doc_.BaseImage();
  edit_.SetSelection(edit_.AddLayer(MakePhotoLayer(base, x, y, filter, std::move(photo_memory_))));
  finished_ = true;
}

void FrameTarget::Finish(BitmapLayer layer) {
  edit_.SetSelection(edit_.AddLayer(std::move(layer)));
  finished_ = true;
}

LayerMemory::~LayerMemory() {
  if (!taken_) return;
  edit_.RemoveAllLayers();
  edit_.ResetWorkImageToBase();
}

Bitmap32 LayerMemory::Take() {
  for (int i = 0; i < static_cast<int>(doc_.Layers().size()); ++i) {
    Bitmap32& b = edit_.Layer(i).bitmap;
    // The move leaves that layer with an empty 0 x 0 bitmap, so the destructor removes every layer
    // unless Done cleared taken_.
    if (b.Width() == width_ && b.Height() == height_) {
      taken_ = true;
      return std::move(b);
    }
  }
  return {};
}

}  // namespace obramka
