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
  ++edit_count_;
  modified_ = Modified::kChanged;
  for (auto& entry : listeners_) entry.second();
}

std::unique_ptr<Document> Document::CopyPicture() const {
  auto copy = std::make_unique<Document>();
  copy->work_image_ = work_image_;
  copy->layers_ = layers_;
  copy->selection_ = selection_;
  copy->base_image_ = base_image_;
  copy->current_frame_ = current_frame_;
  copy->last_frame_kind_ = last_frame_kind_;
  copy->undo_ = undo_;
  copy->redo_ = redo_;
  copy->dialog_backup_ = dialog_backup_;
  copy->alpha_backup_ = alpha_backup_;
  copy->modified_ = modified_;
  return copy;
}

void Document::AdoptPicture(Document&& other) {
  Edit edit(*this);
  work_image_ = std::move(other.work_image_);
  layers_ = std::move(other.layers_);
  selection_ = other.selection_;
  base_image_ = std::move(other.base_image_);
  current_frame_ = std::move(other.current_frame_);
  last_frame_kind_ = std::move(other.last_frame_kind_);
  undo_ = std::move(other.undo_);
  redo_ = std::move(other.redo_);
  dialog_backup_ = std::move(other.dialog_backup_);
  alpha_backup_ = std::move(other.alpha_backup_);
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

namespace {

bool AnyVisible(const std::vector<BitmapLayer>& layers) {
  return std::any_of(layers.begin(), layers.end(), [](const BitmapLayer& l) { return l.visible; });
}

bool Unscaled(const BitmapLayer& l) {
  const Rect r = LayerRect(l.location);
  return r.Width() == l.bitmap.Width() && r.Height() == l.bitmap.Height();
}

// Whether every visible layer is drawn at its own size: then any band of rows can be composed
// on its own.
bool ComposableByBands(const std::vector<BitmapLayer>& layers) {
  return std::all_of(layers.begin(), layers.end(),
                     [](const BitmapLayer& l) { return !l.visible || Unscaled(l); });
}

// Picture rows [top, bottom) into `dst`, whose row 0 is picture row `origin`: the working
// image's rows, then the visible layers in order, each drawn at its own size, up to the first
// stretched one (which belongs to its whole rectangle and is drawn afterwards).
void ComposeBand(const Bitmap32& work, const std::vector<BitmapLayer>& layers, int top, int bottom,
                 TColor32* dst_bits, Bitmap32& dst, int origin) {
  const int width = work.Width();
  std::memcpy(dst_bits + static_cast<std::size_t>(top - origin) * width, work.Row(top),
              static_cast<std::size_t>(bottom - top) * width * sizeof(TColor32));
  for (const BitmapLayer& layer : layers) {
    if (!layer.visible) continue;
    if (!Unscaled(layer)) break;
    const Rect r = LayerRect(layer.location);
    const int y0 = std::max(r.top, top);
    const int y1 = std::min(r.bottom, bottom);
    if (y0 >= y1) continue;
    dst.Draw(Rect{r.left, y0 - origin, r.right, y1 - origin},
             Rect{0, y0 - r.top, layer.bitmap.Width(), y1 - r.top}, layer.bitmap);
  }
}

// The composed picture band by band, for writers that read it top to bottom: only one band
// exists at a time. It keeps the working image and the layers (their pixels shared), so it
// stays valid whatever happens to the document meanwhile.
class ComposedRows final : public RowSource {
 public:
  ComposedRows(Bitmap32 work, std::vector<BitmapLayer> layers)
      : work_(std::move(work)), layers_(std::move(layers)) {}
  int Width() const override { return work_.Width(); }
  int Height() const override { return work_.Height(); }
  const TColor32* Row(int y) override {
    if (y < top_ || y >= bottom_) {
      top_ = y - y % kBand;
      bottom_ = std::min(top_ + kBand, work_.Height());
      band_.set_properties(work_.properties());
      band_.SetSize(work_.Width(), kBand);
      ComposeBand(work_, layers_, top_, bottom_, band_.MutableBits(), band_, top_);
    }
    return band_.Row(y - top_);
  }

 private:
  static constexpr int kBand = 64;
  Bitmap32 work_;
  std::vector<BitmapLayer> layers_;
  Bitmap32 band_;
  int top_ = 0;
  int bottom_ = 0;
};

}  // namespace

Bitmap32 Document::BuildFlatImage() const {
  if (!AnyVisible(layers_)) return work_image_;
  Bitmap32 flat;
  flat.set_properties(work_image_.properties());
  flat.SetSize(work_image_.Width(), work_image_.Height());
  // Layers drawn at their own size are composed band by band, so each band of rows is still in
  // the cache when the layers go over it.
  constexpr int kBand = 32;
  const int height = work_image_.Height();
  TColor32* bits = flat.OverwriteBits();
#pragma omp parallel for schedule(dynamic) if (flat.PixelCount() > (1u << 18))
  for (int top = 0; top < height; top += kBand) {
    ComposeBand(work_image_, layers_, top, std::min(top + kBand, height), bits, flat, 0);
  }
  // From the first stretched layer on, layers are drawn whole, in order.
  bool whole = false;
  for (const BitmapLayer& layer : layers_) {
    if (!layer.visible) continue;
    whole = whole || !Unscaled(layer);
    if (whole) flat.Draw(LayerRect(layer.location), layer.bitmap);
  }
  return flat;
}

std::unique_ptr<RowSource> Document::FlatRows() const {
  if (!AnyVisible(layers_)) return std::make_unique<BitmapRows>(work_image_);
  if (!ComposableByBands(layers_)) return std::make_unique<BitmapRows>(BuildFlatImage());
  return std::make_unique<ComposedRows>(work_image_, layers_);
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
