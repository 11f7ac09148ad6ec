#include "ui/dialogs/file_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/files/picture_files.h"
#include "ui/widgets/qimage_adapter.h"

namespace obramka {

namespace {

constexpr char kProjectFilter[] = "Проект Obramka (*.kdr)";

// "Desc (*.a *.A *.b *.B)": the description stays as the program writes it.
QString Filter(const QString& description, const QStringList& extensions) {
  QStringList patterns;
  for (const QString& e : extensions) patterns << "*." + e << "*." + e.toUpper();
  return description + " (" + patterns.join(' ') + ")";
}

constexpr qint64 kMaxPreviewBytes = 64 << 20;
constexpr int kPreviewSide = 200;

// Shows a small picture of the file the user has picked in the open dialog, upright as the
// program will open it.
void AddPreview(QFileDialog& dialog, bool exif_orientation) {
  auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
  if (grid == nullptr) return;
  auto* preview = new QLabel(&dialog);
  preview->setObjectName("Preview");
  preview->setFixedSize(kPreviewSide + 8, kPreviewSide + 8);
  preview->setAlignment(Qt::AlignCenter);
  preview->setFrameShape(QFrame::StyledPanel);
  grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
  QObject::connect(
      &dialog, &QFileDialog::currentChanged, preview,
      [preview, exif_orientation](const QString& f) {
        preview->clear();
        const std::filesystem::path path = f.toStdString();
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) return;
        if (std::filesystem::file_size(path, ec) > static_cast<std::uintmax_t>(kMaxPreviewBytes)) {
          return;
        }
        try {
          const Project picture = ReadPictureAsOpened(path.string(), exif_orientation).project;
          QImage shown = ImageOver(picture.work_image, true)
                             .scaled(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio,
                                     Qt::SmoothTransformation);
          preview->setPixmap(QPixmap::fromImage(shown));
        } catch (const std::exception&) {
          preview->setText("Нет просмотра");
        }
      });
}

// The position of the dialog's chosen type in `filters`. With HideNameFilterDetails the dialog
// may report the type as it shows it, without the patterns at the end, so both are matched.
std::optional<int> ChosenFilter(const QFileDialog& dialog, const QStringList& filters) {
  const QString chosen = dialog.selectedNameFilter();
  for (int i = 0; i < filters.size(); ++i) {
    const QString& f = filters[i];
    if (f == chosen || f.left(f.lastIndexOf(" (")).trimmed() == chosen.trimmed()) return i;
  }
  return std::nullopt;
}

// The type of "Сохранить как..." a file name's extension names, if the program writes it.
std::optional<SaveAsFormat> SaveAsFormatOf(const QString& name) {
  switch (FormatOfExtension(name.toStdString())) {
    case PictureFormat::kBmp:
      return SaveAsFormat::kBmp;
    case PictureFormat::kJpeg:
      return SaveAsFormat::kJpeg;
    case PictureFormat::kGif:
      return SaveAsFormat::kGif;
    case PictureFormat::kPng:
      return SaveAsFormat::kPng;
    case PictureFormat::kTiff:
      return SaveAsFormat::kTiff;
    case PictureFormat::kWebp:
      return SaveAsFormat::kWebp;
    case PictureFormat::kAvif:
      return SaveAsFormat::kAvif;
    case PictureFormat::kJxl:
      return SaveAsFormat::kJxl;
    case PictureFormat::kProject:
      return SaveAsFormat::kProject;
    default:
      return std::nullopt;
  }
}

// The type last chosen in "Сохранить как...": the list opens on it the next time.
std::optional<SaveAsFormat> last_save_format;

// The save dialogs ask about replacing the file that will really be written: the program
// appends the type's extension to the typed name, so the dialog's own question (about the
// typed name) is turned off and this one asked instead. "Нет" keeps the dialog open.
class SavePictureDialog : public QFileDialog {
 public:
  // `filters` and `formats` correspond one to one.
  SavePictureDialog(QWidget* parent, const QString& object_name, const QString& folder,
                    QStringList filters, std::vector<SaveAsFormat> formats)
      : QFileDialog(parent, "Сохранить как", folder),
        filters_(std::move(filters)),
        formats_(std::move(formats)) {
    setObjectName(object_name);
    setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails |
               QFileDialog::DontConfirmOverwrite);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setNameFilters(filters_);
  }

  // The type chosen in the list; should the dialog report one the list does not hold, the type
  // the typed name's extension names (never a type the user did not ask for).
  std::optional<SaveAsFormat> Format() const {
    if (const std::optional<int> i = ChosenFilter(*this, filters_)) {
      return formats_.at(static_cast<std::size_t>(*i));
    }
    const std::optional<SaveAsFormat> typed = SaveAsFormatOf(selectedFiles().value(0));
    if (typed && std::find(formats_.begin(), formats_.end(), *typed) != formats_.end()) {
      return typed;
    }
    return std::nullopt;
  }

  // Opens on `format` when the list holds it.
  void ChooseFormat(SaveAsFormat format) {
    const auto found = std::find(formats_.begin(), formats_.end(), format);
    if (found != formats_.end()) selectNameFilter(filters_.at(found - formats_.begin()));
  }

  // The file the program writes for the typed name and the chosen type.
  QString WrittenName() const {
    return QString::fromStdString(
        SaveAsFileName(selectedFiles().front().toStdString(), Format().value()));
  }

  void accept() override {
    const QStringList typed = selectedFiles();
    // An empty name or a folder: the dialog itself stays open or goes into the folder.
    if (typed.isEmpty() || typed.front().isEmpty() || QFileInfo(typed.front()).isDir()) {
      QFileDialog::accept();
      return;
    }
    if (!Format()) {
      QMessageBox::information(this, "Obramka", "Выберите тип файла в списке «Тип файла».");
      return;
    }
    const QFileInfo written(WrittenName());
    if (written.exists()) {
      const auto answer = QMessageBox::question(
          this, "Obramka",
          QString("Файл «%1» уже существует.\nЗаменить его?").arg(written.fileName()),
          QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
      if (answer != QMessageBox::Yes) return;
    }
    QFileDialog::accept();
  }

 private:
  QStringList filters_;
  std::vector<SaveAsFormat> formats_;
};

}  // namespace

namespace {

QStringList ExtensionList(PictureFormat format) {
  QStringList list;
  for (const std::string& e : ExtensionsOf(format)) list << QString::fromStdString(e);
  return list;
}

}  // namespace

QStringList OpenFilters() {
  QStringList all;
  for (const std::string& e : ReadableExtensions()) all << QString::fromStdString(e);
  return {
      Filter("Все форматы", all),
      Filter("GIF Image (*.gif)", {"gif"}),
      Filter("JPEG Image File (*.jpg)", {"jpg", "jpeg", "jpe"}),
      Filter("Bitmaps (*.bmp)", {"bmp"}),
      Filter("Icons (*.ico)", {"ico"}),
      Filter("Enhanced Metafiles (*.emf)", {"emf"}),
      Filter("Metafiles (*.wmf)", {"wmf"}),
      Filter("TIFF Image (*.tif;*.tiff)", {"tif", "tiff"}),
      Filter("PNG Image (*.png)", {"png"}),
      Filter("HEIF/HEIC Image (*.heic;*.heif)", ExtensionList(PictureFormat::kHeif)),
      Filter("AVIF Image (*.avif)", {"avif"}),
      Filter("WebP Image (*.webp)", {"webp"}),
      Filter("JPEG XL Image (*.jxl)", {"jxl"}),
      Filter("Camera RAW (*.dng;*.cr2;*.cr3;*.nef;*.arw;*.raf;*.orf;*.rw2;*.pef)",
             ExtensionList(PictureFormat::kRaw)),
      Filter(kProjectFilter, {"kdr"}),
  };
}

QStringList SaveFilters() {
  return {
      Filter("Bitmaps (*.bmp)", {"bmp"}),
      Filter("JPEG Image File (*.jpg)", {"jpg"}),
      Filter("GIF Image (*.gif)", {"gif"}),
      Filter("PNG Image (*.png)", {"png"}),
      Filter("TIFF Image (*.tiff:*.tif)", {"tif"}),
      Filter("WebP Image (*.webp)", {"webp"}),
      Filter("AVIF Image (*.avif)", {"avif"}),
      Filter("JPEG XL Image (*.jxl)", {"jxl"}),
      Filter(kProjectFilter, {"kdr"}),
  };
}

QString AskOpenFileName(QWidget* parent, const QString& folder, bool exif_orientation) {
  QFileDialog dialog(parent, "Открыть", folder);
  dialog.setObjectName("OpenPictureDialog");
  dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(OpenFilters());
  AddPreview(dialog, exif_orientation);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

std::optional<SaveAsChoice> AskSaveFileName(QWidget* parent, const QString& folder) {
  SavePictureDialog dialog(parent, "SavePictureDialog", folder, SaveFilters(),
                           {SaveAsFormat::kBmp, SaveAsFormat::kJpeg, SaveAsFormat::kGif,
                            SaveAsFormat::kPng, SaveAsFormat::kTiff, SaveAsFormat::kWebp,
                            SaveAsFormat::kAvif, SaveAsFormat::kJxl, SaveAsFormat::kProject});
  if (last_save_format) dialog.ChooseFormat(*last_save_format);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  const QString name = dialog.selectedFiles().front();
  const std::optional<SaveAsFormat> format = dialog.Format();
  if (name.isEmpty() || !format) return std::nullopt;
  last_save_format = format;
  return SaveAsChoice{name, *format};
}

std::optional<QString> AskSaveJpegFileName(QWidget* parent, const QString& folder) {
  SavePictureDialog dialog(parent, "SaveJpeg", folder, {Filter("JPEG Image File (*.jpg)", {"jpg"})},
                           {SaveAsFormat::kJpeg});
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty() ||
      dialog.selectedFiles().front().isEmpty()) {
    return std::nullopt;
  }
  return dialog.WrittenName();
}

}  // namespace obramka
