// Frame presets in the real main window: each tab's "Сохранить параметры", and the dialog
// "Загрузить параметры" putting a preset back into the controls and rendering it.

#include <QAbstractButton>
#include <QAction>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <filesystem>
#include <functional>
#include <optional>

#include "engine/files/picture_files.h"
#include "engine/presets/preset_files.h"
#include "engine/presets/preset_params.h"
#include "ui/frames/background_dialog.h"
#include "ui/frames/catalog_panel.h"
#include "ui/frames/frame_commands.h"
#include "ui/frames/frame_panel.h"
#include "ui/frames/preset_load_dialog.h"
#include "ui/widgets/thumbnail_grid.h"
#include "ui_test_support.h"

namespace obramka::uitest {

namespace {

namespace fs = std::filesystem;

struct Family {
  FrameKind kind;
  const char* apply;
  const char* save;
  const char* message;
};
const Family kFamilies[] = {
    {FrameKind::kClassic, "ClassicApply", "Button8", "Параметры рамки успешно сохранены!"},
    {FrameKind::kOval, "OvalApply", "Button4", "Параметры овальной рамки успешно сохранены!"},
    {FrameKind::kMask, "Button13", "Button14", "Параметры маски успешно сохранены!"},
    {FrameKind::kBorder, "BorderApply", "Button12", "Параметры границ успешно сохранены!"},
    {FrameKind::kComplex, "Button2", "Button6", "Параметры  сложной рамки успешно сохранены!"},
};

// Builds an 8 x 8 pattern whose top-left pixel carries `shade` in red, so tiles from different
// catalogs differ (Tile(10) in "Простые", Tile(30) in "Деревянные").
Bitmap32 Tile(int shade) {
  Bitmap32 tile = Pattern(8, 8);
  tile.SetPixel(0, 0, Argb(255, shade, 0, 0));
  return tile;
}

FrameCommands& Frames(MainWindow& w) { return *w.frame_commands(); }

// Finds the button by object name and clicks it; a missing button fails the test, but QVERIFY2
// returns only from this helper, so the caller goes on running.
void Click(QWidget* parent, const char* name) {
  auto* button = parent->findChild<QAbstractButton*>(name);
  QVERIFY2(button != nullptr, name);
  button->click();
}

// The family's part of the frame state, with the background where the family keeps it.
bool SameFamilySettings(FrameKind kind, const FramePanelState& a, const FramePanelState& b) {
  // Only the fields the family owns are compared, so a family's save and load may leave the
  // others' settings as they were.
  switch (kind) {
    case FrameKind::kClassic:
      return a.classic == b.classic && a.background == b.background &&
             a.selected_frame_file == b.selected_frame_file;
    case FrameKind::kOval:
      // The oval family keeps no background, so none is compared here.
      return a.oval == b.oval && a.selected_frame_file == b.selected_frame_file;
    case FrameKind::kMask:
      return a.mask == b.mask && a.background == b.background &&
             a.selected_mask_file == b.selected_mask_file;
    case FrameKind::kBorder:
      // Borders keep only the background kind and its solid colour; gradient and texture fields
      // are ignored.
      return a.border == b.border && a.background.kind == b.background.kind &&
             a.background.solid_colour == b.background.solid_colour;
    case FrameKind::kComplex:
      return a.complex == b.complex && a.background == b.background &&
             a.selected_frame_file == b.selected_frame_file;
  }
  // Reached only for a value outside the five enumerators.
  return false;
}

}  // namespace

// Qt test object: each private slot below is one test case, and each builds its own Harness, so no
// files or window state pass between cases.
class PresetsTest : public QObject {
  Q_OBJECT

 private:
  // Frame tiles in "Простые" and "Деревянные", a mask in "Прямоугольные", a texture; the window
  // open on a 120 x 90 photo.
  static MainWindow& StartWithCatalogs(Harness& h) {
    // The four catalog folders are created under the harness folder before any picture is written
    // into them.
    for (const char* folder : {"Data/Simple", "Data/Wood", "Masks/Rect", "Textures"}) {
      fs::create_directories(h.folder() / folder);
    }
    h.WritePicture("Data/Simple/a.bmp", Tile(10));
    h.WritePicture("Data/Wood/w.bmp", Tile(30));
    // The mask is black with a white area inside it, so it has an opening to frame.
    Bitmap32 window = Solid(6, 4, 0xFF000000);
    window.FillRect(2, 1, 4, 3, 0xFFFFFFFF);
    h.WritePicture("Masks/Rect/m1.bmp", window);
    h.WritePicture("Textures/t.bmp", Solid(4, 4, 0xFF907050));
    MainWindow& w = h.Start();
    // The 120 x 90 photo has a 4:3 ratio, which the 100 x 75 preview check below relies on.
    w.OpenCommandLine({QString::fromStdString(h.WritePicture("photo.bmp", Pattern(120, 90)))});
    return w;
  }

  // Settings that differ from the defaults in every control of the family, with the picture
  // chosen in the catalog by a click.
  static void SetUp(Harness& h, MainWindow& w, FrameKind kind) {
    FrameCommands& f = Frames(w);
    // The kind is switched before the state is edited, so the family's page is the one shown and
    // saved.
    f.panel()->SetKind(kind);
    FramePanelState& s = w.session().frame_panel();
    switch (kind) {
      case FrameKind::kClassic:
        s.classic = {12, 4, true, 2, 3, 0x000000FF};
        s.background.kind = BackgroundSettings::kGradient;
        s.background.gradient_from = 0x00102030;
        s.background.gradient_to = 0x00405060;
        s.background.gradient_direction = 1;
        break;
      case FrameKind::kOval:
        s.oval = {14, 1, 0x00204060};
        break;
      case FrameKind::kMask:
        s.mask = {70, 1, true, 2, 0x0000FF00};
        s.background.kind = BackgroundSettings::kTexture;
        s.background.texture_name = h.Path("Textures/t.bmp");
        break;
      case FrameKind::kBorder:
        s.border = {8, 12, 2, true, true, 20, 0x00FF0000, 0};
        s.background.solid_colour = 0x00336699;
        break;
      case FrameKind::kComplex:
        s.complex = {1, 12, 8, false};
        s.background.solid_colour = 0x00C0C0C0;
        break;
    }
    // Pushes the values just written into the session state out to the controls.
    f.ShowState();
    CatalogPanel* catalogs = f.catalogs();
    // Masks take the first mask thumbnail. Borders use no picture, so nothing is picked for them.
    // The other families switch to the second category and click its first tile, so the saved file
    // differs from the default category.
    if (kind == FrameKind::kMask) {
      catalogs->mask_grid()->Select(0);
      // Emitting the signal stands in for a real click on the thumbnail.
      emit catalogs->mask_grid()->ThumbnailClicked();
    } else if (kind != FrameKind::kBorder) {
      catalogs->frame_categories()->setCurrentIndex(1);  // "Деревянные"
      catalogs->frame_grid()->Select(0);
      emit catalogs->frame_grid()->ThumbnailClicked();
    }
  }

  // "Рамки" → "Загрузить параметры"; on the family's tab the preview at `position` is
  // selected (none: as the dialog lists them) and "Загрузить" pressed.
  static void LoadThroughDialog(MainWindow& w, FrameKind kind, std::optional<int> position,
                                const std::function<void(PresetLoadDialog*)>& look = {}) {
    // Set inside the handler, so the check below proves the dialog actually appeared.
    bool shown = false;
    WhenDialogShows("TPLoad", [&](QWidget* widget) {
      shown = true;
      auto* dialog = static_cast<PresetLoadDialog*>(widget);
      // The tab index is the FrameKind value, so the tab order must follow the enum.
      dialog->findChild<QTabBar*>("Spisok")->setCurrentIndex(static_cast<int>(kind));
      auto* grid = dialog->findChild<ThumbnailGrid*>("FView");
      // Without a position, the grid keeps whatever selection the dialog gave it.
      if (position) grid->Select(*position);
      if (look) look(dialog);
      Click(dialog, "Button1");
    });
    w.actions().load_parameters->trigger();
    QVERIFY(shown);
    // After "Button1" the dialog must have closed itself.
    QVERIFY(!Frames(w).load_dialog()->isVisible());
  }

 private slots:
  // Saves twice from the same state. Expected: two success messages, two equal records, two
  // previews, and no change to the rendered document.
  void EachTabSavesItsControlsWithAPreview() {
    for (const Family& family : kFamilies) {
      qInfo("%s", family.save);
      Harness h;
      MainWindow& w = StartWithCatalogs(h);
      SetUp(h, w, family.kind);
      QPushButton* save = Frames(w).panel()->save_button(family.kind);
      QVERIFY(save->isEnabled());
      QCOMPARE(save->text(), QString("Сохранить параметры"));
      const Bitmap32 before = h.doc().BuildFlatImage();
      Click(Frames(w).panel(), family.save);
      Click(Frames(w).panel(), family.save);
      QCOMPARE(h.messages, QStringList({family.message, family.message}));
      QVERIFY(h.errors.isEmpty());
      QVERIFY(SamePixels(h.doc().BuildFlatImage(), before));  // nothing rendered

      const std::vector<PresetRecord> records = ReadPresetList(h.folder(), family.kind);
      QCOMPARE(records.size(), std::size_t{2});
      // The stored record must be exactly what PresetFromState derives from the current panel
      // state.
      QVERIFY(records[0] == PresetFromState(family.kind, w.session().frame_panel(), 1));
      QVERIFY(records[1] == records[0]);
      const std::vector<PresetPreview> previews = ListPresetPreviews(h.folder(), family.kind);
      QCOMPARE(previews.size(), std::size_t{2});
      // The preview is the photo scaled to 100 wide: 120 x 90 becomes 100 x 75.
      const Bitmap32 preview = LoadThroughPicture(previews[1].file);
      QCOMPARE(preview.Width(), 100);
      QCOMPARE(preview.Height(), 75);
    }
  }

  void LoadingRestoresEveryControlAndRendersTheFrame() {
    for (const Family& family : kFamilies) {
      qInfo("%s", family.save);
      Harness h;
      MainWindow& w = StartWithCatalogs(h);
      SetUp(h, w, family.kind);
      Click(Frames(w).panel(), family.apply);
      // Waits until the deferred re-render has run, so `framed` is the finished picture the preset
      // must reproduce.
      QTRY_VERIFY(!Frames(w).reapply_timer()->isActive());
      const Bitmap32 framed = h.doc().BuildFlatImage();
      const FramePanelState saved = w.session().frame_panel();
      Click(Frames(w).panel(), family.save);

      // Everything back to the start, on another page and category.
      FrameCommands& f = Frames(w);
      // The frame is removed, the state is reset to defaults, and another page and the first
      // category are shown. Loading therefore has to switch all of them back.
      w.session().RemoveFrame();
      const Bitmap32 plain = h.doc().BuildFlatImage();
      FramePanelState start;
      w.session().frame_panel() = start;
      f.ShowState();
      f.panel()->SetKind(family.kind == FrameKind::kBorder ? FrameKind::kClassic
                                                           : FrameKind::kBorder);
      f.catalogs()->frame_categories()->setCurrentIndex(0);
      h.messages.clear();

      LoadThroughDialog(w, family.kind, std::nullopt);
      QVERIFY(h.errors.isEmpty());
      QCOMPARE(f.panel()->kind(), family.kind);
      // Reads what the controls and the background dialog now show, to check the controls and not
      // only the session state.
      FramePanelState shown = start;
      f.panel()->Read(shown);
      shown.background = f.background_dialog()->Settings();
      QVERIFY(SameFamilySettings(family.kind, w.session().frame_panel(), saved));
      // The selected files come from the session; the catalog checks below confirm them against
      // the grid.
      shown.selected_frame_file = w.session().frame_panel().selected_frame_file;
      shown.selected_mask_file = w.session().frame_panel().selected_mask_file;
      QVERIFY(SameFamilySettings(family.kind, shown, saved));
      // An oval preset must leave the background at its defaults.
      if (family.kind == FrameKind::kOval) QVERIFY(shown.background == start.background);
      if (family.kind != FrameKind::kMask && family.kind != FrameKind::kBorder) {
        QCOMPARE(f.catalogs()->frame_categories()->currentIndex(), 1);
        QCOMPARE(f.catalogs()->frame_grid()->SelectedFile(), saved.selected_frame_file);
      }

      // Oval and complex render only when the reapply timer fires, so right after loading the
      // image is still `plain`. The other families are already framed even though the timer is
      // running.
      const bool deferred = family.kind == FrameKind::kOval || family.kind == FrameKind::kComplex;
      QCOMPARE(f.reapply_timer()->isActive(), true);
      if (deferred) {
        QVERIFY(SamePixels(h.doc().BuildFlatImage(), plain));
        QSignalSpy fired(f.reapply_timer(), &QTimer::timeout);
        // Waits up to 2000 ms for the timeout that renders the frame.
        QVERIFY(fired.wait(2000));
      }
      QVERIFY(SamePixels(h.doc().BuildFlatImage(), framed));
      QVERIFY(h.errors.isEmpty());
    }
  }

  // The preview at each place of the grid loads the record its file name holds, from the
  // hundredth preset on and with a preview missing; a preview without a record loads nothing.
  void EachPreviewLoadsTheRecordItsNameHolds() {
    Harness h;
    MainWindow& w = StartWithCatalogs(h);
    // Record i gets side i % 50 + 1 and top i / 50 + 1. For example, i = 101 gives side 2 and top
    // 3. Its colour i * 2 makes each preview distinct.
    for (int i = 0; i < 102; ++i) {
      FramePanelState s;
      s.border.side_margin_percent = i % 50 + 1;  // UpDown1
      s.border.top_margin_percent = i / 50 + 1;   // UpDown4
      AppendPreset(h.folder(), FrameKind::kBorder, PresetFromState(FrameKind::kBorder, s, 0),
                   Solid(10, 5, 0xFF000000 | static_cast<TColor32>(i * 2)));
    }
    // Without 03.bmp the grid skips record 3, so from position 3 on, each position is one below
    // its record number.
    fs::remove(h.folder() / "Pre_data/Borders/03.bmp");
    // 150.bmp names a record that does not exist. The grid still holds 102 files: 101 real ones
    // plus this one.
    fs::copy_file(h.folder() / "Pre_data/Borders/00.bmp", h.folder() / "Pre_data/Borders/150.bmp");

    const struct {
      int position;
      int record;
    } kCases[] = {{0, 0}, {2, 2}, {3, 4}, {10, 11}, {99, 100}, {100, 101}};
    for (const auto& c : kCases) {
      qInfo("position %d", c.position);
      LoadThroughDialog(w, FrameKind::kBorder, c.position, [&](PresetLoadDialog* dialog) {
        QCOMPARE(dialog->previews()->count(), 102);
        QCOMPARE(dialog->previews()->files()[99].filename().string(), std::string("100.bmp"));
      });
      QVERIFY(h.errors.isEmpty());
      const BorderParams& b = w.session().frame_panel().border;
      // Record 100 gives side 100 % 50 + 1 = 1 and top 100 / 50 + 1 = 3.
      QCOMPARE(b.side_margin_percent, c.record % 50 + 1);
      QCOMPARE(b.top_margin_percent, c.record / 50 + 1);
      QCOMPARE(w.findChild<QSpinBox*>("UpDown1")->value(), c.record % 50 + 1);
    }

    // The stray preview 150.bmp, last in the grid.
    const FramePanelState before = w.session().frame_panel();
    // Position 101 is 150.bmp. Loading it must report one error naming the border list and leave
    // the state untouched.
    LoadThroughDialog(w, FrameKind::kBorder, 101);
    QCOMPARE(h.errors.size(), 1);
    QVERIFY(h.errors[0].contains("PreBor.lst"));
    QVERIFY(w.session().frame_panel() == before);

    // The dialog keeps its tab; Esc closes it.
    WhenDialogShows("TPLoad", [](QWidget* dialog) {
      // The dialog reopens on tab 3, the border tab used last, and Esc closes it without loading.
      QCOMPARE(dialog->findChild<QTabBar*>("Spisok")->currentIndex(), 3);
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    w.actions().load_parameters->trigger();
    QVERIFY(!Frames(w).load_dialog()->isVisible());
  }

  void AnEmptyFamilyOrADamagedListLoadsAndSavesNothing() {
    Harness h;
    MainWindow& w = StartWithCatalogs(h);
    FrameCommands& f = Frames(w);
    const FramePanelState before = w.session().frame_panel();
    // The complex family has no presets: the grid is empty, Load reports an error, and the page
    // still switches to complex.
    LoadThroughDialog(w, FrameKind::kComplex, std::nullopt,
                      [](PresetLoadDialog* dialog) { QCOMPARE(dialog->previews()->count(), 0); });
    QCOMPARE(h.errors.size(), 1);
    QCOMPARE(f.panel()->kind(), FrameKind::kComplex);
    QVERIFY(w.session().frame_panel() == before);
    // No render is scheduled when nothing was loaded.
    QVERIFY(!f.reapply_timer()->isActive());

    // A list whose length is no whole number of records, with a preview.
    const std::string damaged(kPresetRecordSize + 1, '\0');
    h.WriteFile("Presets.lst", damaged);
    fs::create_directories(h.folder() / "Pre_data/Frames");
    // A preview is written so the classic grid has an entry to load from the damaged list.
    h.WritePicture("Pre_data/Frames/00.bmp", Solid(4, 3, 0xFF000000));
    LoadThroughDialog(w, FrameKind::kClassic, std::nullopt);
    QCOMPARE(h.errors.size(), 2);
    QVERIFY(h.errors[1].contains("повреждён"));
    QVERIFY(w.session().frame_panel() == before);
    // Saving to the damaged list must fail with an error, show no success message, and leave the
    // file's bytes as they were.
    Click(f.panel(), "Button8");
    QCOMPARE(h.errors.size(), 3);
    QVERIFY(h.messages.isEmpty());
    QCOMPARE(h.ReadFile("Presets.lst"), damaged);
  }
};

}  // namespace obramka::uitest

OBRAMKA_UI_TEST_MAIN(obramka::uitest::PresetsTest)
#include "presets_test.moc"
