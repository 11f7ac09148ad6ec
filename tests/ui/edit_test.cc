// The "Правка" menu of the real main window: undo and redo states, going back to the file,
// and the clipboard.

#include <QClipboard>
#include <QLabel>
#include <QMimeData>

#include "ui/widgets/qimage_adapter.h"
#include "ui/window/side_panel.h"
#include "ui_test_support.h"

namespace obramka::uitest {

class EditTest : public QObject {
  Q_OBJECT

 private:
  // An effect as the effect commands apply it: undo step first, then the change.
  static void Effect(Document& doc, TColor32 colour) {
    Document::Edit(doc).RecordUndo(UndoKind::kEffect);
    Document::Edit(doc).EditTarget().Clear(colour);
  }

 private slots:
  void UndoAndRedoAreEnabledExactlyWhenAStepIsPending() {
    Harness h;
    MainWindow& w = h.Start();
    const MainActions& a = w.actions();
    QVERIFY(!a.undo->isEnabled());
    QVERIFY(!a.redo->isEnabled());
    w.OpenCommandLine({QString::fromStdString(h.WritePicture("a.bmp", Solid(3, 2, 0xFF000010)))});
    Effect(h.doc(), 0xFF000020);
    QVERIFY(a.undo->isEnabled());
    QVERIFY(!a.redo->isEnabled());

    a.undo->trigger();
    QVERIFY(SamePixels(Solid(3, 2, 0xFF000010), h.doc().WorkImage()));
    QVERIFY(SamePixels(h.doc().WorkImage(), h.doc().BaseImage()));
    QVERIFY(!a.undo->isEnabled());
    QVERIFY(a.redo->isEnabled());

    a.redo->trigger();
    QVERIFY(SamePixels(Solid(3, 2, 0xFF000020), h.doc().WorkImage()));
    QVERIFY(a.undo->isEnabled());
    QVERIFY(!a.redo->isEnabled());

    // "Отменить всё" reloads the file and drops both steps.
    QVERIFY(a.revert->isEnabled());
    a.revert->trigger();
    QVERIFY(SamePixels(Solid(3, 2, 0xFF000010), h.doc().WorkImage()));
    QVERIFY(!a.undo->isEnabled());
    QVERIFY(!a.redo->isEnabled());

    // "Снять рамку" is a command like any other: undoing it brings back what it took off.
    Effect(h.doc(), 0xFF000030);
    a.remove_frame->trigger();
    QVERIFY(SamePixels(Solid(3, 2, 0xFF000010), h.doc().WorkImage()));
    QVERIFY(a.undo->isEnabled());
    a.undo->trigger();
    QVERIFY(SamePixels(Solid(3, 2, 0xFF000030), h.doc().WorkImage()));
  }

  // A step of another picture would bring that picture back under this one's file name, where
  // "Сохранить" would write it: opening a file leaves nothing to undo.
  void OpeningAnotherPictureLeavesNothingToUndo() {
    Harness h;
    MainWindow& w = h.Start();
    const MainActions& a = w.actions();
    w.OpenCommandLine({QString::fromStdString(h.WritePicture("a.bmp", Solid(3, 2, 0xFF000010)))});
    a.invert->trigger();
    QVERIFY(a.undo->isEnabled());
    h.save_changes_answer = QMessageBox::No;
    h.open_answers << QString::fromStdString(h.WritePicture("b.bmp", Solid(4, 4, 0xFF000050)));
    w.Open();
    QVERIFY(SamePixels(Solid(4, 4, 0xFF000050), h.doc().WorkImage()));
    QVERIFY(!h.doc().CanUndo());
    QVERIFY(!a.undo->isEnabled());
    QVERIFY(!a.redo->isEnabled());
  }

  void CopyPutsThePictureWithoutFrameAndCopyAllTheComposedOne() {
    Harness h;
    MainWindow& w = h.Start();
    w.OpenCommandLine({QString::fromStdString(h.WritePicture("a.bmp", Solid(4, 3, 0xFF102030)))});
    BitmapLayer frame;
    frame.bitmap = Solid(2, 1, 0xFF00FF00);
    frame.location = {1, 1, 3, 2};
    Document::Edit(h.doc()).AddLayer(std::move(frame));
    QApplication::clipboard()->clear();
    QVERIFY(!w.actions().paste->isEnabled());

    w.actions().copy->trigger();
    QVERIFY(
        SamePixels(Solid(4, 3, 0xFF102030), BitmapFromImage(QApplication::clipboard()->image())));
    QVERIFY(w.actions().paste->isEnabled());
    QVERIFY(h.doc().IsModified());  // the program counts a copy as a change

    w.actions().copy_all->trigger();
    Bitmap32 composed = Solid(4, 3, 0xFF102030);
    composed.FillRect(1, 1, 3, 2, 0xFF00FF00);
    QVERIFY(SamePixels(composed, BitmapFromImage(QApplication::clipboard()->image())));
  }

  void PasteAsNewMakesANewUnsavedPictureWithoutFile() {
    Harness h;
    MainWindow& w = h.Start();
    const std::string a = h.WritePicture("a.bmp", Solid(3, 3, 0xFF112233));
    w.OpenCommandLine({QString::fromStdString(a)});
    Document::Edit(h.doc()).SetFrame(FrameKind::kClassic);
    h.doc().MarkSaved();
    QApplication::clipboard()->setImage(ImageOver(Solid(5, 2, 0xFFABCDEF), true).copy());
    QVERIFY(w.actions().paste->isEnabled());

    w.actions().paste->trigger();
    QCOMPARE(h.save_changes_asked, 0);  // the opened picture was unchanged
    QVERIFY(SamePixels(Solid(5, 2, 0xFFABCDEF), h.doc().WorkImage()));
    QVERIFY(SamePixels(h.doc().WorkImage(), h.doc().BaseImage()));
    QVERIFY(!h.doc().Frame());
    QVERIFY(h.doc().IsModified());
    QVERIFY(w.side_panel()->isVisible());
    QVERIFY(w.actions().save->isEnabled());
    // There is no file to go back to.
    QVERIFY(!w.actions().revert->isEnabled());
    QCOMPARE(w.status_panel(1)->text(), QString("5x2"));

    // "Сохранить..." asks for a name; once saved, "Отменить всё" comes back.
    h.save_as_answer = SaveAsChoice{QString::fromStdString(h.Path("pasted")), SaveAsFormat::kBmp};
    QVERIFY(w.Save());
    QCOMPARE(h.save_as_asked, 1);
    QVERIFY(w.actions().revert->isEnabled());

    // Pasting over a changed picture asks first; Cancel keeps everything.
    Document::Edit(h.doc()).WorkImage().Clear(0xFF000000);
    h.save_changes_answer = QMessageBox::Cancel;
    w.actions().paste->trigger();
    QCOMPARE(h.save_changes_asked, 1);
    QVERIFY(SamePixels(Solid(5, 2, 0xFF000000), h.doc().WorkImage()));
    QVERIFY(!h.doc().open_file_name.empty() || !h.doc().save_file_name.empty());
  }

  // The picture, its frame included, stays as it is.
  void PasteWithoutClipboardPictureOnlyForgetsTheFile() {
    Harness h;
    MainWindow& w = h.Start();
    w.OpenCommandLine({QString::fromStdString(h.WritePicture("a.bmp", Solid(3, 3, 0xFF112233)))});
    Document::Edit(h.doc()).SetFrame(FrameKind::kMask);
    QApplication::clipboard()->clear();
    w.PasteAsNew();
    QVERIFY(SamePixels(Solid(3, 3, 0xFF112233), h.doc().WorkImage()));
    QVERIFY(h.doc().open_file_name.empty());
    QCOMPARE(h.doc().Frame(), std::optional(FrameKind::kMask));
  }
};

}  // namespace obramka::uitest

OBRAMKA_UI_TEST_MAIN(obramka::uitest::EditTest)
#include "edit_test.moc"
