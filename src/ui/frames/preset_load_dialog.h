#pragma once

// "Загрузить параметры": the saved presets of one frame family at a time, shown by the
// previews their savers made. The tabs `Spisok` choose the family (a tab's index is the frame
// panel's), the grid `FView` shows the family's previews in record order, "Загрузить"
// (`Button1`) asks for the chosen preset and closes the dialog, "Отмена" (`Button2`, Esc) closes
// it. The dialog is made once and keeps its tab; the previews are listed again every time it
// shows. Loading is the frame commands' work: the dialog only tells which record was chosen,
// which is the number in the preview's file name, not its place in the grid.

#include <QDialog>
#include <filesystem>
#include <vector>

#include "engine/frames/frame_params.h"

class QPushButton;
class QTabBar;

namespace obramka {

class ThumbnailGrid;

class PresetLoadDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kThumbnailSize = 60;

  explicit PresetLoadDialog(std::filesystem::path app_folder, QWidget* parent = nullptr);

  FrameKind family() const;
  QTabBar* families() const { return families_; }
  ThumbnailGrid* previews() const { return previews_; }
  // The record of the selected preview; with none selected the first preview is selected.
  // -1 when the family has no preview.
  int SelectedRecord();
  // Lists the previews of the chosen family.
  void ListPreviews();

 signals:
  // "Загрузить": record `record` (-1: none) of the family's list.
  void LoadRequested(FrameKind family, int record);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::filesystem::path app_folder_;
  QTabBar* families_;
  ThumbnailGrid* previews_;
  std::vector<int> records_;  // the record of each listed preview
};

}  // namespace obramka
