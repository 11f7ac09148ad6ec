#include "engine/document/document.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/image/numeric.h"

namespace obramka {

const char* UndoKindName(UndoKind kind) {
  switch (kind) {
    case UndoKind::kEffect:
      return "effect";
    case UndoKind::kSize:
      return "size";
    case UndoKind::kCanvas:
      return "holst";
    case UndoKind::kNone:
      break;
  }
  return "none";
}

Document::Document() { work_image_.set_outer_color(kWorkImageOuterColor); }

void Document::EndEdit() {
  if (--open_edits_ > 0) return;
  modified_ = Modified::kChanged;
  for (auto& entry : listeners_) entry.second();
}

const Bitmap32& Document::EditTarget() const {
  return selection_ >= 0 ? layers_[static_cast<std::size_t>(selection_)].bitmap : work_image_;
}

Bitmap32& Document::Edit::EditTarget() {
  return doc_.selection_ >= 0 ? doc_.layers_[static_cast<std::size_t>(doc_.selection_)].bitmap
                              : doc_.work_image_;
}

int Document::Edit::AddLayer(BitmapLayer layer) {
  doc_.layers_.push_back(std::move(layer));
  return static_cast<int>(doc_.layers_.size()) - 1;
}

void Document::Edit::ReplaceLayers(std::vector<BitmapLayer> layers) {
  SetSelection(-1);
  doc_.layers_ = std::move(layers);
}

void Document::Edit::RemoveAllLayers() {
  SetSelection(-1);
  doc_.layers_.clear();
}

void Document::Edit::SetSelection(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= doc_.layers_.size()) index = -1;
  doc_.selection_ = index;
}

Bitmap32 Document::BuildFlatImage() const {
  const bool any_visible =
      std::any_of(layers_.begin(), layers_.end(), [](const BitmapLayer& l) { return l.visible; });
  if (!any_visible) return work_image_;
  Bitmap32 flat;
  flat.set_properties(work_image_.properties());
  flat.SetSize(work_image_.Width(), work_image_.Height());
  // Layers drawn at their own size are composed band by band, so each band of rows is still in
  // the cache when the layers go over it; a stretched layer is drawn whole afterwards, since
  // its resampling belongs to its whole rectangle.
  auto unscaled = [](const BitmapLayer& l) {
    const Rect r = LayerRect(l.location);
    return r.Width() == l.bitmap.Width() && r.Height() == l.bitmap.Height();
  };
  constexpr int kBand = 32;
  const int height = work_image_.Height();
  const int width = work_image_.Width();
  TColor32* bits = flat.OverwriteBits();
#pragma omp parallel for schedule(dynamic) if (flat.PixelCount() > (1u << 18))
  for (int top = 0; top < height; top += kBand) {
    const int bottom = std::min(top + kBand, height);
    std::memcpy(bits + static_cast<std::size_t>(top) * width, work_image_.Row(top),
                static_cast<std::size_t>(bottom - top) * width * sizeof(TColor32));
    for (const BitmapLayer& layer : layers_) {
      if (!layer.visible) continue;
      if (!unscaled(layer)) break;  // everything above it waits for the whole draw below
      const Rect r = LayerRect(layer.location);
      const int y0 = std::max(r.top, top);
      const int y1 = std::min(r.bottom, bottom);
      if (y0 >= y1) continue;
      flat.Draw(Rect{r.left, y0, r.right, y1},
                Rect{0, y0 - r.top, layer.bitmap.Width(), y1 - r.top}, layer.bitmap);
    }
  }
  // From the first stretched layer on, layers are drawn whole, in order.
  bool whole = false;
  for (const BitmapLayer& layer : layers_) {
    if (!layer.visible) continue;
    whole = whole || !unscaled(layer);
    if (whole) flat.Draw(LayerRect(layer.location), layer.bitmap);
  }
  return flat;
}

void Document::RemoveFrame() {
  Edit edit(*this);
  edit.RemoveAllLayers();
  edit.ResetWorkImageToBase();
  current_frame_.clear();
  ClearUndoRedo();
}

void Document::RecordEffectUndo() {
  undo_.kind = UndoKind::kEffect;
  undo_.layer_index = selection_ >= 0 ? selection_ : kWorkImageIndex;
  undo_.image.AssignPixels(EditTarget());
}

void Document::RecordSizeUndo() {
  undo_.kind = UndoKind::kSize;
  undo_.image.AssignPixels(work_image_);
}

void Document::RecordCanvasUndo() {
  undo_.kind = UndoKind::kCanvas;
  undo_.image.AssignPixels(work_image_);
}

// A step gone also lets go of its pixels, which the picture may share.
void Document::ClearUndoRedo() {
  undo_ = Glop{};
  redo_ = Glop{};
}

bool Document::NamesExistingBitmap(std::int32_t layer_index) const {
  return layer_index == kWorkImageIndex ||
         (layer_index >= 0 && static_cast<std::size_t>(layer_index) < layers_.size());
}

Bitmap32& Document::NamedBitmap(std::int32_t layer_index) {
  if (layer_index == kWorkImageIndex) return work_image_;
  return layers_[static_cast<std::size_t>(layer_index)].bitmap;
}

// After a change of the picture's size is undone or redone, the layers keep their place on the
// picture: every coordinate is divided by the ratio of the current size to the other image's.
void Document::ScaleLayersBack(const Bitmap32& other_image) {
  if (other_image.Empty()) return;
  long double rx = static_cast<long double>(work_image_.Width()) / other_image.Width();
  long double ry = static_cast<long double>(work_image_.Height()) / other_image.Height();
  for (BitmapLayer& layer : layers_) {
    FloatRect& r = layer.location;
    r.left = static_cast<float>(RoundHalfEven(r.left / rx));
    r.right = static_cast<float>(RoundHalfEven(r.right / rx));
    r.top = static_cast<float>(RoundHalfEven(r.top / ry));
    r.bottom = static_cast<float>(RoundHalfEven(r.bottom / ry));
  }
}

// Applying a step swaps pixels between the step and the picture: no pixel is copied.
void Document::Undo() {
  switch (undo_.kind) {
    case UndoKind::kNone:
      return;
    case UndoKind::kEffect: {
      const std::int32_t i = undo_.layer_index;
      if (!NamesExistingBitmap(i)) {  // the layer is gone: the step is dropped
        undo_ = Glop{};
        return;
      }
      Edit edit(*this);
      Bitmap32& target = NamedBitmap(i);
      redo_.kind = UndoKind::kEffect;
      redo_.layer_index = i;
      redo_.image.AssignPixels(target);
      target.AssignPixels(undo_.image);
      undo_ = Glop{};
      CopyEditTargetToBase();
      return;
    }
    case UndoKind::kSize: {
      Edit edit(*this);
      redo_.kind = UndoKind::kSize;
      redo_.image.AssignPixels(work_image_);
      ScaleLayersBack(undo_.image);
      work_image_.AssignPixels(undo_.image);
      undo_ = Glop{};
      CopyEditTargetToBase();
      return;
    }
    case UndoKind::kCanvas: {
      Edit edit(*this);
      redo_.kind = UndoKind::kCanvas;
      redo_.image.AssignPixels(work_image_);
      work_image_.AssignPixels(undo_.image);
      undo_ = Glop{};
      CopyEditTargetToBase();
      return;
    }
  }
}

void Document::Redo() {
  switch (redo_.kind) {
    case UndoKind::kNone:
      return;
    case UndoKind::kEffect: {
      const std::int32_t i = redo_.layer_index;
      if (!NamesExistingBitmap(i)) {
        redo_ = Glop{};
        return;
      }
      Edit edit(*this);
      Bitmap32& target = NamedBitmap(i);
      undo_.kind = UndoKind::kEffect;
      undo_.layer_index = i;
      undo_.image.AssignPixels(target);
      target.AssignPixels(redo_.image);
      redo_ = Glop{};
      CopyEditTargetToBase();
      return;
    }
    case UndoKind::kSize: {
      Edit edit(*this);
      RecordSizeUndo();
      ScaleLayersBack(redo_.image);
      work_image_.AssignPixels(redo_.image);
      redo_ = Glop{};
      CopyEditTargetToBase();
      return;
    }
    case UndoKind::kCanvas: {
      Edit edit(*this);
      RecordCanvasUndo();
      work_image_.AssignPixels(redo_.image);
      redo_ = Glop{};
      CopyEditTargetToBase();
      return;
    }
  }
}

int Document::AddChangeListener(Listener listener) {
  listeners_.emplace_back(next_listener_id_, std::move(listener));
  return next_listener_id_++;
}

void Document::RemoveChangeListener(int id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace obramka
