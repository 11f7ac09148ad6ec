// The "Изображение" menu of the real main window: the colour balance and brightness/contrast
// dialogs with their live previews, the size dialog, the crop dialog, the turns with their
// question, and the mirrors.

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

#include "engine/adjust/colour_balance.h"
#include "engine/adjust/crop.h"
#include "engine/frames/classic_frame.h"
#include "ui/dialogs/crop_canvas.h"
#include "ui/dialogs/crop_dialog.h"
#include "ui/window/image_view.h"
#include "ui/window/side_panel.h"
#include "ui/window/zoom_rules.h"
#include "ui_test_support.h"

namespace obramka::uitest {

// Each private slot below is a separate Qt Test case with its own Harness and main window, so no
// picture, dialog setting or undo step carries over from one slot to the next.
class ImageTest : public QObject {
  Q_OBJECT

 private:
  // The nine commands of the image menu, gathered so that one test can check them all disabled
  // before a picture is open and all enabled after.
  static QList<QAction*> ImageActions(const MainActions& a) {
    return {a.colour_balance, a.brightness_contrast, a.image_size, a.crop,         a.rotate_right,
            a.rotate_left,    a.rotate_180,          a.mirror,     a.flip_vertical};
  }

  // Writes the picture as a.bmp into the harness folder and opens it as a command-line argument,
  // so the document holds it as a picture loaded from a file.
  static void Open(Harness& h, const Bitmap32& picture) {
    h.window().OpenCommandLine({QString::fromStdString(h.WritePicture("a.bmp", picture))});
  }

  // Buttons are found by object name. In the balance, brightness and size dialogs Button1 keeps
  // the change, Button2 cancels and Button3 resets. In the crop dialog Button2 cuts and Button4
  // cancels.
  static void Click(QWidget* dialog, const char* button) {
    dialog->findChild<QPushButton*>(button)->click();
  }

  // Moves a gauge as the keyboard would (no preview), then releases the mouse on it.
  static void SetGauge(QWidget* dialog, const char* name, int value) {
    // Only valueChanged fires here, with no mouse release, so the dialog's preview does not run
    // yet; the balance test relies on this to see the picture still unchanged.
    dialog->findChild<QSlider*>(name)->setValue(value);
  }
  static void Release(QWidget* dialog, const char* name) {
    // The release goes to the slider's centre; the gauge's value is whatever was set before, not
    // the point clicked.
    auto* gauge = dialog->findChild<QSlider*>(name);
    QTest::mouseRelease(gauge, Qt::LeftButton, {}, gauge->rect().center());
    // Lets work queued by the release finish before the caller compares pixels.
    QCoreApplication::processEvents();
  }

  // Types `text` into a spin box over whatever it holds.
  static void Type(QWidget* dialog, const char* field, const QString& text) {
    // Replaces the whole text. The value is read right after, with no interpretText, so the checks
    // rely on the spin box taking each keystroke: typing 500 passes through 5 and 50 first.
    auto* edit = dialog->findChild<QSpinBox*>(field)->findChild<QLineEdit*>();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  static int Value(QWidget* dialog, const char* field) {
    return dialog->findChild<QSpinBox*>(field)->value();
  }

  // Types a number into one of the crop dialog's fields and ends the typing, as leaving the
  // field does.
  static void TypeTyped(QWidget* dialog, const char* field, const QString& text) {
    auto* box = dialog->findChild<QSpinBox*>(field);
    box->findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(box->findChild<QLineEdit*>(), text);
    // Commits the text at once, so a crop field that acts only on a finished number sees it, as it
    // would when focus leaves.
    box->interpretText();
  }
  // Types a length into a field with decimals.
  static void TypeLength(QWidget* dialog, const char* field, const QString& text) {
    // Like Type, but for QDoubleSpinBox fields such as the print width, which the size test reads
    // straight after typing.
    auto* edit = dialog->findChild<QDoubleSpinBox*>(field)->findChild<QLineEdit*>();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }

  // A mouse drag on the crop view from one view point to another.
  static void Drag(QWidget* canvas, QPointF from, QPointF to) {
    auto send = [canvas](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
      // The event always names LeftButton as the button that changed; only the held-buttons set
      // differs between press, moves and release.
      QMouseEvent event(type, at, canvas->mapToGlobal(at), Qt::LeftButton, buttons, {});
      QApplication::sendEvent(canvas, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    // A move to the midpoint first, so the canvas handles an intermediate position as in a real
    // drag rather than a single jump.
    send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
  }

  // Applies a classic frame through the session with a tile written to the folder.
  static void ApplyClassicFrame(Harness& h) {
    // The tile must be set before ApplyFrame reads the panel. The same Pattern(8, 8) is rebuilt in
    // the crop-after-frame test to compute the expected framed picture.
    h.window().session().frame_panel().selected_frame_file =
        h.WritePicture("tile.bmp", Pattern(8, 8));
    h.window().session().ApplyFrame(FrameKind::kClassic);
  }

 private slots:
  void CommandsNeedAPictureAndTheCropToolDoesNothingWithout() {
    Harness h;
    MainWindow& w = h.Start();
    for (QAction* action : ImageActions(w.actions())) {
      // With no picture open, every one of the nine commands must be disabled; the action text
      // names the one that fails.
      QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
    }
    // Called directly, bypassing the disabled action, to show the method itself guards against
    // having no picture.
    w.Crop();  // returns at once: no dialog, nothing recorded
    QVERIFY(!h.doc().CanUndo());
    Open(h, Solid(3, 2, 0xFF000000));
    for (QAction* action : ImageActions(w.actions())) {
      QVERIFY2(action->isEnabled(), qPrintable(action->text()));
    }
  }

  void DialogsAreMadeOnceInOrderWithTheirCaptions() {
    Harness h;
    MainWindow& w = h.Start();
    QStringList order;
    // children() lists objects in the order they were added, so the index comparisons below check
    // the order in which the window creates its dialogs.
    for (QObject* child : w.children()) {
      if (qobject_cast<QDialog*>(child) != nullptr) order << child->objectName();
    }
    QVERIFY(order.indexOf("TCompress") < order.indexOf("TGamma"));
    QVERIFY(order.indexOf("TGamma") < order.indexOf("TBrid"));
    QVERIFY(order.indexOf("TBrid") < order.indexOf("TRasm"));
    QVERIFY(order.indexOf("TRasm") < order.indexOf("TFull"));
    QVERIFY(order.indexOf("TAboutKDR") < order.indexOf("TCropLa"));
    QCOMPARE(w.findChild<QDialog*>("TGamma")->windowTitle(), QString("Цветовой баланс"));
    QCOMPARE(w.findChild<QDialog*>("TBrid")->windowTitle(), QString("Яркость / Контраст"));
    QCOMPARE(w.findChild<QDialog*>("TRasm")->windowTitle(), QString("Размер изображения"));
    QCOMPARE(w.findChild<QDialog*>("TCropLa")->windowTitle(), QString("Обрезка изображения"));
    auto* balance = w.findChild<QDialog*>("TGamma");
    // The balance gauges go down to -50, and the quick mode ("Speed") is selected when the dialog
    // is first built.
    QCOMPARE(balance->findChild<QSlider*>("GaugeBar3")->minimum(), -50);
    QVERIFY(balance->findChild<QRadioButton*>("Speed")->isChecked());
    QCOMPARE(w.findChild<QDialog*>("TBrid")->findChild<QSlider*>("GaugeBar2")->maximum(), 200);
    QCOMPARE(w.findChild<QDialog*>("TRasm")->findChild<QComboBox*>("Resample")->itemText(1),
             QString("Билинейная (оптимально)"));
  }

  // The expected pictures apply 30, 0 and -20, matching GaugeBar1, the untouched GaugeBar2 and
  // GaugeBar3. Releasing only GaugeBar1 must preview both set values in the fast mode, and
  // clicking "Qval" must recompute in the quality mode.
  void BalancePreviewsOnReleaseAndOkKeepsItAsThePicture() {
    Harness h;
    MainWindow& w = h.Start();
    const Bitmap32 original = Pattern(40, 30);
    Open(h, original);
    Bitmap32 fast = original;
    BalanceFast(fast, 30, 0, -20);
    Bitmap32 quality = original;
    BalanceQuality(quality, 30, 0, -20);
    bool unchanged_before_release = false, fast_shown = false, quality_shown = false;
    // The handler runs once the modal dialog appears. The flags it fills are checked only after
    // trigger returns, which happens once the handler's button has closed the dialog.
    WhenDialogShows("TGamma", [&](QWidget* dialog) {
      SetGauge(dialog, "GaugeBar1", 30);
      SetGauge(dialog, "GaugeBar3", -20);
      unchanged_before_release = SamePixels(original, h.doc().WorkImage());
      Release(dialog, "GaugeBar1");
      fast_shown = SamePixels(fast, h.doc().WorkImage());
      dialog->findChild<QRadioButton*>("Qval")->click();
      quality_shown = SamePixels(quality, h.doc().WorkImage());
      Click(dialog, "Button1");
    });
    w.actions().colour_balance->trigger();
    QVERIFY(unchanged_before_release);
    QVERIFY(fast_shown);
    QVERIFY(quality_shown);
    // After OK the previewed picture becomes both the work image and the base image, recorded as
    // one effect step.
    QVERIFY(SamePixels(quality, h.doc().WorkImage()));
    QVERIFY(SamePixels(quality, h.doc().BaseImage()));
    QCOMPARE(PendingUndoKind(h.doc()), UndoKind::kEffect);

    // Opened again the gauges are at 0 and the mode is still "Высокое качество".
    int red = -1;
    bool quality_kept = false;
    WhenDialogShows("TGamma", [&](QWidget* dialog) {
      red = dialog->findChild<QSlider*>("GaugeBar1")->value();
      quality_kept = dialog->findChild<QRadioButton*>("Qval")->isChecked();
      Click(dialog, "Button2");
    });
    w.actions().colour_balance->trigger();
    QCOMPARE(red, 0);
    QVERIFY(quality_kept);
  }

  void BalanceCancelAndResetLeaveEveryPixel() {
    Harness h;
    MainWindow& w = h.Start();
    const Bitmap32 original = Pattern(40, 30);
    Open(h, original);
    WhenDialogShows("TGamma", [&](QWidget* dialog) {
      // A previewed -45 on GaugeBar2 is then cancelled; the picture must return to the original
      // and no undo step may exist.
      SetGauge(dialog, "GaugeBar2", -45);
      Release(dialog, "GaugeBar2");
      Click(dialog, "Button2");
    });
    w.actions().colour_balance->trigger();
    QVERIFY(SamePixels(original, h.doc().WorkImage()));
    QVERIFY(!h.doc().CanUndo());  // Cancel changes nothing, no step either

    int gauge_after_reset = -1;
    bool restored = false;
    WhenDialogShows("TGamma", [&](QWidget* dialog) {
      SetGauge(dialog, "GaugeBar2", 45);
      Release(dialog, "GaugeBar2");
      // Reset after a previewed +45 must put the gauge back to 0 and the picture back to the
      // original. OK then keeps that unchanged picture as the base.
      Click(dialog, "Button3");
      gauge_after_reset = dialog->findChild<QSlider*>("GaugeBar2")->value();
      restored = SamePixels(original, h.doc().WorkImage());
      Click(dialog, "Button1");
    });
    w.actions().colour_balance->trigger();
    QCOMPARE(gauge_after_reset, 0);
    QVERIFY(restored);
    QVERIFY(SamePixels(original, h.doc().WorkImage()));
    QVERIFY(SamePixels(original, h.doc().BaseImage()));
  }

  // The picture shows the order of the gauge released last.
  void BrightnessContrastFollowsTheLastReleaseThenResetAndCancel() {
    Harness h;
    MainWindow& w = h.Start();
    const Bitmap32 original = Pattern(40, 30);
    Open(h, original);
    // GaugeBar1 is brightness and GaugeBar2 is contrast. Released in that order, the expected
    // result applies contrast first and brightness second.
    Bitmap32 contrast_first = original;
    AdjustContrast(contrast_first, 100);
    AdjustBrightness(contrast_first, 100);
    WhenDialogShows("TBrid", [&](QWidget* dialog) {
      SetGauge(dialog, "GaugeBar1", 100);
      Release(dialog, "GaugeBar1");
      SetGauge(dialog, "GaugeBar2", 100);
      Release(dialog, "GaugeBar2");
      Click(dialog, "Button1");
    });
    w.actions().brightness_contrast->trigger();
    QVERIFY(SamePixels(contrast_first, h.doc().WorkImage()));
    QVERIFY(SamePixels(contrast_first, h.doc().BaseImage()));

    bool reset_shows_start = false;
    int brightness_after_reset = -1;
    WhenDialogShows("TBrid", [&](QWidget* dialog) {
      // The second session starts from the kept picture; reset must show it again, and Cancel
      // after a -200 contrast preview must leave it.
      SetGauge(dialog, "GaugeBar1", -150);
      Release(dialog, "GaugeBar1");
      Click(dialog, "Button3");
      brightness_after_reset = dialog->findChild<QSlider*>("GaugeBar1")->value();
      reset_shows_start = SamePixels(contrast_first, h.doc().WorkImage());
      SetGauge(dialog, "GaugeBar2", -200);
      Release(dialog, "GaugeBar2");
      Click(dialog, "Button2");
    });
    w.actions().brightness_contrast->trigger();
    QCOMPARE(brightness_after_reset, 0);
    QVERIFY(reset_shows_start);
    QVERIFY(SamePixels(contrast_first, h.doc().WorkImage()));
  }

  void SizeDialogFieldsFollowEachOtherAndOkResizes() {
    Harness h;
    MainWindow& w = h.Start();
    // With proportions on, width 500 of 1000 halves the height to 250, moves Edit3 from 1953 to
    // 488 and sets WidthPercent to 50. Typing 488 into Edit3 afterwards changes nothing.
    Open(h, Pattern(1000, 500));
    QList<int> opened, after_width, after_bad, after_size, after_percent;
    WhenDialogShows("TRasm", [&](QWidget* dialog) {
      opened = {Value(dialog, "Edit1"), Value(dialog, "Edit2"), Value(dialog, "Edit3")};
      Type(dialog, "Edit1", "500");
      after_width = {Value(dialog, "Edit1"), Value(dialog, "Edit2"), Value(dialog, "Edit3"),
                     Value(dialog, "WidthPercent")};
      // Text, zero and a minus are refused; the fields keep valid values.
      for (const char* typed : {"abc", "0", "-"}) {
        // "abc", "0" and "-" are each typed and committed; the fields must still read 500, 250 and
        // 488 afterwards.
        Type(dialog, "Edit2", typed);
        dialog->findChild<QSpinBox*>("Edit2")->interpretText();
      }
      after_bad = {Value(dialog, "Edit1"), Value(dialog, "Edit2"), Value(dialog, "Edit3")};
      Type(dialog, "Edit3", "488");
      after_size = {Value(dialog, "Edit1"), Value(dialog, "Edit2"), Value(dialog, "Edit3")};
      // HeightPercent 20 of the 500-pixel original gives a height of 100, and the width follows to
      // 200.
      Type(dialog, "HeightPercent", "20");
      after_percent = {Value(dialog, "Edit1"), Value(dialog, "Edit2")};
      dialog->findChild<QComboBox*>("Resample")->setCurrentIndex(2);
      Click(dialog, "Button1");
    });
    w.actions().image_size->trigger();
    QCOMPARE(opened, QList<int>({1000, 500, 1953}));
    QCOMPARE(after_width, QList<int>({500, 250, 488, 50}));
    QCOMPARE(after_bad, QList<int>({500, 250, 488}));
    QCOMPARE(after_size, QList<int>({500, 250, 488}));
    // OK gives a 200x100 picture, one size step for undo, and the new size in the second status
    // panel.
    QCOMPARE(after_percent, QList<int>({200, 100}));
    QCOMPARE(h.doc().WorkImage().Width(), 200);
    QCOMPARE(h.doc().WorkImage().Height(), 100);
    QCOMPARE(PendingUndoKind(h.doc()), UndoKind::kSize);
    QCOMPARE(w.status_panel(1)->text(), QString("200x100"));

    // Cancel changes nothing; the check box is kept, the list starts at its first item again.
    int filter = -1;
    WhenDialogShows("TRasm", [&](QWidget* dialog) {
      filter = dialog->findChild<QComboBox*>("Resample")->currentIndex();
      // The proportion box is unticked and a new width typed before Cancel. The next opening
      // checks that the box stays unticked, while the resample list is back at index 0.
      dialog->findChild<QCheckBox*>("Prop")->setChecked(false);
      Type(dialog, "Edit1", "50");
      Click(dialog, "Button2");
    });
    w.actions().image_size->trigger();
    QCOMPARE(filter, 0);
    QCOMPARE(h.doc().WorkImage().Width(), 200);
    bool kept_unchecked = false;
    WhenDialogShows("TRasm", [&](QWidget* dialog) {
      kept_unchecked = !dialog->findChild<QCheckBox*>("Prop")->isChecked();
      Click(dialog, "Button2");
    });
    w.actions().image_size->trigger();
    QVERIFY(kept_unchecked);
  }

  // A picture that changes size is fitted again while "Уместить в окне" keeps the view fitted;
  // the user's own zoom stays when it does not.
  void APictureThatChangesSizeIsFittedAgainWhileFitIsTicked() {
    Harness h;
    MainWindow& w = h.Start();
    Open(h, Pattern(40, 30));
    // The 40x30 picture fits inside the view, so it is shown at 100 %.
    QCOMPARE(w.view()->scale(), 1.0f);  // smaller than the view: shown at 100 %
    const auto resize_to = [&](const char* width) {
      WhenDialogShows("TRasm", [&](QWidget* dialog) {
        Type(dialog, "Edit1", width);
        Click(dialog, "Button1");
      });
      w.actions().image_size->trigger();
    };
    resize_to("4000");
    QCOMPARE(h.doc().WorkImage().Width(), 4000);
    // The client size is read after the resize, and both fit scales are computed against it.
    const QSize client = w.view()->ClientSize();
    QCOMPARE(w.view()->scale(), FitScale(4000, 3000, client.width(), client.height()));
    QVERIFY(w.view()->scale() < 1.0f);
    // Undo brings back 40x30, and the view is fitted again because "fit" is still ticked.
    w.actions().undo->trigger();
    QCOMPARE(w.view()->scale(), FitScale(40, 30, client.width(), client.height()));

    // Unticking "fit" and choosing 100 % keeps the scale at 1.0 through a resize to 2000 wide.
    w.side_panel()->fit_check()->click();
    w.Zoom100();
    resize_to("2000");
    QCOMPARE(w.view()->scale(), 1.0f);
  }

  // The print size: the picture's pixels at 300 dpi when it has no resolution; 15 cm typed gives
  // 1772 pixels (1771.65) and OK gives the picture that resolution; the resolution changed
  // keeps the pixels and shows their print size.
  void SizeDialogPrintSizeInCentimetresAtAResolution() {
    Harness h;
    MainWindow& w = h.Start();
    Open(h, Pattern(1000, 500));
    QList<double> opened, typed;
    WhenDialogShows("TRasm", [&](QWidget* dialog) {
      opened = {dialog->findChild<QDoubleSpinBox*>("PrintWidth")->value(),
                dialog->findChild<QDoubleSpinBox*>("PrintHeight")->value(),
                double(Value(dialog, "Dpi"))};
      TypeLength(dialog, "PrintWidth", "15");
      typed = {double(Value(dialog, "Edit1")), double(Value(dialog, "Edit2")),
               dialog->findChild<QDoubleSpinBox*>("PrintHeight")->value()};
      Click(dialog, "Button1");
    });
    w.actions().image_size->trigger();
    // At 300 dpi with no stored resolution, 1000 px is 1000 / 300 × 2.54 = 8.4667, shown as 8.47
    // cm; 500 px is 4.23 cm.
    QCOMPARE(opened, QList<double>({8.47, 4.23, 300}));
    // 15 cm at 300 dpi is 15 / 2.54 × 300 = 1771.65, rounded to 1772 px. Proportion gives 886 px
    // for the height, which is 7.5 cm.
    QCOMPARE(typed, QList<double>({1772, 886, 7.5}));
    QCOMPARE(h.doc().WorkImage().Width(), 1772);
    QCOMPARE(h.doc().WorkImage().Height(), 886);
    QCOMPARE(h.doc().PrintResolution(), ResolutionOf(300));

    QList<double> at150;
    WhenDialogShows("TRasm", [&](QWidget* dialog) {
      Type(dialog, "Dpi", "150");
      // Switching the unit to inches after setting 150 dpi leaves the 1772 pixels alone and shows
      // 1772 / 150 = 11.81 in.
      dialog->findChild<QComboBox*>("PrintUnit")->setCurrentIndex(1);  // inches
      at150 = {double(Value(dialog, "Edit1")),
               dialog->findChild<QDoubleSpinBox*>("PrintWidth")->value()};
      Click(dialog, "Button1");
    });
    w.actions().image_size->trigger();
    QCOMPARE(at150, QList<double>({1772, 11.81}));  // 1772 / 150
    QCOMPARE(h.doc().WorkImage().Width(), 1772);
    QCOMPARE(h.doc().PrintResolution(), ResolutionOf(150));
    // Undo brings back the resolution with the pixels.
    w.actions().undo->trigger();
    QCOMPARE(h.doc().PrintResolution(), ResolutionOf(300));
  }

  void SizePastTheLimitIsRefusedWithTheMessage() {
    Harness h;
    MainWindow& w = h.Start();
    Open(h, Solid(10, 10, 0xFF000000));
    WhenDialogShows("TRasm", [&](QWidget* dialog) {
      // A width of 30000 on a 10x10 picture pushes the size past the limit. The harness collects
      // exactly one error message, and the picture and undo history stay as they were.
      Type(dialog, "Edit1", "30000");
      Click(dialog, "Button1");
    });
    w.actions().image_size->trigger();
    QCOMPARE(h.errors.size(), 1);
    QVERIFY(h.errors.front().contains("слишком велико"));
    QCOMPARE(h.doc().WorkImage().Width(), 10);
    QVERIFY(!h.doc().CanUndo());
  }

  void CropDialogShowsTheFirstRectangleAndCutsWhatIsDrawn() {
    Harness h;
    MainWindow& w = h.Start();
    // On a 1700x1000 picture the first band sits one seventeenth in from each side: 1700 / 17 =
    // 100, and 1000 / 17 ≈ 58.8, rounded to 59. That gives 100, 59 to 1600, 941.
    Open(h, Solid(1700, 1000, 0xFFFFFFFF));
    QString numbers;
    int outside = -1, inside = -1;
    FloatRect dragged;
    WhenDialogShows("TCropLa", [&](QWidget* dialog) {
      numbers = dialog->findChild<QLabel*>("CropNumbers")->text();
      auto* canvas = dialog->findChild<CropCanvas*>("Cropos");
      // White darkened is 125, brightened again 218.
      const QImage shown = canvas->grab().toImage();
      const QRectF band = canvas->SelectionInView();
      outside = qRed(shown.pixel(canvas->ToView({20, 20}).toPoint()));
      inside = qRed(shown.pixel(band.center().toPoint()));
      // The bottom right handle dragged far past the picture stops at its corner.
      Drag(canvas, band.bottomRight(), band.bottomRight() + QPointF(300, 300));
      dragged = canvas->selection();
      Click(dialog, "Button2");
    });
    w.actions().crop->trigger();
    QCOMPARE(numbers, QString("100, 59 — 1600, 941   (1500 × 882 точек)"));
    QCOMPARE(outside, 125);
    QCOMPARE(inside, 218);
    QCOMPARE(dragged.right, 1700.0f);
    QCOMPARE(dragged.bottom, 1000.0f);
    QCOMPARE(h.doc().WorkImage().Width(), 1600);
    QCOMPARE(h.doc().WorkImage().Height(), 941);
    QCOMPARE(PendingUndoKind(h.doc()), UndoKind::kPicture);
    QCOMPARE(w.status_panel(1)->text(), QString("1600x941"));

    // Dragged from inside, the band moves whole and stops at the picture's corner; Cancel
    // then changes nothing and records nothing new.
    Document::Edit(h.doc()).ClearUndoRedo();
    FloatRect moved;
    QString moved_numbers;
    WhenDialogShows("TCropLa", [&](QWidget* dialog) {
      auto* canvas = dialog->findChild<CropCanvas*>("Cropos");
      // The band's centre is dragged to the view's top left; it moves whole and is stopped at 0,
      // 0.
      Drag(canvas, canvas->SelectionInView().center(), QPointF(0, 0));
      moved = canvas->selection();
      moved_numbers = dialog->findChild<QLabel*>("CropNumbers")->text();
      Click(dialog, "Button4");
    });
    w.actions().crop->trigger();
    QCOMPARE(moved.left, 0.0f);
    QCOMPARE(moved.top, 0.0f);
    // On the 1600-wide cut, the first band is 1600 - 2 × 1600 / 17 ≈ 1411.8 wide. Moved to the
    // left edge, its right side lands there.
    QCOMPARE(moved.right, 1600.0f - 1600.0f / 17 * 2);  // the first band's width
    QVERIFY(moved_numbers.startsWith("0, 0 — "));
    QCOMPARE(h.doc().WorkImage().Width(), 1600);
    QVERIFY(!h.doc().CanUndo());
  }

  // The proportion list: its first rectangle on a landscape and a portrait picture, the switch
  // turning it, a handle's drag keeping it, the typed rectangle, the arrow keys and a new
  // selection drawn outside the old one.
  void CropDialogProportionsTypedRectangleAndKeys() {
    Harness h;
    MainWindow& w = h.Start();
    Open(h, Solid(1700, 1000, 0xFFFFFFFF));
    QStringList items;
    QString switch_shown;
    bool switch_enabled_free = true;
    FloatRect landscape, portrait, dragged, typed, keyed, drawn;
    WhenDialogShows("TCropLa", [&](QWidget* dialog) {
      auto* canvas = dialog->findChild<CropCanvas*>("Cropos");
      auto* list = dialog->findChild<QComboBox*>("CropProportion");
      auto* turn = dialog->findChild<QComboBox*>("CropOrientation");
      for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
      // Read while "Свободно" is selected; the orientation switch must be disabled then.
      switch_enabled_free = turn->isEnabled();
      // 10 × 15 on the 1700x1000 landscape takes the full height, so the width is 1500, centred
      // from 100 to 1600. Turned to portrait, the width becomes 1000 × 2 / 3 ≈ 667, centred from
      // 516 to 1183.
      list->setCurrentText("10 × 15");
      switch_shown = turn->currentText();
      landscape = canvas->selection();
      turn->setCurrentText("Книжная");
      portrait = canvas->selection();
      // The bottom right handle dragged right and a little down: 2 : 3 is kept.
      const QRectF band = canvas->SelectionInView();
      // The top left stays at 516, 0 while the bottom right handle moves in; the 2 : 3 ratio is
      // checked within 1e-4.
      Drag(canvas, band.bottomRight(), band.bottomRight() + QPointF(-40, -5));
      dragged = canvas->selection();
      // Width 300 gives a height of 450; left 100 then places the band from 100 to 400, keeping
      // top 0.
      TypeTyped(dialog, "CropWidth", "300");  // the height follows, 450
      TypeTyped(dialog, "CropLeft", "100");
      typed = canvas->selection();
      canvas->setFocus();
      // Right moves the band 1 pixel and Shift+Down moves it 10, giving 101, 10 to 401, 460.
      QTest::keyClick(canvas, Qt::Key_Right);
      QTest::keyClick(canvas, Qt::Key_Down, Qt::ShiftModifier);
      keyed = canvas->selection();
      // Free again: pressed outside the selection, a new one is drawn from there.
      list->setCurrentIndex(0);
      // The press at 1650, 20 lies outside the current band, so a new band is drawn. It is
      // compared within 2 pixels because picture points pass through the view's scale.
      Drag(canvas, canvas->ToView({1650, 20}), canvas->ToView({1690, 500}));
      drawn = canvas->selection();
      Click(dialog, "Button2");
    });
    w.actions().crop->trigger();
    QCOMPARE(items.size(), 14);
    QCOMPARE(items.first(), QString("Свободно"));
    QCOMPARE(items[2], QString("10 × 15"));
    QCOMPARE(items.last(), QString("16 : 9"));
    QVERIFY(!switch_enabled_free);
    QCOMPARE(switch_shown, QString("Альбомная"));  // turned like the picture
    QCOMPARE(landscape, (FloatRect{100, 0, 1600, 1000}));
    QCOMPARE(portrait, (FloatRect{516, 0, 1183, 1000}));
    QCOMPARE(dragged.left, 516.0f);
    QCOMPARE(dragged.top, 0.0f);
    QVERIFY(dragged.right < 1183.0f);
    QVERIFY(qAbs((dragged.right - dragged.left) / (dragged.bottom - dragged.top) - 2.0 / 3) < 1e-4);
    QCOMPARE(typed, (FloatRect{100, 0, 400, 450}));
    QCOMPARE(keyed, (FloatRect{101, 10, 401, 460}));
    QVERIFY(qAbs(drawn.left - 1650) < 2 && qAbs(drawn.top - 20) < 2);
    QVERIFY(qAbs(drawn.right - 1690) < 2 && qAbs(drawn.bottom - 500) < 2);
    // The width of the cut picture must match ComputeCrop applied to the drawn band.
    QCOMPARE(h.doc().WorkImage().Width(), ComputeCrop(drawn, 1700, 1000).width);
  }

  // On a portrait picture A4 takes the whole width, 1273 high (rnd(900 * 29.7 / 21)), centred,
  // and the switch shows the portrait form.
  void CropDialogProportionOnAPortraitPicture() {
    Harness h;
    MainWindow& w = h.Start();
    Open(h, Solid(900, 1600, 0xFFFFFFFF));
    FloatRect a4;
    QString turned;
    WhenDialogShows("TCropLa", [&](QWidget* dialog) {
      // A4 on the 900x1600 portrait picture uses the full 900 width and 1273 of height. Centring
      // gives (1600 - 1273) / 2 = 163.5, shown as 163 to 1436.
      dialog->findChild<QComboBox*>("CropProportion")->setCurrentText("A4");
      turned = dialog->findChild<QComboBox*>("CropOrientation")->currentText();
      a4 = dialog->findChild<CropCanvas*>("Cropos")->selection();
      Click(dialog, "Button2");
    });
    w.actions().crop->trigger();
    QCOMPARE(turned, QString("Книжная"));
    QCOMPARE(a4, (FloatRect{0, 163, 900, 1436}));
    QCOMPARE(h.doc().WorkImage().Height(), 1273);
  }

  // The cut picture comes back in the same classic frame.
  void CropAfterAClassicFrameFramesTheCutAgain() {
    Harness h;
    MainWindow& w = h.Start();
    Open(h, Pattern(170, 100));
    ApplyClassicFrame(h);
    // Button2 right away cuts the first band. On 170x100 that is 10 in from each side horizontally
    // and 6 vertically, giving 150x88.
    WhenDialogShows("TCropLa", [&](QWidget* dialog) { Click(dialog, "Button2"); });
    w.actions().crop->trigger();
    const Bitmap32 cut = h.doc().BaseImage();
    QCOMPARE(cut.Width(), 150);
    QCOMPARE(cut.Height(), 88);
    QCOMPARE(h.doc().Frame(), std::optional(FrameKind::kClassic));
    QCOMPARE(h.doc().Layers().size(), std::size_t{1});
    // The expected picture reframes the cut with the same tile and the panel's current classic and
    // background settings; it must match pixel for pixel.
    const Bitmap32 framed = BuildClassicFrame(Pattern(8, 8), cut, w.session().frame_panel().classic,
                                              w.session().frame_panel().background);
    QVERIFY(SamePixels(framed, h.doc().WorkImage()));
  }

  void TurnWithAFrameAsksAndOnlyYesTakesItOff() {
    Harness h;
    MainWindow& w = h.Start();
    const Bitmap32 photo = Pattern(30, 20);
    Open(h, photo);
    ApplyClassicFrame(h);
    const Bitmap32 framed = h.doc().WorkImage();
    QString asked;
    for (auto answer : {QMessageBox::No, QMessageBox::Cancel}) {
      // answer is captured by value, so each registered handler keeps the button for its own pass
      // of the loop.
      WhenDialogShows("QMessageBox", [&, answer](QWidget* box) {
        asked = static_cast<QMessageBox*>(box)->text();
        static_cast<QMessageBox*>(box)->button(answer)->click();
      });
      w.actions().rotate_right->trigger();
      // Both "No" and "Cancel" leave the framed picture untouched.
      QVERIFY(SamePixels(framed, h.doc().WorkImage()));
    }
    QCOMPARE(asked, QString("Для поворота рамка будет снята. Продолжить?"));
    WhenDialogShows("QMessageBox", [&](QWidget* box) {
      static_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click();
    });
    // After "Yes" the frame layer is removed and the 30x20 photo is turned to 20x30. Undo restores
    // the frame and its layer in one step.
    w.actions().rotate_left->trigger();
    QCOMPARE(h.doc().WorkImage().Width(), 20);
    QVERIFY(h.doc().Layers().empty());
    QCOMPARE(w.status_panel(1)->text(), QString("20x30"));
    // One command: undo brings back the framed picture, and the status bar its size.
    w.actions().undo->trigger();
    QVERIFY(SamePixels(framed, h.doc().WorkImage()));
    QCOMPARE(h.doc().Layers().size(), std::size_t{1});
    QCOMPARE(w.status_panel(1)->text(), QString("%1x%2").arg(framed.Width()).arg(framed.Height()));
  }

  void MirrorsAndHalfTurnWithoutAFrameAskNothing() {
    Harness h;
    MainWindow& w = h.Start();
    const Bitmap32 abc = Pattern(3, 2);
    Open(h, abc);
    // A half turn followed by a horizontal mirror and a vertical flip returns each pixel to its
    // place. None of the three asks anything when there is no frame.
    w.actions().rotate_180->trigger();
    w.actions().mirror->trigger();
    w.actions().flip_vertical->trigger();
    QVERIFY(SamePixels(abc, h.doc().WorkImage()));  // the three together give it back
    QCOMPARE(PendingUndoKind(h.doc()), UndoKind::kEffect);
    QVERIFY(w.actions().undo->isEnabled());
  }
};

}  // namespace obramka::uitest

// The .moc include after this line supplies the meta-object code that Q_OBJECT needs for a class
// declared in a .cc file.
OBRAMKA_UI_TEST_MAIN(obramka::uitest::ImageTest)
#include "image_test.moc"
