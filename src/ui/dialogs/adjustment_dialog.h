#pragma once

// What the colour balance and brightness/contrast dialogs share: gauges that ask for a preview
// when a mouse button is released on them (moving one by keyboard or wheel shows nothing until
// the next release), and the buttons "OK" (`Button1`), "Cancel" (`Button2`, also Esc) and
// "Сброс" (`Button3`). The dialog does no picture work: whoever opened it runs the previews.

#include <QDialog>

class QBoxLayout;
class QGridLayout;
class QPushButton;
class QSlider;

namespace obramka {

struct ParamSpec;

class AdjustmentDialog : public QDialog {
  Q_OBJECT

 public:
  explicit AdjustmentDialog(QWidget* parent = nullptr);

  QPushButton* ok_button() const { return ok_; }
  QPushButton* cancel_button() const { return cancel_; }
  QPushButton* reset_button() const { return reset_; }

 signals:
  // A mouse button was released on the gauge with this object name.
  void GaugeReleased(const QString& gauge);
  // "Сброс" was pressed.
  void ResetRequested();

 protected:
  // A gauge for `param` (a slider named after it, with its range) with its value shown in a
  // label "<name>Value" beside it, in row `row` from column `column` of `grid`.
  QSlider* AddGauge(QGridLayout* grid, int row, int column, const ParamSpec& param);
  // Puts the three buttons at the foot of `layout`.
  void AddButtons(QBoxLayout* layout);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPushButton* ok_;
  QPushButton* cancel_;
  QPushButton* reset_;
};

}  // namespace obramka
