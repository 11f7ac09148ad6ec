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

namespace {

// Copies size and pixels, keeping the target's own drawing properties.
void CopyPixels(Bitmap32& dst, const Bitmap32& src) {
  if (&dst == &src) return;
  Bitmap32 keep_properties;
  keep_properties.set_draw_mode(dst.draw_mode());
  keep_properties.set_master_alpha(dst.master_alpha());
  keep_properties.set_outer_color(dst.outer_color());
  keep_properties.set_stretch_filter(dst.stretch_filter());
  dst.Assign(src);
  dst.set_draw_mode(keep_properties.draw_mode());
  dst.set_master_alpha(keep_properties.master_alpha());
  dst.set_outer_color(keep_properties.outer_color());
  dst.set_stretch_filter(keep_properties.stretch_filter());
}

}  // namespace

Document::Document() { work_image_.set_outer_color(kWorkImageOuterColor); }

void Document::DetachBase() {
  if (!base_follows_work_) return;
  base_image_.Assign(work_image_);
  base_follows_work_ = false;
}

void Document::ForgetBase() {
  base_follows_work_ = false;
  base_image_.Free();
}

Bitmap32& Document::MutableWorkImage() {
  DetachBase();
  return work_image_;
}

void Document::SetWorkImagePixels(Bitmap32&& pixels) {
  DetachBase();
  DrawMode mode = work_image_.draw_mode();
  std::uint32_t master = work_image_.master_alpha();
  TColor32 outer = work_image_.outer_color();
  StretchFilter filter = work_image_.stretch_filter();
  work_image_ = std::move(pixels);
  work_image_.set_draw_mode(mode);
  work_image_.set_master_alpha(master);
  work_image_.set_outer_color(outer);
  work_image_.set_stretch_filter(filter);
}

int Document::AddLayer(BitmapLayer layer) {
  layers_.push_back(std::move(layer));
  return static_cast<int>(layers_.size()) - 1;
}

void Document::ReplaceLayers(std::vector<BitmapLayer> layers) {
  SetSelection(-1);
  layers_ = std::move(layers);
}

void Document::RemoveAllLayers() {
  SetSelection(-1);
  layers_.clear();
}

void Document::SetSelection(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= layers_.size()) index = -1;
  selection_ = index;
}

const Bitmap32& Document::EditTarget() const {
  return selection_ >= 0 ? layers_[static_cast<std::size_t>(selection_)].bitmap : work_image_;
}

Bitmap32& Document::MutableEditTarget() {
  return selection_ >= 0 ? layers_[static_cast<std::size_t>(selection_)].bitmap
                         : MutableWorkImage();
}

Bitmap32& Document::MutableBaseImage() {
  DetachBase();
  return base_image_;
}

void Document::CopyWorkImageToBase() {
  base_follows_work_ = true;
  base_image_.Free();
}

void Document::CopyEditTargetToBase() {
  if (selection_ < 0) {
    CopyWorkImageToBase();
    return;
  }
  base_follows_work_ = false;
  CopyPixels(base_image_, layers_[static_cast<std::size_t>(selection_)].bitmap);
}

void Document::ResetView() {
  RemoveAllLayers();
  SetScale(1.0f);
}

const Bitmap32& Document::BuildFlatImage() {
  bool any_visible =
      std::any_of(layers_.begin(), layers_.end(), [](const BitmapLayer& l) { return l.visible; });
  if (!any_visible) return work_image_;
  flat_image_.SetSize(work_image_.Width(), work_image_.Height());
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
  TColor32* flat = flat_image_.OverwriteBits();
#pragma omp parallel for schedule(dynamic) if (flat_image_.PixelCount() > (1u << 18))
  for (int top = 0; top < height; top += kBand) {
    const int bottom = std::min(top + kBand, height);
    std::memcpy(flat + static_cast<std::size_t>(top) * width, work_image_.Row(top),
                static_cast<std::size_t>(bottom - top) * width * sizeof(TColor32));
    for (const BitmapLayer& layer : layers_) {
      if (!layer.visible) continue;
      if (!unscaled(layer)) break;  // everything above it waits for the whole draw below
      const Rect r = LayerRect(layer.location);
      const int y0 = std::max(r.top, top);
      const int y1 = std::min(r.bottom, bottom);
      if (y0 >= y1) continue;
      flat_image_.Draw(Rect{r.left, y0, r.right, y1},
                       Rect{0, y0 - r.top, layer.bitmap.Width(), y1 - r.top}, layer.bitmap);
    }
  }
  // From the first stretched layer on, layers are drawn whole, in order.
  bool whole = false;
  for (const BitmapLayer& layer : layers_) {
    if (!layer.visible) continue;
    whole = whole || !unscaled(layer);
    if (whole) flat_image_.Draw(LayerRect(layer.location), layer.bitmap);
  }
  return flat_image_;
}

void Document::ResetWorkImageToBase() {
  if (!base_follows_work_) CopyPixels(work_image_, base_image_);
  CopyWorkImageToBase();
}

void Document::RemoveFrame() {
  RemoveAllLayers();
  ResetWorkImageToBase();
  current_frame_.clear();
  ClearUndoRedo();
  NotifyChanged();
}

void Document::RecordEffectUndo() {
  undo_.kind = UndoKind::kEffect;
  if (selection_ >= 0) {
    undo_.layer_index = selection_;
    CopyPixels(undo_.image, layers_[static_cast<std::size_t>(selection_)].bitmap);
  } else {
    undo_.layer_index = kWorkImageIndex;
    CopyPixels(undo_.image, work_image_);
  }
}

void Document::RecordSizeUndo() {
  undo_.kind = UndoKind::kSize;
  CopyPixels(undo_.image, work_image_);
}

void Document::RecordCanvasUndo() {
  undo_.kind = UndoKind::kCanvas;
  CopyPixels(undo_.image, work_image_);
}

void Document::ClearUndoRedo() {
  undo_.kind = UndoKind::kNone;
  redo_.kind = UndoKind::kNone;
}

bool Document::NamesExistingBitmap(std::int32_t layer_index) const {
  return layer_index == kWorkImageIndex ||
         (layer_index >= 0 && static_cast<std::size_t>(layer_index) < layers_.size());
}

Bitmap32& Document::NamedBitmap(std::int32_t layer_index) {
  if (layer_index == kWorkImageIndex) return MutableWorkImage();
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

void Document::Undo() {
  switch (undo_.kind) {
    case UndoKind::kNone:
      return;
    case UndoKind::kEffect: {
      const std::int32_t i = undo_.layer_index;
      if (!NamesExistingBitmap(i)) {  // the layer is gone: the step is dropped
        undo_.kind = UndoKind::kNone;
        return;
      }
      ForgetBase();
      Bitmap32& target = NamedBitmap(i);
      redo_.kind = UndoKind::kEffect;
      redo_.layer_index = i;
      CopyPixels(redo_.image, target);
      CopyPixels(target, undo_.image);
      break;
    }
    case UndoKind::kSize:
      ForgetBase();
      redo_.kind = UndoKind::kSize;
      CopyPixels(redo_.image, work_image_);
      ScaleLayersBack(undo_.image);
      CopyPixels(MutableWorkImage(), undo_.image);
      break;
    case UndoKind::kCanvas:
      ForgetBase();
      redo_.kind = UndoKind::kCanvas;
      CopyPixels(redo_.image, work_image_);
      CopyPixels(MutableWorkImage(), undo_.image);
      break;
  }
  undo_.kind = UndoKind::kNone;
  CopyEditTargetToBase();
  NotifyChanged();
}

void Document::Redo() {
  switch (redo_.kind) {
    case UndoKind::kNone:
      return;
    case UndoKind::kEffect: {
      const std::int32_t i = redo_.layer_index;
      if (!NamesExistingBitmap(i)) {
        redo_.kind = UndoKind::kNone;
        return;
      }
      ForgetBase();
      Bitmap32& target = NamedBitmap(i);
      undo_.kind = UndoKind::kEffect;
      undo_.layer_index = i;
      CopyPixels(undo_.image, target);
      CopyPixels(target, redo_.image);
      break;
    }
    case UndoKind::kSize:
      ForgetBase();
      RecordSizeUndo();
      ScaleLayersBack(redo_.image);
      CopyPixels(MutableWorkImage(), redo_.image);
      break;
    case UndoKind::kCanvas:
      ForgetBase();
      RecordCanvasUndo();
      CopyPixels(MutableWorkImage(), redo_.image);
      CopyWorkImageToBase();
      break;
  }
  redo_.kind = UndoKind::kNone;
  CopyEditTargetToBase();
  NotifyChanged();
}

void Document::SetScale(float scale) {
  if (scale == scale_) return;
  scale_ = scale;
  NotifyChanged();
}

int Document::AddChangeListener(Listener listener) {
  listeners_.emplace_back(next_listener_id_, std::move(listener));
  return next_listener_id_++;
}

void Document::RemoveChangeListener(int id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void Document::NotifyChanged() {
  modified_ = kModified;
  for (auto& entry : listeners_) entry.second();
}

}  // namespace obramka
