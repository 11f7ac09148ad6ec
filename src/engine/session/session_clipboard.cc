#include "engine/session/session.h"

namespace obramka {

Bitmap32 Session::CopyPicture() {
  Bitmap32 copy(document_.BaseImage());
  document_.NotifyChanged();
  return copy;
}

Bitmap32 Session::CopyComposed() {
  Bitmap32 copy(document_.BuildFlatImage());
  document_.ReleaseFlatImage();
  document_.NotifyChanged();
  return copy;
}

void Session::PasteAsNew(std::optional<Bitmap32> picture) {
  document_.DialogBackup().Free();
  document_.open_file_name.clear();
  document_.save_file_name.clear();
  save_enabled_ = true;
  if (picture && !picture->Empty()) {
    document_.RemoveAllLayers();
    document_.SetWorkImagePixels(std::move(*picture));
    document_.CopyWorkImageToBase();
    document_.status_file_name.clear();
    document_.NotifyChanged();
  }
  document_.SetCurrentFrame("");
}

}  // namespace obramka
