#pragma once

// The About box, caption "About", with an OK button.

#include <QDialog>

namespace obramka {

class AboutDialog : public QDialog {
  Q_OBJECT

 public:
  explicit AboutDialog(QWidget* parent = nullptr);
};

}  // namespace obramka
