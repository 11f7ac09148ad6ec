/*
 * Builds the catalog panel as a stack of two pages, each a tab bar of categories over a thumbnail
 * grid. A tab change only emits the panel's own signal. Listing happens when ListFrameCategory or
 * ListMaskCategory is called; each maps the current tab to its category folder and has the grid
 * list that folder.
 */
#include "ui/frames/catalog_panel.h"

#include <QTabBar>
#include <QVBoxLayout>

#include "engine/frames/catalog.h"
#include "ui/widgets/thumbnail_grid.h"

namespace obramka {

namespace {

// One catalog page: its category tabs above its grid.
QWidget* MakePage(const char* name, const std::vector<CatalogCategory>& categories, QTabBar* tabs,
                  ThumbnailGrid* grid) {
  auto* page = new QWidget;
  // Object names come from the page name: "Mask" gives MaskPage, MaskCategories and MaskCatalog.
  page->setObjectName(QString("%1Page").arg(name));
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  tabs->setObjectName(QString("%1Categories").arg(name));
  // Tabs keep their natural width and draw no base line under them.
  tabs->setExpanding(false);
  tabs->setDrawBase(false);
  for (const CatalogCategory& c : categories) tabs->addTab(QString::fromUtf8(c.caption));
  grid->setObjectName(QString("%1Catalog").arg(name));
  layout->addWidget(tabs);
  // The stretch factor 1 gives the grid all the height the tabs leave.
  layout->addWidget(grid, 1);
  return page;
}

std::filesystem::path ChosenFolder(const std::filesystem::path& app_folder,
                                   const std::vector<CatalogCategory>& categories,
                                   const QTabBar* tabs) {
  // With no tabs currentIndex is -1; that, or an index past the category list, gives an empty
  // path, which is what the grid is then asked to list.
  const int i = tabs->currentIndex();
  if (i < 0 || i >= static_cast<int>(categories.size())) return {};
  return CategoryFolder(app_folder, categories[static_cast<std::size_t>(i)]);
}

}  // namespace

CatalogPanel::CatalogPanel(std::filesystem::path app_folder, QWidget* parent)
    : QStackedWidget(parent),
      app_folder_(std::move(app_folder)),
      frame_categories_(new QTabBar),
      mask_categories_(new QTabBar),
      frame_grid_(new ThumbnailGrid(kFrameCell, Qt::Vertical)),
      mask_grid_(new ThumbnailGrid(kMaskCell, Qt::Vertical)) {
  setObjectName("CatalogPages");
  // The mask page is added first, so addWidget gives it index 0 and the frame page index 1,
  // matching kMaskPage and kFramePage.
  addWidget(MakePage("Mask", MaskCategories(), mask_categories_, mask_grid_));
  addWidget(MakePage("Frame", FrameCategories(), frame_categories_, frame_grid_));
  connect(frame_categories_, &QTabBar::currentChanged, this, &CatalogPanel::FrameCategoryChanged);
  connect(mask_categories_, &QTabBar::currentChanged, this, &CatalogPanel::MaskCategoryChanged);
}

void CatalogPanel::ListFrameCategory() {
  frame_grid_->ListFolder(ChosenFolder(app_folder_, FrameCategories(), frame_categories_));
}

void CatalogPanel::ListMaskCategory() {
  mask_grid_->ListFolder(ChosenFolder(app_folder_, MaskCategories(), mask_categories_));
}

}  // namespace obramka
