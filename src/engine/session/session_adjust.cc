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
  adjust_dialogs_.preview.Begin(document_);
}

void Session::PreviewAdjustment(Adjustment which) {
  adjust_dialogs_.preview.Show(document_, TablesOf(adjust_dialogs_, which));
}

void Session::ResetAdjustment(Adjustment which) {
  ZeroGauges(adjust_dialogs_, which);
  adjust_dialogs_.preview.Restore(document_);
}

void Session::CloseAdjustment(Adjustment, bool accepted) {
  adjust_dialogs_.preview.Close(document_, accepted);
}

void Session::OpenResizeDialog() {
  adjust_dialogs_.resize.Open(document_.WorkImage().Width(), document_.WorkImage().Height());
}

void Session::Resize(const ResizeParams& params) { ResizePicture(document_, params); }

bool Session::Crop(const FloatRect& selection) {
  if (!document_.HasPicture()) return false;
  CropPicture(document_, selection);
  // The family of the frame applied last, even if it has since been removed or replaced.
  const std::string& last = document_.LastFrameKind();
  if (last == "FRAME") return ApplyFrame(FrameKind::kClassic);
  if (last == "MASK") return ApplyFrame(FrameKind::kMask);
  return false;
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
