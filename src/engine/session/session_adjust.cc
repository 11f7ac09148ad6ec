// The commands of the "Изображение" menu.

#include "engine/adjust/crop.h"
#include "engine/session/session.h"

namespace obramka {

namespace {

ChannelTables TablesOf(const AdjustDialogs& dialogs, Adjustment which) {
  if (which == Adjustment::kBalance) return BalanceTables(dialogs.balance);
  return BrightnessContrastTables(dialogs.brightness_contrast);
}

// The gauges go back to 0; the balance's mode and the gauge released last stay.
void ZeroGauges(AdjustDialogs& dialogs, Adjustment which) {
  if (which == Adjustment::kBalance) {
    BalanceParams& b = dialogs.balance;
    b.red = b.green = b.blue = 0;
  } else {
    BrightnessContrastParams& bc = dialogs.brightness_contrast;
    bc.brightness = bc.contrast = 0;
  }
}

}  // namespace

void Session::BeginAdjustment(Adjustment which) {
  ZeroGauges(adjust_dialogs_, which);
  preview_.emplace(document_);
}

// Each showing starts from the picture as the dialog found it, so moving the gauges never adds
// changes up.
void Session::PreviewAdjustment(Adjustment which) {
  if (!preview_) preview_.emplace(document_);
  const ChannelTables tables = TablesOf(adjust_dialogs_, which);
  const Bitmap32 original = EditTargetOf(preview_->original());
  preview_->Show(
      [&](Document::Edit& edit) { ApplyChannelTables(original, tables, edit.EditTarget()); });
}

void Session::ResetAdjustment(Adjustment which) {
  ZeroGauges(adjust_dialogs_, which);
  if (preview_) preview_->Restore();
}

// OK keeps what is shown and makes it the picture without frame; Cancel puts back every pixel,
// alpha included, as it was.
void Session::CloseAdjustment(Adjustment, bool accepted) {
  if (!preview_) return;
  if (accepted && preview_->active()) {
    Document::Edit edit(document_);
    preview_->Commit(UndoKind::kEffect);
    edit.CopyEditTargetToBase();
  }
  preview_.reset();
}

void Session::OpenResizeDialog() {
  adjust_dialogs_.resize.Open(document_.WorkImage().Width(), document_.WorkImage().Height(),
                              document_.PrintResolution());
}

void Session::Resize(const ResizeParams& params) { ResizePicture(document_, params); }

// The frame that is on the picture is drawn again around the cut, with the panel's settings,
// within the crop's own command: its undo step brings back the picture before the crop. A
// frame that cannot be drawn there refuses the whole crop.
void Session::Crop(const FloatRect& selection) {
  if (!document_.HasPicture()) return;
  const std::optional<FrameKind> frame = document_.Frame();
  const PictureState before = document_.Picture();
  const std::optional<UndoStep> undo = document_.PendingUndo();
  const std::optional<UndoStep> redo = document_.PendingRedo();
  Document::Edit edit(document_);
  try {
    CropPicture(document_, selection);
    if (frame) DrawFrame(*frame, frame_panel_, random_, document_, {});
  } catch (...) {
    edit.SetPicture(before);
    edit.SetUndoRedo(undo, redo);
    throw;
  }
}

bool Session::Rotate(Turn turn, const std::function<bool()>& remove_frame) {
  const bool turned = TurnPicture(document_, turn, remove_frame);
  turned_ = turned_ || turned;
  return turned;
}

void Session::Mirror(MirrorAxis axis) {
  MirrorPicture(document_, axis);
  turned_ = true;
}

}  // namespace obramka
