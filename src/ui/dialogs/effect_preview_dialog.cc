/*
 * Makes the three shared buttons and wires them: "Просмотр" is passed on as PreviewRequested, OK
 * accepts and Cancel rejects. Subclasses place the buttons with AddButtons.
 */
#include "ui/dialogs/effect_preview_dialog.h"

#include <QBoxLayout>
#include <QPushButton>

namespace obramka {

EffectPreviewDialog::EffectPreviewDialog(QWidget* parent)
    : QDialog(parent),
      preview_(new QPushButton("Просмотр")),
      ok_(new QPushButton("OK")),
      cancel_(new QPushButton("Cancel")) {
  preview_->setObjectName("Button3");
  ok_->setObjectName("Button1");
  cancel_->setObjectName("Button2");
  preview_->setAutoDefault(false);
  cancel_->setAutoDefault(false);
  // Only OK is the default button, so Enter closes with OK rather than asking for a preview.
  ok_->setDefault(true);
  connect(preview_, &QPushButton::clicked, this, &EffectPreviewDialog::PreviewRequested);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void EffectPreviewDialog::AddButtons(QBoxLayout* layout) {
  auto* row = new QHBoxLayout;
  row->addWidget(preview_);
  // The stretch pushes OK and Cancel to the right, away from "Просмотр".
  row->addStretch(1);
  row->addWidget(ok_);
  row->addWidget(cancel_);
  layout->addLayout(row);
}

}  // namespace obramka
