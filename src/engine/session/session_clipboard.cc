#include "engine/session/session.h"

namespace obramka {

void Session::PasteAsNew(std::optional<Bitmap32> picture) {
  document_.open_file_name.clear();
  document_.save_file_name.clear();
  save_enabled_ = true;
  if (!picture || picture->Empty()) return;  // the picture and its frame stay
  Document::Edit edit(document_);
  edit.RemoveAllLayers();
  edit.SetWorkImagePixels(*picture);
  edit.CopyWorkImageToBase();
  edit.SetFrame(std::nullopt);
  edit.SetResolution({});  // a pasted picture says nothing of its print
  document_.status_file_name.clear();
  metadata_ = {};
  turned_ = false;
}

}  // namespace obramka
