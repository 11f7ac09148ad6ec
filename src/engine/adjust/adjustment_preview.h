#pragma once

// What the colour balance and brightness/contrast dialogs share: while the dialog is open the
// edit target shows the adjustment live, always computed from a snapshot taken as the dialog
// opened, so moving the gauges never adds changes up. OK keeps what is shown and makes it the
// picture without frame; Cancel puts back every pixel, alpha included, as it was.

#include "engine/adjust/channel_tables.h"
#include "engine/document/document.h"

namespace obramka {

class AdjustmentPreview {
 public:
  // The dialog opens: one undo step of kind "effect" for the target (it stays whichever way
  // the dialog closes), and the snapshot. Nothing happens without a picture.
  void Begin(Document& document);
  // A gauge was released: the target := the snapshot through `tables`.
  void Show(Document& document, const ChannelTables& tables);
  // "Сброс": the target as it was when the dialog opened.
  void Restore(Document& document);
  // The dialog closed. With OK the base image becomes a copy of the target as it is; otherwise
  // the target is restored. The snapshot is freed either way.
  void Close(Document& document, bool accepted);

  bool active() const { return active_; }

 private:
  Bitmap32 snapshot_;
  bool active_ = false;
  bool shown_ = false;  // the target differs from the snapshot
};

}  // namespace obramka
