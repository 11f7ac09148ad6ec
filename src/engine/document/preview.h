#pragma once

// A change shown on the picture while the user decides on it: a dialog's live preview ("Цветовой
// баланс", "Разбрызгивание", ...) or the effects catalog. The preview keeps the picture as it
// was, undo steps included (sharing the pixels, so this costs nothing); each Show starts again
// from it. Keep or Commit ends it with the picture as shown; otherwise, however the preview ends
// (Cancel, a closed dialog, an exception), the picture is put back exactly as it was.

#include <functional>
#include <optional>

#include "engine/document/document.h"

namespace obramka {

class Preview {
 public:
  // Nothing is kept without a picture: such a preview shows nothing and puts nothing back.
  explicit Preview(Document& document);
  ~Preview();
  Preview(const Preview&) = delete;
  Preview& operator=(const Preview&) = delete;

  bool active() const { return original_.has_value(); }
  // Whether the picture differs from the original now.
  bool shown() const { return shown_; }
  // The picture as it was when the preview began.
  const PictureState& original() const { return *original_; }

  // One edit: the picture as it was, then `change`.
  void Show(const std::function<void(Document::Edit&)>& change);
  // The picture as it was (one edit, when it differs), modified only if it was; the preview
  // goes on.
  void Restore();
  // The picture stays as it is now, as one command: the undo step of `kind` holds the picture
  // as it was.
  void Commit(UndoKind kind);
  // The picture stays as it is now; the caller has recorded what is to be undone.
  void Keep();

 private:
  Document& document_;
  std::optional<PictureState> original_;
  std::optional<UndoStep> undo_;
  std::optional<UndoStep> redo_;
  bool was_modified_ = false;
  bool shown_ = false;
};

}  // namespace obramka
