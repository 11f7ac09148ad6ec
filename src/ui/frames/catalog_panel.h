#pragma once

// The bottom panel's two catalogs, one page each with invisible page tabs: page 0 the mask
// catalog (`MaskCatalog`, cells 120) and page 1 the frame catalog (`FrameCatalog`, cells 80),
// each a row of category tabs over a thumbnail grid. A category's folder is listed again every
// time it is asked for; nothing is kept between listings.

#include <QStackedWidget>
#include <filesystem>

class QTabBar;

namespace obramka {

class ThumbnailGrid;

class CatalogPanel : public QStackedWidget {
  Q_OBJECT

 public:
  enum Page { kMaskPage = 0, kFramePage = 1 };
  static constexpr int kFrameCell = 80;  // 40 % of the largest thumbnail, 200
  static constexpr int kMaskCell = 120;  // 60 %

  explicit CatalogPanel(std::filesystem::path app_folder, QWidget* parent = nullptr);

  ThumbnailGrid* frame_grid() const { return frame_grid_; }
  ThumbnailGrid* mask_grid() const { return mask_grid_; }
  QTabBar* frame_categories() const { return frame_categories_; }
  QTabBar* mask_categories() const { return mask_categories_; }

  // Lists the folder of the chosen frame (mask) category; the grid selects its first picture.
  void ListFrameCategory();
  void ListMaskCategory();

 signals:
  // The user chose another category tab.
  void FrameCategoryChanged();
  void MaskCategoryChanged();

 private:
  std::filesystem::path app_folder_;
  QTabBar* frame_categories_;
  QTabBar* mask_categories_;
  ThumbnailGrid* frame_grid_;
  ThumbnailGrid* mask_grid_;
};

}  // namespace obramka
