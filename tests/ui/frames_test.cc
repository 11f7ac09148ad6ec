// The frame windows of the real main window: the frame panel's tabs and the catalogs under the
// view, the catalog double click, "Применить", the colour-pick tool and the background dialog.

#include <QAbstractItemView>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSplitter>
#include <QTabBar>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>

#include "engine/files/picture_files.h"
#include "engine/frames/border.h"
#include "engine/frames/classic_frame.h"
#include "engine/frames/complex_frame.h"
#include "engine/frames/mask_frame.h"
#include "engine/frames/oval_frame.h"
#include "engine/image/memory_limit.h"
#include "ui/frames/background_dialog.h"
#include "ui/frames/catalog_panel.h"
#include "ui/frames/colour_pick_window.h"
#include "ui/frames/frame_commands.h"
#include "ui/frames/frame_panel.h"
#include "ui/frames/live_preview.h"
#include "ui/widgets/field_binder.h"
#include "ui/widgets/named_child.h"
#include "ui/widgets/thumbnail_grid.h"
#include "ui/window/full_screen_window.h"
#include "ui/window/image_view.h"
#include "ui/window/side_panel.h"
#include "ui_test_support.h"

namespace obramka::uitest {

namespace {

constexpr TColor32 kPhotoColour = 0xFF336699;

// An 8 x 8 tile whose every pixel differs, so a turned or mirrored band shows.
Bitmap32 Tile(int shade) {
  Bitmap32 tile = Pattern(8, 8);
  tile.SetPixel(0, 0, Argb(255, shade, 0, 0));
  return tile;
}

// A photo large enough for an oval ring and a shaped band of several lines.
Bitmap32 LargePhoto() {
  Bitmap32 photo = Pattern(120, 90);
  photo.FillRect(50, 40, 70, 50, 0xFF20C040);
  return photo;
}

// What a progress bar went through: every value it took, and the value it showed at each
// paint.
class BarWatch : public QObject {
 public:
  explicit BarWatch(QProgressBar* bar) : bar_(bar) {
    connect(bar, &QProgressBar::valueChanged, this, [this](int value) { values << value; });
    bar->installEventFilter(this);
  }
  QList<int> values;
  QList<int> painted;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted << bar_->value();
    return false;
  }

 private:
  QProgressBar* bar_;
};

// Counts the events of type User posted to it.
class QueuedEvents : public QObject {
 public:
  int handled = 0;
  bool event(QEvent* event) override {
    if (event->type() != QEvent::User) return QObject::event(event);
    ++handled;
    return true;
  }
};

}  // namespace

class FramesTest : public QObject {
  Q_OBJECT

 private:
  // The application folder with two frame tiles in "Простые", one in "Деревянные" and two masks
  // in "Прямоугольные"; the window open on a 40 x 30 photo.
  static MainWindow& StartWithCatalogs(Harness& h, const Bitmap32& photo = Photo()) {
    for (const char* folder : {"Data/Simple", "Data/Wood", "Masks/Rect", "Textures"}) {
      std::filesystem::create_directories(h.folder() / folder);
    }
    h.WritePicture("Data/Simple/a.bmp", Tile(10));
    h.WritePicture("Data/Simple/B.bmp", Tile(20));
    h.WritePicture("Data/Wood/w.bmp", Tile(30));
    // m1 opens a window in the middle; m2 covers everything.
    Bitmap32 window = Solid(6, 4, 0xFF000000);
    window.FillRect(2, 1, 4, 3, 0xFFFFFFFF);
    h.WritePicture("Masks/Rect/m1.bmp", window);
    h.WritePicture("Masks/Rect/m2.bmp", Solid(6, 4, 0xFF000000));
    MainWindow& w = h.Start();
    w.OpenCommandLine({QString::fromStdString(h.WritePicture("photo.bmp", photo))});
    return w;
  }
  // The picture state the engine's renderer of `kind` leaves on `photo` with the settings of
  // `state`: the window's render must leave the same.
  static void CheckRendered(Harness& h, FrameKind kind, const Bitmap32& photo,
                            const FramePanelState& state) {
    Document expected;
    SetNewPicture(expected, photo);
    RandomSource random;
    switch (kind) {
      case FrameKind::kOval:
        RenderOvalFrame(state.oval, state.selected_frame_file, expected);
        break;
      case FrameKind::kMask:
        RenderMaskFrame(state.mask, state.background, state.selected_mask_file, random, expected);
        break;
      case FrameKind::kComplex:
        RenderComplexFrame(state.complex, state.background, state.selected_frame_file, expected);
        break;
      default:
        QFAIL("not a family of this test");
    }
    const Document& doc = h.doc();
    QVERIFY(SamePixels(doc.WorkImage(), expected.WorkImage()));
    QCOMPARE(doc.Layers().size(), expected.Layers().size());
    for (std::size_t i = 0; i < doc.Layers().size(); ++i) {
      QVERIFY(SamePixels(doc.Layers()[i].bitmap, expected.Layers()[i].bitmap));
    }
    QVERIFY(SamePixels(doc.BuildFlatImage(), expected.BuildFlatImage()));
    QCOMPARE(doc.Selection(), expected.Selection());
    QCOMPARE(doc.Frame(), std::optional(kind));
    // One undoable command: undoing gives the photo as it was.
    QCOMPARE(PendingUndoKind(doc), UndoKind::kPicture);
    QVERIFY(h.errors.isEmpty());
    QVERIFY(h.messages.isEmpty());
  }
  // The second picture of the frame catalog (or the mask catalog on "Маски") clicked.
  static void ClickSecondPicture(MainWindow& w, FrameKind kind) {
    CatalogPanel* catalogs = Frames(w).catalogs();
    ThumbnailGrid* grid = kind == FrameKind::kMask ? catalogs->mask_grid() : catalogs->frame_grid();
    grid->Select(1);
    emit grid->ThumbnailClicked();
  }
  static Bitmap32 Photo() {
    Bitmap32 photo = Solid(40, 30, kPhotoColour);
    photo.FillRect(10, 10, 12, 12, 0xFFFF8000);  // one orange pixel pair to pick
    return photo;
  }
  static FrameCommands& Frames(MainWindow& w) { return *w.frame_commands(); }
  static bool WaitForThumbnails(ThumbnailGrid* grid) {
    if (grid->pending() == 0) return true;
    QSignalSpy ready(grid, &ThumbnailGrid::ThumbnailsReady);
    return ready.wait(10000);
  }
  static void Click(QWidget* panel, const char* button) {
    QAbstractButton* b = panel->findChild<QAbstractButton*>(button);
    QVERIFY2(b != nullptr, button);
    b->click();
  }
  // The mouse moved over the view to the centre of picture pixel (x, y).
  static void MoveOver(MainWindow& w, int x, int y) {
    QWidget* viewport = w.view()->viewport();
    const QPoint at = ViewPoint(w, x, y);
    QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
  }
  // Where the centre of a picture pixel lies in the view.
  static QPoint ViewPoint(MainWindow& w, int x, int y) {
    const QPointF origin = w.view()->PictureOrigin();
    const double s = w.view()->scale();
    return QPoint(static_cast<int>(origin.x() + (x + 0.5) * s),
                  static_cast<int>(origin.y() + (y + 0.5) * s));
  }

 private slots:
  // A control looked up under a name no table or panel gives it is a fault of the program:
  // it stops with the name instead of handing out a null widget.
  void AMistypedControlNameFailsLoudly() {
    QWidget root;
    root.setObjectName("TTest");
    auto* box = new QCheckBox(&root);
    box->setObjectName("VK");
    QCOMPARE(NamedChild<QCheckBox>(&root, "VK"), box);
    QVERIFY_THROWS_EXCEPTION(std::logic_error, NamedChild<QCheckBox>(&root, "Vk"));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, NamedChild<QComboBox>(&root, "VK"));
    // A field is named by its member, so a misspelt one does not compile; a field its table
    // lacks throws as the control is made.
    const std::vector<FieldSpec<ClassicFrameParams>> width_only = {ClassicFrameSpecs()[0]};
    FieldBinder<ClassicFrameParams> binder(width_only);
    const std::unique_ptr<QWidget> made(binder.Make(&ClassicFrameParams::frame_width_percent));
    QCOMPARE(made->objectName(), QString("FrameWidth"));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, binder.Make(&ClassicFrameParams::gap_percent));
  }

  void SwitchingTabsShowsTheCatalogTheTabNeeds() {
    Harness h;
    MainWindow& w = StartWithCatalogs(h);
    FramePanel* panel = Frames(w).panel();
    CatalogPanel* catalogs = Frames(w).catalogs();
    QStringList tabs;
    for (int i = 0; i < panel->count(); ++i) tabs << panel->tabText(i);
    QCOMPARE(tabs, (QStringList{"Классика", "Овальные", "Маски", "Границы", "Сложные"}));

    // "Классика" at start: the frame catalog under the view, listed and its first picture
    // selected, while the chosen frame stays empty until a click.
    QVERIFY(w.bottom_panel()->isVisible());
    QCOMPARE(w.bottom_panel()->height(), 215);
    QCOMPARE(catalogs->currentIndex(), int{CatalogPanel::kFramePage});
    QCOMPARE(catalogs->frame_grid()->count(), 2);
    QCOMPARE(catalogs->frame_grid()->SelectedFile(), h.Path("Data/Simple/a.bmp"));
    QVERIFY(w.session().frame_panel().selected_frame_file.empty());

    const struct {
      FrameKind tab;
      bool catalog_shown;
      int page;
      int height;
    } kCases[] = {
        {FrameKind::kBorder, false, -1, 297 + 30},
        {FrameKind::kClassic, true, CatalogPanel::kFramePage, 300 + 30},
        {FrameKind::kMask, true, CatalogPanel::kMaskPage, 265 + 20},
        {FrameKind::kOval, true, CatalogPanel::kFramePage, 190 + 30},
        {FrameKind::kComplex, true, CatalogPanel::kFramePage, 265 + 30},
    };
    for (const auto& c : kCases) {
      qInfo("tab %d", static_cast<int>(c.tab));
      panel->SetKind(c.tab);
      QCOMPARE(w.bottom_panel()->isVisible(), c.catalog_shown);
      QCOMPARE(w.view_splitter()->handle(1)->isVisible(), c.catalog_shown);
      if (c.catalog_shown) QCOMPARE(catalogs->currentIndex(), c.page);
      QCOMPARE(panel->height(), c.height);
      // The picture is fitted to the view the catalog left.
      const Bitmap32& work = h.doc().WorkImage();
      const QSize client = w.view()->ClientSize();
      QVERIFY(work.Width() * h.window().view()->scale() <= client.width() + 1);
      QVERIFY(work.Height() * h.window().view()->scale() <= client.height() + 1);
    }
  }

  void MaskTabChoosesTheFirstMaskAndCategoriesKeepTheChosenFrame() {
    Harness h;
    MainWindow& w = StartWithCatalogs(h);
    FramePanelState& state = w.session().frame_panel();
    CatalogPanel* catalogs = Frames(w).catalogs();
    Frames(w).panel()->SetKind(FrameKind::kMask);
    QCOMPARE(state.selected_mask_file, h.Path("Masks/Rect/m1.bmp"));
    // An empty category leaves no mask chosen.
    catalogs->mask_categories()->setCurrentIndex(1);
    QCOMPARE(catalogs->mask_grid()->count(), 0);
    QVERIFY(state.selected_mask_file.empty());

    Frames(w).panel()->SetKind(FrameKind::kOval);
    ThumbnailGrid* frames = catalogs->frame_grid();
    frames->Select(1);
    emit frames->ThumbnailClicked();
    QCOMPARE(state.selected_frame_file, h.Path("Data/Simple/B.bmp"));
    catalogs->frame_categories()->setCurrentIndex(1);
    QCOMPARE(frames->SelectedFile(), h.Path("Data/Wood/w.bmp"));
    QCOMPARE(state.selected_frame_file, h.Path("Data/Simple/B.bmp"));
  }

  void DoubleClickInTheFrameCatalogOnClassicRendersTheFrame() {
    Harness h;
    MainWindow& w = StartWithCatalogs(h);
    ThumbnailGrid* grid = Frames(w).catalogs()->frame_grid();
    QVERIFY(WaitForThumbnails(grid));
    QVERIFY(!grid->model()
                 ->data(grid->model()->index(1, 0), Qt::DecorationRole)
                 .value<QPixmap>()
                 .isNull());
    const QRect second = grid->visualRect(grid->model()->index(1, 0));
    // As the mouse sends it: the first click selects, the second comes as a double click.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, second.center());

    QCOMPARE(w.session().frame_panel().selected_frame_file, h.Path("Data/Simple/B.bmp"));
    const Bitmap32 expected =
        BuildClassicFrame(LoadThroughPicture(h.Path("Data/Simple/B.bmp")), Photo(), {}, {});
    QVERIFY(SamePixels(h.doc().WorkImage(), expected));
    QCOMPARE(h.doc().Frame(), std::optional(FrameKind::kClassic));
    QCOMPARE(h.doc().Layers().size(), std::size_t{1});
    QCOMPARE(w.status_panel(1)->text(), QString("48x38"));
    QVERIFY(h.errors.isEmpty());

    // "Снять рамку" (Del) brings the photo back, undoably.
    QTest::keyClick(w.view(), Qt::Key_Delete);
    QVERIFY(SamePixels(h.doc().WorkImage(), Photo()));
    QVERIFY(h.doc().Layers().empty());
    QVERIFY(!h.doc().Frame());
    QVERIFY(w.actions().undo->isEnabled());
  }

  void ApplyOnClassicTakesTheGridSelectionAndPreviewTheLastClick() {
    Harness h;
    MainWindow& w = StartWithCatalogs(h);
    ThumbnailGrid* grid = Frames(w).catalogs()->frame_grid();
    FramePanel* panel = Frames(w).panel();
    // Nothing clicked yet: the preview has no frame and says so; nothing changes.
    w.actions().preview_frame->trigger();
    QCOMPARE(h.messages, QStringList{"Пожалуйста, выберите рамку из каталога."});
    QVERIFY(SamePixels(h.doc().WorkImage(), Photo()));

    // Keyboard: Right selects the second tile; "Применить" takes the selection.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Right);
    QCOMPARE(grid->SelectedIndex(), 1);
    ControlOf<QSpinBox>(panel, ClassicFrameSpecs(), &ClassicFrameParams::frame_width_percent)
        ->setValue(20);
    Click(panel, "ClassicApply");
    ClassicFrameParams params;
    params.frame_width_percent = 20;
    QVERIFY(SamePixels(
        h.doc().WorkImage(),
        BuildClassicFrame(LoadThroughPicture(h.Path("Data/Simple/B.bmp")), Photo(), params, {})));
    // F9 keeps the chosen frame although the grid now selects the first tile.
    grid->Select(0);
    w.actions().preview_frame->trigger();
    QCOMPARE(w.session().frame_panel().selected_frame_file, h.Path("Data/Simple/B.bmp"));
  }

  // On a large picture "Применить" draws on the render thread: the window goes on handling
  // events, the frame comes out as it does when drawn at once, and a command given before the
  // frame was taken ("Снять рамку" here) acts on the framed picture, the frame its undo step.
  void AFrameDrawnElsewhereIsTheSameAndNeverLost() {
    Harness h;
    MainWindow& w = StartWithCatalogs(h);
    Frames(w).set_render_elsewhere_from(1);  // this small photo counts as large
    QVERIFY(WaitForThumbnails(Frames(w).catalogs()->frame_grid()));
    FramePanel* panel = Frames(w).panel();
    QSignalSpy ended(&Frames(w), &FrameCommands::RenderEnded);
    const Bitmap32 expected =
        BuildClassicFrame(LoadThroughPicture(h.Path("Data/Simple/a.bmp")), Photo(), {}, {});

    Click(panel, "ClassicApply");
    QVERIFY(Frames(w).rendering());
    QVERIFY(SamePixels(h.doc().WorkImage(), Photo()));  // not yet
    QVERIFY(ended.wait(10000));
    QVERIFY(!Frames(w).rendering());
    QVERIFY(SamePixels(h.doc().WorkImage(), expected));
    QCOMPARE(w.status_panel(1)->text(), QString("48x38"));
    QVERIFY(w.actions().undo->isEnabled());

    Click(panel, "ClassicApply");
    QVERIFY(Frames(w).rendering());
    QTest::keyClick(w.view(), Qt::Key_Delete);
    QVERIFY(!Frames(w).rendering());
    QVERIFY(SamePixels(h.doc().WorkImage(), Photo()));
    QVERIFY(!h.doc().Frame());
    w.actions().undo->trigger();
    QVERIFY(SamePixels(h.doc().WorkImage(), expected));
    QCOMPARE(h.doc().Frame(), std::optional(FrameKind::kClassic));
    QCOMPARE(ended.count(), 2);

    // "Во весь экран" (a command that only shows the picture) shows the frame being drawn, not
    // the picture before it.
    w.actions().undo->trigger();
    Click(panel, "ClassicApply");
    QVERIFY(Frames(w).rendering());
    QRgb corner = 0;  // the middle of the shown picture's first pixel
    WhenDialogShows("TFull", [&](QWidget* full) {
      const QImage shown = full->grab().toImage();
      const QRectF at = FullScreenWindow::FittedRect(QSize(48, 38), full->size());
      corner = shown.pixel(static_cast<int>(at.left() + at.width() / 96),
                           static_cast<int>(at.top() + at.height() / 76));
      QTest::keyClick(full, Qt::Key_Escape);
    });
    w.actions().full_screen->trigger();
    const TColor32 frame_corner = expected.Pixel(0, 0);
    QVERIFY2(std::abs(qRed(corner) - static_cast<int>(RedOf(frame_corner))) <= 8 &&
                 std::abs(qGreen(corner) - static_cast<int>(GreenOf(frame_corner))) <= 8 &&
                 std::abs(qBlue(corner) - static_cast<int>(BlueOf(frame_corner))) <= 8,
             qPrintable(QString::number(corner, 16)));

    // Opening another picture while a frame is drawn on a saved one asks about the frame first.
    h.doc().MarkSaved();
    Click(panel, "ClassicApply");
    QVERIFY(Frames(w).rendering());
    h.save_changes_answer = QMessageBox::Cancel;
    h.open_answers = {QString::fromStdString(h.WritePicture("other.bmp", Solid(5, 5, 0xFF0000FF)))};
    w.actions().open->trigger();
    QCOMPARE(h.save_changes_asked, 1);
    QVERIFY(SamePixels(h.doc().WorkImage(), expected));
    QCOMPARE(h.open_answers.size(), 1);  // cancelled before the file was asked for
    QVERIFY(h.errors.isEmpty());

    // A frame that cannot be drawn (its picture gone) is reported, and the picture stays.
    std::filesystem::remove(h.Path("Data/Simple/a.bmp"));
    Click(panel, "ClassicApply");
    QVERIFY(ended.wait(10000));
    QCOMPARE(h.errors.size(), 1);
    QVERIFY2(h.errors.front().startsWith("Не удалось открыть файл"), qPrintable(h.errors.front()));
    QVERIFY(SamePixels(h.doc().WorkImage(), expected));
  }

  // A while after a large picture arrives, the window keeps picture-sized memory ready for the
  // next frame: three buffers of 1.75 times the picture's bytes (and one of 0.3 times).
  void TheWindowKeepsMemoryReadyForTheNextFrames() {
    Harness h;
    MainWindow& w = h.Start();
    ReleaseKeptPixelBuffers();
    w.OpenCommandLine({QString::fromStdString(h.WritePicture("large.bmp", Pattern(1000, 800)))});
    const std::size_t opened = PixelMemoryInUse();
    const std::size_t buffer = 1000 * 800 * 4 * 7 / 4;
    QTRY_VERIFY_WITH_TIMEOUT(PixelMemoryInUse() >= opened + 3 * buffer, 10000);
  }

  void ApplyOnBordersRendersTheBorderAndFitsTheView() {
    Harness h;
    MainWindow& w = StartWithCatalogs(h);
    FramePanel* panel = Frames(w).panel();
    panel->SetKind(FrameKind::kBorder);
    ControlOf<QSpinBox>(panel, BorderSpecs(), &BorderParams::side_margin_percent)->setValue(25);
    ControlOf<QComboBox>(panel, BorderSpecs(), &BorderParams::relief)->setCurrentIndex(2);
    ControlOf<QCheckBox>(panel, BorderSpecs(), &BorderParams::outer_contour)->setChecked(true);
    Click(panel, "BorderApply");

    BorderParams params;
    params.side_margin_percent = 25;
    params.relief = 2;
    params.outer_contour = true;
    QVERIFY(SamePixels(h.doc().WorkImage(), BuildBorder(Photo(), params, {})));
    QCOMPARE(w.status_panel(1)->text(), QString("60x38"));
    QCOMPARE(h.doc().Selection(), 0);  // the photo layer
    QVERIFY(h.errors.isEmpty());
  }

  void RemovingTheFrameShowsThePictureSizeAgain() {
    Harness h;
    MainWindow& w = StartWithCatalogs(h);
    FramePanel* panel = Frames(w).panel();
    panel->SetKind(FrameKind::kBorder);
    Click(panel, "BorderApply");
    const Bitmap32& framed = h.doc().WorkImage();
    QVERIFY(framed.Width() > 40);
    QCOMPARE(w.status_panel(1)->text(), QString("%1x%2").arg(framed.Width()).arg(framed.Height()));
    w.actions().remove_frame->trigger();
    QCOMPARE(h.doc().WorkImage().Width(), 40);
    QCOMPARE(w.status_panel(1)->text(), QString("40x30"));
  }

  // "Применить" of each of the three families. Oval and shaped frames take the catalog's
  // selection when no frame was clicked; the tab's bar runs to its end and is painted at each
  // stage while the render runs, which handles no queued event.
  void ApplyOnOvalMaskAndComplexRendersWithTheBarMoving() {
    const struct {
      FrameKind tab;
      const char* apply;
      const char* bar;
      int maximum;
      std::function<void(FramePanel*)> set;
    } kCases[] = {
        {FrameKind::kOval, "OvalApply", "OvalProgress", 13,
         [](FramePanel* p) {
           ControlOf<QSpinBox>(p, OvalFrameSpecs(), &OvalFrameParams::ring_percent)->setValue(15);
           ControlOf<QComboBox>(p, OvalFrameSpecs(), &OvalFrameParams::fill_kind)
               ->setCurrentIndex(1);
           p->oval_background()->SetColour(0x00402010);
         }},
        {FrameKind::kMask, "Button13", "MaskProgress", 4,
         [](FramePanel* p) {
           ControlOf<QSpinBox>(p, MaskFrameSpecs(), &MaskFrameParams::opacity_percent)
               ->setValue(60);
           ControlOf<QCheckBox>(p, MaskFrameSpecs(), &MaskFrameParams::contour)->setChecked(true);
           ControlOf<QSpinBox>(p, MaskFrameSpecs(), &MaskFrameParams::contour_width)->setValue(1);
         }},
        {FrameKind::kComplex, "Button2", "PRGS", 11,
         [](FramePanel* p) {
           ControlOf<QComboBox>(p, ComplexFrameSpecs(), &ComplexFrameParams::shape)
               ->setCurrentIndex(2);
           ControlOf<QSpinBox>(p, ComplexFrameSpecs(), &ComplexFrameParams::band_percent)
               ->setValue(20);
           ControlOf<QCheckBox>(p, ComplexFrameSpecs(), &ComplexFrameParams::colour_from_frame)
               ->setChecked(true);
         }},
    };
    for (const auto& c : kCases) {
      qInfo("tab %d", static_cast<int>(c.tab));
      Harness h;
      MainWindow& w = StartWithCatalogs(h, LargePhoto());
      FramePanel* panel = Frames(w).panel();
      panel->SetKind(c.tab);
      c.set(panel);
      auto* bar = panel->findChild<QProgressBar*>(c.bar);
      QVERIFY(bar != nullptr);
      QCOMPARE(bar->maximum(), c.maximum);
      QVERIFY(bar->isVisible());
      BarWatch watch(bar);
      QueuedEvents queued;
      QCoreApplication::postEvent(&queued, new QEvent(QEvent::User));
      Click(panel, c.apply);

      FramePanelState& state = w.session().frame_panel();
      if (c.tab == FrameKind::kMask) {
        QCOMPARE(state.selected_mask_file, h.Path("Masks/Rect/m1.bmp"));
      } else {
        QCOMPARE(state.selected_frame_file, h.Path("Data/Simple/a.bmp"));
      }
      CheckRendered(h, c.tab, LargePhoto(), state);
      QCOMPARE(bar->value(), c.maximum);
      QCOMPARE(watch.values.size(), c.maximum);  // 1, 2, ... one stage at a time
      for (int i = 0; i < watch.values.size(); ++i) QCOMPARE(watch.values[i], i + 1);
      // Painted half-way and at the end before the window took any event again.
      QVERIFY(std::any_of(watch.painted.begin(), watch.painted.end(),
                          [&](int v) { return v > 0 && v < c.maximum; }));
      QVERIFY(watch.painted.contains(c.maximum));
      QCOMPARE(queued.handled, 0);
      QCoreApplication::processEvents();
      QCOMPARE(queued.handled, 1);

      // Again: the bar starts from 0.
      watch.values.clear();
      Click(panel, c.apply);
      QCOMPARE(watch.values.first(), 0);
      QCOMPARE(watch.values.last(), c.maximum);
    }
  }

  // A double click in the catalog renders the active tab's family with the picture clicked;
  // F9 renders it with the picture last clicked, whatever the grid selects now.
  void DoubleClickAndPreviewRenderOvalMaskAndComplex() {
    enum Trigger { kDoubleClick, kPreview };
    const struct {
      FrameKind tab;
      Trigger trigger;
    } kCases[] = {
        {FrameKind::kOval, kDoubleClick},    {FrameKind::kMask, kDoubleClick},
        {FrameKind::kComplex, kDoubleClick}, {FrameKind::kOval, kPreview},
        {FrameKind::kMask, kPreview},        {FrameKind::kComplex, kPreview},
    };
    for (const auto& c : kCases) {
      qInfo("tab %d, %s", static_cast<int>(c.tab), c.trigger == kPreview ? "F9" : "double click");
      Harness h;
      MainWindow& w = StartWithCatalogs(h, LargePhoto());
      Frames(w).panel()->SetKind(c.tab);
      CatalogPanel* catalogs = Frames(w).catalogs();
      ThumbnailGrid* grid =
          c.tab == FrameKind::kMask ? catalogs->mask_grid() : catalogs->frame_grid();
      if (c.trigger == kDoubleClick) {
        QVERIFY(WaitForThumbnails(grid));
        const QRect second = grid->visualRect(grid->model()->index(1, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, second.center());
      } else {
        ClickSecondPicture(w, c.tab);
        grid->Select(0);
        QTest::keyClick(w.view(), Qt::Key_F9);
      }
      const FramePanelState& state = w.session().frame_panel();
      if (c.tab == FrameKind::kMask) {
        QCOMPARE(state.selected_mask_file, h.Path("Masks/Rect/m2.bmp"));
      } else {
        QCOMPARE(state.selected_frame_file, h.Path("Data/Simple/B.bmp"));
      }
      QVERIFY(!h.doc().Layers().empty());
      CheckRendered(h, c.tab, LargePhoto(), state);
    }
  }

  // With nothing to choose from, each family says so and the picture stays as it was.
  void RendersWithoutAFrameOrMaskSayWhatIsMissing() {
    const struct {
      FrameKind tab;
      const char* apply;
      QString message;
    } kCases[] = {
        {FrameKind::kOval, "OvalApply", "Пожалуйста, выберите рамку из каталога."},
        {FrameKind::kMask, "Button13", "Пожалуйста, выберите маску из каталога"},
        {FrameKind::kComplex, "Button2", "Пожалуйста, выберите рамку из каталога."},
    };
    for (const auto& c : kCases) {
      qInfo("tab %d", static_cast<int>(c.tab));
      Harness h;
      MainWindow& w = StartWithCatalogs(h, LargePhoto());
      FramePanel* panel = Frames(w).panel();
      panel->SetKind(c.tab);
      // Categories whose folders do not exist.
      Frames(w).catalogs()->frame_categories()->setCurrentIndex(2);
      Frames(w).catalogs()->mask_categories()->setCurrentIndex(1);
      Click(panel, c.apply);
      QCOMPARE(h.messages, QStringList{c.message});
      QVERIFY(h.errors.isEmpty());
      QVERIFY(SamePixels(h.doc().WorkImage(), LargePhoto()));
      QVERIFY(h.doc().Layers().empty());
    }
  }

  // After parameters were loaded for "Овальные" or "Сложные" the timer renders that family once
  // the load dialog has closed; for another tab it renders nothing.
  void ReapplyTimerRendersTheOvalOrComplexFrame() {
    const struct {
      int tab;
      std::size_t layers;
      std::optional<FrameKind> frame;
    } kCases[] = {{1, 1, FrameKind::kOval}, {4, 1, FrameKind::kComplex}, {2, 0, std::nullopt}};
    for (const auto& c : kCases) {
      qInfo("tab %d", c.tab);
      Harness h;
      MainWindow& w = StartWithCatalogs(h, LargePhoto());
      QTimer* timer = Frames(w).reapply_timer();
      QSignalSpy fired(timer, &QTimer::timeout);
      Frames(w).ScheduleReapply(c.tab);
      QVERIFY(timer->isActive());
      QCOMPARE(timer->interval(), 100);
      QVERIFY(h.doc().Layers().empty());
      QVERIFY(fired.wait(2000));
      QVERIFY(!timer->isActive());
      QCOMPARE(h.doc().Layers().size(), c.layers);
      QCOMPARE(h.doc().Frame(), c.frame);
      QVERIFY(h.errors.isEmpty());
    }
  }

  // "Живой просмотр" is off at first. Ticked, a change renders the active tab's frame after
  // the pause on another thread, leaving the picture as "Просмотр изменений" would; a change
  // made while a render runs replaces it: that result is never shown, the newest settings are.
  void LivePreviewRendersTheNewestChangeOffTheWindowsThread() {
    Harness h;
    MainWindow& w = StartWithCatalogs(h);
    FramePanel* panel = Frames(w).panel();
    LivePreview* live = Frames(w).live_preview();
    QVERIFY(!live->check()->isChecked());
    QCOMPARE(live->check()->text(), QString("Живой просмотр"));
    panel->SetKind(FrameKind::kBorder);
    auto* margin = ControlOf<QSpinBox>(panel, BorderSpecs(), &BorderParams::side_margin_percent);
    margin->setValue(25);
    QTest::qWait(LivePreview::kPause + 100);
    QVERIFY(h.doc().Layers().empty());

    QSignalSpy ended(live, &LivePreview::RenderEnded);
    bool changed_while_rendering = false;
    connect(live, &LivePreview::RenderStarted, this, [&] {
      QVERIFY(live->rendering());
      if (!changed_while_rendering) margin->setValue(30);
      changed_while_rendering = true;
    });
    live->check()->setChecked(true);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, 5000);
    QCOMPARE(ended[0][0].toBool(), false);
    QCOMPARE(ended[1][0].toBool(), true);
    QVERIFY(!live->rendering());
    BorderParams params;
    params.side_margin_percent = 30;
    QVERIFY(SamePixels(h.doc().WorkImage(), BuildBorder(Photo(), params, {})));
    QCOMPARE(h.doc().Selection(), 0);
    QCOMPARE(w.status_panel(1)->text(), QString::fromStdString(h.window().session().SizeText()));
    QVERIFY(h.errors.isEmpty());
  }

  // Every change of the picture can be undone: a frame applied again after an effect brings
  // the effect back with "Отменить", and so does "Снять рамку" for the frame.
  void FramesAndTheirRemovalAreUndoableSteps() {
    Harness h;
    MainWindow& w = StartWithCatalogs(h);
    ThumbnailGrid* grid = Frames(w).catalogs()->frame_grid();
    QVERIFY(WaitForThumbnails(grid));
    grid->Select(0);
    FramePanel* panel = Frames(w).panel();
    Click(panel, "ClassicApply");
    w.actions().sepia->trigger();
    const Bitmap32 with_sepia = h.doc().BuildFlatImage();
    Click(panel, "ClassicApply");  // the sepia is gone from the new frame...
    QVERIFY(!SamePixels(with_sepia, h.doc().BuildFlatImage()));
    QVERIFY(w.actions().undo->isEnabled());
    w.actions().undo->trigger();  // ...and comes back
    QVERIFY(SamePixels(with_sepia, h.doc().BuildFlatImage()));
    w.actions().redo->trigger();
    const Bitmap32 framed = h.doc().BuildFlatImage();
    w.actions().remove_frame->trigger();
    QVERIFY(SamePixels(Photo(), h.doc().WorkImage()));
    QCOMPARE(w.status_panel(1)->text(), QString("40x30"));
    w.actions().undo->trigger();
    QVERIFY(SamePixels(framed, h.doc().BuildFlatImage()));
    QCOMPARE(w.status_panel(1)->text(), QString("%1x%2").arg(framed.Width()).arg(framed.Height()));
  }

  // A frame taken off stays off through a crop; a frame on the picture is drawn again around
  // the cut, and the whole crop is one step.
  void CropDrawsAgainOnlyTheFrameThatIsOn() {
    Harness h;
    MainWindow& w = StartWithCatalogs(h);
    ThumbnailGrid* grid = Frames(w).catalogs()->frame_grid();
    QVERIFY(WaitForThumbnails(grid));
    grid->Select(0);
    Click(Frames(w).panel(), "ClassicApply");
    w.actions().remove_frame->trigger();
    WhenDialogShows("TCropLa", [](QWidget* dialog) { Click(dialog, "Button2"); });
    w.actions().crop->trigger();
    QVERIFY(h.doc().Layers().empty());
    QVERIFY(!h.doc().Frame());
    QVERIFY(SamePixels(h.doc().WorkImage(), h.doc().BaseImage()));

    Frames(w).panel()->SetKind(FrameKind::kBorder);
    Click(Frames(w).panel(), "BorderApply");
    const Bitmap32 bordered = h.doc().BuildFlatImage();
    WhenDialogShows("TCropLa", [](QWidget* dialog) { Click(dialog, "Button2"); });
    w.actions().crop->trigger();
    QCOMPARE(h.doc().Frame(), std::optional(FrameKind::kBorder));
    QCOMPARE(h.doc().Layers().size(), std::size_t{1});
    w.actions().undo->trigger();
    QVERIFY(SamePixels(bordered, h.doc().BuildFlatImage()));
  }

  // A framed picture saved as a project and opened again: "Снять рамку" gives the photo, and a
  // new frame frames the photo rather than the old frame.
  void AReopenedProjectCanChangeItsFrame() {
    Harness h;
    MainWindow& w = StartWithCatalogs(h);
    ThumbnailGrid* grid = Frames(w).catalogs()->frame_grid();
    QVERIFY(WaitForThumbnails(grid));
    grid->Select(0);
    Click(Frames(w).panel(), "ClassicApply");
    h.save_as_answer =
        SaveAsChoice{QString::fromStdString(h.Path("framed")), SaveAsFormat::kProject};
    QVERIFY(w.SaveAs());
    w.OpenCommandLine({QString::fromStdString(h.Path("framed.kdr"))});
    QCOMPARE(h.doc().Frame(), std::optional(FrameKind::kClassic));
    QVERIFY(!h.doc().IsModified());
    Frames(w).panel()->SetKind(FrameKind::kBorder);
    Click(Frames(w).panel(), "BorderApply");
    QVERIFY(SamePixels(h.doc().WorkImage(), BuildBorder(Photo(), {}, {})));
    w.actions().remove_frame->trigger();
    QVERIFY(SamePixels(Photo(), h.doc().WorkImage()));
    QVERIFY(h.doc().Layers().empty());
  }

  // A render held half-way while a dialog opens over the window: it finishes while the dialog
  // is open and is not put under it; Cancel then leaves the picture as the dialog found it.
  // (A menu command drops the render as it starts; the background dialog of the panel is no
  // menu command, so only the open dialog keeps its render out.)
  void ALiveRenderIsNeverTakenUnderAnOpenDialog() {
    Harness h;
    MainWindow& w = StartWithCatalogs(h);
    FramePanel* panel = Frames(w).panel();
    LivePreview* live = Frames(w).live_preview();
    panel->SetKind(FrameKind::kBorder);
    live->check()->setChecked(true);
    QSignalSpy ended(live, &LivePreview::RenderEnded);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 5000);  // the first render, taken
    Click(panel, "BorderApply");
    const Bitmap32 before = h.doc().BuildFlatImage();
    const std::size_t layers = h.doc().Layers().size();
    struct Case {
      const char* dialog;
      std::function<void()> open;
      const char* cancel;
    };
    const Case cases[] = {
        {"TGamma", [&] { w.actions().colour_balance->trigger(); }, "Button2"},
        {"TBackg", [&] { Click(panel, "BorderBackground"); }, "CancelButton"},
    };
    auto* margin = ControlOf<QSpinBox>(panel, BorderSpecs(), &BorderParams::side_margin_percent);
    for (const Case& c : cases) {
      qInfo("%s", c.dialog);
      auto release = std::make_shared<std::promise<void>>();
      std::shared_future<void> released = release->get_future().share();
      std::atomic<bool> held = false;
      live->set_render_hook([&held, released] {
        held = true;
        released.wait();
      });
      margin->setValue(margin->value() + 5);  // a change: a render starts after the pause
      QTRY_VERIFY_WITH_TIMEOUT(held.load(), 5000);
      const qsizetype ended_before = ended.size();
      bool finished_inside = false;
      WhenDialogShows(c.dialog, [&](QWidget* dialog) {
        release->set_value();
        QTRY_VERIFY_WITH_TIMEOUT(ended.size() > ended_before && !live->rendering(), 5000);
        finished_inside = true;
        Click(dialog, c.cancel);
      });
      c.open();
      live->set_render_hook({});
      QVERIFY(finished_inside);
      QCOMPARE(ended[ended_before][0].toBool(), false);
      QCOMPARE(h.doc().Layers().size(), layers);
      QVERIFY(SamePixels(before, h.doc().BuildFlatImage()));
      live->Cancel();  // the background dialog asks for a new render as it closes
    }
  }

  // With the focus in a number field of the panel, after its arrows were used, Ctrl+Z and
  // Ctrl+Y undo and redo the picture, not the field's typing.
  void UndoKeysReachThePictureFromANumberField() {
    Harness h;
    MainWindow& w = StartWithCatalogs(h);
    FramePanel* panel = Frames(w).panel();
    panel->SetKind(FrameKind::kBorder);
    auto* margin = ControlOf<QSpinBox>(panel, BorderSpecs(), &BorderParams::side_margin_percent);
    Click(panel, "BorderApply");
    const Bitmap32 framed = h.doc().BuildFlatImage();
    margin->setFocus();
    QTest::keyClick(margin, Qt::Key_Up);
    QTest::keyClick(margin, Qt::Key_Up);
    const int value = margin->value();
    QTest::keyClick(margin->findChild<QLineEdit*>(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(SamePixels(Photo(), h.doc().WorkImage()));
    QCOMPARE(margin->value(), value);
    QTest::keyClick(margin->findChild<QLineEdit*>(), Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(SamePixels(framed, h.doc().BuildFlatImage()));
  }

  // A command given while a render runs wins: the render of the older picture is dropped.
  void ACommandWhileALiveRenderRunsIsNeverUndone() {
    Harness h;
    MainWindow& w = StartWithCatalogs(h);
    FramePanel* panel = Frames(w).panel();
    LivePreview* live = Frames(w).live_preview();
    panel->SetKind(FrameKind::kBorder);
    live->check()->setChecked(true);
    QSignalSpy ended(live, &LivePreview::RenderEnded);
    connect(live, &LivePreview::RenderStarted, this,
            [&] { w.findChild<QAction*>("Invert1")->trigger(); });
    ControlOf<QSpinBox>(panel, BorderSpecs(), &BorderParams::side_margin_percent)->setValue(25);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 5000);
    QCOMPARE(ended[0][0].toBool(), false);
    QVERIFY(h.doc().Layers().empty());
    QCOMPARE(h.doc().WorkImage().Pixel(0, 0), Photo().Pixel(0, 0) ^ 0x00FFFFFFu);
  }

  void ColourPickToolTakesTheColourUnderTheMouse() {
    Harness h;
    MainWindow& w = StartWithCatalogs(h);
    FramePanel* panel = Frames(w).panel();
    ColourPickWindow* tool = Frames(w).pick_window();
    QWidget* viewport = w.view()->viewport();
    panel->SetKind(FrameKind::kBorder);
    Click(panel, "BorderPick");
    QVERIFY(tool->isVisible());
    QCOMPARE(viewport->cursor().shape(), Qt::CrossCursor);

    MoveOver(w, 10, 10);
    QCOMPARE(tool->colour(), ToWinColor(0xFFFF8000));
    MoveOver(w, 30, 20);
    QCOMPARE(tool->colour(), ToWinColor(kPhotoColour));
    MoveOver(w, 11, 10);
    QCOMPARE(tool->colour(), ToWinColor(0xFFFF8000));
    QTest::mousePress(viewport, Qt::LeftButton, {}, ViewPoint(w, 11, 10));
    QCOMPARE(panel->contour_swatch(FrameKind::kBorder)->colour(), ToWinColor(0xFFFF8000));
    QCOMPARE(w.session().frame_panel().border.contour_colour, ToWinColor(0xFFFF8000));
    QVERIFY(!tool->isVisible());
    QCOMPARE(viewport->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, ViewPoint(w, 11, 10));

    // On "Овальные" a press closes the tool and no swatch changes.
    panel->SetKind(FrameKind::kClassic);
    Click(panel, "VK");
    Click(panel, "PBut");
    panel->SetKind(FrameKind::kOval);
    MoveOver(w, 10, 10);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, ViewPoint(w, 10, 10));
    QVERIFY(!tool->isVisible());
    QCOMPARE(panel->oval_background()->colour(), kWinWhite);
    QCOMPARE(panel->contour_swatch(FrameKind::kClassic)->colour(), kDefaultContourColour);
  }

  void BackgroundDialogChangesTheFillOfTheNextFrame() {
    Harness h;
    MainWindow& w = StartWithCatalogs(h);
    FramePanel* panel = Frames(w).panel();
    BackgroundDialog* dialog = Frames(w).background_dialog();
    panel->SetKind(FrameKind::kBorder);
    // A colour chosen in the colour dialog stays although the dialog is left with Cancel.
    WhenModalShows([dialog](QWidget*) {
      QVERIFY(!dialog->findChild<QPushButton*>("Col1")->isEnabled());
      WhenModalShows([](QWidget* colours) {
        auto* cd = qobject_cast<QColorDialog*>(colours);
        QVERIFY(cd != nullptr);
        cd->setCurrentColor(QColor(200, 10, 20));
        cd->accept();
      });
      dialog->findChild<QPushButton*>("Col")->click();
      dialog->findChild<QPushButton*>("CancelButton")->click();
    });
    Click(panel, "BorderBackground");
    QCOMPARE(w.session().frame_panel().background.solid_colour, WinColor{0x00140AC8});

    Click(panel, "BorderApply");
    QCOMPARE(h.doc().WorkImage().Pixel(0, 0), TColor32{0xFFC80A14});
    QCOMPARE(h.doc().WorkImage().Pixel(2, 20), TColor32{0xFFC80A14});
    // Nothing is drawn when the dialog closes; only the next frame takes the fill.
    WhenModalShows([dialog](QWidget*) {
      dialog->findChild<QRadioButton*>("GK")->click();
      QVERIFY(dialog->findChild<QPushButton*>("Col1")->isEnabled());
      QVERIFY(!dialog->findChild<QPushButton*>("Col")->isEnabled());
      ControlOf<ColourSwatch>(dialog, BackgroundSpecs(), &BackgroundSettings::gradient_to)
          ->SetColour(0x00000000);
      dialog->findChild<QPushButton*>("OKButton")->click();
    });
    Click(panel, "BorderBackground");
    QCOMPARE(h.doc().WorkImage().Pixel(0, 0), TColor32{0xFFC80A14});
    Click(panel, "BorderApply");
    BackgroundSettings gradient;
    gradient.kind = BackgroundSettings::kGradient;
    gradient.gradient_to = 0;
    gradient.solid_colour = 0x00140AC8;  // the solid colour chosen before stays
    gradient.texture_name.clear();       // OK takes the texture grid's selection: none here
    QCOMPARE(w.session().frame_panel().background, gradient);
    QVERIFY(SamePixels(h.doc().WorkImage(), BuildBorder(Photo(), {}, gradient)));
  }

  void ContourCheckBoxesEnableTheirControls() {
    Harness h;
    MainWindow& w = StartWithCatalogs(h);
    FramePanel* panel = Frames(w).panel();
    const struct {
      const char* check;
      QStringList follow;
      QStringList stay;  // enabled whatever the box says
      bool enables;
    } kCases[] = {
        {"VK", {"ConWidth", "ContUd", "UdCont", "SBut", "PBut"}, {"FrameWidth"}, true},
        {"MCont", {"MCC", "SpeedButton3", "SpeedButton4"}, {"Panel12"}, true},
        {"Podbor", {"Button9"}, {"DPro"}, false},
    };
    for (const auto& c : kCases) {
      qInfo("%s", c.check);
      auto* box = panel->findChild<QCheckBox*>(c.check);
      for (bool ticked : {false, true, false}) {
        box->setChecked(ticked);
        for (const QString& name : c.follow) {
          QCOMPARE(panel->findChild<QWidget*>(name)->isEnabled(), ticked == c.enables);
        }
        for (const QString& name : c.stay) QVERIFY(panel->findChild<QWidget*>(name)->isEnabled());
      }
    }
  }

  void ActivationSetsTheListsBackToTheirFirstEntries() {
    Harness h;
    MainWindow& w = StartWithCatalogs(h);
    FramePanel* panel = Frames(w).panel();
    for (const char* list : {"MEFECTS", "RFM", "PrForm", "ChoRel"}) {
      panel->findChild<QComboBox*>(list)->setCurrentIndex(1);
    }
    w.session().frame_panel().border.shape = 2;
    emit w.ActivatedFromToolWindow();
    for (const char* list : {"MEFECTS", "RFM", "PrForm"}) {
      QCOMPARE(panel->findChild<QComboBox*>(list)->currentIndex(), 0);
    }
    QCOMPARE(ControlOf<QComboBox>(panel, BorderSpecs(), &BorderParams::relief)->currentIndex(), 1);
    QCOMPARE(w.session().frame_panel().border.shape, 0);
    QCOMPARE(w.session().frame_panel().mask.mask_effect, 0);
  }

  // A list opened from the panel belongs to the main window: choosing from it is no return
  // from another window, so the choice stays.
  void ChoosingFromTheListsOfThePanelKeepsTheChoice() {
    Harness h;
    MainWindow& w = StartWithCatalogs(h);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QSignalSpy announced(&w, &MainWindow::ActivatedFromToolWindow);
    FramePanel* panel = Frames(w).panel();
    const struct {
      FrameKind tab;
      const char* list;
    } kCases[] = {
        {FrameKind::kOval, "RFM"}, {FrameKind::kMask, "MEFECTS"}, {FrameKind::kComplex, "PrForm"}};
    for (const auto& c : kCases) {
      qInfo("%s", c.list);
      panel->SetKind(c.tab);
      auto* list = panel->findChild<QComboBox*>(c.list);
      QTest::mouseClick(list, Qt::LeftButton);
      QWidget* popup = list->view()->window();
      QTRY_VERIFY(popup->isVisible());
      // The open list has the keyboard, as a window of its own.
      QTRY_COMPARE(QGuiApplication::focusWindow(), popup->windowHandle());
      QTest::keyClick(list->view(), Qt::Key_Down);
      QTest::keyClick(list->view(), Qt::Key_Return);
      QTRY_VERIFY(!popup->isVisible());
      QTRY_COMPARE(QGuiApplication::focusWindow(), w.windowHandle());
      QCOMPARE(list->currentIndex(), 1);
    }
    QCOMPARE(announced.count(), 0);
  }

  void ACaptionCutShortShowsTheWholeNameAsItsTip() {
    Harness h;
    const std::string name = "Широкий багет с двойным золотым кантом.png";
    std::filesystem::create_directories(h.folder() / "long");
    h.WritePicture("long/" + name, Pattern(8, 8));
    ThumbnailGrid grid(CatalogPanel::kFrameCell, Qt::Vertical);
    grid.resize(300, 200);
    grid.show();
    grid.ListFolder(h.folder() / "long");
    const QPoint at = grid.visualRect(grid.model()->index(0, 0)).center();
    QHelpEvent tip(QEvent::ToolTip, at, grid.viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid.viewport(), &tip);
    QTRY_COMPARE(QToolTip::text(), QString::fromStdString(name));
    QToolTip::hideText();
  }

  void AHundredPicturesAreListedAtOnceAndDrawnAsTheyArrive() {
    Harness h;
    std::filesystem::create_directories(h.folder() / "many");
    for (int i = 0; i < 100; ++i) {
      h.WritePicture("many/" + std::to_string(1000 + i) + ".png", Pattern(300, 200));
    }
    ThumbnailGrid grid(CatalogPanel::kFrameCell, Qt::Vertical);
    QSignalSpy ready(&grid, &ThumbnailGrid::ThumbnailsReady);
    grid.ListFolder(h.folder() / "many");
    // The list and its selection are there before any picture is drawn.
    QCOMPARE(grid.count(), 100);
    QCOMPARE(grid.pending(), 100);
    QCOMPARE(grid.SelectedFile(), h.Path("many/1000.png"));
    QVERIFY(ready.wait(20000));
    QCOMPARE(grid.pending(), 0);
    const QPixmap last =
        grid.model()->data(grid.model()->index(99, 0), Qt::DecorationRole).value<QPixmap>();
    QCOMPARE(last.size(), QSize(74, 49));  // 300 x 200 fitted into the cell's picture area
    // A listing started again drops what the previous one had not finished.
    grid.ListFolder(h.folder() / "many");
    grid.ListFolder(h.folder() / "missing");
    QCOMPARE(grid.count(), 0);
    QTest::qWait(50);
    QCOMPARE(grid.pending(), 0);
  }
};

}  // namespace obramka::uitest

OBRAMKA_UI_TEST_MAIN(obramka::uitest::FramesTest)
#include "frames_test.moc"
