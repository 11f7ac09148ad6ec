#pragma once

// "Настройка компрессии JPEG": the quality a JPEG file is saved with, as a number
// field and a slider kept equal (1..100, 70 at start). "Сохранить" confirms it.

#include <QDialog>
#include <optional>

class QSlider;
class QSpinBox;

namespace obramka {

class JpegDialog : public QDialog {
  Q_OBJECT

 public:
  explicit JpegDialog(QWidget* parent = nullptr);

  // The chosen quality, or nothing when the dialog was closed without "Сохранить".
  std::optional<int> Ask();
  int quality() const;

 private:
  QSpinBox* number_;
  QSlider* slider_;
};

}  // namespace obramka
