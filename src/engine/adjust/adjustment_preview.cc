#include "engine/adjust/adjustment_preview.h"

namespace obramka {

// The snapshot is an exact copy of the target. (Drawing a blended layer onto a transparent
// bitmap, the obvious way to copy what is shown, would fold its partly transparent pixels into
// black, and Cancel would then darken them.)
void AdjustmentPreview::Begin(Document& document) {
  active_ = false;
  if (!document.HasPicture()) return;
  document.RecordEffectUndo();
  snapshot_.Assign(document.EditTarget());  // shares the pixels; previews write elsewhere
  active_ = true;
  shown_ = false;
}

void AdjustmentPreview::Show(Document& document, const ChannelTables& tables) {
  if (!active_) return;
  Document::Edit edit(document);
  ApplyChannelTables(snapshot_, tables, edit.EditTarget());
  shown_ = true;
}

void AdjustmentPreview::Restore(Document& document) {
  if (!active_) return;
  if (!shown_) return;
  Document::Edit edit(document);
  edit.EditTarget().Assign(snapshot_);
  shown_ = false;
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
