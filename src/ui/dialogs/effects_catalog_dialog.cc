#include "ui/dialogs/effects_catalog_dialog.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "engine/effects/effects_catalog.h"
#include "ui/widgets/qimage_adapter.h"

namespace obramka {

namespace {

// A thumbnail a little wider than the grid's size setting of 60 % of 200 pixels would give, so
// the longest caption fits; the previews are 100 pixels wide and shown at their own size.
constexpr int kButtonWidth = 124;
constexpr int kGap = 4;
constexpr int kPicture = kCatalogPreviewWidth;
constexpr int kColumns = 3;
constexpr int kRows = 3;

// The preview centred on a square, so every caption sits at one height; a tall picture's
// preview is shrunk to fit. The selected thumbnail shows the same picture: the style would
// otherwise tint it with the selection colour, and the user judges the effect by its colours.
QIcon Thumbnail(const Bitmap32& preview) {
  QPixmap square(kPicture, kPicture);
  square.fill(Qt::transparent);
  const QImage image = ImageOver(preview, true);
  if (!image.isNull()) {
    const QImage fitted =
        image.width() <= kPicture && image.height() <= kPicture
            ? image
            : image.scaled(square.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&square);
    painter.drawImage((kPicture - fitted.width()) / 2, (kPicture - fitted.height()) / 2, fitted);
  }
  QIcon icon;
  icon.addPixmap(square, QIcon::Normal);
  icon.addPixmap(square, QIcon::Selected);
  return icon;
}

// Each thumbnail is drawn as a button with its caption under the picture; the selected one is
// marked by a frame around it, its background left as it is.
constexpr char kGridStyle[] =
    "QListWidget { background: white; outline: 0; }"
    "QListWidget::item { border: 1px solid #b8b8b8; border-radius: 3px; background: #f4f4f4;"
    "  color: black; padding-top: 4px; }"
    "QListWidget::item:hover { border-color: #7a9cc8; }"
    "QListWidget::item:selected { border: 2px solid #3874c8; background: #f4f4f4;"
    "  color: black; }";

}  // namespace

EffectsCatalogDialog::EffectsCatalogDialog(QWidget* parent)
    : QDialog(parent), grid_(new QListWidget) {
  setObjectName("TBrowser");
  setWindowTitle("Каталог эффектов");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Выберите нужный эффект...."));

  grid_->setObjectName("FView");
  grid_->setViewMode(QListView::IconMode);
  grid_->setFlow(QListView::LeftToRight);
  grid_->setWrapping(true);
  grid_->setResizeMode(QListView::Adjust);
  grid_->setMovement(QListView::Static);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->setIconSize(QSize(kPicture, kPicture));
  // A button holds the picture and the caption under it; a cell holds the button and a gap.
  button_size_ = QSize(kButtonWidth, kPicture + grid_->fontMetrics().height() + 3 * kGap);
  const QSize cell = button_size_ + QSize(2 * kGap, 2 * kGap);
  grid_->setGridSize(cell);
  grid_->setUniformItemSizes(true);
  grid_->setStyleSheet(kGridStyle);
  const int frame = 2 * grid_->frameWidth();
  // Room for the scroll bar too: the grid keeps it when it places the thumbnails.
  const int scroll_bar = grid_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  grid_->setMinimumSize(kColumns * cell.width() + frame + scroll_bar + kGap,
                        kRows * cell.height() + frame + kGap);
  grid_->viewport()->installEventFilter(this);
  layout->addWidget(grid_, 1);

  auto* buttons = new QDialogButtonBox;
  QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  ok->setObjectName("Button4");
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  cancel->setObjectName("Button2");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void EffectsCatalogDialog::ShowPreviews(const std::vector<Bitmap32>& previews) {
  grid_->clear();
  const auto& names = CatalogFileNames();
  for (std::size_t i = 0; i < previews.size() && i < names.size(); ++i) {
    auto* item = new QListWidgetItem(Thumbnail(previews[i]), QString::fromUtf8(names[i]));
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    item->setSizeHint(button_size_);
    grid_->addItem(item);
  }
  if (grid_->count() > 0) grid_->setCurrentRow(0);
}

std::optional<int> EffectsCatalogDialog::SelectedIndex() const {
  const QList<QListWidgetItem*> selected = grid_->selectedItems();
  if (selected.isEmpty()) return std::nullopt;
  return grid_->row(selected.front());
}

// A double click anywhere on the grid, on a thumbnail or between them, ends the choice; the
// first click of it has already selected whatever it hit.
bool EffectsCatalogDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    done(kDoubleClicked);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace obramka
