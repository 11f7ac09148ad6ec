#include "engine/document/document.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace obramka {

const char* UndoKindName(UndoKind kind) {
  switch (kind) {
    case UndoKind::kEffect:
      return "effect";
    case UndoKind::kSize:
      return "size";
    case UndoKind::kCanvas:
      return "holst";
    case UndoKind::kPicture:
      return "picture";
    case UndoKind::kNone:
      break;
  }
  return "none";
}

Document::Document() { state_.work_image.set_outer_color(kWorkImageOuterColor); }

void Document::EndEdit() {
  if (--open_edits_ > 0) return;
  ++edit_count_;
  modified_ = !keep_unmodified_;
  keep_unmodified_ = false;
  for (auto& entry : listeners_) entry.second();
}

std::unique_ptr<Document> Document::CopyPicture() const {
  auto copy = std::make_unique<Document>();
  copy->state_ = state_;
  copy->undo_ = undo_;
  copy->redo_ = redo_;
  copy->modified_ = modified_;
  return copy;
}

void Document::AdoptPicture(Document&& other) {
  Edit edit(*this);
  state_ = std::move(other.state_);
  undo_ = std::move(other.undo_);
  redo_ = std::move(other.redo_);
}

const Bitmap32& EditTargetOf(const PictureState& picture) {
  return picture.selection >= 0 ? picture.layers[static_cast<std::size_t>(picture.selection)].bitmap
                                : picture.work_image;
}

const Bitmap32& Document::EditTarget() const { return EditTargetOf(state_); }

Bitmap32& Document::Edit::EditTarget() {
  PictureState& s = doc_.state_;
  return s.selection >= 0 ? s.layers[static_cast<std::size_t>(s.selection)].bitmap : s.work_image;
}

int Document::Edit::AddLayer(BitmapLayer layer) {
  doc_.state_.layers.push_back(std::move(layer));
  return static_cast<int>(doc_.state_.layers.size()) - 1;
}

void Document::Edit::ReplaceLayers(std::vector<BitmapLayer> layers) {
  SetSelection(-1);
  doc_.state_.layers = std::move(layers);
}

void Document::Edit::RemoveAllLayers() {
  SetSelection(-1);
  doc_.state_.layers.clear();
}

void Document::Edit::SetSelection(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= doc_.state_.layers.size()) index = -1;
  doc_.state_.selection = index;
}

void SetNewPicture(Document& document, const Bitmap32& picture) {
  Document::Edit edit(document);
  edit.ResetView();
  edit.SetWorkImagePixels(picture);
  edit.CopyWorkImageToBase();
  edit.SetFrame(std::nullopt);
  edit.SetResolution({});
  edit.KeepUnmodified();
}

void Document::Edit::SetPicture(PictureState picture) {
  const DrawingProperties shown = doc_.state_.work_image.properties();
  doc_.state_ = std::move(picture);
  doc_.state_.work_image.set_properties(shown);
  SetSelection(doc_.state_.selection);
}

void Document::Edit::RecordUndo(UndoKind kind) {
  doc_.undo_ = UndoStep{.kind = kind, .picture = doc_.state_};
}

void Document::Edit::RecordUndo(UndoKind kind, PictureState before) {
  doc_.undo_ = UndoStep{.kind = kind, .picture = std::move(before)};
}

// A step gone also lets go of its pixels, which the picture may share.
void Document::Edit::ClearUndoRedo() {
  doc_.undo_.reset();
  doc_.redo_.reset();
}

void Document::Edit::SetUndoRedo(std::optional<UndoStep> undo, std::optional<UndoStep> redo) {
  doc_.undo_ = std::move(undo);
  doc_.redo_ = std::move(redo);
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
  const Bitmap32& work = state_.work_image;
  const std::vector<BitmapLayer>& layers = state_.layers;
  if (!AnyVisible(layers)) return work;
  Bitmap32 flat;
  flat.set_properties(work.properties());
  flat.SetSize(work.Width(), work.Height());
  // Layers drawn at their own size are composed band by band, so each band of rows is still in
  // the cache when the layers go over it.
  constexpr int kBand = 32;
  const int height = work.Height();
  TColor32* bits = flat.OverwriteBits();
#pragma omp parallel for schedule(dynamic) if (flat.PixelCount() > (1u << 18))
  for (int top = 0; top < height; top += kBand) {
    ComposeBand(work, layers, top, std::min(top + kBand, height), bits, flat, 0);
  }
  // From the first stretched layer on, layers are drawn whole, in order.
  bool whole = false;
  for (const BitmapLayer& layer : layers) {
    if (!layer.visible) continue;
    whole = whole || !Unscaled(layer);
    if (whole) flat.Draw(LayerRect(layer.location), layer.bitmap);
  }
  return flat;
}

std::unique_ptr<RowSource> Document::FlatRows() const {
  const Bitmap32& work = state_.work_image;
  const std::vector<BitmapLayer>& layers = state_.layers;
  if (!AnyVisible(layers)) return std::make_unique<BitmapRows>(work);
  if (!ComposableByBands(layers)) return std::make_unique<BitmapRows>(BuildFlatImage());
  return std::make_unique<ComposedRows>(work, layers);
}

// Nothing to take off (no frame, no layer, the working image the base image itself): the
// picture stays as it is, unmarked.
void Document::RemoveFrame() {
  if (!state_.frame && state_.layers.empty() &&
      state_.work_image.SharesPixelsWith(state_.base_image)) {
    return;
  }
  Edit edit(*this);
  edit.RecordUndo(UndoKind::kPicture);
  edit.RemoveAllLayers();
  edit.ResetWorkImageToBase();
  edit.SetFrame(std::nullopt);
}

// No pixel is copied: the pictures change places. A step of the kinds the effects, the size
// and the rotations record makes the picture without frame follow the edit target, as those
// commands always have; a whole-picture step brings the base image back with the rest.
void Document::Exchange(std::optional<UndoStep>& step, std::optional<UndoStep>& other) {
  if (!step) return;
  Edit edit(*this);
  UndoStep taken = std::move(*step);
  step.reset();
  PictureState present = state_;
  edit.SetPicture(std::move(taken.picture));
  other = UndoStep{.kind = taken.kind, .picture = std::move(present)};
  if (taken.kind != UndoKind::kPicture) edit.CopyEditTargetToBase();
}

void Document::Undo() { Exchange(undo_, redo_); }

void Document::Redo() { Exchange(redo_, undo_); }

int Document::AddChangeListener(Listener listener) {
  listeners_.emplace_back(next_listener_id_, std::move(listener));
  return next_listener_id_++;
}

void Document::RemoveChangeListener(int id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace obramka
