// "Оптимизация JPEG" through the real main window and the real dialogs: the sizes it shows, the
// settings that wait for "Просмотр", the views that zoom and move together, and "Сохранить"
// writing the shown bytes under the name from the real save dialog.

#include "engine/session/jpeg_optimisation.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <QWheelEvent>

#include "../support/metadata_fixtures.h"
#include "engine/files/codecs/codecs.h"
#include "engine/files/metadata.h"
#include "engine/image/row_source.h"
#include "ui/dialogs/jpeg_optimisation_dialog.h"
#include "ui/widgets/picture_pane.h"
#include "ui_test_support.h"

namespace obramka::uitest {

namespace {

using Drive = std::function<void(JpegOptimisationDialog*)>;

// Opens the command from the "Файл" menu and runs `drive` on the dialog once it shows. A
// dialog `drive` leaves open (a check failed) is closed, so the test fails instead of waiting.
bool RunDialog(MainWindow& w, const Drive& drive) {
  bool shown = false;
  WhenDialogShows("TVisualJPEG", [&](QWidget* dialog) {
    shown = true;
    auto* d = qobject_cast<JpegOptimisationDialog*>(dialog);
    drive(d);
    if (d->isVisible()) d->reject();
  });
  w.actions().jpeg_optimise->trigger();
  return shown;
}

// The compression asked for last has arrived.
bool WaitShown(JpegOptimisationDialog* d) {
  return QTest::qWaitFor([d] { return !d->compressing() && d->shown() != nullptr; }, 20000);
}

QString Text(const QWidget* d, const char* name) { return d->findChild<QLabel*>(name)->text(); }

void Click(const QWidget* d, const char* name) { d->findChild<QPushButton*>(name)->click(); }

Bytes Encode(const Bitmap32& picture, const JpegOptimisationParams& params) {
  Bytes bytes;
  EncodeJpeg(picture, JpegOptionsOf(params), bytes);
  return bytes;
}

QString SizeText(const Bytes& file, int quality) {
  return QString::fromStdString(CompressedSizeText(file.size(), quality));
}

// In the real save dialog: goes to the folder, types the name and clicks "Сохранить".
void TypeName(QWidget* dialog, const QString& folder, const QString& name) {
  auto* file_dialog = qobject_cast<QFileDialog*>(dialog);
  auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
  auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
  if (file_dialog == nullptr || edit == nullptr || buttons == nullptr) {
    qWarning("not a file dialog");
    if (file_dialog != nullptr) file_dialog->reject();
    return;
  }
  file_dialog->setDirectory(folder);
  edit->selectAll();
  QTest::keyClicks(edit, name);
  if (edit->completer() != nullptr) edit->completer()->popup()->hide();
  QAbstractButton* save = buttons->button(QDialogButtonBox::Save);
  if (!QTest::qWaitFor([save] { return save->isEnabled(); }, 5000)) {
    qWarning("the save button stays disabled");
    file_dialog->reject();
    return;
  }
  save->click();
}

int FilesIn(const std::filesystem::path& folder) {
  return static_cast<int>(std::distance(std::filesystem::directory_iterator(folder),
                                        std::filesystem::directory_iterator()));
}

void Wheel(QWidget* pane, QPoint at, int angle) {
  QWheelEvent event(at, pane->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(pane, &event);
}

}  // namespace

class JpegOptimisationTest : public QObject {
  Q_OBJECT

 private:
  // A picture with a layer over it, opened from a file: the dialog shows the composed one.
  static Bitmap32 OpenLayered(Harness& h, MainWindow& w, int width, int height) {
    w.OpenCommandLine(
        {QString::fromStdString(h.WritePicture("source.bmp", Pattern(width, height)))});
    Document::Edit(h.doc()).AddLayer(
        BitmapLayer{.bitmap = Solid(40, 30, 0xFF2080C0), .location = {5, 5, 45, 35}});
    h.doc().MarkSaved();
    return h.doc().BuildFlatImage();
  }

 private slots:
  void OpensFromTheFileMenuWithBothSizes() {
    Harness h;
    MainWindow& w = h.Start();
    QAction* command = w.actions().jpeg_optimise;
    QVERIFY(w.menuBar()->findChild<QMenu*>("mnFile")->actions().contains(command));
    QCOMPARE(command->text(), QString("Оптимизация JPEG"));
    QVERIFY(!command->isEnabled());  // no picture
    const Bitmap32 flat = OpenLayered(h, w, 1280, 1024);
    QVERIFY(command->isEnabled());
    const Bytes expected = Encode(flat, {});
    const QString status = w.status_panel(0)->text();
    const QStringList recent = [&] {
      QStringList captions;
      for (QAction* a : w.actions().recent->actions()) captions << a->text();
      return captions;
    }();

    QVERIFY(RunDialog(w, [&](JpegOptimisationDialog* d) {
      QCOMPARE(d->windowTitle(), QString("JPEG - оптимизация"));
      QCOMPARE(Text(d, "Source"), QString("Размер 3840 Kb"));
      QVERIFY(d->findChild<QLabel*>("StatusText")->text().endsWith("нажмите \"Просмотр\""));
      QCOMPARE(
          ControlOf<QSlider>(d, JpegOptimisationSpecs(), &JpegOptimisationParams::quality)->value(),
          80);
      QCOMPARE(ControlOf<QSlider>(d, JpegOptimisationSpecs(), &JpegOptimisationParams::smoothing)
                   ->value(),
               0);
      QVERIFY(
          !ControlOf<QCheckBox>(d, JpegOptimisationSpecs(), &JpegOptimisationParams::optimal_coding)
               ->isChecked());
      QVERIFY(SamePixels(flat, d->findChild<PicturePane*>("SR")->picture()));
      QVERIFY(WaitShown(d));
      QCOMPARE(Text(d, "Dest"), SizeText(expected, 80));
      QVERIFY(d->shown()->file == expected);
      QVERIFY(SamePixels(ReadJpeg(expected), d->findChild<PicturePane*>("DS")->picture()));
      Click(d, "sButton3");
    }));
    // The picture and everything about it are as they were, and no file was written.
    QVERIFY(!h.doc().IsModified());
    QVERIFY(SamePixels(flat, h.doc().BuildFlatImage()));
    QCOMPARE(w.status_panel(0)->text(), status);
    QCOMPARE(w.actions().recent->actions().size(), recent.size());
    QCOMPARE(w.actions().recent->actions().front()->text(), recent.front());
    QCOMPARE(FilesIn(h.folder()), 1);
    QVERIFY(h.errors.isEmpty());
  }

  void SettingsChangeNothingUntilPreviewAndStayForTheNextTime() {
    Harness h;
    MainWindow& w = h.Start();
    const Bitmap32 flat = OpenLayered(h, w, 300, 200);
    const JpegOptimisationParams chosen{.quality = 30, .smoothing = 20, .optimal_coding = true};
    const Bytes chosen_file = Encode(flat, chosen);
    QVERIFY(RunDialog(w, [&](JpegOptimisationDialog* d) {
      QVERIFY(WaitShown(d));
      const JpegTrial* before = d->shown();
      const QString before_text = Text(d, "Dest");
      ControlOf<QSlider>(d, JpegOptimisationSpecs(), &JpegOptimisationParams::quality)
          ->setValue(30);
      ControlOf<QSlider>(d, JpegOptimisationSpecs(), &JpegOptimisationParams::smoothing)
          ->setValue(20);
      ControlOf<QCheckBox>(d, JpegOptimisationSpecs(), &JpegOptimisationParams::optimal_coding)
          ->click();
      QTest::qWait(300);
      QVERIFY(!d->compressing());
      QCOMPARE(d->shown(), before);
      QCOMPARE(Text(d, "Dest"), before_text);
      Click(d, "sButton1");
      QVERIFY(WaitShown(d));
      QCOMPARE(Text(d, "Dest"), SizeText(chosen_file, 30));
      QVERIFY(d->shown()->file == chosen_file);
      QVERIFY(SamePixels(ReadJpeg(chosen_file), d->findChild<PicturePane*>("DS")->picture()));
      Click(d, "sButton3");
    }));
    // Opened again, the controls hold what they held and the first compression uses it.
    QVERIFY(RunDialog(w, [&](JpegOptimisationDialog* d) {
      QCOMPARE(d->Params(), chosen);
      QVERIFY(WaitShown(d));
      QVERIFY(d->shown()->file == chosen_file);
      d->reject();
    }));
  }

  void SaveWritesTheShownBytesUnderTheNameTheDialogGives() {
    struct Case {
      const char* typed;
      const char* written;
    };
    const Case cases[] = {
        {"photo", "photo.jpg"}, {"photo.jpg", "photo.jpg"}, {"Photo.JPG", "Photo.JPG"}};
    for (const Case& c : cases) {
      qInfo("typed %s", c.typed);
      Harness h;
      MainWindow& w = h.Start();
      const Bitmap32 flat = OpenLayered(h, w, 120, 90);
      w.SetDefaultPrompts();  // the real save dialog
      Bitmap32 shown;
      QVERIFY(RunDialog(w, [&](JpegOptimisationDialog* d) {
        ControlOf<QSlider>(d, JpegOptimisationSpecs(), &JpegOptimisationParams::quality)
            ->setValue(40);
        Click(d, "sButton1");
        QVERIFY(WaitShown(d));
        // Moved after "Просмотр", the slider is what is saved: the picture is compressed
        // again and shown before the name is asked for.
        ControlOf<QSlider>(d, JpegOptimisationSpecs(), &JpegOptimisationParams::quality)
            ->setValue(90);
        WhenDialogShows("SaveJpeg", [&](QWidget* save) {
          shown = d->findChild<PicturePane*>("DS")->picture();
          TypeName(save, QString::fromStdString(h.folder().string()), c.typed);
        });
        Click(d, "sButton2");
        QVERIFY(QTest::qWaitFor([d] { return !d->isVisible(); }, 20000));
      }));
      const std::string written = h.Path(c.written);
      QVERIFY2(std::filesystem::exists(written), c.written);
      QVERIFY(ReadFileBytes(written) == Encode(flat, {.quality = 90}));
      QVERIFY(SamePixels(shown, ReadJpeg(ReadFileBytes(written))));
      QCOMPARE(FilesIn(h.folder()), 2);  // the source and the one written, no "photo.jpg.jpg"
      QVERIFY(!h.doc().IsModified());
      QCOMPARE(w.actions().recent->actions().size(), 1);
      QVERIFY(h.errors.isEmpty());
    }
  }

  // The photo's EXIF, XMP and ICC profile go into the optimised file, as into "Сохранить как".
  void ThePhotosMetadataIsKept() {
    Harness h;
    MainWindow& w = h.Start();
    const PictureMetadata camera = testing::CameraMetadata(1);
    BitmapRows rows(Pattern(64, 48));
    Bytes bytes;
    EncodeJpeg(rows, JpegOptions{.quality = 90}, bytes, &camera);
    WriteFileAtomically(h.folder() / "camera.jpg", bytes);
    w.OpenCommandLine({QString::fromStdString(h.Path("camera.jpg"))});
    w.SetDefaultPrompts();
    QVERIFY(RunDialog(w, [&](JpegOptimisationDialog* d) {
      QVERIFY(WaitShown(d));
      WhenDialogShows("SaveJpeg", [&](QWidget* save) {
        TypeName(save, QString::fromStdString(h.folder().string()), "small");
      });
      Click(d, "sButton2");
      QVERIFY(QTest::qWaitFor([d] { return !d->isVisible(); }, 20000));
    }));
    const PictureMetadata written = ReadMetadata(h.folder() / "small.jpg");
    QVERIFY(written.icc == camera.icc);
    QVERIFY(written.xmp.find("Obramka test") != std::string::npos);
    QCOMPARE(ExifOrientation(written), 1);
    QVERIFY(!written.exif.empty());
  }

  void AnExistingFileIsReplacedOnlyAfterTheQuestion() {
    Harness h;
    MainWindow& w = h.Start();
    const Bitmap32 flat = OpenLayered(h, w, 120, 90);
    const std::string old = h.WritePicture("photo.jpg", Solid(8, 8, 0xFF102030));
    const Bytes old_bytes = ReadFileBytes(old);
    const QString folder = QString::fromStdString(h.folder().string());
    w.SetDefaultPrompts();
    QStringList questions;
    auto answer = [&](QMessageBox::StandardButton button, std::function<void()> after) {
      WhenDialogShows("QMessageBox", [&questions, button, after](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        questions << box->text();
        box->button(button)->click();
        after();
      });
    };
    // "Нет" keeps the save dialog open; cancelling it then closes both, writing nothing.
    bool closed = false;
    QVERIFY(RunDialog(w, [&](JpegOptimisationDialog* d) {
      QVERIFY(WaitShown(d));
      WhenDialogShows("SaveJpeg", [&](QWidget* save) {
        answer(QMessageBox::No, [save] {
          QTimer::singleShot(50, save, [save] {
            QVERIFY(save->isVisible());
            qobject_cast<QDialog*>(save)->reject();
          });
        });
        TypeName(save, folder, "photo");
      });
      Click(d, "sButton2");
      closed = !d->isVisible();
    }));
    QVERIFY(closed);
    QCOMPARE(questions.size(), 1);
    QVERIFY2(questions.front().contains("photo.jpg"), qPrintable(questions.front()));
    QVERIFY(ReadFileBytes(old) == old_bytes);
    // "Да" replaces it with the shown bytes.
    QVERIFY(RunDialog(w, [&](JpegOptimisationDialog* d) {
      QVERIFY(WaitShown(d));
      WhenDialogShows("SaveJpeg", [&](QWidget* save) {
        answer(QMessageBox::Yes, [] {});
        TypeName(save, folder, "photo.jpg");
      });
      Click(d, "sButton2");
    }));
    QCOMPARE(questions.size(), 2);
    QVERIFY(ReadFileBytes(old) == Encode(flat, {}));
  }

  void OnlyTheNewestPreviewArrivesAndSaveWaitsForIt() {
    Harness h;
    MainWindow& w = h.Start();
    const Bitmap32 flat = OpenLayered(h, w, 1600, 1200);
    w.SetDefaultPrompts();
    int shown = 0;
    QVERIFY(RunDialog(w, [&](JpegOptimisationDialog* d) {
      QVERIFY(WaitShown(d));
      QSignalSpy arrivals(d, &JpegOptimisationDialog::Shown);
      auto* quality =
          ControlOf<QSlider>(d, JpegOptimisationSpecs(), &JpegOptimisationParams::quality);
      quality->setValue(10);
      Click(d, "sButton1");
      quality->setValue(95);
      Click(d, "sButton1");
      QVERIFY(d->compressing());
      // Saving now waits for the newest compression, then asks for the name.
      WhenDialogShows("SaveJpeg", [&](QWidget* save) {
        shown = static_cast<int>(arrivals.count());
        TypeName(save, QString::fromStdString(h.folder().string()), "newest");
      });
      Click(d, "sButton2");
      QVERIFY(QTest::qWaitFor([d] { return !d->isVisible(); }, 20000));
    }));
    QCOMPARE(shown, 1);
    QVERIFY(ReadFileBytes(h.Path("newest.jpg")) == Encode(flat, {.quality = 95}));
  }

  void TheViewsFitZoomAndHoldThePicture() {
    // Fitted into the pane, centred, never enlarged.
    QCOMPARE(FitLook(QSize(6000, 4000), QSize(401, 281)),
             (PaneLook{401.0 / 6000, QPointF(3000, 2000)}));
    QCOMPARE(FitLook(QSize(100, 50), QSize(401, 281)), (PaneLook{1, QPointF(50, 25)}));
    // A wheel step out stops at 20 %, or at the fit of a picture that needs less.
    struct Case {
      double scale, fit;
      bool towards_user;
      double expected;
    };
    const Case cases[] = {
        {1, 1, true, 1.1},         {1, 1, false, 1 / 1.1}, {0.21, 1, false, 0.2},
        {0.07, 0.07, false, 0.07}, {19, 1, true, 20},
    };
    for (const Case& c : cases) {
      const PaneLook look = WheelLook({c.scale, QPointF(10, 10)}, c.towards_user, QPointF(10, 10),
                                      QPointF(0, 0), c.fit);
      QVERIFY2(std::abs(look.scale - c.expected) < 1e-5, qPrintable(QString::number(look.scale)));
    }
    // Held: centred along a side that fits, covering the pane along one that does not.
    const PaneLook held = HeldLook({1, QPointF(-50, 900)}, QSize(300, 1000), QSize(400, 200));
    QCOMPARE(held.centre, QPointF(150, 900));
    QCOMPARE(HeldLook({1, QPointF(0, 990)}, QSize(300, 1000), QSize(400, 200)).centre,
             QPointF(150, 900));
  }

  void BothViewsZoomAndMoveTogether() {
    Harness h;
    MainWindow& w = h.Start();
    OpenLayered(h, w, 1200, 900);
    QVERIFY(RunDialog(w, [&](JpegOptimisationDialog* d) {
      auto* sr = d->findChild<PicturePane*>("SR");
      auto* ds = d->findChild<PicturePane*>("DS");
      // Fitted: the whole picture shows in both views.
      const double fit = std::min(401.0 / 1200, 281.0 / 900);
      QCOMPARE(sr->look().scale, fit);
      QCOMPARE(sr->look(), ds->look());
      // Zooming out stops at 20 %; in, both views follow.
      for (int i = 0; i < 10; ++i) Wheel(ds, QPoint(100, 100), 120);
      QVERIFY(std::abs(ds->look().scale - 0.2) < 1e-6);
      QCOMPARE(sr->look(), ds->look());
      for (int i = 0; i < 20; ++i) Wheel(ds, QPoint(100, 100), -120);
      QVERIFY(ds->look().scale > 1.3);
      QCOMPARE(sr->look(), ds->look());
      // Larger than the view, the picture keeps the point under the cursor where it is.
      const QPointF under = ds->MapToPicture(QPointF(150, 120));
      Wheel(ds, QPoint(150, 120), -120);
      const QPointF after = ds->MapToPicture(QPointF(150, 120));
      QVERIFY2(std::abs(after.x() - under.x()) < 1 && std::abs(after.y() - under.y()) < 1,
               qPrintable(QString("%1,%2 moved to %3,%4")
                              .arg(under.x())
                              .arg(under.y())
                              .arg(after.x())
                              .arg(after.y())));
      // Dragging one view moves both by the same picture distance.
      const PaneLook before = sr->look();
      QTest::mousePress(sr, Qt::LeftButton, {}, QPoint(200, 150));
      QTest::mouseMove(sr, QPoint(170, 130));
      QTest::mouseRelease(sr, Qt::LeftButton, {}, QPoint(170, 130));
      const QPointF moved = sr->look().centre - before.centre;
      QVERIFY2(std::abs(moved.x() - 30 / before.scale) < 1e-6 &&
                   std::abs(moved.y() - 20 / before.scale) < 1e-6,
               qPrintable(QString("moved %1,%2").arg(moved.x()).arg(moved.y())));
      QCOMPARE(sr->look(), ds->look());
      // Dragged far, the picture stays covering the views.
      QTest::mousePress(sr, Qt::LeftButton, {}, QPoint(10, 10));
      QTest::mouseMove(sr, QPoint(390, 270));
      QTest::mouseRelease(sr, Qt::LeftButton, {}, QPoint(390, 270));
      QVERIFY(sr->MapToPicture(QPointF(2, 2)).x() >= -0.5);
      QVERIFY(sr->MapToPicture(QPointF(2, 2)).y() >= -0.5);
      d->reject();
    }));
  }
};

}  // namespace obramka::uitest

OBRAMKA_UI_TEST_MAIN(obramka::uitest::JpegOptimisationTest)
#include "jpeg_optimisation_test.moc"
