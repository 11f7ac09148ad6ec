/*
 * Builds the picture open and save dialogs on Qt's own non-native file dialog. Filter turns a
 * description and its extensions into one name filter for the lists. The open dialog gets an extra
 * label that loads the highlighted file through the program's picture loader as a preview. The
 * save dialog maps the position of the chosen filter in SaveFilters to a SaveAsFormat.
 */
#include "ui/file_dialogs.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <filesystem>

#include "engine/image/picture_files.h"
#include "ui/qimage_adapter.h"

namespace obramka {

namespace {

// "Desc (*.a *.A *.b *.B)": the description stays as the program writes it.
QString Filter(const QString& description, const QStringList& extensions) {
  QStringList patterns;
  for (const QString& e : extensions) patterns << "*." + e << "*." + e.toUpper();
  return description + " (" + patterns.join(' ') + ")";
}

// Files larger than 64 << 20 bytes (64 MiB) are not loaded for a preview.
constexpr qint64 kMaxPreviewBytes = 64 << 20;
constexpr int kPreviewSide = 200;

// Shows a small picture of the file the user has picked in the open dialog.
void AddPreview(QFileDialog& dialog) {
  // The preview goes in a new column to the right of the dialog's grid, spanning all its rows; a
  // dialog whose layout is not a grid gets no preview.
  auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
  if (grid == nullptr) return;
  auto* preview = new QLabel(&dialog);
  preview->setObjectName("Preview");
  preview->setFixedSize(kPreviewSide + 8, kPreviewSide + 8);
  preview->setAlignment(Qt::AlignCenter);
  preview->setFrameShape(QFrame::StyledPanel);
  grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
  QObject::connect(&dialog, &QFileDialog::currentChanged, preview, [preview](const QString& f) {
    // The previous picture is cleared first, so a folder, a missing file or an oversized file
    // leaves the label empty rather than showing the last file.
    preview->clear();
    const std::filesystem::path path = f.toStdString();
    std::error_code ec;
    // The error_code overloads do not throw; on an error is_regular_file returns false and the
    // file gets no preview.
    if (!std::filesystem::is_regular_file(path, ec)) return;
    // On an error file_size returns uintmax_t(-1), which is above the limit, so a size that cannot
    // be read also means no preview.
    if (std::filesystem::file_size(path, ec) > static_cast<std::uintmax_t>(kMaxPreviewBytes)) {
      return;
    }
    try {
      // Any failure that throws a std::exception during the load or the conversion shows a short
      // text instead of a picture.
      Project picture = LoadPictureFile(path);
      QImage shown =
          ImageOver(picture.work_image, true)
              .scaled(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      preview->setPixmap(QPixmap::fromImage(shown));
    } catch (const std::exception&) {
      preview->setText("Нет просмотра");
    }
  });
}

}  // namespace

QStringList OpenFilters() {
  return {
      Filter("Все форматы",
             {"gif", "jpg", "jpeg", "bmp", "ico", "emf", "wmf", "png", "jpe", "tif", "tiff"}),
      Filter("GIF Image (*.gif)", {"gif"}),
      Filter("JPEG Image File (*.jpg)", {"jpg", "jpeg", "jpe"}),
      Filter("Bitmaps (*.bmp)", {"bmp"}),
      Filter("Icons (*.ico)", {"ico"}),
      Filter("Enhanced Metafiles (*.emf)", {"emf"}),
      Filter("Metafiles (*.wmf)", {"wmf"}),
      Filter("TIFF Image (*.tif;*.tiff)", {"tif", "tiff"}),
      Filter("PNG Image (*.png)", {"png"}),
  };
}

QStringList SaveFilters() {
  return {
      Filter("Bitmaps (*.bmp)", {"bmp"}),           Filter("JPEG Image File (*.jpg)", {"jpg"}),
      Filter("GIF Image (*.gif)", {"gif"}),         Filter("PNG Image (*.png)", {"png"}),
      Filter("TIFF Image (*.tiff:*.tif)", {"tif"}),
  };
}

QString AskOpenFileName(QWidget* parent, const QString& folder) {
  QFileDialog dialog(parent, "Открыть", folder);
  dialog.setObjectName("OpenPictureDialog");
  // HideNameFilterDetails shows each filter by its description only, hiding the pattern list that
  // Filter appends.
  dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(OpenFilters());
  AddPreview(dialog);
  // Empty on cancel or when nothing was selected.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

std::optional<SaveAsChoice> AskSaveFileName(QWidget* parent, const QString& folder) {
  QFileDialog dialog(parent, "Сохранить как", folder);
  dialog.setObjectName("SavePictureDialog");
  dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  const QStringList filters = SaveFilters();
  dialog.setNameFilters(filters);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  const QString name = dialog.selectedFiles().front();
  // A name that comes back empty is treated like a cancel.
  if (name.isEmpty()) return std::nullopt;
  // indexOf gives -1 when the selected filter is not in the list, and std::max turns that into 0,
  // the BMP entry. The index is then shifted by one into SaveAsFormat, so the first filter becomes
  // enum value 1 and the order of the list must follow the enum's.
  const int index = std::max(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
  return SaveAsChoice{name, static_cast<SaveAsFormat>(index + 1)};
}

}  // namespace obramka
