#include "engine/adjust/adjustment_preview.h"

namespace obramka {

// The snapshot is an exact copy of the target. (Drawing a blended layer onto a transparent
// bitmap, the obvious way to copy what is shown, would fold its partly transparent pixels into
// black, and Cancel would then darken them.)
void AdjustmentPreview::Begin(Document& document) {
  active_ = false;
  if (!document.HasPicture()) return;
  document.RecordEffectUndo();
  // Asking for the target separates it from the base image now, so that the first preview
  // does not pay for that copy.
  snapshot_.Assign(document.MutableEditTarget());
  active_ = true;
  shown_ = false;
}

void AdjustmentPreview::Show(Document& document, const ChannelTables& tables) {
  if (!active_) return;
  ApplyChannelTables(snapshot_, tables, document.MutableEditTarget());
  shown_ = true;
  document.NotifyChanged();
}

void AdjustmentPreview::Restore(Document& document) {
  if (!active_) return;
  if (!shown_) return;
  document.MutableEditTarget().Assign(snapshot_);
  shown_ = false;
  document.NotifyChanged();
}

void AdjustmentPreview::Close(Document& document, bool accepted) {
  if (!active_) return;
  if (accepted) {
    document.CopyEditTargetToBase();
  } else {
    Restore(document);
  }
  snapshot_.Free();
  active_ = false;
}

}  // namespace obramka
