// The "Изображение" menu: colour balance and brightness/contrast with their live previews,
// image size, crop, the turns and the mirrors. The dialogs hold the settings; the session does
// every change to the picture.

#include "engine/adjust/rotate.h"
#include "ui/dialogs/balance_dialog.h"
#include "ui/dialogs/brightness_contrast_dialog.h"
#include "ui/dialogs/crop_dialog.h"
#include "ui/dialogs/resize_dialog.h"
#include "ui/window/main_window.h"

namespace obramka {

void MainWindow::ConnectImageCommands() {
  const MainActions& a = actions_;
  SetCommand(a.colour_balance, [this] { AdjustmentCommand(Adjustment::kBalance); });
  SetCommand(a.brightness_contrast, [this] { AdjustmentCommand(Adjustment::kBrightnessContrast); });
  SetCommand(a.image_size, [this] { ImageSize(); });
  SetCommand(a.crop, [this] { Crop(); });
  SetCommand(a.rotate_right, [this] { Rotate(Turn::kRight); });
  SetCommand(a.rotate_left, [this] { Rotate(Turn::kLeft); });
  SetCommand(a.rotate_180, [this] { Rotate(Turn::kHalf); });
  SetCommand(a.mirror, [this] { session_.Mirror(MirrorAxis::kLeftRight); });
  SetCommand(a.flip_vertical, [this] { session_.Mirror(MirrorAxis::kTopBottom); });

  // A release on a gauge (or a mode clicked) shows what the dialog's controls hold now.
  AdjustDialogs& dialogs = session_.adjust_dialogs();
  // Each preview first copies the dialog's current controls into the session's stored settings, so
  // the session previews from those settings and not from the dialog. RunCommand wraps the
  // preview.
  connect(balance_dialog_, &BalanceDialog::PreviewRequested, this, [this, &dialogs] {
    RunCommand([&] {
      dialogs.balance = balance_dialog_->Params();
      session_.PreviewAdjustment(Adjustment::kBalance);
    });
  });
  connect(brightness_contrast_dialog_, &BrightnessContrastDialog::PreviewRequested, this,
          [this, &dialogs] {
            RunCommand([&] {
              dialogs.brightness_contrast = brightness_contrast_dialog_->Params();
              session_.PreviewAdjustment(Adjustment::kBrightnessContrast);
            });
          });
  // The order matters: the session resets its stored settings first, then the dialog's controls
  // are reloaded from them, so the gauges show the reset values.
  connect(balance_dialog_, &AdjustmentDialog::ResetRequested, this, [this, &dialogs] {
    RunCommand([&] { session_.ResetAdjustment(Adjustment::kBalance); });
    balance_dialog_->SetParams(dialogs.balance);
  });
  connect(brightness_contrast_dialog_, &AdjustmentDialog::ResetRequested, this, [this, &dialogs] {
    RunCommand([&] { session_.ResetAdjustment(Adjustment::kBrightnessContrast); });
    brightness_contrast_dialog_->SetParams(dialogs.brightness_contrast);
  });
}

// The session is told before the dialog opens. The dialog starts from the last stored settings,
// not from whatever its controls held when it last closed.
void MainWindow::AdjustmentCommand(Adjustment which) {
  if (!session_.document().HasPicture()) return;
  AdjustDialogs& dialogs = session_.adjust_dialogs();
  session_.BeginAdjustment(which);
  // Only QDialog::Accepted counts as confirming; any other result closes the adjustment as
  // cancelled.
  int result = QDialog::Rejected;
  if (which == Adjustment::kBalance) {
    balance_dialog_->SetParams(dialogs.balance);
    result = balance_dialog_->exec();
  } else {
    brightness_contrast_dialog_->SetParams(dialogs.brightness_contrast);
    result = brightness_contrast_dialog_->exec();
  }
  session_.CloseAdjustment(which, result == QDialog::Accepted);
}

void MainWindow::ImageSize() {
  if (!session_.document().HasPicture()) return;
  // The session prepares the resize fields, and ShowFields puts them into the dialog. After OK,
  // the new size is read back from the session's resize fields, not from the dialog's widgets.
  session_.OpenResizeDialog();
  resize_dialog_->ShowFields();
  if (resize_dialog_->exec() != QDialog::Accepted) return;
  session_.Resize(ResizeParamsOf(session_.adjust_dialogs().resize.fields()));
  ShowStatus();
}

void MainWindow::Crop() {
  const Document& doc = session_.document();
  if (!doc.HasPicture()) return;  // the tool button without a picture does nothing
  // The crop frame is chosen on the base image, so visible layers play no part in choosing it. A
  // cancelled dialog leaves the picture untouched.
  crop_dialog_->Start(doc.BaseImage());
  if (crop_dialog_->exec() != QDialog::Accepted) return;
  RunCommand([&] { session_.Crop(crop_dialog_->Selection()); });
}

void MainWindow::Rotate(Turn turn) {
  // The session receives the prompt about removing the frame. The status line is refreshed only
  // when the session reports that the turn was made.
  if (session_.Rotate(turn, prompts_.remove_frame_for_turn)) ShowStatus();
}

}  // namespace obramka
