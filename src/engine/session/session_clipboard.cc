#include "engine/session/session.h"

namespace obramka {

// Copying has always raised the change signal (as an edit that changes nothing), so the
// picture counts as modified afterwards.
Bitmap32 Session::CopyPicture() {
  Document::Edit edit(document_);
  return document_.BaseImage();
}

Bitmap32 Session::CopyComposed() {
  Document::Edit edit(document_);
  return document_.BuildFlatImage();
}

void Session::PasteAsNew(std::optional<Bitmap32> picture) {
  document_.DialogBackup().Free();
  document_.open_file_name.clear();
  document_.save_file_name.clear();
  save_enabled_ = true;
  if (picture && !picture->Empty()) {
    Document::Edit edit(document_);
    edit.RemoveAllLayers();
    edit.SetWorkImagePixels(*picture);
    document_.CopyWorkImageToBase();
    document_.status_file_name.clear();
    metadata_ = {};
    turned_ = false;
  }
  document_.SetCurrentFrame("");
}

}  // namespace obramka
