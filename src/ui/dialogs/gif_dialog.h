#pragma once

// "Настройка GIF": how many colours a GIF file is saved with. It tells how many
// colours the picture has; "Сохранять" confirms the choice.

#include <QDialog>
#include <optional>

#include "engine/files/codecs/codecs.h"
#include "engine/image/bitmap32.h"

class QLabel;
class QRadioButton;

namespace obramka {

class GifDialog : public QDialog {
  Q_OBJECT

 public:
  explicit GifDialog(QWidget* parent = nullptr);

  // Shows the colour count of `picture` and asks; nothing when the dialog is closed otherwise.
  std::optional<GifColours> Ask(const Bitmap32& picture);
  // Fills the information line for `picture` (what Ask shows).
  void ShowColourCount(const Bitmap32& picture);
  GifColours Choice() const;

 private:
  QLabel* info_;
  QRadioButton* two_;
  QRadioButton* sixteen_;
  QRadioButton* two_fifty_six_;
  QRadioButton* automatic_;
};

}  // namespace obramka
