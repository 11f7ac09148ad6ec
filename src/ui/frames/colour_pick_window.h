#pragma once

// "Выбор цвета": the small always-on-top tool window of the colour-pick tool. While it
// is shown, the main window reports the colour under the mouse into its swatch and takes that
// colour on a press. "Закрыть" and Esc close it; Closed tells the main window to give the view
// its arrow back.

#include <QWidget>

#include "engine/image/color.h"

namespace obramka {

class ColourSwatch;

class ColourPickWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 234;
  static constexpr int kClientHeight = 88;

  explicit ColourPickWindow(QWidget* parent = nullptr);

  // The colour last shown (alpha ignored).
  WinColor colour() const;
  void ShowColour(TColor32 colour);

 signals:
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  ColourSwatch* swatch_;
};

}  // namespace obramka
