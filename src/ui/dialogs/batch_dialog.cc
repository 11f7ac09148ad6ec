/*
 * Implements the batch dialog. The user gathers picture paths in a list and picks an output
 * folder, a naming scheme, a file type and an optional print fit. The frame is chosen through the
 * choose_frame callback, and the run then starts on the worker_ thread. That thread calls RunBatch
 * with the stop_ flag shared with the GUI thread, and posts FileDone for each file and RunEnded at
 * the end as queued calls, so widgets change only on the GUI thread. Every message box and file
 * picker goes through prompts_, whose callables the constructor fills in.
 */
#include "ui/dialogs/batch_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <system_error>

#include "engine/batch/batch_files.h"
#include "engine/error.h"
#include "ui/dialogs/file_dialogs.h"

namespace obramka {

namespace {

constexpr char kEmptyList[] =
    "Список файлов пуст. Пожалуйста, добавьте несколько изображений в список.";
constexpr char kStartCaption[] = "Начать обработку";
constexpr char kRunningCaption[] = "Идёт обработка...";
constexpr char kStillRunning[] =
    "Обработка ещё идёт. Дождитесь её окончания или нажмите «Остановить».";

// Selects the whole text of an editable list when it gets the focus, so that typing replaces
// it.
class SelectOnFocus : public QObject {
 public:
  using QObject::QObject;
  // Returning false lets the focus event still reach the combo box. The zero-delay timer runs
  // selectAll only after the focus change has been handled.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      if (auto* combo = qobject_cast<QComboBox*>(watched); combo && combo->lineEdit()) {
        QTimer::singleShot(0, combo->lineEdit(), &QLineEdit::selectAll);
      }
    }
    return false;
  }
};
// A message box lists at most this many failures and numbered names.
constexpr std::size_t kListedInSummary = 20;

QString FromPath(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

std::filesystem::path ToPath(const QString& text) {
  return std::filesystem::path(text.toStdString());
}

// Every button here has autoDefault off, so Enter goes only to a button set as default; the
// constructor sets the frame choice button.
QPushButton* MakeButton(const char* object_name, const QString& text) {
  auto* button = new QPushButton(text);
  button->setObjectName(object_name);
  button->setAutoDefault(false);
  return button;
}

}  // namespace

BatchDialog::BatchDialog(std::filesystem::path app_folder,
                         std::function<bool(const QString&)> choose_frame,
                         std::function<BatchFrame()> frame, QWidget* parent)
    : QDialog(parent),
      app_folder_(std::move(app_folder)),
      choose_frame_(std::move(choose_frame)),
      frame_(std::move(frame)),
      fit_(PrintFitSpecs()) {
  setObjectName("TBatch");
  setWindowTitle("Пакетная обработка");
  setModal(true);

  auto* files_box = new QGroupBox("Исходные файлы");
  list_ = new QListWidget;
  list_->setObjectName("BList");
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  QPushButton* add_file = MakeButton("Button1", "Добавить файл");
  QPushButton* add_folder = MakeButton("Button4", "Добавить папку");
  QPushButton* remove = MakeButton("Button2", "Удалить");
  QPushButton* clear = MakeButton("Button3", "Очистить");
  auto* list_buttons = new QVBoxLayout;
  for (QPushButton* b : {add_file, add_folder, remove, clear}) list_buttons->addWidget(b);
  list_buttons->addStretch(1);
  auto* files_layout = new QHBoxLayout(files_box);
  files_layout->addWidget(list_, 1);
  files_layout->addLayout(list_buttons);

  // The folder starts as the home directory. Whatever is typed is checked only at Start, by
  // OutputFolderReady.
  output_ = new QLineEdit(QDir::homePath());
  output_->setObjectName("DEP");
  auto* browse = new QToolButton;
  browse->setObjectName("DEPButton");
  browse->setText("...");
  auto* output_row = new QHBoxLayout;
  output_row->addWidget(output_, 1);
  output_row->addWidget(browse);

  names_ = new QComboBox;
  names_->setObjectName("Names");
  // The item order must match BatchNaming, because NamingChanged and Start cast the current index
  // to it. The order of types_ must match BatchFormat in the same way.
  names_->addItems({"Оставить исходные имена файлов",
                    QString("Добавить к исходным \"%1\"").arg(QString(kBatchPrefix).trimmed()),
                    "Создать последовательность с указанным словом"});
  words_ = new QComboBox;
  words_->setObjectName("Words");
  words_->setEditable(true);
  words_->addItems({"Фото", "Фото №", "Рисунок", "Рисунок №", "Кадр", "Кадр №", "Картинка"});
  // On an editable combo this sets the edit text even when the word is not one of the items.
  words_->setCurrentText(kDefaultBatchWord);
  // The word is enabled only while the sequence naming is selected; see NamingChanged.
  words_->setEnabled(false);
  // The filter is parented to words_, so it is destroyed with the combo box.
  words_->installEventFilter(new SelectOnFocus(words_));
  types_ = new QComboBox;
  types_->setObjectName("Typos");
  types_->addItems({"Bitmap (*.bmp)", "JPEG Image File (*.jpg)", "PNG Image File (*.png)"});

  auto* form = new QFormLayout;
  form->addRow("Папка", output_row);
  form->addRow("Названия", names_);
  form->addRow("Слово", words_);
  form->addRow("Тип", types_);

  // The print format step: the check box, then the format, the resolution and the way.
  QWidget* fit = fit_.Make(&PrintFitControls::fit);
  QWidget* fit_format = fit_.Make(&PrintFitControls::format);
  QWidget* fit_dpi = fit_.Make(&PrintFitControls::dpi);
  QWidget* fit_by = fit_.Make(&PrintFitControls::by);
  auto* fit_row = new QHBoxLayout;
  fit_row->addWidget(fit_format);
  fit_row->addWidget(
      new QLabel(QString::fromUtf8(FieldOf(PrintFitSpecs(), &PrintFitControls::dpi).param.label)));
  fit_row->addWidget(fit_dpi);
  fit_row->addWidget(fit_by);
  fit_row->addStretch(1);
  form->addRow(fit);
  form->addRow(QString::fromUtf8(FieldOf(PrintFitSpecs(), &PrintFitControls::format).param.label),
               fit_row);
  // Run now and on each change of the fit controls, so the format, resolution and way are enabled
  // only while the check box is on.
  const auto enable_fit = [this, fit_format, fit_dpi, fit_by] {
    PrintFitControls c;
    fit_.Read(c);
    for (QWidget* w : {fit_format, fit_dpi, fit_by}) w->setEnabled(c.fit);
  };
  fit_.OnChanged(enable_fit);
  enable_fit();

  progress_ = new QProgressBar;
  progress_->setObjectName("PBA");
  progress_->setRange(0, 100);
  progress_->setValue(0);

  choose_button_ = MakeButton("Button5", "Выбрать рамку");
  choose_button_->setDefault(true);
  start_button_ = MakeButton("Button7", kStartCaption);
  start_button_->setEnabled(false);
  stop_button_ = MakeButton("StopButton", "Остановить");
  stop_button_->setEnabled(false);
  QPushButton* close = MakeButton("Button6", "Закрыть");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(choose_button_);
  buttons->addWidget(start_button_);
  buttons->addWidget(stop_button_);
  buttons->addStretch(1);
  buttons->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(files_box, 1);
  layout->addLayout(form);
  layout->addWidget(progress_);
  layout->addLayout(buttons);
  resize(560, 460);

  prompts_.files = [this] {
    return QFileDialog::getOpenFileNames(this, "Добавить файл", QString(), OpenFilters().join(";;"),
                                         nullptr, QFileDialog::DontUseNativeDialog);
  };
  prompts_.folder = [this] {
    return QFileDialog::getExistingDirectory(
        this, "Выберите папку", output_->text(),
        QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  };
  prompts_.create_folder = [this](const QString& folder) {
    return QMessageBox::question(
               this, windowTitle(), QString("Папка «%1» не существует. Создать её?").arg(folder),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
  };
  prompts_.show_message = [this](const QString& text) {
    // After the dialog has been closed during a run, RunEnded still reports. The box is then
    // parented to the parent widget instead of the hidden dialog.
    QMessageBox::information(isVisible() ? this : parentWidget(), windowTitle(), text);
  };
  prompts_.show_error = [this](const QString& text) {
    QMessageBox::warning(isVisible() ? this : parentWidget(), windowTitle(), text);
  };

  connect(add_file, &QPushButton::clicked, this, &BatchDialog::AddFiles);
  connect(add_folder, &QPushButton::clicked, this, &BatchDialog::AddFolder);
  connect(remove, &QPushButton::clicked, this, &BatchDialog::RemoveSelected);
  connect(clear, &QPushButton::clicked, list_, &QListWidget::clear);
  connect(browse, &QToolButton::clicked, this, &BatchDialog::BrowseOutput);
  connect(names_, &QComboBox::currentIndexChanged, this, &BatchDialog::NamingChanged);
  connect(choose_button_, &QPushButton::clicked, this, &BatchDialog::ChooseFrame);
  connect(start_button_, &QPushButton::clicked, this, &BatchDialog::Start);
  connect(stop_button_, &QPushButton::clicked, this, &BatchDialog::Stop);
  connect(close, &QPushButton::clicked, this, &QDialog::close);
}

// Setting stop_ asks RunBatch to finish early. The join waits for the worker, which captures this,
// before the members are destroyed. Calls it queued to this object are dropped by Qt once the
// object is gone.
BatchDialog::~BatchDialog() {
  stop_ = true;
  if (worker_.joinable()) worker_.join();
}

QStringList BatchDialog::files() const {
  QStringList files;
  for (int i = 0; i < list_->count(); ++i) files << list_->item(i)->text();
  return files;
}

// Closing in any way only asks a running batch to stop. The worker runs until RunBatch notices,
// and RunEnded still joins it and shows the summary.
void BatchDialog::done(int result) {
  if (running()) stop_ = true;
  QDialog::done(result);
}

void BatchDialog::AddFiles() {
  // Every chosen name goes on the list, a name already there too.
  list_->addItems(prompts_.files());
}

void BatchDialog::AddFolder() {
  const QString folder = prompts_.folder();
  if (folder.isEmpty()) return;  // cancelled: nothing is added
  // A cancelled picker returns an empty name and was already caught above. Every path found is
  // appended, even one already listed.
  for (const std::filesystem::path& file : BatchPicturesIn(ToPath(folder))) {
    list_->addItem(FromPath(file));
  }
}

// Deleting a QListWidgetItem also removes it from its list.
void BatchDialog::RemoveSelected() { qDeleteAll(list_->selectedItems()); }

void BatchDialog::BrowseOutput() {
  const QString folder = prompts_.folder();
  if (!folder.isEmpty()) output_->setText(folder);
}

void BatchDialog::NamingChanged(int index) {
  words_->setEnabled(index == static_cast<int>(BatchNaming::kSequence));
}

bool BatchDialog::HasFiles() {
  if (list_->count() > 0) return true;
  prompts_.show_message(kEmptyList);
  return false;
}

void BatchDialog::ChooseFrame() {
  if (!HasFiles()) return;
  // The callback gets the first listed path. Start is enabled only when the callback returns true
  // and no run is going; after a run, RunEnded enables it.
  if (choose_frame_(list_->item(0)->text()) && !running()) start_button_->setEnabled(true);
}

// Returns true for an existing directory. An empty path, or one that names something other than a
// directory, is reported and refused. Otherwise the user is asked, and on yes the folder and any
// missing parents are created. create_directories clears error on success, so a leftover value
// from the earlier checks does not count.
bool BatchDialog::OutputFolderReady(const std::filesystem::path& folder) {
  std::error_code error;
  if (std::filesystem::is_directory(folder, error)) return true;
  if (folder.empty() || std::filesystem::exists(folder, error)) {
    prompts_.show_error(QString("Папка для результатов не найдена: %1").arg(FromPath(folder)));
    return false;
  }
  if (!prompts_.create_folder(FromPath(folder))) return false;
  std::filesystem::create_directories(folder, error);
  if (error) {
    prompts_.show_error(QString("Не удалось создать папку %1: %2")
                            .arg(FromPath(folder), QString::fromStdString(SystemReason(error))));
    return false;
  }
  return true;
}

// Only raises the flag and disables the button. The run ends when RunBatch checks stop_, and
// RunEnded then restores the buttons.
void BatchDialog::Stop() {
  if (!running()) return;
  stop_ = true;
  stop_button_->setEnabled(false);
}

void BatchDialog::Start() {
  if (running()) {
    prompts_.show_message(kStillRunning);
    return;
  }
  if (!HasFiles()) return;
  BatchSettings settings;
  // The frame is read at the moment of starting, so the latest choice is the one used.
  const BatchFrame frame = frame_();
  settings.family = frame.family;
  settings.panel = frame.panel;
  settings.exif_orientation = frame.exif_orientation;
  settings.out_dir = ToPath(output_->text());
  settings.names.naming = static_cast<BatchNaming>(names_->currentIndex());
  settings.names.word = words_->currentText().toStdString();
  settings.names.format = static_cast<BatchFormat>(types_->currentIndex());
  PrintFitControls fit;
  fit_.Read(fit);
  settings.fit = PrintFitOf(fit);
  // The folder is checked and possibly created before the settings checks, so a folder made here
  // is already there for them.
  if (!OutputFolderReady(settings.out_dir)) return;
  try {
    CheckBatchSettings(settings);
    CheckBatchFrame(settings);  // one message, not one failure per file
  } catch (const Error& e) {
    prompts_.show_error(QString::fromUtf8(e.what()));
    return;
  }
  std::vector<std::filesystem::path> files;
  for (int i = 0; i < list_->count(); ++i) files.push_back(ToPath(list_->item(i)->text()));

  // The range becomes the file count and each FileDone adds one: 7 files give a range of 0 to 7
  // and a full bar after the seventh.
  progress_->setRange(0, static_cast<int>(files.size()));
  progress_->setValue(0);
  start_button_->setText(kRunningCaption);
  stop_button_->setEnabled(true);
  // Cleared before the thread starts, so a Stop from an earlier run does not end this one at once.
  stop_ = false;
  // The worker owns its copies of the paths and the settings. From this object it reads only
  // app_folder_ and stop_.
  worker_ = std::thread([this, files = std::move(files), settings = std::move(settings)] {
    BatchSummary summary;
    try {
      summary = RunBatch(
          files, settings, app_folder_,
          [this](const BatchFileResult&) {
            // Only the call to FileDone is posted; the per-file result goes unused here.
            QMetaObject::invokeMethod(this, &BatchDialog::FileDone, Qt::QueuedConnection);
          },
          &stop_);
    } catch (const std::exception& e) {
      // Only the checks before the first file throw, and those were made above; a folder
      // removed in between still lands here.
      BatchFileResult failure;
      failure.error = e.what();
      summary.total = files.size();
      summary.failures.push_back(failure);
    }
    // The summary moves into the queued lambda. The thread returns right after posting it, which
    // RunEnded's join relies on.
    QMetaObject::invokeMethod(
        this, [this, summary = std::move(summary)] { RunEnded(summary); }, Qt::QueuedConnection);
  });
}

void BatchDialog::FileDone() { progress_->setValue(progress_->value() + 1); }

// The bar stays where the run left it (full when every file was framed), so that even a run of
// a few files shows its end; the next run starts it again.
void BatchDialog::RunEnded(const BatchSummary& summary) {
  // The join lets the next Start assign a new thread to worker_: assigning to a joinable
  // std::thread would call std::terminate.
  if (worker_.joinable()) worker_.join();
  start_button_->setText(kStartCaption);
  start_button_->setEnabled(true);
  stop_button_->setEnabled(false);
  // The description lists at most 20 failures or numbered names.
  const QString text = QString::fromStdString(DescribeBatchSummary(summary, kListedInSummary));
  if (summary.failures.empty()) {
    prompts_.show_message(text);
  } else {
    prompts_.show_error(text);
  }
  // Finished is emitted after every run, with or without failures.
  emit Finished();
}

}  // namespace obramka
