/*
 * Takes a snapshot of the picture, its undo and redo steps and its modified state when
 * constructed. Show rebuilds the picture from that snapshot, and Restore puts it back. Commit or
 * Keep drop the snapshot, so the destructor then leaves the picture as shown.
 */
#include "engine/document/preview.h"

#include <utility>

namespace obramka {

Preview::Preview(Document& document) : document_(document) {
  if (!document.HasPicture()) return;
  original_ = document.Picture();
  undo_ = document.PendingUndo();
  redo_ = document.PendingRedo();
  was_modified_ = document.IsModified();
}

Preview::~Preview() {
  if (!active()) return;
  Restore();
}

void Preview::Show(const std::function<void(Document::Edit&)>& change) {
  if (!active()) return;
  Document::Edit edit(document_);
  // A later Show first puts back the snapshot, so previews never add up; the first Show skips this
  // because the picture is still the original.
  if (shown_) edit.SetPicture(*original_);
  shown_ = true;
  change(edit);
}

void Preview::Restore() {
  if (!active() || !shown_) return;
  Document::Edit edit(document_);
  edit.SetPicture(*original_);
  edit.SetUndoRedo(undo_, redo_);
  if (!was_modified_) edit.KeepUnmodified();
  shown_ = false;
}

void Preview::Commit(UndoKind kind) {
  if (!active()) return;
  {
    Document::Edit edit(document_);
    // The snapshot becomes the undo step, and the redo step from before the preview is kept.
    edit.SetUndoRedo(UndoStep{.kind = kind, .picture = std::move(*original_)}, redo_);
  }
  original_.reset();
}

void Preview::Keep() { original_.reset(); }

}  // namespace obramka
