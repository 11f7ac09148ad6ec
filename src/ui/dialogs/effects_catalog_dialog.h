#pragma once

// "Каталог эффектов": nine effects shown as thumbnails of the user's own picture in
// the grid `FView`, captioned with their names. A double click on the grid closes the dialog
// with kDoubleClicked (the selected effect is then applied); "OK" (`Button4`) accepts, "Cancel"
// (`Button2`) rejects. The dialog only shows previews it is given and reports the selection.

#include <QDialog>
#include <QSize>
#include <optional>
#include <vector>

#include "engine/image/bitmap32.h"

class QListWidget;

namespace obramka {

class EffectsCatalogDialog : public QDialog {
  Q_OBJECT

 public:
  // The result of exec() after a double click on the grid.
  static constexpr int kDoubleClicked = 2;

  explicit EffectsCatalogDialog(QWidget* parent = nullptr);

  // Shows the previews in the catalog's order with the catalog's names and selects the first,
  // as a freshly listed grid does.
  void ShowPreviews(const std::vector<Bitmap32>& previews);
  // The position of the selected thumbnail, if one is selected.
  std::optional<int> SelectedIndex() const;
  QListWidget* grid() const { return grid_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QListWidget* grid_;
  QSize button_size_;  // a thumbnail with its caption
};

}  // namespace obramka
