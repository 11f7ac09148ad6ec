/*
 * Shows a list of picture files as captioned thumbnail buttons in a QListView, decoding the
 * thumbnails on a small thread pool. ListFiles resets ThumbnailModel and queues one Decode per
 * file; each worker shrinks its picture and queues Deliver back to the grid's thread, which stores
 * the pixmap in the model and counts pending_ down to ThumbnailsReady. A shared generation
 * counter, raised by every listing and by the destructor, lets work for an older listing drop out.
 * ThumbnailDelegate paints each row from the model's display and decoration roles.
 */
#include "ui/widgets/thumbnail_grid.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <algorithm>

#include "engine/files/picture_files.h"
#include "engine/frames/catalog.h"
#include "ui/widgets/qimage_adapter.h"

namespace obramka {

namespace {

constexpr int kGap = 4;      // between thumbnails
constexpr int kBevel = 3;    // the button's edge around the picture
constexpr int kThreads = 2;  // decoders per grid

// The picture shrunk (never enlarged) to fit a side x side square, keeping its proportions.
QImage MakeThumbnail(const std::filesystem::path& file, int side) {
  Bitmap32 picture = LoadThroughPicture(file);
  if (picture.Empty()) return {};
  // The fit is capped at 1, so a smaller picture keeps its size, while 1000x500 at side 100 gives
  // 0.1 and a 100x50 thumbnail.
  const double fit = std::min(1.0, std::min(static_cast<double>(side) / picture.Width(),
                                            static_cast<double>(side) / picture.Height()));
  // Rounded, and at least 1 so a thin picture still gets a pixel: 10000x10 at side 100 gives a
  // height of 0.1, which rounds to 0 and is raised to 1.
  const int w = std::max(1, static_cast<int>(picture.Width() * fit + 0.5));
  const int h = std::max(1, static_cast<int>(picture.Height() * fit + 0.5));
  Bitmap32 thumbnail(w, h);
  picture.set_stretch_filter(StretchFilter::kLinear2);
  picture.set_draw_mode(DrawMode::kOpaque);
  thumbnail.Draw(Rect{0, 0, w, h}, picture);
  // copy() is needed because ImageOver shares thumbnail's pixels, and thumbnail is destroyed on
  // return.
  return ImageOver(thumbnail, true).copy();
}

// Thumbnails are drawn as raised buttons with the picture centred and the caption below.
class ThumbnailDelegate : public QStyledItemDelegate {
 public:
  ThumbnailDelegate(int cell, QObject* parent) : QStyledItemDelegate(parent), cell_(cell) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return QSize(cell_, cell_ + 2 * kGap + option.fontMetrics.height());
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QRect cell = option.rect;
    const QRect button(cell.left(), cell.top(), cell_, cell_);
    QStyleOptionButton panel;
    panel.rect = button;
    panel.palette = option.palette;
    panel.state = QStyle::State_Enabled | QStyle::State_Raised;
    const bool selected = option.state & QStyle::State_Selected;
    // A selected thumbnail is drawn pressed in, and below gets a 2-pixel highlight frame just
    // inside the button edge.
    if (selected) panel.state |= QStyle::State_Sunken | QStyle::State_On;
    QApplication::style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &panel, painter);

    const QPixmap picture = index.data(Qt::DecorationRole).value<QPixmap>();
    // A disabled grid (the textures while another background kind is chosen) looks faded.
    if (!(option.state & QStyle::State_Enabled)) painter->setOpacity(0.45);
    // Until its decode is delivered, or when the decode failed, a row's pixmap is null and the
    // button stays empty.
    if (!picture.isNull()) {
      painter->drawPixmap(button.left() + (cell_ - picture.width()) / 2,
                          button.top() + (cell_ - picture.height()) / 2, picture);
    }
    if (selected) {
      QPen pen(option.palette.color(QPalette::Highlight), 2);
      painter->setPen(pen);
      painter->drawRect(button.adjusted(1, 1, -1, -1));
    }

    // A little taller than the line, so underscores are not cut off.
    const QRect caption(cell.left() - kGap / 2, button.bottom() + 1 + kGap / 2, cell_ + kGap,
                        option.fontMetrics.height() + kGap);
    // The caption is half a gap wider than the button on each side, matching the grid cell width
    // of cell + kGap; a longer name ends in an ellipsis.
    const QString text = option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(),
                                                       Qt::ElideRight, caption.width());
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawText(caption, Qt::AlignHCenter | Qt::AlignTop, text);
    // The faded opacity of a disabled grid is undone here so it does not carry over to whatever
    // this painter draws next.
    painter->setOpacity(1.0);
  }

 private:
  int cell_;
};

}  // namespace

// The listed files with their thumbnails as they arrive.
class ThumbnailModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  void Reset(std::vector<std::filesystem::path> files) {
    beginResetModel();
    files_ = std::move(files);
    pictures_.assign(files_.size(), QPixmap());
    endResetModel();
  }
  void SetPicture(int row, const QImage& image) {
    pictures_[static_cast<std::size_t>(row)] = QPixmap::fromImage(image);
    const QModelIndex i = index(row);
    emit dataChanged(i, i, {Qt::DecorationRole});
  }
  const std::vector<std::filesystem::path>& files() const { return files_; }

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(files_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= static_cast<int>(files_.size())) return {};
    const auto row = static_cast<std::size_t>(index.row());
    switch (role) {
      case Qt::DisplayRole:
        return QString::fromStdString(files_[row].filename().string());
      case Qt::ToolTipRole:  // the whole name, which the caption may have to cut short
        return QString::fromStdString(files_[row].filename().string());
      case Qt::DecorationRole:
        return pictures_[row];
      default:
        return {};
    }
  }

 private:
  std::vector<std::filesystem::path> files_;
  std::vector<QPixmap> pictures_;
};

ThumbnailGrid::ThumbnailGrid(int cell, Qt::Orientation scrolling, QWidget* parent)
    : QListView(parent),
      cell_(cell),
      model_(new ThumbnailModel(this)),
      generation_(std::make_shared<std::atomic<int>>(0)) {
  // At most kThreads decodes run at once; the others wait queued in the pool.
  pool_.setMaxThreadCount(kThreads);
  setModel(model_);
  setItemDelegate(new ThumbnailDelegate(cell, this));
  setViewMode(QListView::IconMode);
  setMovement(QListView::Static);
  setResizeMode(QListView::Adjust);
  setWrapping(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  setSpacing(0);
  const bool vertical = scrolling == Qt::Vertical;
  // With wrapping on, LeftToRight fills rows and scrolls down, and TopToBottom fills columns and
  // scrolls sideways.
  setFlow(vertical ? QListView::LeftToRight : QListView::TopToBottom);
  setHorizontalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  // Captions in a smaller type, so more of a file name fits under a small thumbnail.
  QFont small = font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  setFont(small);
  // Set after the smaller font so fontMetrics gives the caption's height; a grid cell is one gap
  // wider than the button and three gaps plus a line taller.
  setGridSize(QSize(cell + kGap, cell + 3 * kGap + fontMetrics().height()));
  QPalette p = palette();
  p.setColor(QPalette::Base, Qt::white);
  p.setColor(QPalette::Text, Qt::black);
  setPalette(p);
  connect(this, &QListView::clicked, this, &ThumbnailGrid::ThumbnailClicked);
  connect(this, &QListView::doubleClicked, this, &ThumbnailGrid::ThumbnailDoubleClicked);
}

ThumbnailGrid::~ThumbnailGrid() {
  // Raising the generation makes decodes that have not yet reached their check skip the work;
  // clear drops queued ones, and waitForDone blocks until the running ones, which use this grid,
  // have finished.
  generation_->fetch_add(1);
  pool_.clear();
  pool_.waitForDone();
}

void ThumbnailGrid::ListFolder(const std::filesystem::path& folder) {
  ListFiles(ListCatalogFolder(folder));
}

void ThumbnailGrid::ListFiles(std::vector<std::filesystem::path> files) {
  const int generation = generation_->fetch_add(1) + 1;
  pool_.clear();  // decodes of the last listing that have not started yet
  // Reset receives a copy, since files is still read below for the per-file tasks.
  model_->Reset(files);
  pending_ = static_cast<int>(files.size());
  for (int i = 0; i < static_cast<int>(files.size()); ++i) {
    // Each task captures its own copy of the path and the generation it belongs to.
    pool_.start([this, generation, i, file = files[static_cast<std::size_t>(i)]] {
      Decode(generation, i, file);
    });
  }
  // On an empty list Select(0) clears the selection, and ThumbnailsReady is emitted at once
  // because no Deliver will follow.
  Select(0);
  if (pending_ == 0) emit ThumbnailsReady();
}

// On a worker thread: the grid outlives every decode (its destructor waits for them), and
// the result is handed to the grid's own thread.
void ThumbnailGrid::Decode(int generation, int index, const std::filesystem::path& file) {
  // A task that starts after a newer listing or the destructor raised the generation returns
  // without decoding or delivering.
  if (generation_->load() != generation) return;
  QImage image;
  try {
    // Smaller than the cell by the bevel on both sides, so the picture sits inside the button
    // edge.
    image = MakeThumbnail(file, cell_ - 2 * kBevel);
  } catch (const std::exception&) {
    // A picture that cannot be read keeps an empty button; choosing it reports the reason.
  }
  // The queued call runs Deliver on the grid's own thread, where the model and pending_ are used;
  // the image is captured by value.
  QMetaObject::invokeMethod(
      this, [this, generation, index, image] { Deliver(generation, index, image); },
      Qt::QueuedConnection);
}

void ThumbnailGrid::Deliver(int generation, int index, const QImage& image) {
  // Results of an older listing are dropped without touching pending_, which the newer listing has
  // already reset.
  if (generation_->load() != generation) return;
  if (!image.isNull()) model_->SetPicture(index, image);
  // A failed decode still counts down, so ThumbnailsReady comes even when some pictures could not
  // be read.
  if (--pending_ == 0) emit ThumbnailsReady();
}

int ThumbnailGrid::count() const { return static_cast<int>(model_->files().size()); }

const std::vector<std::filesystem::path>& ThumbnailGrid::files() const { return model_->files(); }

int ThumbnailGrid::SelectedIndex() const {
  const QModelIndexList selected = selectionModel()->selectedIndexes();
  // With single selection, the first selected index is the only one.
  return selected.isEmpty() ? -1 : selected.front().row();
}

std::string ThumbnailGrid::SelectedFile() const {
  const int i = SelectedIndex();
  return i < 0 ? std::string() : files()[static_cast<std::size_t>(i)].string();
}

void ThumbnailGrid::Select(int index) {
  // Any out-of-range index, including 0 on an empty grid, clears the selection.
  if (index < 0 || index >= count()) {
    clearSelection();
    return;
  }
  const QModelIndex i = model_->index(index);
  selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
  scrollTo(i);
}

void ThumbnailGrid::keyPressEvent(QKeyEvent* event) {
  const bool selected = SelectedIndex() >= 0;
  switch (event->key()) {
    case Qt::Key_Space:
      // Space and Enter are consumed even with nothing selected, so they never reach QListView.
      if (selected) emit ThumbnailClicked();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (selected) emit ThumbnailDoubleClicked();
      return;
    default:
      QListView::keyPressEvent(event);
  }
}

void ThumbnailGrid::mousePressEvent(QMouseEvent* event) {
  // A press between thumbnails keeps the selection.
  if (indexAt(event->position().toPoint()).isValid()) QListView::mousePressEvent(event);
  // Emitted for every press, whether on a thumbnail or between them.
  emit GridPressed();
}

}  // namespace obramka
