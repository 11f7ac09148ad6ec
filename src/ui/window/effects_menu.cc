// The "Эффекты" menu: the effects that act at once, the spray and wave dialogs, sepia and
// "Оттенки одного цвета" with the colour dialog `AllColor`, and the effects catalog. The
// dialogs hold the settings; the session does every change to the picture.

#include <QColorDialog>

#include "ui/dialogs/effects_catalog_dialog.h"
#include "ui/dialogs/spray_dialog.h"
#include "ui/dialogs/wave_dialog.h"
#include "ui/window/main_window.h"

namespace obramka {

void MainWindow::ConnectEffectCommands() {
  const MainActions& a = actions_;
  auto at_once = [this](MenuEffect effect) {
    return [this, effect] { session_.ApplyEffect(effect); };
  };
  SetCommand(a.spray, [this] { EffectDialogCommand(EffectDialog::kSpray); });
  SetCommand(a.blur, at_once(MenuEffect::kBlur));
  SetCommand(a.mosaic, at_once(MenuEffect::kMosaic));
  SetCommand(a.relief, at_once(MenuEffect::kEmboss));
  SetCommand(a.wave, [this] { EffectDialogCommand(EffectDialog::kWave); });
  SetCommand(a.sepia, [this] { session_.ApplySepia(); });
  SetCommand(a.invert, at_once(MenuEffect::kInvert));
  SetCommand(a.greyscale, at_once(MenuEffect::kGrayScale));
  SetCommand(a.shades, [this] { Shades(); });
  SetCommand(a.effects_catalog, [this] { EffectsCatalog(); });

  // "Просмотр" runs with whatever the dialog's controls hold at that moment.
  auto preview = [this](EffectDialog which) {
    return [this, which] {
      RunCommand([this, which] {
        TakeEffectSettings();
        session_.PreviewEffect(which);
      });
    };
  };
  connect(spray_dialog_, &EffectPreviewDialog::PreviewRequested, this,
          preview(EffectDialog::kSpray));
  connect(wave_dialog_, &EffectPreviewDialog::PreviewRequested, this, preview(EffectDialog::kWave));
}

void MainWindow::TakeEffectSettings() {
  EffectDialogs& settings = session_.effect_dialogs();
  settings.spray = spray_dialog_->Params();
  settings.wave = wave_dialog_->Params();
}

void MainWindow::EffectDialogCommand(EffectDialog which) {
  EffectPreviewDialog* dialog = which == EffectDialog::kSpray
                                    ? static_cast<EffectPreviewDialog*>(spray_dialog_)
                                    : wave_dialog_;
  session_.BeginEffectDialog(which);
  const bool accepted = dialog->exec() == QDialog::Accepted;
  // Whichever button closed it, the picture goes back to how it was before the dialog; OK
  // then applies the final settings once more.
  TakeEffectSettings();
  session_.CloseEffectDialog(which, accepted);
}

void MainWindow::Shades() {
  // The dialog opens on the colour last confirmed (or left by "Эффект сепия"), not on one the
  // user picked and then cancelled.
  all_color_->setCurrentColor(QColor::fromRgb(Color32(session_.effect_dialogs().colour)));
  std::optional<WinColor> chosen;
  if (all_color_->exec() == QDialog::Accepted) {
    chosen = ToWinColor(all_color_->selectedColor().rgb());
  }
  session_.ApplyTint(chosen);
}

void MainWindow::EffectsCatalog() {
  if (!session_.document().HasPicture()) return;
  // The previews are made as the catalog opens, each time, from the picture as it is now.
  effects_catalog_->ShowPreviews(session_.MakeCatalogPreviews());
  const int result = effects_catalog_->exec();
  const std::optional<int> selected = effects_catalog_->SelectedIndex();
  if (result == EffectsCatalogDialog::kDoubleClicked) {
    if (selected) session_.ApplyCatalogEffect(*selected);
  } else if (result == QDialog::Accepted) {
    session_.AcceptCatalog(selected);
  }
}

}  // namespace obramka
