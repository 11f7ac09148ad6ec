// The "Правка" menu: undo, redo, going back to the file, and the clipboard.

#include <QApplication>
#include <QClipboard>

#include "ui/widgets/qimage_adapter.h"
#include "ui/window/main_window.h"
#include "ui/window/side_panel.h"

namespace obramka {

void MainWindow::Undo() { session_.Undo(); }

void MainWindow::Redo() { session_.Redo(); }

void MainWindow::Revert() {
  session_.Revert();
  ShowStatus();
}

// `picture` is a local and the image wraps its pixels, so `copy()` gives the clipboard pixels of
// its own that outlive this method.
void MainWindow::Copy() {
  const Bitmap32 picture = session_.CopyPicture();
  QApplication::clipboard()->setImage(ImageOver(picture, true).copy());
}

void MainWindow::CopyAll() {
  const Bitmap32 picture = session_.CopyComposed();
  QApplication::clipboard()->setImage(ImageOver(picture, true).copy());
}

void MainWindow::PasteAsNew() {
  Document& doc = session_.document();
  // The clipboard is read only when no picture is open, or after the user saved or discarded the
  // changes. A non-image clipboard passes an empty optional to the session.
  if (!doc.HasPicture() || AskSaveChanges()) {
    std::optional<Bitmap32> picture;
    const QImage image = QApplication::clipboard()->image();
    if (!image.isNull()) picture = BitmapFromImage(image);
    session_.PasteAsNew(std::move(picture));
    ShowStatus();
  }
  // Runs even when the paste was skipped: any open picture brings a hidden side panel back at its
  // standard width.
  if (doc.HasPicture() && side_panel_->isHidden()) {
    side_panel_->show();
    resizeDocks({side_panel_}, {SidePanel::kWidth}, Qt::Horizontal);
  }
  UpdateActions();
}

}  // namespace obramka
