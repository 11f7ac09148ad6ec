/*
 * Builds the About box: the application icon beside a rich-text label that carries the version,
 * with a single OK button that accepts the dialog.
 */
#include "ui/dialogs/about_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace obramka {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("TAboutKDR");
  setWindowTitle("About");
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  auto* icon = new QLabel;
  // The SVG resource is rendered at 64 by 64 pixels, and AlignTop keeps it at the top of the row
  // when the text is taller.
  icon->setPixmap(QIcon(":/obramka/obramka.svg").pixmap(64, 64));
  row->addWidget(icon, 0, Qt::AlignTop);
  // OBRAMKA_VERSION has to expand to a string literal, because it is joined to the literals around
  // it at compile time.
  auto* text = new QLabel(
      "<h2>Obramka</h2>"
      "<p>Версия " OBRAMKA_VERSION
      "</p>"
      "<p>Редактор для оформления фотографий в рамки:<br>"
      "классические, овальные, маски, границы и фигурные рамки,<br>"
      "коррекция изображения и эффекты.</p>");
  text->setObjectName("AboutText");
  // Stretch 1 gives the text all the spare width in the row.
  row->addWidget(text, 1);
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

}  // namespace obramka
