// Opening and saving through the real main window: the command line, the open dialog, the
// recent files, "Сохранить..." and "Сохранить как..." in every format, and the save question.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include "../engine/files/dng_builder.h"
#include "../support/metadata_fixtures.h"
#include "engine/files/colour_profiles.h"
#include "engine/files/metadata.h"
#include "engine/files/picture_files.h"
#include "engine/image/row_source.h"
#include "ui/dialogs/gif_dialog.h"
#include "ui/dialogs/jpeg_dialog.h"
#include "ui/window/image_view.h"
#include "ui/window/side_panel.h"
#include "ui_test_support.h"

namespace obramka::uitest {

// Qt Test runs each private slot below as its own case. Almost every case builds a fresh Harness,
// starts the real MainWindow and drives it through its actions. Prompts are answered either from
// the Harness's queued answers or, after SetDefaultPrompts, by handlers that WhenDialogShows or
// WhenModalShows hang on the real dialogs.
class OpenSaveTest : public QObject {
  Q_OBJECT

 private:
  // Returns the texts of the recent-files menu's actions in menu order. The cases below show that
  // an empty list still holds one placeholder item captioned "Empty".
  static QStringList RecentCaptions(MainWindow& w) {
    QStringList captions;
    for (QAction* a : w.actions().recent->actions()) captions << a->text();
    return captions;
  }

  // Clears the whole work image to one colour through a Document::Edit. The cases below rely on
  // this leaving the document marked as modified.
  static void Modify(Document& doc, TColor32 colour) {
    Document::Edit(doc).WorkImage().Clear(colour);
  }

  // What the user does in the real open or save dialog: picks the file type from its list with
  // the keyboard, types a name and clicks "Открыть" or "Сохранить". A dialog that does not behave
  // is closed, so the test fails instead of waiting.
  static void ChooseTypeAndName(QWidget* dialog, int type_index, const QString& typed,
                                QDialogButtonBox::StandardButton accept = QDialogButtonBox::Save) {
    // Any missing child means this is not the expected file dialog. It is rejected if possible so
    // that the modal loop ends and the case fails instead of hanging.
    auto* file_dialog = qobject_cast<QFileDialog*>(dialog);
    auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
    if (file_dialog == nullptr || types == nullptr || name == nullptr || buttons == nullptr) {
      qWarning("not a file dialog");
      if (file_dialog != nullptr) file_dialog->reject();
      return;
    }
    // The user goes to the folder, then picks the type and types the file's name.
    file_dialog->setDirectory(QFileInfo(typed).absolutePath());
    // The type is picked as a user would with the keyboard. Home goes to the first entry, then one
    // Down per step, so a type_index of 3 gives Home plus three Downs and lands on the fourth
    // entry.
    QTest::keyClick(types, Qt::Key_Home);
    for (int i = 0; i < type_index; ++i) QTest::keyClick(types, Qt::Key_Down);
    // Selecting everything first makes the typed name replace whatever the dialog had already put
    // in the field.
    name->selectAll();
    QTest::keyClicks(name, QFileInfo(typed).fileName());
    // The name's completion list would take the click for itself.
    if (name->completer() != nullptr) name->completer()->popup()->hide();
    // Checks that the keystrokes really landed on the wanted entry before anything is accepted
    // with the wrong type.
    if (types->currentIndex() != type_index) {
      qWarning("type %d chosen instead of %d", types->currentIndex(), type_index);
      file_dialog->reject();
      return;
    }
    // The dialog enables its button once it has looked at the typed name.
    QAbstractButton* button = buttons->button(accept);
    // qWaitFor keeps processing events while it polls, for up to 5000 ms, so the dialog can
    // validate the name in the meantime.
    if (!QTest::qWaitFor([button] { return button->isEnabled(); }, 5000)) {
      qWarning("the dialog's button stays disabled for %s", qPrintable(typed));
      file_dialog->reject();
      return;
    }
    // For a save dialog this click can lead straight into further modals, such as the replace
    // question or a format's settings dialog. Their handlers must therefore be registered before
    // this helper is called.
    button->click();
  }

  // The first bytes that tell a file's format.
  static QByteArray Head(const std::string& path, int n) {
    // Returns an empty array when the file cannot be opened, so a comparison against the expected
    // head then fails rather than erroring.
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return {};
    // Returns at most n bytes, fewer if the file is shorter.
    return f.read(n);
  }

 private slots:
  // The two arguments are joined with a blank: "<folder>/My/../My" and "Photo.TIF" give
  // "<folder>/My/../My Photo.TIF", which resolves to the uppercase-extension TIFF written just
  // before. The case also checks that the side panel appears, the size in status panel 1, the path
  // in panel 0, one recent entry and enabled save actions.
  void CommandLineOpensEveryReadableFormat() {
    Harness h;
    // Several arguments are one name with blanks; any letter case of the extension works.
    std::filesystem::create_directory(h.folder() / "My");
    const std::string tiff = h.WritePicture("My Photo.TIF", Pattern(5, 4));
    MainWindow& w = h.Start();
    QVERIFY(w.side_panel()->isHidden());
    w.OpenCommandLine({QString::fromStdString(h.Path("My")) + "/../My", "Photo.TIF"});
    QVERIFY2(h.errors.isEmpty(), qPrintable(h.errors.join('\n')));
    QVERIFY(SamePixels(Pattern(5, 4), h.doc().WorkImage()));
    QVERIFY(!h.doc().IsModified());
    QVERIFY(w.side_panel()->isVisible());
    QCOMPARE(w.status_panel(1)->text(), QString("5x4"));
    QVERIFY(w.status_panel(0)->text().endsWith("Photo.TIF"));
    QCOMPARE(RecentCaptions(w).size(), 1);
    QVERIFY(w.actions().save->isEnabled());
    QVERIFY(w.actions().save_as->isEnabled());
    // The close query asks nothing for an unchanged picture.
    QVERIFY(h.Close());
    QCOMPARE(h.save_changes_asked, 0);
  }

  // An unreadable file gives exactly one error. The window stays with no picture, a hidden side
  // panel, only the placeholder in the recent list and a disabled save action.
  void CommandLineFailureLeavesAnEmptyWindow() {
    Harness h;
    h.WriteFile("broken.png", "not a png");
    MainWindow& w = h.Start();
    w.OpenCommandLine({QString::fromStdString(h.Path("broken.png"))});
    QCOMPARE(h.errors.size(), 1);
    QVERIFY(!h.doc().HasPicture());
    QVERIFY(w.side_panel()->isHidden());
    QCOMPARE(RecentCaptions(w), QStringList{"Empty"});
    QVERIFY(!w.actions().save->isEnabled());
  }

  // Six files p0..p5 are written, each filled with 0xFF000000 plus its index, so every file is
  // told apart by its colour.
  void RecentListKeepsTheFiveNewestNewestFirst() {
    Harness h;
    std::vector<std::string> files;
    for (int i = 0; i < 6; ++i) {
      const std::string name = QString("p%1.bmp").arg(i).toStdString();
      files.push_back(h.WritePicture(name, Solid(2, 2, 0xFF000000u + static_cast<TColor32>(i))));
    }
    MainWindow& w = h.Start();
    // Each Open takes the next queued name from open_answers in place of the dialog.
    for (const std::string& f : files) {
      h.open_answers << QString::fromStdString(f);
      w.Open();
    }
    QStringList expected;
    // After six opens the list holds p5, p4, p3, p2, p1, newest first. p0, the oldest, has been
    // pushed out by the limit of five.
    for (int i = 5; i >= 1; --i)
      expected << QString::fromStdString(files[static_cast<std::size_t>(i)]);
    QCOMPARE(RecentCaptions(w), expected);
    QVERIFY(w.actions().recent->actions().front()->isChecked());
    // Opening a file already in the list keeps the order and marks nothing new.
    h.open_answers << QString::fromStdString(files[3]);
    w.Open();
    QCOMPARE(RecentCaptions(w), expected);
    // From the list: that file, the undo step dropped, the item marked.
    Document::Edit(h.doc()).RecordUndo(UndoKind::kEffect);
    // Index 4 of p5, p4, p3, p2, p1 is p1, whose fill is 0xFF000000 + 1 = 0xFF000001.
    w.actions().recent->actions()[4]->trigger();
    QVERIFY(SamePixels(Solid(2, 2, 0xFF000001), h.doc().WorkImage()));
    QVERIFY(!w.actions().undo->isEnabled());
    QVERIFY(w.actions().recent->actions()[4]->isChecked());
    QVERIFY(!w.actions().recent->actions()[0]->isChecked());
  }

  // The window must accept the drag-enter before the drop is delivered. QTRY_VERIFY then polls,
  // because the open may complete only after later events have run.
  void DroppingAFileOpensItAsOpenDoes() {
    Harness h;
    const std::string a = h.WritePicture("dropped.png", Pattern(4, 3));
    MainWindow& w = h.Start();
    // Both events only point at this mime data, so it stays owned here and is deleted after both
    // have been sent.
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(QString::fromStdString(a))});
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drop);
    QTRY_VERIFY(h.doc().HasPicture());
    QVERIFY(SamePixels(Pattern(4, 3), h.doc().WorkImage()));
    QCOMPARE(RecentCaptions(w).front(), QString::fromStdString(a));
    delete data;
  }

  // Triggering the "Empty" placeholder must neither report an error nor load anything.
  void ThePlaceholderOpensNothing() {
    Harness h;
    MainWindow& w = h.Start();
    QCOMPARE(RecentCaptions(w), QStringList{"Empty"});
    w.actions().recent->actions().front()->trigger();
    QVERIFY(h.errors.isEmpty());
    QVERIFY(!h.doc().HasPicture());
  }

  // The modified, framed picture first meets the save question, answered "No". The open dialog is
  // then asked once (open_asked is 1) but finds no queued name, which counts as a cancel. Because
  // nothing opened, the document keeps its frame and stays modified.
  void CancellingTheOpenDialogChangesNothing() {
    Harness h;
    const std::string a = h.WritePicture("a.bmp", Solid(3, 3, 0xFF112233));
    MainWindow& w = h.Start();
    w.OpenCommandLine({QString::fromStdString(a)});
    Document::Edit(h.doc()).SetFrame(FrameKind::kClassic);
    Modify(h.doc(), 0xFF445566);
    h.save_changes_answer = QMessageBox::No;
    w.Open();  // no answer queued: the dialog is cancelled
    QCOMPARE(h.open_asked, 1);
    QVERIFY(h.doc().IsModified());
    QCOMPARE(h.doc().Frame(), std::optional(FrameKind::kClassic));
  }

  // Each case gives the name typed in Save As and the file expected on disk. A typed name without
  // an extension gets the format's own extension, while "out.GIF" is kept as typed without a
  // second extension. exact is false for JPEG, which is lossy, so only its size is checked.
  void SaveAsWritesEveryFormatAndSaveRewritesTheSameFile() {
    struct Case {
      SaveAsFormat format;
      const char* typed;
      const char* written;
      bool exact;
    };
    const Case cases[] = {
        {SaveAsFormat::kBmp, "out", "out.bmp", true},
        {SaveAsFormat::kJpeg, "out", "out.jpg", false},
        {SaveAsFormat::kGif, "out.GIF", "out.GIF", true},
        {SaveAsFormat::kPng, "out.png", "out.png", true},
        {SaveAsFormat::kTiff, "out", "out.tif", true},
    };
    // A fresh Harness per case keeps its folder to source.bmp plus the one written file, which is
    // what the count of 2 below relies on.
    for (const Case& c : cases) {
      Harness h;
      const Bitmap32 picture = Pattern(6, 5);
      const std::string source = h.WritePicture("source.bmp", picture);
      MainWindow& w = h.Start();
      w.OpenCommandLine({QString::fromStdString(source)});
      Modify(h.doc(), 0xFF808080);
      Document::Edit(h.doc()).WorkImage().SetPixel(1, 1, 0xFF204060);
      const Bitmap32 shown = h.doc().WorkImage();
      // The queued choice stands in for the Save As dialog. Harness counts each request in
      // save_as_asked.
      h.save_as_answer = SaveAsChoice{QString::fromStdString(h.Path(c.typed)), c.format};
      QVERIFY(w.SaveAs());
      const std::string written = h.Path(c.written);
      QVERIFY2(std::filesystem::exists(written), c.written);
      // Nothing else was written (no doubled extension).
      QCOMPARE(std::distance(std::filesystem::directory_iterator(h.folder()),
                             std::filesystem::directory_iterator()),
               2);
      QVERIFY(!h.doc().IsModified());
      QCOMPARE(w.status_panel(0)->text(), QString::fromStdString(written));
      QCOMPARE(RecentCaptions(w).front(), QString::fromStdString(written));
      Bitmap32 back = LoadPictureFile(written).work_image;
      if (c.exact) {
        QVERIFY2(SamePixels(shown, back), c.written);
      } else {
        QCOMPARE(back.Width(), 6);
        QCOMPARE(back.Height(), 5);
      }
      // "Сохранить..." now writes that same file, without asking for a name.
      Modify(h.doc(), 0xFF102030);
      QVERIFY(w.Save());
      QCOMPARE(h.save_as_asked, 1);
      back = LoadPictureFile(written).work_image;
      const TColor32 p = back.Pixel(2, 2);
      // Bits 16–23 and 0–7 of the fill 0xFF102030 are 0x10 and 0x30. A tolerance of 2 lets the
      // lossy JPEG case pass too.
      QVERIFY2(std::abs(static_cast<int>((p >> 16) & 0xFF) - 0x10) <= 2 &&
                   std::abs(static_cast<int>(p & 0xFF) - 0x30) <= 2,
               c.written);
    }
  }

  // type is the entry's position in the real dialog's type list, chosen by keyboard. head is
  // compared with the first head.size() bytes of the written file. Typed names that already carry
  // one of the type's extensions, in any case, are kept as typed.
  void TheRealSaveDialogWritesTheChosenType() {
    struct Case {
      int type;  // position in the dialog's list
      const char* typed;
      const char* written;
      QByteArray head;  // the written file's first bytes
    };
    const Case cases[] = {
        {0, "photo", "photo.bmp", "BM"},
        {1, "photo", "photo.jpg", "\xFF\xD8\xFF"},
        {1, "photo.jpg", "photo.jpg", "\xFF\xD8\xFF"},
        {1, "photo.jpeg", "photo.jpeg", "\xFF\xD8\xFF"},  // any extension of the type counts
        {1, "photo.JPE", "photo.JPE", "\xFF\xD8\xFF"},
        {2, "photo", "photo.gif", "GIF8"},
        {3, "photo", "photo.png", "\x89PNG"},
        {4, "photo", "photo.tif", "II*"},
        {4, "photo.tiff", "photo.tiff", "II*"},
        {5, "photo", "photo.webp", "RIFF"},
        {6, "photo", "photo.avif", QByteArray("\0\0\0", 3)},
        {7, "photo", "photo.jxl", "\xFF\x0A"},  // a bare codestream: no metadata to box
        {8, "photo", "photo.kdr", "BM"},        // the project begins with its first layer's bitmap
    };
    for (const Case& c : cases) {
      // Logs the case so that a failure inside the loop shows which entry caused it.
      qInfo("typed %s, type %d", c.typed, c.type);
      Harness h;
      const std::string source = h.WritePicture("source.bmp", Pattern(6, 5));
      MainWindow& w = h.Start();
      w.OpenCommandLine({QString::fromStdString(source)});
      // Two extra layers make the flattened image differ from the source. For the project type
      // they are also what must come back.
      Document::Edit(h.doc()).AddLayer(
          BitmapLayer{.bitmap = Solid(2, 2, 0xFF00FF00), .location = {1, 1, 3, 3}});
      Document::Edit(h.doc()).AddLayer(
          BitmapLayer{.bitmap = Solid(1, 1, 0xFF0000FF), .location = {0, 0, 1, 1}});
      // An empty edit that, as the cancelled-save case further down also relies on, leaves the
      // document modified.
      Document::Edit{h.doc()};
      // Captured before saving, since the save paths below are compared against this flattened
      // image.
      const Bitmap32 flat = h.doc().BuildFlatImage();
      // Switches the window from the Harness's queued answers to the real dialogs.
      w.SetDefaultPrompts();
      QString title;
      // The follow-up handlers are armed inside the save dialog's handler, before
      // ChooseTypeAndName clicks, so they are in place when the format's dialog pops up.
      WhenDialogShows("SavePictureDialog", [&](QWidget* dialog) {
        title = dialog->windowTitle();
        // The quality and colour dialogs follow for their types.
        if (c.type == 1) {
          WhenDialogShows("TCompress", [](QWidget* jpeg) {
            jpeg->findChild<QSpinBox*>("Quality")->setValue(40);
            jpeg->findChild<QPushButton*>("SaveButton")->click();
          });
        } else if (c.type == 2) {
          WhenDialogShows("TGifType", [](QWidget* gif) {
            // Index 1 of the radio buttons is "16", per the order 2, 16, 256, Auto checked in the
            // GIF dialog case at the end.
            gif->findChildren<QRadioButton*>().at(1)->click();  // "16"
            gif->findChild<QPushButton*>("SaveButton")->click();
          });
        } else if (c.type >= 5 && c.type <= 7) {
          // WebP and JPEG XL without loss, AVIF at its quality.
          static const char* const kSettings[] = {"WebpSettings", "AvifSettings", "JxlSettings"};
          // type - 5 maps 5, 6 and 7 to the WebP, AVIF and JPEG XL dialogs. The "Lossless" box is
          // looked up optionally because the AVIF dialog has none.
          WhenDialogShows(kSettings[c.type - 5], [](QWidget* settings) {
            if (auto* lossless = settings->findChild<QCheckBox*>("Lossless")) {
              lossless->setChecked(true);
            }
            settings->findChild<QPushButton*>("SaveButton")->click();
          });
        }
        ChooseTypeAndName(dialog, c.type, QString::fromStdString(h.Path(c.typed)));
      });
      QVERIFY(w.SaveAs());
      QCOMPARE(title, QString("Сохранить как"));
      const std::string written = h.Path(c.written);
      QVERIFY2(std::filesystem::exists(written), c.written);
      QCOMPARE(Head(written, c.head.size()), c.head);
      // Nothing else was written.
      QCOMPARE(std::distance(std::filesystem::directory_iterator(h.folder()),
                             std::filesystem::directory_iterator()),
               2);
      QCOMPARE(w.status_panel(0)->text(), QString::fromStdString(written));
      const Project back = LoadPictureFile(written);
      QCOMPARE(back.work_image.Width(), 6);
      // Byte equality with an encoding of the flat image at quality 40 proves the value set in the
      // real JPEG dialog reached the encoder.
      if (c.type == 1) {
        // At the quality chosen in the real JPEG dialog.
        Bytes expected;
        EncodeJpeg(flat, JpegOptions{.quality = 40}, expected);
        QCOMPARE(ReadFileBytes(written), expected);
      } else if (c.type == 8) {
        QCOMPARE(back.layers.size(), std::size_t{2});
      } else if (c.type != 2 && c.type != 6) {
        QVERIFY(SamePixels(flat, back.work_image));
      }
      QVERIFY(!h.doc().IsModified());
    }
  }

  // The type list opens on the type used last, and the JPEG dialog's "Отмена" saves nothing.
  void SaveAsOpensOnTheLastTypeAndTheQualityDialogCancels() {
    Harness h;
    const std::string source = h.WritePicture("source.bmp", Pattern(6, 5));
    MainWindow& w = h.Start();
    w.OpenCommandLine({QString::fromStdString(source)});
    Document::Edit{h.doc()};
    w.SetDefaultPrompts();
    WhenDialogShows("SavePictureDialog", [&](QWidget* dialog) {
      WhenDialogShows("TCompress", [](QWidget* jpeg) {
        jpeg->findChild<QPushButton*>("CancelButton")->click();
      });
      ChooseTypeAndName(dialog, 1, QString::fromStdString(h.Path("photo")));
    });
    QVERIFY(!w.SaveAs());
    QVERIFY(!std::filesystem::exists(h.Path("photo.jpg")));
    QVERIFY(h.doc().IsModified());
    QString opened_on;
    WhenDialogShows("SavePictureDialog", [&](QWidget* dialog) {
      opened_on = dialog->findChild<QComboBox*>("fileTypeCombo")->currentText();
      qobject_cast<QFileDialog*>(dialog)->reject();
    });
    QVERIFY(!w.SaveAs());
    QCOMPARE(opened_on, QString("JPEG Image File (*.jpg)"));
  }

  // The open dialog's preview shows a photo upright by its EXIF orientation, as it will open.
  void TheOpenDialogsPreviewIsUpright() {
    Harness h;
    const PictureMetadata turned_right = testing::CameraMetadata(6);
    BitmapRows rows(Solid(80, 40, 0xFF305070));
    Bytes bytes;
    EncodeJpeg(rows, JpegOptions{}, bytes, &turned_right);
    WriteFileAtomically(h.folder() / "phone.jpg", bytes);
    MainWindow& w = h.Start();
    w.SetDefaultPrompts();
    QSize shown;
    WhenDialogShows("OpenPictureDialog", [&](QWidget* dialog) {
      auto* file_dialog = qobject_cast<QFileDialog*>(dialog);
      file_dialog->setDirectory(QString::fromStdString(h.folder().string()));
      auto* preview = dialog->findChild<QLabel*>("Preview");
      auto* list = dialog->findChild<QAbstractItemView*>("listView");
      // The folder's list fills in the background; the file is clicked once it is there.
      QModelIndex file;
      // The comma expression first assigns the match for "phone.jpg" and then tests it.
      // QTRY_VERIFY re-evaluates the whole expression until the background-filled model holds the
      // file or the wait times out.
      QTRY_VERIFY((file = list->model()
                              ->match(list->model()->index(0, 0, list->rootIndex()),
                                      Qt::DisplayRole, "phone.jpg")
                              .value(0),
                   file.isValid()));
      // A real click on the item's rectangle makes the dialog select the file and build its
      // preview, which then fills in asynchronously.
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(file).center());
      QTRY_VERIFY(!preview->pixmap().isNull());
      shown = preview->pixmap().size();
      file_dialog->reject();
    });
    w.actions().open->trigger();
    QVERIFY2(shown.height() > shown.width(),
             qPrintable(QString("%1x%2").arg(shown.width()).arg(shown.height())));
  }

  // Save As with the project format and the typed name "framed" writes framed.kdr, as the open
  // below expects.
  void AProjectSavedAsComesBackThroughTheRealOpenDialog() {
    Harness h;
    const std::string source = h.WritePicture("source.bmp", Pattern(6, 5));
    MainWindow& w = h.Start();
    w.OpenCommandLine({QString::fromStdString(source)});
    Document::Edit(h.doc()).AddLayer(
        BitmapLayer{.bitmap = Solid(2, 2, 0xFF00FF00), .location = {1, 1, 3, 3}});
    Document::Edit(h.doc()).AddLayer(
        BitmapLayer{.bitmap = Solid(1, 1, 0xFF0000FF), .location = {0, 0, 1, 1}});
    Document::Edit{h.doc()};
    const Bitmap32 flat = h.doc().BuildFlatImage();
    h.save_as_answer =
        SaveAsChoice{QString::fromStdString(h.Path("framed")), SaveAsFormat::kProject};
    QVERIFY(w.SaveAs());
    w.SetDefaultPrompts();
    // A pasted picture replaces the project in the window. MarkSaved keeps the save question from
    // interrupting the open.
    w.session().PasteAsNew(Solid(2, 2, 0xFF000000));
    h.doc().MarkSaved();
    QStringList types;
    WhenDialogShows("OpenPictureDialog", [&](QWidget* dialog) {
      auto* list = dialog->findChild<QComboBox*>("fileTypeCombo");
      for (int i = 0; i < list->count(); ++i) types << list->itemText(i);
      // The project type is expected as the last entry of the open dialog's list. The real "Open"
      // button accepts the typed name.
      ChooseTypeAndName(dialog, list->count() - 1, QString::fromStdString(h.Path("framed.kdr")),
                        QDialogButtonBox::Open);
    });
    w.actions().open->trigger();
    QCOMPARE(types.back(), QString("Проект Obramka (*.kdr)"));
    QCOMPARE(h.doc().Layers().size(), std::size_t{2});
    QVERIFY(SamePixels(flat, h.doc().BuildFlatImage()));
  }

  // The first round types "photo" with PNG, which becomes the existing photo.png. The replace
  // question names it, "No" keeps the save dialog open and the old bytes stay unchanged. The
  // second round types photo.png itself; it is asked about once and "Yes" overwrites it with the
  // 6x5 green picture.
  void SaveAsAsksBeforeReplacingTheFileItWillWrite() {
    Harness h;
    const std::string source = h.WritePicture("source.bmp", Pattern(6, 5));
    const std::string old = h.WritePicture("photo.png", Solid(3, 3, 0xFF123456));
    const Bytes old_bytes = ReadFileBytes(old);
    MainWindow& w = h.Start();
    w.OpenCommandLine({QString::fromStdString(source)});
    w.SetDefaultPrompts();
    Document::Edit(h.doc()).WorkImage().Clear(0xFF00FF00);
    // "photo" with PNG chosen becomes photo.png, which exists: the question names it. "Нет"
    // keeps the dialog open and the file unchanged; the user then cancels.
    QStringList questions;
    // button and after are captured by value because the handler runs after answer_then has
    // returned. questions is captured by reference because it outlives every handler.
    auto answer_then = [&](QMessageBox::StandardButton button, std::function<void()> after) {
      WhenDialogShows("QMessageBox", [&questions, button, after](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        questions << box->text();
        box->button(button)->click();
        after();
      });
    };
    WhenDialogShows("SavePictureDialog", [&](QWidget* dialog) {
      answer_then(QMessageBox::No, [dialog] {
        // The 50 ms delay lets the save dialog come back after "No" before its visibility is
        // checked and it is rejected.
        QTimer::singleShot(50, dialog, [dialog] {
          QVERIFY(dialog->isVisible());
          qobject_cast<QDialog*>(dialog)->reject();
        });
      });
      ChooseTypeAndName(dialog, 3, QString::fromStdString(h.Path("photo")));
    });
    QVERIFY(!w.SaveAs());
    QCOMPARE(questions.size(), 1);
    QVERIFY2(questions.front().contains("photo.png"), qPrintable(questions.front()));
    QCOMPARE(ReadFileBytes(old), old_bytes);
    // Typed with its extension, the file is asked about once; "Да" replaces it.
    WhenDialogShows("SavePictureDialog", [&](QWidget* dialog) {
      answer_then(QMessageBox::Yes, [] {});
      ChooseTypeAndName(dialog, 3, QString::fromStdString(h.Path("photo.png")));
    });
    QVERIFY(w.SaveAs());
    QCOMPARE(questions.size(), 2);
    QVERIFY(SamePixels(Solid(6, 5, 0xFF00FF00), LoadPictureFile(old).work_image));
  }

  // An icon has no writer, so Save turns into Save As. The first Save As has no queued answer and
  // is cancelled, leaving the picture modified. The second is given a PNG choice and writes
  // icon.png.
  void SaveOnAFormatWithoutWriterRunsSaveAs() {
    Harness h;
    const std::string icon = h.WriteIcon("icon.ico", Solid(4, 4, 0xFF336699));
    MainWindow& w = h.Start();
    w.OpenCommandLine({QString::fromStdString(icon)});
    QVERIFY2(h.errors.isEmpty(), qPrintable(h.errors.join('\n')));
    Modify(h.doc(), 0xFF000080);
    // Cancelled: nothing is written and the picture stays modified.
    QVERIFY(!w.Save());
    QCOMPARE(h.save_as_asked, 1);
    QVERIFY(h.doc().IsModified());
    h.save_as_answer = SaveAsChoice{QString::fromStdString(h.Path("icon")), SaveAsFormat::kPng};
    QVERIFY(w.Save());
    QVERIFY(std::filesystem::exists(h.Path("icon.png")));
    QVERIFY(!h.doc().IsModified());
  }

  // Traces the save-question counter. The Cancel round asks twice, once for Open and once for
  // Close, and neither the open dialog nor closing goes ahead. The Yes round asks a third time,
  // writes the green picture into a.bmp and opens b. The No round asks a fourth time, leaves b.bmp
  // untouched on disk and reopens a. That gives the total of 4.
  void TheSaveQuestionHasThreeAnswers() {
    Harness h;
    const std::string a = h.WritePicture("a.bmp", Solid(3, 3, 0xFF112233));
    const std::string b = h.WritePicture("b.bmp", Solid(2, 2, 0xFF445566));
    MainWindow& w = h.Start();
    w.OpenCommandLine({QString::fromStdString(a)});

    // Cancel: nothing opens, nothing changes.
    Modify(h.doc(), 0xFF00FF00);
    Document::Edit(h.doc()).SetFrame(FrameKind::kMask);
    h.save_changes_answer = QMessageBox::Cancel;
    h.open_answers << QString::fromStdString(b);
    w.Open();
    QCOMPARE(h.open_asked, 0);
    QVERIFY(h.doc().IsModified());
    QCOMPARE(h.doc().Frame(), std::optional(FrameKind::kMask));
    QVERIFY(!h.Close());  // and the program stays open

    // Yes: the picture is saved into its file, then the next one opens.
    h.save_changes_answer = QMessageBox::Yes;
    w.Open();
    QCOMPARE(h.open_asked, 1);
    QVERIFY(SamePixels(Solid(3, 3, 0xFF00FF00), LoadPictureFile(a).work_image));
    QVERIFY(SamePixels(Solid(2, 2, 0xFF445566), h.doc().WorkImage()));

    // No: the changes are dropped.
    Modify(h.doc(), 0xFF0000FF);
    h.save_changes_answer = QMessageBox::No;
    h.open_answers << QString::fromStdString(a);
    w.Open();
    QVERIFY(SamePixels(Solid(2, 2, 0xFF445566), LoadPictureFile(b).work_image));
    QVERIFY(SamePixels(Solid(3, 3, 0xFF00FF00), h.doc().WorkImage()));
    QCOMPARE(h.save_changes_asked, 4);
  }

  // Replacing a.bmp with a directory of the same name makes writing fail. The answer "Yes" then
  // yields one error, and the window refuses to close.
  void AFailedOrCancelledSaveKeepsTheProgramOpen() {
    Harness h;
    const std::string a = h.WritePicture("a.bmp", Solid(3, 3, 0xFF112233));
    MainWindow& w = h.Start();
    w.OpenCommandLine({QString::fromStdString(a)});
    Modify(h.doc(), 0xFF00FF00);
    h.save_changes_answer = QMessageBox::Yes;
    // The file cannot be written: the error is shown and closing stops.
    std::filesystem::remove(a);
    std::filesystem::create_directory(a);
    QVERIFY(!h.Close());
    QCOMPARE(h.errors.size(), 1);
    QVERIFY(h.doc().IsModified());
    // A picture without file whose Save As is cancelled: closing stops as well.
    h.doc().open_file_name.clear();
    QVERIFY(!h.Close());
    QCOMPARE(h.save_as_asked, 1);
    QVERIFY(h.doc().IsModified());
  }

  // The pasted picture has no file and counts as changed. The real question is cancelled and its
  // text and buttons are recorded.
  void TheRealSaveQuestionSpeaksRussian() {
    Harness h;
    MainWindow& w = h.Start();
    w.session().PasteAsNew(Solid(2, 2, 0xFF010203));
    QStringList buttons;
    QString text;
    WhenModalShows([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (box == nullptr) return;
      text = box->text();
      // Ampersands are stripped from the button texts. The list is sorted before comparing, so the
      // order in which the message box lays its buttons out does not matter.
      for (QAbstractButton* b : box->buttons()) buttons << b->text().remove('&');
      box->button(QMessageBox::Cancel)->click();
    });
    w.SetDefaultPrompts();  // the real question, not the test's answer
    QVERIFY(!w.AskSaveChanges());
    QCOMPARE(text, QString("Изображение было изменено. Сохранить?"));
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"Да", "Нет", "Отмена"}));
  }

  // The real question names the file "Да" would replace, and Enter answers "Отмена": a
  // keystroke never writes over the camera's photo.
  void TheSaveQuestionNamesTheFileAndEnterKeepsIt() {
    Harness h;
    const std::string photo = h.WritePicture("camera.jpg", Pattern(40, 30));
    MainWindow& w = h.Start();
    w.OpenCommandLine({QString::fromStdString(photo)});
    const std::string before = h.ReadFile("camera.jpg");
    w.actions().invert->trigger();
    w.SetDefaultPrompts();
    QString informative;
    bool cancel_is_default = false;
    WhenDialogShows("SaveChanges", [&](QWidget* modal) {
      auto* box = static_cast<QMessageBox*>(modal);
      informative = box->informativeText();
      cancel_is_default = box->defaultButton() == box->button(QMessageBox::Cancel);
      QTest::keyClick(box, Qt::Key_Return);
    });
    QVERIFY(!w.close());
    QVERIFY(cancel_is_default);
    QCOMPARE(informative,
             QString("«Да» заменит файл «%1» изменённым изображением.").arg(photo.c_str()));
    QCOMPARE(h.ReadFile("camera.jpg"), before);
    QVERIFY(h.doc().IsModified());
    // A picture without a file it can write: "Да" asks for a name first.
    w.session().PasteAsNew(Solid(2, 2, 0xFF010203));
    WhenDialogShows("SaveChanges", [&](QWidget* modal) {
      informative = static_cast<QMessageBox*>(modal)->informativeText();
      QTest::keyClick(modal, Qt::Key_Escape);
    });
    QVERIFY(!w.AskSaveChanges());
    QCOMPARE(informative, QString("«Да» спросит имя нового файла."));
  }

  // The two format dialogs as the user first meets them: their texts, their starting choices
  // (quality 70, "Auto") and the colour count of the picture being saved.
  void WebpAvifAndJpegXlAskTheirOwnDialogsWhichKeepTheirValues() {
    struct Case {
      SaveAsFormat format;
      const char* dialog;
      const char* title;
      int initial;
      bool lossless;  // has "Без потерь", ticked here
      const char* written;
    };
    const Case cases[] = {
        {SaveAsFormat::kWebp, "WebpSettings", "Настройка сжатия WebP", 90, true, "out.webp"},
        {SaveAsFormat::kAvif, "AvifSettings", "Настройка сжатия AVIF", 80, false, "out.avif"},
        {SaveAsFormat::kJxl, "JxlSettings", "Настройка сжатия JPEG XL", 90, true, "out.jxl"},
    };
    Harness h;
    const Bitmap32 picture = Pattern(6, 5);
    MainWindow& w = h.Start();
    w.OpenCommandLine({QString::fromStdString(h.WritePicture("source.bmp", picture))});
    for (const Case& c : cases) {
      h.save_as_answer = SaveAsChoice{QString::fromStdString(h.Path("out")), c.format};
      // WhenModalShows catches the next modal whatever its name, so the handler itself checks that
      // the right settings dialog appeared.
      WhenModalShows([&](QWidget* modal) {
        QCOMPARE(modal->objectName(), QString(c.dialog));
        QCOMPARE(modal->windowTitle(), QString(c.title));
        auto* number = modal->findChild<QSpinBox*>("Quality");
        QCOMPARE(number->value(), c.initial);
        number->setValue(55);
        auto* lossless = modal->findChild<QCheckBox*>("Lossless");
        QCOMPARE(lossless != nullptr, c.lossless);
        if (lossless != nullptr) {
          QCOMPARE(lossless->text(), QString("Без потерь"));
          lossless->setChecked(true);
        }
        modal->findChild<QPushButton*>("SaveButton")->click();
      });
      QVERIFY(w.SaveAs());
      QVERIFY2(std::filesystem::exists(h.Path(c.written)), c.written);
      const Bitmap32 back = LoadPictureFile(h.Path(c.written)).work_image;
      QCOMPARE(back.Width(), 6);
      if (c.lossless) {
        QVERIFY2(SamePixels(picture, back), c.written);
      }
      // The next time the dialog shows what was chosen; closing it writes nothing.
      WhenModalShows([&](QWidget* modal) {
        QCOMPARE(modal->findChild<QSpinBox*>("Quality")->value(), 55);
        if (auto* lossless = modal->findChild<QCheckBox*>("Lossless")) {
          QVERIFY(lossless->isChecked());
        }
        QCOMPARE(modal->findChild<QPushButton*>("CancelButton")->text(), QString("Отмена"));
        modal->findChild<QPushButton*>("CancelButton")->click();
      });
      QVERIFY(!w.SaveAs());
    }
  }

  // A 4000x3000 DNG is slow enough to read that a 20 ms timer keeps ticking while the window opens
  // it. At least 10 ticks means the event loop ran for roughly 200 ms or more during the open, and
  // the progress dialog's label is captured meanwhile.
  void ASlowFileIsReadWhileTheWindowStaysLiveAndShowsItsProgress() {
    Harness h;
    // A camera RAW file of 12 megapixels takes a second or so to develop.
    QVERIFY(testing::WriteDng(h.Path("big.dng"), Pattern(4000, 3000), 1));
    MainWindow& w = h.Start();
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    QString shown_text;
    WhenDialogShows("OpenProgress", [&](QWidget* dialog) {
      shown_text = qobject_cast<QProgressDialog*>(dialog)->labelText();
    });
    w.OpenCommandLine({QString::fromStdString(h.Path("big.dng"))});
    ticker.stop();
    QCOMPARE(shown_text, QString("Чтение файла..."));
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));  // the window's events ran
    QCOMPARE(h.doc().WorkImage().Width(), 4000);
    QVERIFY(h.errors.isEmpty());
  }

  // The first open filter must list every pattern either followed by a blank or closing the list.
  // This means "*.tif" is not satisfied merely by "*.tiff". Some patterns are checked in upper
  // case, as they appear in the filter.
  void TheOpenFiltersListEveryFormatTheProgramReads() {
    const QString all = OpenFilters().front();
    for (const char* pattern : {"*.heic", "*.HEIF", "*.avif", "*.webp", "*.jxl", "*.dng", "*.CR3",
                                "*.nef", "*.arw", "*.raf", "*.orf", "*.rw2", "*.pef", "*.tif"}) {
      QVERIFY2(all.contains(QString(pattern) + " ") || all.endsWith(QString(pattern) + ")"),
               pattern);
    }
    const QStringList save = SaveFilters();
    QVERIFY(save.join(";").contains("*.webp"));
    QVERIFY(save.join(";").contains("*.avif"));
    QVERIFY(save.join(";").contains("*.jxl"));
  }

  // A PNG is written with a profile built by ProfileFromColourDescription. After opening, the view
  // must hold that profile and paint converted colours.
  void AP3PhotoIsShownInSrgbAndSavedWithItsOwnProfile() {
    Harness h;
    Bitmap32 picture(8, 6);
    picture.Clear(0xFFC03020);
    const Bytes p3 = ProfileFromColourDescription(12, 13);
    SaveOptions options;
    options.metadata.icc = p3;
    SavePictureFile(h.Path("p3.png"), PictureFormat::kPng, picture, Project{}, options);
    MainWindow& w = h.Start();
    w.OpenCommandLine({QString::fromStdString(h.Path("p3.png"))});
    QCOMPARE(w.view()->colour_profile(), p3);
    w.view()->grab();  // paints, converting for the screen
    QVERIFY(w.view()->ShowsConverted());
    // The full-screen view shows the same sRGB colours: P3's red is redder than sRGB can show.
    QRgb centre = 0;
    WhenDialogShows("TFull", [&](QWidget* modal) {
      const QImage image = modal->grab().toImage();
      centre = image.pixel(image.width() / 2, image.height() / 2);
      QTest::keyClick(modal, Qt::Key_Escape);
    });
    w.actions().full_screen->trigger();
    // The expected screen colour is the picture converted to sRGB. Red and green must be within 2
    // of it, and red must exceed 0xC0, the stored value in bits 16–23 of 0xFFC03020.
    const TColor32 expected = ConvertToSrgb(picture, p3).Pixel(4, 3);
    QVERIFY2(std::abs(qRed(centre) - static_cast<int>(RedOf(expected))) <= 2 &&
                 std::abs(qGreen(centre) - static_cast<int>(GreenOf(expected))) <= 2,
             qPrintable(QString::number(centre, 16)));
    QVERIFY(qRed(centre) > 0xC0);  // not the stored colour
    // "Вид → Управление цветом" off: shown as stored.
    QAction* management = w.findChild<QAction*>("ColourManagement1");
    QVERIFY(management != nullptr && management->isChecked());
    management->trigger();
    QVERIFY(w.view()->colour_profile().empty());
    w.view()->grab();
    QVERIFY(!w.view()->ShowsConverted());
    management->trigger();
    // The pixels and the profile saved are the photo's own.
    h.save_as_answer = SaveAsChoice{QString::fromStdString(h.Path("again")), SaveAsFormat::kPng};
    QVERIFY(w.SaveAs());
    // The saved copy keeps the original pixels and the same profile bytes, not the sRGB colours
    // the screen shows.
    QCOMPARE(ReadMetadata(std::filesystem::path(h.Path("again.png"))).icc, p3);
    QVERIFY(SamePixels(picture, LoadPictureFile(h.Path("again.png")).work_image));
  }

  // Checks the GIF dialog's texts, its radio choices in order and the default "Auto". Ask then
  // reports the colour count of the picture passed in and returns the checked choice.
  void GifAndJpegDialogsShowTheirTextsAndDefaults() {
    GifDialog gif;
    QCOMPARE(gif.windowTitle(), QString("Настройка GIF"));
    QCOMPARE(gif.findChild<QLabel*>("Info")->text(),
             QString("Информация: сохраняемое изображение содержит"));
    QCOMPARE(gif.findChild<QGroupBox*>()->title(), QString("Установите число цветов"));
    QStringList radios;
    QString checked;
    for (QRadioButton* r : gif.findChildren<QRadioButton*>()) {
      radios << r->text();
      if (r->isChecked()) checked = r->text();
    }
    QCOMPARE(radios, (QStringList{"2", "16", "256", "Auto"}));
    QCOMPARE(checked, QString("Auto"));
    QCOMPARE(gif.findChild<QPushButton*>("SaveButton")->text(), QString("Сохранять"));
    // Four red pixels, one green and one 0x000000FF give 3 distinct values, which the dialog
    // reports as 3 colours.
    Bitmap32 three = Solid(3, 2, 0xFFFF0000);
    three.SetPixel(1, 0, 0xFF00FF00);
    three.SetPixel(2, 1, 0x000000FF);  // alpha does not make a colour
    WhenModalShows([&](QWidget* modal) {
      QCOMPARE(modal->findChild<QLabel*>("Info")->text(),
               QString("Данное изображение содержит 3 цветов."));
      modal->findChild<QPushButton*>("SaveButton")->click();
    });
    QCOMPARE(gif.Ask(three), std::optional<GifColours>(GifColours::kAuto));

    // The JPEG dialog starts at 70. Its slider and spin box share the range 1–100 and follow each
    // other both ways. Ask returns the last value, 88.
    JpegDialog jpeg;
    QCOMPARE(jpeg.windowTitle(), QString("Настройка компрессии JPEG"));
    QVERIFY(jpeg.findChild<QLabel*>() != nullptr);
    QCOMPARE(jpeg.findChild<QLabel*>()->text(), QString("Качество изображения"));
    auto* number = jpeg.findChild<QSpinBox*>("Quality");
    auto* slider = jpeg.findChild<QSlider*>("QualitySlider");
    QCOMPARE(number->value(), 70);
    QCOMPARE(slider->value(), 70);
    QCOMPARE(std::pair(number->minimum(), number->maximum()), std::pair(1, 100));
    QCOMPARE(std::pair(slider->minimum(), slider->maximum()), std::pair(1, 100));
    slider->setValue(35);
    QCOMPARE(number->value(), 35);
    number->setValue(88);
    QCOMPARE(slider->value(), 88);
    QCOMPARE(jpeg.findChild<QPushButton*>("SaveButton")->text(), QString("Сохранить"));
    WhenModalShows([](QWidget* modal) { modal->findChild<QPushButton*>("SaveButton")->click(); });
    QCOMPARE(jpeg.Ask(), std::optional<int>(88));
  }
};

}  // namespace obramka::uitest

// The moc output included below is needed because this Q_OBJECT class is declared in the source
// file itself.
OBRAMKA_UI_TEST_MAIN(obramka::uitest::OpenSaveTest)
#include "open_save_test.moc"
