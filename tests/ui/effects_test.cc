// The "Эффекты" menu of the real main window: the spray and wave dialogs with their previews,
// the colour dialog of the tints, and the effects catalog.

#include <QColorDialog>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>

#include "engine/effects/effect_params.h"
#include "ui/dialogs/effects_catalog_dialog.h"
#include "ui/dialogs/spray_dialog.h"
#include "ui/dialogs/wave_dialog.h"
#include "ui_test_support.h"

namespace obramka::uitest {

class EffectsTest : public QObject {
  Q_OBJECT

 private:
  // Lists the ten menu actions that work only on an open picture. The effects catalog is among
  // them, next to the single effects.
  static QList<QAction*> EffectActions(const MainActions& a) {
    return {a.spray, a.blur,   a.mosaic,    a.relief, a.wave,
            a.sepia, a.invert, a.greyscale, a.shades, a.effects_catalog};
  }

  // Writes the picture as a.bmp in the harness folder and opens it through the command-line path.
  // It replaces whatever was open before.
  static void Open(Harness& h, const Bitmap32& picture) {
    h.window().OpenCommandLine({QString::fromStdString(h.WritePicture("a.bmp", picture))});
  }

  // findChild searches the dialog's children recursively, so `name` must match an object name
  // somewhere inside the dialog.
  static void SetGauge(QWidget* dialog, const char* name, int value) {
    dialog->findChild<QSlider*>(name)->setValue(value);
  }

  static void Click(QWidget* dialog, const char* button) {
    dialog->findChild<QPushButton*>(button)->click();
  }

 private slots:
  // With no picture open, every action in EffectActions is disabled; after a 2 x 2 picture is
  // opened, every one is enabled. QVERIFY2 puts the failing action's text in the message.
  void EffectsNeedAPicture() {
    Harness h;
    MainWindow& w = h.Start();
    for (QAction* action : EffectActions(w.actions())) {
      QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
    }
    Open(h, Solid(2, 2, 0xFF000000));
    for (QAction* action : EffectActions(w.actions())) {
      QVERIFY2(action->isEnabled(), qPrintable(action->text()));
    }
  }

  // A QDialog's children list keeps the order in which children were added, so comparing indexOf
  // positions checks the order in which the dialogs were created.
  void DialogsAreMadeOnceInOrderWithTheControlsTheTablesDeclare() {
    Harness h;
    MainWindow& w = h.Start();
    QStringList order;
    for (QObject* child : w.children()) {
      if (qobject_cast<QDialog*>(child) != nullptr) order << child->objectName();
    }
    QVERIFY(order.indexOf("TFull") < order.indexOf("TSprayWin"));
    QVERIFY(order.indexOf("TSprayWin") < order.indexOf("TWaves"));
    QVERIFY(order.indexOf("TWaves") < order.indexOf("TAboutKDR"));
    QVERIFY(order.indexOf("TAboutKDR") < order.indexOf("TBrowser"));

    // For a choice, the combo box must have as many entries as the table, and its third entry must
    // read as the table's third item. For a slider, the range and start value must match the
    // table.
    auto check = [](QWidget* dialog, const ParamSpec& param) {
      if (param.kind == ParamKind::kChoice) {
        auto* list = dialog->findChild<QComboBox*>(param.object_name);
        return list != nullptr && list->count() == static_cast<int>(param.items.size()) &&
               list->itemText(2) == QString::fromUtf8(param.items[2]);
      }
      auto* gauge = dialog->findChild<QSlider*>(param.object_name);
      return gauge != nullptr && gauge->minimum() == param.min && gauge->maximum() == param.max &&
             gauge->value() == param.default_value;
    };
    auto* spray = w.findChild<SprayDialog*>("TSprayWin");
    auto* wave = w.findChild<WaveDialog*>("TWaves");
    QCOMPARE(spray->windowTitle(), QString("Эффект разбрызгивания"));
    QCOMPARE(wave->windowTitle(), QString("Эффект волны"));
    for (const auto& f : SprayDialogSpecs()) QVERIFY2(check(spray, f.param), f.param.object_name);
    for (const auto& f : WaveDialogSpecs()) QVERIFY2(check(wave, f.param), f.param.object_name);
  }

  void SprayPreviewsThenCancelLeaveEveryByteAndNoStep() {
    Harness h;
    MainWindow& w = h.Start();
    const Bitmap32 original = Pattern(40, 30);
    Open(h, original);
    bool previewed = false;
    // The callback is set before the action is triggered. The checks after trigger() read only
    // what the callback stored while the dialog was open.
    WhenModalShows([&](QWidget* dialog) {
      SetGauge(dialog, "Value", 10);
      Click(dialog, "Button3");
      // This is read inside the dialog because the preview changes the work image only while the
      // dialog is open. Button2 then puts every pixel back.
      previewed = !SamePixels(original, h.doc().WorkImage());
      SetGauge(dialog, "Value", 25);
      Click(dialog, "Button3");
      Click(dialog, "Button2");
    });
    w.actions().spray->trigger();
    QVERIFY(previewed);
    QVERIFY(SamePixels(original, h.doc().WorkImage()));
    QVERIFY(!h.doc().CanUndo());

    // Opened again, the gauge is where it was left; OK records one step and sprays.
    int kept = 0;
    // A second opening: Button1 keeps the sprayed result and records one effect step.
    WhenModalShows([&](QWidget* dialog) {
      kept = dialog->findChild<QSlider*>("Value")->value();
      Click(dialog, "Button1");
    });
    w.actions().spray->trigger();
    QCOMPARE(kept, 25);
    QCOMPARE(PendingUndoKind(h.doc()), UndoKind::kEffect);
    // The undo target holds the picture from before the effect, so it still equals the unsprayed
    // original.
    QVERIFY(SamePixels(original, UndoTarget(h.doc())));
    QVERIFY(!SamePixels(original, h.doc().WorkImage()));
  }

  void WavePreviewsStartAgainAndOkAppliesTheFinalSettings() {
    Harness h;
    MainWindow& w = h.Start();
    const Bitmap32 original = Pattern(40, 30);
    Open(h, original);
    bool changed = false;
    bool same_twice = false;
    WhenModalShows([&](QWidget* dialog) {
      SetGauge(dialog, "Value", 6);
      SetGauge(dialog, "Interf", 4);
      // The frequency box is reached through the wave table by its field, not by a written object
      // name.
      ControlOf<QComboBox>(dialog, WaveDialogSpecs(), &WaveDialogParams::frequency)
          ->setCurrentIndex(2);
      Click(dialog, "Button3");
      const Bitmap32 first = h.doc().WorkImage();
      changed = !SamePixels(original, first);
      Click(dialog, "Button3");
      // Two previews in a row with the same settings must give identical pixels.
      same_twice = SamePixels(first, h.doc().WorkImage());
      // Escape leaves the dialog the same way Cancel does. Afterwards the picture is the original
      // again and no step is recorded.
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    w.actions().wave->trigger();
    QVERIFY(changed);
    QVERIFY(same_twice);
    QVERIFY(SamePixels(original, h.doc().WorkImage()));
    QVERIFY(!h.doc().CanUndo());

    // Opened again: the gauges kept their positions, the frequency is back at "Низкая", and OK
    // gives exactly what the last preview showed (the wave draws no random numbers).
    int amplitude = 0;
    int interference = 0;
    int frequency = -1;
    Bitmap32 previewed;
    WhenModalShows([&](QWidget* dialog) {
      amplitude = dialog->findChild<QSlider*>("Value")->value();
      interference =
          ControlOf<QSlider>(dialog, WaveDialogSpecs(), &WaveDialogParams::interference)->value();
      frequency = ControlOf<QComboBox>(dialog, WaveDialogSpecs(), &WaveDialogParams::frequency)
                      ->currentIndex();
      Click(dialog, "Button3");
      previewed = h.doc().WorkImage();
      Click(dialog, "Button1");
    });
    w.actions().wave->trigger();
    QCOMPARE(amplitude, 6);
    QCOMPARE(interference, 4);
    // The combo box starts again at index 0 even though index 2 was chosen before, while both
    // sliders kept 6 and 4.
    QCOMPARE(frequency, 0);
    QVERIFY(!SamePixels(original, previewed));
    QVERIFY(SamePixels(previewed, h.doc().WorkImage()));
    QCOMPARE(PendingUndoKind(h.doc()), UndoKind::kEffect);
    QVERIFY(SamePixels(original, UndoTarget(h.doc())));
  }

  void CatalogShowsNinePreviewsAndADoubleClickAppliesOne() {
    Harness h;
    MainWindow& w = h.Start();
    const Bitmap32 original = Pattern(40, 30);
    Open(h, original);
    QStringList captions;
    int selected = -1;
    bool pictures = true;
    WhenModalShows([&](QWidget* dialog) {
      auto* grid = dialog->findChild<QListWidget*>("FView");
      for (int i = 0; i < grid->count(); ++i) {
        captions << grid->item(i)->text();
        pictures = pictures && !grid->item(i)->icon().isNull();
      }
      selected = grid->currentRow();
      QApplication::processEvents();  // the grid places its thumbnails once it is showing
      // Row 4 is "Invert.bmp" in the caption list checked below.
      const QRect invert = grid->visualItemRect(grid->item(4));
      // As the mouse sends it: the first click selects, the second comes as a double click.
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, invert.center());
      QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, invert.center());
    });
    w.actions().effects_catalog->trigger();
    QCOMPARE(captions,
             (QStringList{"Blur.bmp", "Color Noise.bmp", "Contrast.bmp", "GrayScale.bmp",
                          "Invert.bmp", "Mono Noise.bmp", "Mosaic.bmp", "Spray.bmp", "Wave.bmp"}));
    QVERIFY(pictures);
    QCOMPARE(selected, 0);  // a freshly listed grid selects its first thumbnail
    Bitmap32 inverted = original;
    // XOR with 0x00FFFFFF flips red, green and blue and leaves alpha alone. For example,
    // 0xFF102030 becomes 0xFFEFDFCF.
    for (int y = 0; y < inverted.Height(); ++y) {
      for (int x = 0; x < inverted.Width(); ++x) inverted.MutableRow(y)[x] ^= 0x00FFFFFF;
    }
    QVERIFY(SamePixels(inverted, h.doc().WorkImage()));
    QCOMPARE(PendingUndoKind(h.doc()), UndoKind::kEffect);
    // The double click also closes the catalog, so the modal call returns on its own.
    QVERIFY(!w.findChild<EffectsCatalogDialog*>("TBrowser")->isVisible());
  }

  // The user judges an effect by its thumbnail: the selected one keeps its true colours and is
  // marked by a frame around it, not by a tint over the picture.
  void CatalogShowsTheSelectedPreviewInTrueColoursWithAFrame() {
    // The dialog is built on its own, without a Harness. It gets nine identical solid previews, so
    // any pixel that differs comes from the selection marking.
    EffectsCatalogDialog dialog;
    const QRgb colour = qRgb(0x20, 0xA0, 0x40);
    dialog.ShowPreviews(std::vector<Bitmap32>(9, Solid(100, 75, 0xFF20A040)));
    dialog.show();
    QApplication::processEvents();
    QListWidget* grid = dialog.grid();
    QCOMPARE(grid->currentRow(), 0);
    const QImage screen = grid->viewport()->grab().toImage();
    // Counts the pixels of exactly `wanted` inside an item's visual rectangle in the grabbed
    // viewport image.
    const auto count = [&](int row, QRgb wanted) {
      const QRect r = grid->visualItemRect(grid->item(row));
      int n = 0;
      for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) n += screen.pixel(x, y) == wanted;
      }
      return n;
    };
    // Both rows show all 100 x 75 = 7500 preview pixels untouched, so the selected row has no tint
    // over its picture.
    QCOMPARE(count(0, colour), 100 * 75);
    QCOMPARE(count(1, colour), 100 * 75);
    const QRgb frame = qRgb(0x38, 0x74, 0xC8);
    // More than 200 frame-coloured pixels around the selected row means a line around the picture.
    // The unselected row must have none.
    QVERIFY(count(0, frame) > 2 * 100);
    QCOMPARE(count(1, frame), 0);
  }

  void CatalogOkAppliesTheSelectedPreviewOrNothing() {
    Harness h;
    MainWindow& w = h.Start();
    Open(h, Solid(3, 2, 0xFFC86464));
    // Selects `row`, or clears the selection when it is empty, and then presses Button4.
    auto choose = [&](std::optional<int> row) {
      WhenModalShows([row](QWidget* dialog) {
        auto* grid = dialog->findChild<QListWidget*>("FView");
        if (row) {
          grid->setCurrentRow(*row);
        } else {
          grid->clearSelection();
        }
        Click(dialog, "Button4");
      });
      w.actions().effects_catalog->trigger();
    };
    choose(2);  // "Contrast.bmp": 200 -> 225, 100 -> 91
    QVERIFY(SamePixels(Solid(3, 2, 0xFFE15B5B), h.doc().WorkImage()));
    // Clears the undo steps, so the CanUndo check below sees only what the second catalog run did.
    Document::Edit(h.doc()).ClearUndoRedo();
    choose(std::nullopt);  // nothing chosen: nothing changes, no step either
    QVERIFY(SamePixels(Solid(3, 2, 0xFFE15B5B), h.doc().WorkImage()));
    QVERIFY(!h.doc().CanUndo());
  }

  void ShadesOfOneColourOpenOnTheLastConfirmedColour() {
    Harness h;
    MainWindow& w = h.Start();
    Open(h, Solid(2, 2, 0xFFFFFFFF));
    QList<QColor> shown;
    // Confirms `pick`, or picks blue and cancels.
    auto shades = [&](std::optional<QColor> pick) {
      // `shown` gathers the colour each colour dialog opens with. Cancelling still sets blue
      // first, so a cancelled pick must not be remembered.
      WhenModalShows([&shown, pick](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        // Any other modal window that appears is closed without checks.
        if (dialog == nullptr) {
          modal->close();
          return;
        }
        shown << dialog->currentColor();
        dialog->setCurrentColor(pick.value_or(QColor(0, 0, 255)));
        if (pick) {
          dialog->accept();
        } else {
          dialog->reject();
        }
      });
      w.actions().shades->trigger();
    };
    shades(QColor(255, 128, 0));
    QVERIFY(SamePixels(Solid(2, 2, 0xFFFFA300), h.doc().WorkImage()));  // (255, 128, 0) + 70
    shades(std::nullopt);
    QVERIFY(SamePixels(Solid(2, 2, 0xFFFFA300), h.doc().WorkImage()));
    QCOMPARE(PendingUndoKind(h.doc()), UndoKind::kEffect);  // recorded all the same
    shades(std::nullopt);
    // Sepia between two cancelled picks makes the last pick open on (200, 191, 119) again. That is
    // the same colour the first pick opened with.
    w.actions().sepia->trigger();
    shades(std::nullopt);
    QCOMPARE(shown, (QList<QColor>{QColor(200, 191, 119), QColor(255, 128, 0), QColor(255, 128, 0),
                                   QColor(200, 191, 119)}));
  }
};

}  // namespace obramka::uitest

// Q_OBJECT classes are declared in this .cc file, so the moc include below supplies their
// generated code.
OBRAMKA_UI_TEST_MAIN(obramka::uitest::EffectsTest)
#include "effects_test.moc"
