#pragma once

// The thumbnail grid of the catalogs: the pictures of one folder, listed by the catalog rules,
// as captioned buttons of a fixed cell size on white, with one selected picture, automatic
// scrolling to it and keyboard navigation. The list appears at once; each thumbnail is decoded
// on a worker thread and drawn as soon as it is ready, so a large folder never holds the window
// up. Space acts as a click on the selected thumbnail, Enter as a double click.

#include <QListView>
#include <QThreadPool>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace obramka {

class ThumbnailModel;

class ThumbnailGrid : public QListView {
  Q_OBJECT

 public:
  // `cell`: the side of a thumbnail button in pixels. `scrolling`: Qt::Vertical fills rows and
  // scrolls down; Qt::Horizontal fills columns and scrolls sideways.
  ThumbnailGrid(int cell, Qt::Orientation scrolling, QWidget* parent = nullptr);
  ~ThumbnailGrid() override;

  int cell() const { return cell_; }
  // Clears the grid, lists the catalog pictures of `folder` (none when it is missing) and
  // selects the first.
  void ListFolder(const std::filesystem::path& folder);
  // Clears the grid, lists these files in this order and selects the first.
  void ListFiles(std::vector<std::filesystem::path> files);
  int count() const;
  const std::vector<std::filesystem::path>& files() const;
  // The selected thumbnail's position, or -1.
  int SelectedIndex() const;
  // The selected thumbnail's full path, or empty.
  std::string SelectedFile() const;
  void Select(int index);
  // Thumbnails still being decoded.
  int pending() const { return pending_; }

 signals:
  // A thumbnail was clicked or double-clicked (or took Space or Enter); it is selected.
  void ThumbnailClicked();
  void ThumbnailDoubleClicked();
  // A mouse button went down on the grid.
  void GridPressed();
  // The last thumbnail of a listing has been drawn.
  void ThumbnailsReady();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void Decode(int generation, int index, const std::filesystem::path& file);
  void Deliver(int generation, int index, const QImage& image);

  int cell_;
  ThumbnailModel* model_;
  QThreadPool pool_;
  // Raised by every listing: work for an older listing is dropped unstarted or undelivered.
  std::shared_ptr<std::atomic<int>> generation_;
  int pending_ = 0;
};

}  // namespace obramka
