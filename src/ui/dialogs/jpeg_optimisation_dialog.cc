/*
 * Shows a picture beside its JPEG compression and saves the compressed file. Run puts the picture
 * in both views at a fitted zoom, asks the compressor for a first trial and runs the dialog
 * modally. Each result arrives in OnCompressed, which shows the decoded file and its size.
 * "Сохранить" waits for a trial that matches the controls, then asks for a name and returns that
 * trial with it. Zoom and drag change one look shared by both views, and done cancels the
 * compressor and drops the pictures however the dialog closes.
 */
#include "ui/dialogs/jpeg_optimisation_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QVBoxLayout>

#include "ui/dialogs/file_dialogs.h"
#include "ui/dialogs/jpeg_compressor.h"
#include "ui/widgets/field_binder.h"

namespace obramka {

namespace {

constexpr QSize kSourceArea(401, 281);
constexpr QSize kCompressedArea(425, 281);
constexpr char kHint[] =
    "Для масштабирования фото кликните по нему мышью и используйте колесо прокрутки. Для "
    "просмотра изменений нажмите \"Просмотр\"";

// A sunken panel under a view, as wide as the view.
QLabel* SizePanel(const char* object_name, const QWidget* view) {
  auto* panel = new QLabel;
  panel->setObjectName(object_name);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // The panel takes the view's width as it is when the panel is made, so it lines up under its
  // view.
  panel->setFixedWidth(view->width());
  panel->setMargin(2);
  return panel;
}

QPushButton* Button(const char* object_name, const char* text) {
  auto* button = new QPushButton(QString::fromUtf8(text));
  button->setObjectName(object_name);
  button->setAutoDefault(false);
  return button;
}

// The size both views can show at once.
QSize CommonArea(const PicturePane* a, const PicturePane* b) {
  // boundedTo takes the smaller width and the smaller height separately: for areas 401×281 and
  // 425×281 it gives 401×281.
  return a->AreaSize().boundedTo(b->AreaSize());
}

}  // namespace

JpegOptimisationDialog::JpegOptimisationDialog(QWidget* parent)
    : QDialog(parent), compressor_(new JpegCompressor(this)) {
  setObjectName("TVisualJPEG");
  setWindowTitle(QString::fromUtf8(kJpegOptimisationCaption));
  auto* layout = new QVBoxLayout(this);

  auto* views = new QGridLayout;
  source_view_ = new PicturePane("SR", kSourceArea);
  compressed_view_ = new PicturePane("DS", kCompressedArea);
  source_size_ = SizePanel("Source", source_view_);
  compressed_size_ = SizePanel("Dest", compressed_view_);
  views->addWidget(new QLabel("Исходное изображение"), 0, 0);
  views->addWidget(new QLabel("Изображение в формате JPEG"), 0, 1);
  views->addWidget(source_view_, 1, 0);
  views->addWidget(compressed_view_, 1, 1);
  views->addWidget(source_size_, 2, 0);
  views->addWidget(compressed_size_, 2, 1);
  layout->addLayout(views);

  auto* controls = new QGridLayout;
  int row = 0;
  // Each spec adds a row of controls. The lookups below find the sliders and the checkbox by
  // object name, so "Compress", "Smooth" and "Optimal" must match the names the specs give.
  for (const auto& f : JpegOptimisationSpecs()) AddParamRow(controls, row++, f.param);
  controls->setColumnStretch(1, 1);
  layout->addLayout(controls);  // the controls become the dialog's children
  quality_ = findChild<QSlider*>("Compress");
  smoothing_ = findChild<QSlider*>("Smooth");
  optimal_ = findChild<QCheckBox*>("Optimal");
  for (QSlider* slider : {quality_, smoothing_}) {
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(10);
  }

  auto* buttons = new QHBoxLayout;
  preview_button_ = Button("sButton1", "Просмотр");
  save_button_ = Button("sButton2", "Сохранить");
  auto* close_button = Button("sButton3", "Закрыть");
  buttons->addStretch(1);
  for (QPushButton* b : {preview_button_, save_button_, close_button}) buttons->addWidget(b);
  layout->addLayout(buttons);

  auto* status = new QStatusBar;
  status->setSizeGripEnabled(false);
  auto* hint = new QLabel(QString::fromUtf8(kHint));
  hint->setObjectName("StatusText");
  status->addWidget(hint, 1);
  layout->addWidget(status);
  // The dialog takes its layout's size and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(preview_button_, &QPushButton::clicked, this, &JpegOptimisationDialog::TryToSave);
  connect(save_button_, &QPushButton::clicked, this, &JpegOptimisationDialog::OnSaveClicked);
  connect(close_button, &QPushButton::clicked, this, &QDialog::reject);
  connect(compressor_, &JpegCompressor::Compressed, this, &JpegOptimisationDialog::OnCompressed);
  connect(compressor_, &JpegCompressor::Failed, this, [this](const QString& message) {
    // A failed trial clears the pending save, so a later success is not written unasked.
    save_when_compressed_ = false;
    QMessageBox::warning(this, "Obramka", message);
  });
  for (PicturePane* pane : {source_view_, compressed_view_}) {
    connect(pane, &PicturePane::WheelTurned, this,
            [this, pane](bool towards_user, QPointF at) { Zoom(pane, towards_user, at); });
    connect(pane, &PicturePane::Dragged, this, &JpegOptimisationDialog::Drag);
  }
}

JpegOptimisationDialog::~JpegOptimisationDialog() = default;

JpegOptimisationParams JpegOptimisationDialog::Params() const {
  return ReadParams(this, JpegOptimisationSpecs());
}

bool JpegOptimisationDialog::compressing() const { return compressor_->busy(); }

std::optional<JpegSaveRequest> JpegOptimisationDialog::Run(const Bitmap32& picture,
                                                           const PictureMetadata& metadata,
                                                           const QString& folder) {
  picture_ = picture;
  // One shared copy of the metadata goes with every request, so the compressor's jobs can hold it
  // while they run.
  metadata_ = std::make_shared<const PictureMetadata>(metadata);
  folder_ = folder;
  save_.reset();
  shown_.reset();
  source_view_->SetPicture(picture_);
  compressed_view_->SetPicture({});
  // The fitted scale is kept in fit_scale_, and Zoom passes it to WheelLook.
  look_ =
      FitLook(QSize(picture.Width(), picture.Height()), CommonArea(source_view_, compressed_view_));
  fit_scale_ = look_.scale;
  ApplyLook(look_);
  source_size_->setText(QString::fromStdString(SourceSizeText(picture.Width(), picture.Height())));
  compressed_size_->clear();
  compressed_size_->setToolTip({});
  // The first trial starts at once, so the JPEG view fills without pressing "Просмотр".
  TryToSave();
  exec();
  // save_ is set only by SaveShown, so it is empty when the dialog closes any other way.
  return std::move(save_);
}

void JpegOptimisationDialog::done(int result) {
  // Nothing more arrives, and the pictures go.
  compressor_->Cancel();
  save_when_compressed_ = false;
  picture_.Free();
  metadata_.reset();
  shown_.reset();
  source_view_->SetPicture({});
  compressed_view_->SetPicture({});
  QDialog::done(result);
}

void JpegOptimisationDialog::TryToSave() {
  // After done has freed the picture, there is nothing to compress.
  if (picture_.Empty()) return;
  compressor_->Request(picture_, Params(), metadata_);
}

void JpegOptimisationDialog::OnCompressed(std::shared_ptr<const JpegTrial> trial) {
  shown_ = std::move(trial);
  compressed_view_->SetPicture(shown_->decoded);
  compressed_size_->setText(
      QString::fromStdString(CompressedSizeText(shown_->file.size(), shown_->params.quality)));
  compressed_size_->setToolTip(
      QString("%1 байт").arg(QLocale(QLocale::Russian).toString(qlonglong(shown_->file.size()))));
  emit Shown();
  if (save_when_compressed_) {
    save_when_compressed_ = false;
    SaveShown();
  }
}

void JpegOptimisationDialog::OnSaveClicked() {
  // What is saved is what the controls say: settings changed since the last "Просмотр" are
  // compressed first, and a compression still on its way is waited for; the view shows the
  // file that is written.
  if (!compressor_->busy() && (!shown_ || shown_->params != Params())) TryToSave();
  if (compressor_->busy()) {
    save_when_compressed_ = true;
    return;
  }
  SaveShown();
}

void JpegOptimisationDialog::SaveShown() {
  if (!shown_) return;
  // Cancelling the name closes the dialog as well.
  const std::optional<QString> name = AskSaveJpegFileName(this, folder_);
  if (!name) {
    // reject closes the dialog with no save request.
    reject();
    return;
  }
  // The trial saved is the one on view, so the file written is exactly what the JPEG view shows.
  save_ = JpegSaveRequest{*name, shown_};
  accept();
}

void JpegOptimisationDialog::ApplyLook(const PaneLook& look) {
  const QSize size(picture_.Width(), picture_.Height());
  // Held for the larger view, so neither shows beyond the picture where it need not.
  look_ = HeldLook(look, size, source_view_->AreaSize().expandedTo(compressed_view_->AreaSize()));
  source_view_->SetLook(look_);
  compressed_view_->SetLook(look_);
}

void JpegOptimisationDialog::Zoom(PicturePane* pane, bool towards_user, QPointF at) {
  if (picture_.Empty()) return;
  ApplyLook(
      WheelLook(look_, towards_user, pane->MapToPicture(at), pane->FromMiddle(at), fit_scale_));
}

void JpegOptimisationDialog::Drag(QPointF delta) {
  if (picture_.Empty()) return;
  // Dividing by the scale turns view pixels into picture pixels. At scale 2 a 10-pixel drag moves
  // the centre 5 pixels the opposite way, so the picture follows the cursor.
  ApplyLook(PaneLook{look_.scale, look_.centre - delta / look_.scale});
}

}  // namespace obramka
