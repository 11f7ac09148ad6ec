/*
 * Shows the saved presets of one frame family as a thumbnail grid and reports which record was
 * chosen. records_ runs parallel to the grid's files, so a grid index maps to a record number.
 * ListPreviews rebuilds both whenever the tab changes and each time the dialog shows. The load
 * button emits the family and the record and then accepts; the loading itself is left to whatever
 * listens.
 */
#include "ui/frames/preset_load_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "engine/error.h"
#include "engine/presets/preset_files.h"
#include "ui/widgets/thumbnail_grid.h"

namespace obramka {

PresetLoadDialog::PresetLoadDialog(std::filesystem::path app_folder, QWidget* parent)
    : QDialog(parent),
      app_folder_(std::move(app_folder)),
      families_(new QTabBar),
      previews_(new ThumbnailGrid(kThumbnailSize, Qt::Vertical)) {
  setObjectName("TPLoad");
  setWindowTitle("Загрузить параметры");
  families_->setObjectName("Spisok");
  families_->setExpanding(false);
  for (const char* caption : {"Классика", "Овальные", "Маски", "Границы", "Сложные"}) {
    families_->addTab(caption);
  }
  previews_->setObjectName("FView");
  auto* load = new QPushButton("Загрузить");
  load->setObjectName("Button1");
  load->setDefault(true);
  auto* cancel = new QPushButton("Отмена");
  cancel->setObjectName("Button2");

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(families_);
  layout->addWidget(previews_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(load);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  resize(440, 380);

  connect(families_, &QTabBar::currentChanged, this, &PresetLoadDialog::ListPreviews);
  connect(load, &QPushButton::clicked, this, [this] {
    // The dialog closes whatever the load comes to.
    emit LoadRequested(family(), SelectedRecord());
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

FrameKind PresetLoadDialog::family() const {
  // currentIndex is -1 when the bar has no current tab; max turns that into the first family, so
  // the cast never sees a negative value.
  return static_cast<FrameKind>(std::max(0, families_->currentIndex()));
}

int PresetLoadDialog::SelectedRecord() {
  if (records_.empty()) return -1;
  // With nothing selected, the first preview is selected, so loading from an untouched grid
  // returns records_[0].
  if (previews_->SelectedIndex() < 0) previews_->Select(0);
  return records_[static_cast<std::size_t>(previews_->SelectedIndex())];
}

void PresetLoadDialog::ListPreviews() {
  std::vector<std::filesystem::path> files;
  records_.clear();
  try {
    for (const PresetPreview& p : ListPresetPreviews(app_folder_, family())) {
      files.push_back(p.file);
      // Both vectors grow together, so an error part way through still leaves the grid's files
      // matching records_ one for one.
      records_.push_back(p.index);
    }
  } catch (const Error&) {
    // A preview folder that cannot be made shows no presets; loading then says there are none.
  }
  previews_->ListFiles(std::move(files));
}

void PresetLoadDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ListPreviews();
}

}  // namespace obramka
