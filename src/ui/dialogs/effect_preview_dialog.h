#pragma once

// What the spray and wave dialogs share: the buttons "Просмотр" (`Button3`), "OK" (`Button1`,
// closes with OK) and "Cancel" (`Button2`, closes with Cancel, as Esc does). The dialog does no
// picture work: "Просмотр" only asks for a preview, and whoever opened the dialog runs it.

#include <QDialog>

class QBoxLayout;
class QPushButton;

namespace obramka {

class EffectPreviewDialog : public QDialog {
  Q_OBJECT

 public:
  explicit EffectPreviewDialog(QWidget* parent = nullptr);

  QPushButton* preview_button() const { return preview_; }
  QPushButton* ok_button() const { return ok_; }
  QPushButton* cancel_button() const { return cancel_; }

 signals:
  // "Просмотр" was pressed: show the effect with the settings the controls hold now.
  void PreviewRequested();

 protected:
  // Puts the three buttons at the foot of `layout`.
  void AddButtons(QBoxLayout* layout);

 private:
  QPushButton* preview_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

}  // namespace obramka
