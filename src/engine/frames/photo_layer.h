#pragma once

// What the classic, border and complex renderers share: the photo layer (a copy of the
// photograph laid over the frame drawn into the working image, so that effects and adjustments
// reach the photograph and not the frame) and the reuse of the last frame's memory.

#include <utility>

#include "engine/document/document.h"
#include "engine/image/layer.h"

namespace obramka {

// Whether every pixel has alpha 255.
bool IsOpaque(const Bitmap32& bitmap);

// An opaque copy of `image` (every alpha 255), blended, at (x, y) of the working image at its
// own size, scaled with the view. `memory` is a bitmap whose pixels may be reused.
BitmapLayer MakePhotoLayer(const Bitmap32& image, int x, int y, StretchFilter filter,
                           Bitmap32 memory = {});

// A frame applied again has the size of the last one: its working image is drawn into in
// place and its photo layer's memory is taken over, since fresh memory costs more to touch the
// first time than the whole render. FrameTarget runs once nothing can fail any more: it takes
// a layer bitmap of the photo's size, removes the layers and gives the working image to draw
// into. Should the drawing fail after all, its destructor leaves the picture without frame.
// The whole render is one edit of the picture, announced when the FrameTarget goes.
class FrameTarget {
 public:
  explicit FrameTarget(Document& doc);
  FrameTarget(const FrameTarget&) = delete;
  FrameTarget& operator=(const FrameTarget&) = delete;
  ~FrameTarget();

  // The photograph (the base image).
  const Bitmap32& base() const { return doc_.BaseImage(); }
  // The working image, to be given its new size and every pixel.
  Bitmap32& picture() { return edit_.WorkImage(); }
  Document::Edit& edit() { return edit_; }
  // Adds the photo layer at (x, y) and selects it; the caller sets the frame markers before
  // the FrameTarget goes and announces the change.
  void Finish(int x, int y, StretchFilter filter);
  // For a renderer that builds a photo layer of its own: the last photo layer's memory (or an
  // empty bitmap), then that layer added on top and selected.
  Bitmap32 TakePhotoMemory() { return std::move(photo_memory_); }
  void Finish(BitmapLayer layer);

 private:
  Document& doc_;
  Document::Edit edit_;
  Bitmap32 photo_memory_;
  bool finished_ = false;
};

// The memory of the last frame's layer of a given size, lent to a renderer that builds its
// layers anew (a fresh picture's memory costs more to touch the first time than the render).
// Once the memory is taken, the picture must not be shown before its layers are replaced:
// should the render fail after all (only memory can), the destructor leaves the picture
// without frame.
class LayerMemory {
 public:
  LayerMemory(Document& doc, int width, int height) : doc_(doc), width_(width), height_(height) {}
  LayerMemory(const LayerMemory&) = delete;
  LayerMemory& operator=(const LayerMemory&) = delete;
  ~LayerMemory();

  // The bitmap of the first layer of that size, moved out of the picture (or an empty one).
  Bitmap32 Take();
  // The render has its layers; nothing more to undo.
  void Done() { taken_ = false; }

 private:
  Document& doc_;
  Document::Edit edit_{doc_};
  int width_;
  int height_;
  bool taken_ = false;
};

}  // namespace obramka
