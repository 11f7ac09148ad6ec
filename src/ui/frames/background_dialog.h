#pragma once

// "Настройка фона": what the frame renderers paint behind the frame. One of three kinds
// by its radio buttons (`SK` "Однотонный", `GK` "Градиент", `TK` "Текстура"): a solid colour
// (`SColor`), a two-colour gradient (`GC1`, `GC2`, direction `GradType`) or a texture from the
// grid of the Textures folder (listed once, when the dialog is made). Each colour button opens
// the dialog's own colour dialog `CD`, which opens on the colour last chosen in it. "OK" and
// "Cancel" both keep whatever was changed: the dialog only holds the settings.

#include <QDialog>
#include <filesystem>
#include <string>

#include "engine/frames/frame_params.h"
#include "ui/widgets/field_binder.h"

class QColorDialog;
class QComboBox;
class QRadioButton;

namespace obramka {

class ThumbnailGrid;

class BackgroundDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kTextureCell = 100;  // 50 % of the largest thumbnail

  explicit BackgroundDialog(const std::filesystem::path& app_folder, QWidget* parent = nullptr);

  BackgroundSettings Settings() const;
  void SetSettings(const BackgroundSettings& settings);

  ThumbnailGrid* texture_grid() const { return textures_; }
  QColorDialog* colour_dialog() const { return colour_dialog_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ApplyEnableRules();
  void ChooseColour(ColourSwatch* swatch);
  void TakeTexture();

  FieldBinder<BackgroundSettings> fields_{BackgroundSpecs()};
  QRadioButton* kinds_[3] = {nullptr, nullptr, nullptr};
  ColourSwatch* solid_ = nullptr;
  ColourSwatch* from_ = nullptr;
  ColourSwatch* to_ = nullptr;
  QComboBox* direction_ = nullptr;
  QWidget* solid_button_ = nullptr;
  QWidget* from_button_ = nullptr;
  QWidget* to_button_ = nullptr;
  ThumbnailGrid* textures_ = nullptr;
  QColorDialog* colour_dialog_ = nullptr;
  std::string te_name_;  // `TeName`: the chosen texture file
};

}  // namespace obramka
