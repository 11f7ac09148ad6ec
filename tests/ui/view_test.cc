// The image view and the zoom commands of the real main window.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QWheelEvent>
#include <optional>

#include "ui/widgets/qimage_adapter.h"
#include "ui/window/full_screen_window.h"
#include "ui/window/image_view.h"
#include "ui/window/side_panel.h"
#include "ui/window/zoom_rules.h"
#include "ui_test_support.h"

namespace obramka::uitest {

// Drives a started main window through its zoom paths and checks the scale the view reports, the
// text of the side panel's scale combo, the scroll bars and grabbed pixels. Each slot builds its
// own Harness, starts the window and opens a picture written to disk, so no state passes between
// slots. The helpers feed input the way a user would: Type replaces the combo's text key by key,
// and Wheel sends one wheel event to the viewport. Pixel checks grab the viewport and compare it
// with the document's flattened image.
class ViewTest : public QObject {
  Q_OBJECT

 private:
  // Reads the combo's visible text, which can differ from the view's scale, as when only a '%' has
  // been typed.
  static QString ZoomText(MainWindow& w) { return w.side_panel()->scale_combo()->currentText(); }

  static void Type(MainWindow& w, const QString& keys) {
    QLineEdit* edit = w.side_panel()->scale_combo()->lineEdit();
    // Selecting first makes the typed keys replace the whole text; keyClicks then sends one key at
    // a time, so the combo reacts after each character.
    edit->selectAll();
    QTest::keyClicks(edit, keys);
  }

  // One notch at `at`, by default the middle of the view.
  static void Wheel(MainWindow& w, int delta, std::optional<QPointF> where = std::nullopt) {
    QWidget* viewport = w.view()->viewport();
    // The default point is the viewport's centre, using integer division of its width and height.
    const QPointF at = where.value_or(QPointF(viewport->width() / 2, viewport->height() / 2));
    // Only the vertical angle delta is set (120 per notch); the pixel delta stays empty, and the
    // global position is the same point mapped to the screen.
    QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
  }

  static void OpenPicture(Harness& h, const Bitmap32& picture) {
    // Every picture is written under the one name p.bmp and opened as a command-line argument, as
    // if the program had been started with it.
    h.window().OpenCommandLine({QString::fromStdString(h.WritePicture("p.bmp", picture))});
  }

 private slots:
  void TypedZoomFollowsTheListRules() {
    Harness h;
    MainWindow& w = h.Start();
    OpenPicture(h, Solid(50, 40, 0xFF102030));
    Type(w, "150");
    QCOMPARE(ZoomText(w), QString("150%"));
    QCOMPARE(h.window().view()->scale(), 1.5f);
    // The cursor stays after the three typed digits, before the '%' the combo shows.
    QCOMPARE(w.side_panel()->scale_combo()->lineEdit()->cursorPosition(), 3);
    struct Case {
      const char* typed;
      const char* shown;
    };
    // Each case starts again from 150%. Text that is not a usable zoom leaves the last accepted
    // value, and typing 3000 ends at 300%, not above the 2000% ceiling the wheel slot reaches.
    for (const Case& c : {Case{"3000", "300%"}, Case{"abc", "150%"}, Case{"0", "150%"}}) {
      w.side_panel()->scale_combo()->setEditText("150%");
      h.window().view()->SetScale(1.5f);
      Type(w, c.typed);
      QCOMPARE(ZoomText(w), QString(c.shown));
    }
    // A lone '%' changes nothing.
    h.window().view()->SetScale(1.5f);
    Type(w, "%");
    QCOMPARE(ZoomText(w), QString("%"));
    QCOMPARE(h.window().view()->scale(), 1.5f);
    // Choosing an entry of the list.
    w.side_panel()->scale_combo()->textActivated("400%");
    QCOMPARE(h.window().view()->scale(), 4.0f);
  }

  void TheWheelZoomsWithinItsLimitsAndNeverScrolls() {
    Harness h;
    MainWindow& w = h.Start();
    OpenPicture(h, Solid(2000, 1500, 0xFF102030));
    w.Zoom100();
    // From 100%, one notch with a negative delta zooms in to 110% and one with a positive delta
    // zooms out to 91%.
    Wheel(w, -120);  // towards the user
    QCOMPARE(ZoomText(w), QString("110%"));
    w.Zoom100();
    Wheel(w, 120);  // away from the user
    QCOMPARE(ZoomText(w), QString("91%"));
    // Forty notches out pass the floor; the scale then sits at exactly 0.2.
    for (int i = 0; i < 40; ++i) Wheel(w, 120);
    QCOMPARE(h.window().view()->scale(), 0.2f);
    QCOMPARE(ZoomText(w), QString("20%"));
    // Eighty notches in reach the ceiling of 20.0, shown as 2000%.
    for (int i = 0; i < 80; ++i) Wheel(w, -120);
    QCOMPARE(h.window().view()->scale(), 20.0f);
    QCOMPARE(ZoomText(w), QString("2000%"));
    // At the limit the wheel does nothing at all: it never scrolls.
    const QPoint scroll(w.view()->horizontalScrollBar()->value(),
                        w.view()->verticalScrollBar()->value());
    // One point near the corner and one further in, so a zoom anchored on the cursor would have
    // had to scroll had the limit not stopped it.
    for (QPointF at : {QPointF(5, 5), QPointF(200, 100)}) Wheel(w, -120, at);
    QCOMPARE(
        QPoint(w.view()->horizontalScrollBar()->value(), w.view()->verticalScrollBar()->value()),
        scroll);
  }

  void TheWheelZoomsAboutThePointUnderTheCursor() {
    Harness h;
    MainWindow& w = h.Start();
    OpenPicture(h, Pattern(2000, 1500));
    w.Zoom100();
    const QSize client = w.view()->viewport()->size();
    struct Case {
      QPointF at;
      int delta;
    };
    // Points near the left, right and bottom edges and one inside, in both wheel directions, taken
    // from the real client size so they stay within the viewport.
    for (const Case& c : {Case{{40, 30}, -120}, Case{{client.width() - 50.0, 70}, -120},
                          Case{{120, client.height() - 40.0}, 120}, Case{{200, 150}, 120}}) {
      // MapToPicture takes an integer viewport point, so the same screen pixel is looked up before
      // and after the notch.
      const QPointF before = w.view()->MapToPicture(c.at.toPoint());
      Wheel(w, c.delta, c.at);
      const QPointF after = w.view()->MapToPicture(c.at.toPoint());
      // Within the pixel the scroll bars can resolve.
      QVERIFY2(std::abs(after.x() - before.x()) <= 1.5 && std::abs(after.y() - before.y()) <= 1.5,
               qPrintable(QString("%1,%2 -> %3,%4")
                              .arg(before.x())
                              .arg(before.y())
                              .arg(after.x())
                              .arg(after.y())));
    }
  }

  void AFittedPictureIsFittedAgainWhenTheWindowIsResized() {
    Harness h;
    MainWindow& w = h.Start();
    OpenPicture(h, Solid(3000, 2000, 0xFF102030));  // larger than the view: fitted on opening
    // Holds when the scale equals FitScale for the current client size and neither scroll bar has
    // any range, so the whole picture is visible.
    auto fits = [&] {
      const QSize c = w.view()->ClientSize();
      return h.window().view()->scale() == FitScale(3000, 2000, c.width(), c.height()) &&
             w.view()->horizontalScrollBar()->maximum() == 0 &&
             w.view()->verticalScrollBar()->maximum() == 0;
    };
    QVERIFY(fits());
    const QSize start = w.size();
    // First a smaller, then a larger window; each must change the fitted scale, and QTRY_VERIFY
    // waits for that because the refit may arrive after resize returns.
    for (const QSize size : {start - QSize(250, 180), start + QSize(300, 200)}) {
      const float before = h.window().view()->scale();
      w.resize(size);
      QTRY_VERIFY(h.window().view()->scale() != before);
      QTRY_VERIFY(fits());
      QCOMPARE(ZoomText(w), QString("%1%").arg(PercentOf(h.window().view()->scale())));
    }
    // Refitting on resize changes the view only and must not mark the document modified.
    QVERIFY(!h.doc().IsModified());
    // Ticked, the box keeps the picture fitted whatever the zoom was.
    w.Zoom100();
    w.resize(start);
    QTRY_VERIFY(fits());
    // Unticked, a zoom of the user's own stays when the window gets wider.
    w.side_panel()->fit_check()->click();
    w.Zoom100();
    w.resize(start + QSize(200, 0));
    // The short wait gives any queued refit the chance to run before the scale is checked.
    QTest::qWait(50);
    QCOMPARE(h.window().view()->scale(), 1.0f);
  }

  void TheViewShortcutsWorkWhileTheZoomListHasTheFocus() {
    Harness h;
    MainWindow& w = h.Start();
    OpenPicture(h, Solid(3000, 2000, 0xFF102030));
    const float fitted = h.window().view()->scale();
    QLineEdit* edit = w.side_panel()->scale_combo()->lineEdit();
    edit->setFocus();
    // Ctrl+A, which a line edit would take as select all, must reach the window's shortcut and
    // zoom to 100%.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(h.window().view()->scale(), 1.0f);
    QCOMPARE(ZoomText(w), QString("100%"));
    // The scroll bars that come with the zoom change the viewport, not the view: the zoom
    // stays although "Уместить в окне" is ticked.
    QTest::qWait(100);
    QCOMPARE(h.window().view()->scale(), 1.0f);
    // An empty selection shows the line edit did not also act on Ctrl+A.
    QVERIFY(edit->selectedText().isEmpty());
    // Ctrl+F returns to the scale the picture was fitted to on opening.
    QTest::keyClick(edit, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(h.window().view()->scale(), fitted);
    // Other keys still edit the text.
    edit->selectAll();
    QTest::keyClicks(edit, "50");
    // Plain digits are not shortcuts, so "50" reaches the line edit and sets 0.5.
    QCOMPARE(h.window().view()->scale(), 0.5f);
  }

  void FitToWindowLeavesAMargin() {
    Harness h;
    MainWindow& w = h.Start();
    // Without a picture nothing changes.
    w.side_panel()->scale_combo()->setEditText("75%");
    w.FitToWindow();
    QCOMPARE(ZoomText(w), QString("75%"));
    // The view keeps its starting scale of 1.0 although the text reads 75%.
    QCOMPARE(h.window().view()->scale(), 1.0f);
    OpenPicture(h, Solid(1000, 500, 0xFF102030));
    // A fixed size gives a known client area; the next check shows no frame or scroll bar takes
    // room from it.
    w.view()->setFixedSize(800, 600);
    QCOMPARE(w.view()->ClientSize(), QSize(800, 600));
    w.FitToWindow();
    // For 1000x500 in 800x600 the smaller ratio is 800/1000 = 0.8 (600/500 = 1.2), and the
    // expected scale divides it by 1.1, about 0.727, shown as 73%.
    QCOMPARE(h.window().view()->scale(), static_cast<float>(0.8 / 1.1));
    QCOMPARE(ZoomText(w), QString("73%"));
  }

  void ZoomingNeverMarksThePictureModified() {
    Harness h;
    MainWindow& w = h.Start();
    OpenPicture(h, Solid(300, 200, 0xFF102030));
    // Every zoom path runs once: fit, 100%, wheel and typed text.
    w.FitToWindow();
    w.Zoom100();
    Wheel(w, 120);
    Type(w, "250");
    QVERIFY(!h.doc().IsModified());
    QVERIFY(h.Close());
    // Closing must not have asked to save; the harness counts each time it is asked.
    QCOMPARE(h.save_changes_asked, 0);
  }

  void TheScreenShowsTheComposedPicturePixelForPixel() {
    Harness h;
    MainWindow& w = h.Start();
    OpenPicture(h, Pattern(40, 30));
    BitmapLayer layer;
    // A half-transparent red layer blended over part of the 40x30 pattern, so the check covers
    // composition, not only the base picture; its 10x5 bitmap matches the location's size.
    layer.bitmap = Solid(10, 5, 0x80FF0000);
    layer.bitmap.set_draw_mode(DrawMode::kBlend);
    layer.location = {5, 5, 15, 10};
    Document::Edit(h.doc()).AddLayer(std::move(layer));
    Document::Edit{h.doc()};
    w.Zoom100();
    // The document's flattened image is the reference; its alpha is reset because the grab is
    // converted to RGB32, which carries none.
    const Bitmap32 flat = h.doc().BuildFlatImage();
    const QImage screen =
        w.view()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint origin = w.view()->PictureOrigin().toPoint();
    // At 100% the 40x30 area starting at the picture origin must match the flattened image pixel
    // for pixel.
    const Bitmap32 shown = BitmapFromImage(screen.copy(QRect(origin, QSize(40, 30))));
    Bitmap32 expected = flat;
    expected.ResetAlpha();
    QVERIFY(SamePixels(expected, shown));
    // Grey all around the picture.
    QCOMPARE(screen.pixel(0, 0), qRgb(0x80, 0x80, 0x80));
    // A point of the view maps back to the picture's pixel under it.
    const QPointF p = w.view()->MapToPicture(origin + QPoint(7, 3));
    // At 100% a view point offset by (7, 3) from the origin maps to exactly (7, 3).
    QCOMPARE(p, QPointF(7, 3));
  }

  // Far below 100 % a large picture is shown from a reduced copy; the layers and the places of
  // things must be as on the composed picture.
  void ALargePictureFarBelowFullSizeShowsTheComposedPictureInPlace() {
    Harness h;
    MainWindow& w = h.Start();
    Bitmap32 picture(2400, 1800);
    for (int y = 0; y < 1800; ++y) {
      // Left half red, right half blue, split at x = 1200.
      for (int x = 0; x < 2400; ++x) picture.MutableRow(y)[x] = x < 1200 ? 0xFFFF0000 : 0xFF0000FF;
    }
    OpenPicture(h, picture);
    BitmapLayer layer;
    layer.bitmap = Solid(600, 600, 0xFF00FF00);
    // A green 600x600 layer inside the blue half, from (1600, 1000) to (2200, 1600).
    layer.location = {1600, 1000, 2200, 1600};
    Document::Edit(h.doc()).AddLayer(std::move(layer));
    w.SetScale(0.1f);
    const QImage screen =
        w.view()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPointF origin = w.view()->PictureOrigin();
    // Maps a picture point onto the grab at scale 0.1, e.g. (1900, 1300) becomes origin + (190,
    // 130).
    const auto at = [&](int x, int y) {
      return screen.pixel((origin + QPointF(x * 0.1, y * 0.1)).toPoint());
    };
    // Red half, blue above the layer, inside the layer, and blue just left of it: a misplaced base
    // or layer would fail one of these.
    QCOMPARE(at(600, 900), qRgb(255, 0, 0));
    QCOMPARE(at(1800, 400), qRgb(0, 0, 255));
    QCOMPARE(at(1900, 1300), qRgb(0, 255, 0));
    QCOMPARE(at(1500, 1300), qRgb(0, 0, 255));
    // Back at 100 % the picture is shown pixel for pixel again.
    w.Zoom100();
    QCOMPARE(w.view()->scale(), 1.0f);
  }

  void InterpolationSetsTheStretchFilter() {
    Harness h;
    MainWindow& w = h.Start();
    OpenPicture(h, Solid(30, 20, 0xFF102030));
    // The box starts ticked, so the first click unticks it and selects nearest-neighbour
    // stretching; the second restores linear.
    w.side_panel()->interpolate_check()->click();
    QVERIFY(!w.view()->smooth());
    QCOMPARE(h.doc().WorkImage().stretch_filter(), StretchFilter::kNearest);
    w.side_panel()->interpolate_check()->click();
    QVERIFY(w.view()->smooth());
    QCOMPARE(h.doc().WorkImage().stretch_filter(), StretchFilter::kLinear);
  }

  // The box is ticked at start, and the first picture is drawn as it says without a click.
  void InterpolationHoldsFromTheStart() {
    Harness h;
    MainWindow& w = h.Start();
    QVERIFY(w.side_panel()->interpolate_check()->isChecked());
    OpenPicture(h, Solid(30, 20, 0xFF102030));
    // No click has happened: the ticked state at start must already reach both the view and the
    // work image.
    QVERIFY(w.view()->smooth());
    QCOMPARE(h.doc().WorkImage().stretch_filter(), StretchFilter::kLinear);
  }

  void FullScreenShowsThePictureUntilEscape() {
    Harness h;
    MainWindow& w = h.Start();
    OpenPicture(h, Solid(40, 20, 0xFFFF0000));
    bool shown = false;
    QRgb centre = 0;
    // Runs when the modal window shows: records its object name and centre pixel, then presses
    // Escape so it closes.
    WhenModalShows([&](QWidget* modal) {
      shown = modal->objectName() == "TFull";
      const QImage image = modal->grab().toImage();
      centre = image.pixel(image.width() / 2, image.height() / 2);
      QTest::keyClick(modal, Qt::Key_Escape);
    });
    w.actions().full_screen->trigger();
    QVERIFY(shown);
    QCOMPARE(qRed(centre), 255);
    // For 40x20 in 800x600 the factor is min(800/40, 600/20) = 20, giving 800x400, centred with
    // (600 - 400) / 2 = 100 above and below.
    QCOMPARE(FullScreenWindow::FittedRect(QSize(40, 20), QSize(800, 600)),
             QRectF(0, 100, 800, 400));
  }
};

}  // namespace obramka::uitest

OBRAMKA_UI_TEST_MAIN(obramka::uitest::ViewTest)
#include "view_test.moc"
