/*
 * Appends a right-aligned row to the dialog's layout: a save button that accepts the dialog and
 * "Отмена" that rejects it. As the default button, save is also pressed by Enter.
 */
#include "ui/dialogs/save_buttons.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace obramka {

void AddSaveButtons(QDialog* dialog, QVBoxLayout* layout, const char* save_caption) {
  auto* save = new QPushButton(QString::fromUtf8(save_caption));
  save->setObjectName("SaveButton");
  save->setDefault(true);
  QObject::connect(save, &QPushButton::clicked, dialog, &QDialog::accept);
  auto* cancel = new QPushButton("Отмена");
  cancel->setObjectName("CancelButton");
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(save);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
}

}  // namespace obramka
