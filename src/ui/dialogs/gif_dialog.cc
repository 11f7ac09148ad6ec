/*
 * Builds the GIF colour dialog: four radio buttons choose how many colours the file keeps, and Ask
 * fills the information line with the picture's colour count, runs the dialog modally and reads
 * the checked button only when the dialog is accepted.
 */
#include "ui/dialogs/gif_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/dialogs/save_buttons.h"

namespace obramka {

GifDialog::GifDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("TGifType");
  setWindowTitle("Настройка GIF");
  auto* layout = new QVBoxLayout(this);
  info_ = new QLabel("Информация: сохраняемое изображение содержит");
  info_->setObjectName("Info");
  layout->addWidget(info_);
  auto* group = new QGroupBox("Установите число цветов");
  auto* radios = new QHBoxLayout(group);
  two_ = new QRadioButton("2");
  sixteen_ = new QRadioButton("16");
  two_fifty_six_ = new QRadioButton("256");
  automatic_ = new QRadioButton("Auto");
  // "Auto" starts checked and the four buttons share one group box, so they exclude each other;
  // Choice returns kAuto unless another count is picked.
  automatic_->setChecked(true);
  for (QRadioButton* r : {two_, sixteen_, two_fifty_six_, automatic_}) radios->addWidget(r);
  layout->addWidget(group);
  AddSaveButtons(this, layout, "Сохранять");
}

void GifDialog::ShowColourCount(const Bitmap32& picture) {
  info_->setText(QString("Данное изображение содержит %1 цветов.").arg(CountColours(picture)));
}

GifColours GifDialog::Choice() const {
  if (two_->isChecked()) return GifColours::k2;
  if (sixteen_->isChecked()) return GifColours::k16;
  if (two_fifty_six_->isChecked()) return GifColours::k256;
  return GifColours::kAuto;
}

std::optional<GifColours> GifDialog::Ask(const Bitmap32& picture) {
  // The count is written before exec, so the line describes this picture and not one shown by an
  // earlier call.
  ShowColourCount(picture);
  if (exec() != QDialog::Accepted) return std::nullopt;
  return Choice();
}

}  // namespace obramka
