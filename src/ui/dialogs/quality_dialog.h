#pragma once

// The settings of the WebP, AVIF and JPEG XL writers, asked by "Сохранить как..." as the JPEG
// dialog asks for its quality: a number field and a slider kept equal (1..100) and, for the
// formats that have it, "Без потерь". One dialog per format, created once, so the values chosen
// stay for the next save.

#include <QDialog>
#include <optional>

class QCheckBox;
class QSlider;
class QSpinBox;

namespace obramka {

struct WriterSettings {
  int quality = 90;
  bool lossless = false;
  friend bool operator==(const WriterSettings&, const WriterSettings&) = default;
};

class QualityDialog : public QDialog {
  Q_OBJECT

 public:
  // `with_lossless`: the format can be written without loss.
  QualityDialog(const QString& object_name, const QString& title, int quality, bool with_lossless,
                QWidget* parent = nullptr);

  // The chosen settings, or nothing when the dialog was closed without "Сохранить".
  std::optional<WriterSettings> Ask();
  WriterSettings settings() const;

 private:
  QSpinBox* number_;
  QSlider* slider_;
  QCheckBox* lossless_ = nullptr;
};

}  // namespace obramka
