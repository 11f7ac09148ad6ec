// The batch dialog in the real main window: its controls, the list buttons, "Выбрать
// рамку", a run off the window's thread with the bar moving, the missing output folder, and a
// run stopped by closing the dialog.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTimer>
#include <filesystem>

#include "engine/adjust/print_fit.h"
#include "engine/batch/batch_run.h"
#include "engine/files/metadata.h"
#include "engine/files/picture_files.h"
#include "engine/session/session.h"
#include "ui/dialogs/batch_dialog.h"
#include "ui/frames/catalog_panel.h"
#include "ui/frames/frame_commands.h"
#include "ui/frames/frame_panel.h"
#include "ui/frames/preset_load_dialog.h"
#include "ui/widgets/thumbnail_grid.h"
#include "ui/window/side_panel.h"
#include "ui_test_support.h"

namespace obramka::uitest {

namespace fs = std::filesystem;

// Each private slot is one Qt Test case. OBRAMKA_UI_TEST_MAIN at the end runs them.
class BatchTest : public QObject {
  Q_OBJECT

 private:
  template <typename W>
  static W* Find(QWidget* dialog, const char* name) {
    // qFatal ends the whole run when a named control is missing, so no test dereferences a null
    // pointer.
    W* w = dialog->findChild<W*>(name);
    if (w == nullptr) qFatal("no %s", name);
    return w;
  }

  // The dialog of a started window, its questions answered by the test.
  struct Run {
    // Members initialise in declaration order. `h` must come before `w`, and `w` before `d`.
    Harness h;
    MainWindow& w = h.Start();
    BatchDialog* d = w.batch_dialog();
    QStringList messages;
    QStringList errors;
    bool create_answer = false;
    int create_asked = 0;
    // Every prompt is replaced by a recorder so that no message box waits for a user.
    // create_folder counts the questions and returns create_answer, which a test sets before
    // clicking.
    Run() {
      d->prompts().show_message = [this](const QString& t) { messages << t; };
      d->prompts().show_error = [this](const QString& t) { errors << t; };
      d->prompts().create_folder = [this](const QString&) {
        ++create_asked;
        return create_answer;
      };
    }
    // Files are named p1000, p1001 and so on. The fixed width makes name order match index order.
    QStringList Photos(int count, int width, int height) {
      fs::create_directories(this->h.folder() / "in");
      QStringList files;
      for (int i = 0; i < count; ++i) {
        Bitmap32 b = Pattern(width, height);
        // A 2-row strip at the top left, 1 + i % width pixels wide (i = 3 on an 8-wide photo gives
        // 4), in a colour taken from i. This makes the files differ. 0xFF000000 keeps the strip
        // opaque.
        b.FillRect(0, 0, 1 + i % width, 2, 0xFF000000u | static_cast<TColor32>(i * 2654435761u));
        files << QString::fromStdString(
            this->h.WritePicture("in/p" + std::to_string(1000 + i) + ".bmp", b));
      }
      return files;
    }
    void List(const QStringList& files) {
      // The list is captured by value. Button1 then adds whatever the prompt returns.
      d->prompts().files = [files] { return files; };
      Find<QPushButton>(d, "Button1")->click();
    }
    // "Выбрать рамку" with a border preset saved beforehand and loaded in "Загрузить
    // параметры": the first file shows framed and the run may start.
    void ChooseBorder(int relief = 0) {
      w.OpenCommandLine({d->files().first()});
      w.frame_commands()->panel()->SetKind(FrameKind::kBorder);
      w.session().frame_panel().border.relief = relief;
      w.frame_commands()->ShowState();
      // Saves the border settings as a preset, which the load dialog below selects at position 0.
      w.session().SavePreset(FrameKind::kBorder, 0);
      bool shown = false;
      // Registered before the click, because the click is what opens "Загрузить параметры".
      WhenDialogShows("TPLoad", [&](QWidget* load) {
        shown = true;
        // The tab index is the FrameKind value.
        Find<QTabBar>(load, "Spisok")->setCurrentIndex(static_cast<int>(FrameKind::kBorder));
        Find<ThumbnailGrid>(load, "FView")->Select(0);
        Find<QPushButton>(load, "Button1")->click();
      });
      Find<QPushButton>(d, "Button5")->click();
      // On failure, QVERIFY returns from ChooseBorder only, not from the calling test.
      QVERIFY(shown);
    }
    fs::path Output(const char* name) {
      const fs::path out = h.folder() / name;
      // Only sets the path. Callers create the folder themselves, or leave it missing to test the
      // creation question.
      Find<QLineEdit>(d, "DEP")->setText(QString::fromStdString(out.string()));
      return out;
    }
  };

  static std::size_t FilesIn(const fs::path& folder) {
    std::size_t n = 0;
    // Counts regular files directly in the folder, not in subfolders.
    for (const auto& e : fs::directory_iterator(folder)) n += e.is_regular_file();
    return n;
  }

 private slots:
  void TheFileMenuOpensTheDialogWithItsControls() {
    Harness h;
    MainWindow& w = h.Start();
    QVERIFY(w.actions().batch->isEnabled());
    QString title;
    int names = -1, types = -1;
    QString word, start_caption;
    bool words_enabled = true, start_enabled = true, words_follow = false;
    int bar = -1;
    // Runs while the dialog is shown. It reads every control before Button6 closes the dialog, so
    // trigger() below returns with all values set.
    WhenDialogShows("TBatch", [&](QWidget* d) {
      title = d->windowTitle();
      names = Find<QComboBox>(d, "Names")->currentIndex();
      types = Find<QComboBox>(d, "Typos")->currentIndex();
      word = Find<QComboBox>(d, "Words")->currentText();
      words_enabled = Find<QComboBox>(d, "Words")->isEnabled();
      start_enabled = Find<QPushButton>(d, "Button7")->isEnabled();
      start_caption = Find<QPushButton>(d, "Button7")->text();
      bar = Find<QProgressBar>(d, "PBA")->value();
      // "Names" index 2 must enable "Words" and index 1 must disable it. words_follow is true only
      // if both happen.
      Find<QComboBox>(d, "Names")->setCurrentIndex(2);
      words_follow = Find<QComboBox>(d, "Words")->isEnabled();
      Find<QComboBox>(d, "Names")->setCurrentIndex(1);
      words_follow = words_follow && !Find<QComboBox>(d, "Words")->isEnabled();
      Find<QPushButton>(d, "Button6")->click();
    });
    w.actions().batch->trigger();
    QCOMPARE(title, QString("Пакетная обработка"));
    QCOMPARE(names, 0);
    QCOMPARE(types, 0);
    QCOMPARE(word, QString("Фото №"));
    QVERIFY(!words_enabled);
    QVERIFY(words_follow);
    QVERIFY(!start_enabled);
    QCOMPARE(start_caption, QString("Начать обработку"));
    QCOMPARE(bar, 0);
    // The dialog keeps its choices between openings.
    QCOMPARE(Find<QComboBox>(w.batch_dialog(), "Names")->currentIndex(), 1);
    QVERIFY(w.batch_dialog()->isHidden());
  }

  void ListButtonsAddAndRemoveFiles() {
    Run r;
    const QStringList photos = r.Photos(3, 8, 6);
    // Adding keeps duplicates: the list holds photos[0] twice.
    r.List({photos[0], photos[1], photos[0]});  // a name twice stays twice
    QCOMPARE(r.d->files(), (QStringList{photos[0], photos[1], photos[0]}));
    r.h.WriteFile("in/notes.txt", "x");
    fs::create_directories(r.h.folder() / "in" / "sub");
    r.h.WritePicture("in/sub/deeper.bmp", Solid(4, 4, 0xFF000000));
    const QString folder = QString::fromStdString((r.h.folder() / "in").string());
    // An empty folder from the prompt means cancelled, and nothing is added.
    r.d->prompts().folder = [] { return QString(); };  // cancelled: nothing
    Find<QPushButton>(r.d, "Button4")->click();
    QCOMPARE(r.d->files().size(), 3);
    r.d->prompts().folder = [folder] { return folder; };
    // Only pictures directly in "in" are appended, in name order. notes.txt and sub/deeper.bmp are
    // skipped.
    Find<QPushButton>(r.d, "Button4")->click();
    QCOMPARE(r.d->files(),
             (QStringList{photos[0], photos[1], photos[0], photos[0], photos[1], photos[2]}));
    auto* list = Find<QListWidget>(r.d, "BList");
    // [p0, p1, p0, p0, p1, p2] without items 0 and 4 leaves [p1, p0, p0, p2].
    list->item(0)->setSelected(true);
    list->item(4)->setSelected(true);
    Find<QPushButton>(r.d, "Button2")->click();
    QCOMPARE(r.d->files(), (QStringList{photos[1], photos[0], photos[0], photos[2]}));
    // Button3 empties the list.
    Find<QPushButton>(r.d, "Button3")->click();
    QVERIFY(r.d->files().isEmpty());
  }

  void ChooseFrameNeedsFilesThenShowsTheFirstOnTheWindow() {
    Run r;
    const QString empty =
        "Список файлов пуст. Пожалуйста, добавьте несколько изображений в список.";
    Find<QPushButton>(r.d, "Button5")->click();
    QCOMPARE(r.messages, QStringList{empty});
    // Enabled by hand, to show that Button7 has the same empty-list guard as Button5.
    Find<QPushButton>(r.d, "Button7")->setEnabled(true);
    Find<QPushButton>(r.d, "Button7")->click();
    QCOMPARE(r.messages, (QStringList{empty, empty}));
    Find<QPushButton>(r.d, "Button7")->setEnabled(false);

    const QStringList photos = r.Photos(2, 30, 20);
    r.List(photos);
    // An unsaved picture on the window is not given up without the question: "Отмена" keeps it.
    const std::string own = r.h.WritePicture("own.bmp", Solid(5, 5, 0xFF102030));
    r.w.OpenCommandLine({QString::fromStdString(own)});
    // A temporary Document::Edit, made and destroyed at once, leaves the open picture changed.
    // Button5 therefore has to ask about saving it.
    Document::Edit{r.h.doc()};
    r.h.save_changes_answer = QMessageBox::Cancel;
    Find<QPushButton>(r.d, "Button5")->click();
    QCOMPARE(r.h.save_changes_asked, 1);
    QCOMPARE(r.h.doc().status_file_name, own);
    QVERIFY(!Find<QPushButton>(r.d, "Button7")->isEnabled());
    // "Нет": the first file is the picture and "Загрузить параметры" opens; with no preset
    // chosen there the run may not start.
    r.h.save_changes_answer = QMessageBox::No;
    bool load_shown = false;
    WhenDialogShows("TPLoad", [&](QWidget* load) {
      load_shown = true;
      // Button2 leaves the load dialog without choosing a preset.
      Find<QPushButton>(load, "Button2")->click();
    });
    Find<QPushButton>(r.d, "Button5")->click();
    QVERIFY(load_shown);
    QCOMPARE(QString::fromStdString(r.h.doc().status_file_name), photos[0]);
    QVERIFY(r.w.side_panel()->isVisible());
    QVERIFY(!Find<QPushButton>(r.d, "Button7")->isEnabled());
    // A preset loaded there is drawn on the first file, and the run may start.
    r.ChooseBorder(3);
    // Wider than the 30-pixel photo because the chosen border was drawn around it.
    QVERIFY(r.h.doc().WorkImage().Width() > 30);  // the border around the 30 x 20 photo
    QCOMPARE(r.w.frame_commands()->panel()->kind(), FrameKind::kBorder);
    QVERIFY(Find<QPushButton>(r.d, "Button7")->isEnabled());
  }

  void ARunFramesEveryFileOffTheWindowThreadAndReportsTheFailures() {
    Run r;
    QStringList photos = r.Photos(60, 64, 48);
    // Overwrites photos[10] (p1010.bmp) with bytes that are not a picture.
    r.h.WriteFile("in/p1010.bmp", "BM broken");
    // photos[30] becomes a path that is never written.
    photos[30] = QString::fromStdString(r.h.Path("in/gone.bmp"));
    r.List(photos);
    r.ChooseBorder(2);
    const fs::path out = r.Output("out");
    fs::create_directories(out);
    // Output names become "Кадр N". The comparison below shows index 1 of "Typos" giving .jpg.
    Find<QComboBox>(r.d, "Names")->setCurrentIndex(2);
    Find<QComboBox>(r.d, "Words")->setCurrentText("Кадр");
    Find<QComboBox>(r.d, "Typos")->setCurrentIndex(1);
    r.d->show();

    auto* bar = Find<QProgressBar>(r.d, "PBA");
    auto* start = Find<QPushButton>(r.d, "Button7");
    QList<int> values;
    connect(bar, &QProgressBar::valueChanged, this, [&](int v) { values << v; });
    QSignalSpy finished(r.d, &BatchDialog::Finished);
    int ticks = 0;
    // A zero-interval timer fires on each turn of the event loop. ticks > 0 shows the loop kept
    // running during the run.
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
    ticker.start(0);
    start->click();
    // The click came back before the run ended: the run is not on this thread.
    QCOMPARE(start->text(), QString("Идёт обработка..."));
    QVERIFY(Find<QPushButton>(r.d, "StopButton")->isEnabled());
    // "Начать обработку" again while it runs says so and starts nothing.
    start->click();
    // The second click only adds the "still running" message.
    QCOMPARE(r.messages.size(), 1);
    QVERIFY(r.messages[0].startsWith("Обработка ещё идёт."));
    QCOMPARE(bar->maximum(), 60);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
    QVERIFY(ticks > 0);
    QVERIFY(values.contains(1));
    QVERIFY(values.contains(60));  // one step per file, the failed ones too
    QCOMPARE(bar->value(), 60);    // and the bar shows the end until the next run
    QVERIFY(!Find<QPushButton>(r.d, "StopButton")->isEnabled());
    QCOMPARE(start->text(), QString("Начать обработку"));
    QVERIFY(start->isEnabled());
    QCOMPARE(r.errors.size(), 1);
    // 58 of 60, since photos[10] cannot be read and photos[30] does not exist.
    QVERIFY2(r.errors[0].contains("Обработано файлов: 58 из 60."), qPrintable(r.errors[0]));
    QVERIFY(r.errors[0].contains(photos[10]));
    QVERIFY(r.errors[0].contains(photos[30]));
    QCOMPARE(FilesIn(out), std::size_t{58});
    // Each checked output is rebuilt by FrameFileTo with the same frame and compared byte for
    // byte.
    BatchFrame frame{FrameKind::kBorder, r.w.session().frame_panel()};
    for (int i : {0, 29, 59}) {
      const fs::path single = r.h.folder() / "single.jpg";
      FrameFileTo(photos[i].toStdString(), single, frame.family, frame.panel, true, r.h.folder(),
                  1);
      QVERIFY(r.h.ReadFile("single.jpg") ==
              r.h.ReadFile("out/Кадр " + std::to_string(i + 1) + ".jpg"));
    }
  }

  // "Привести к формату печати" 10 x 15 at 300 dpi: a landscape photo goes into the border as
  // 1772 x 1181, a portrait one as 1181 x 1772, and the results say 300 dpi.
  void TheFitStepBringsEveryPhotoToThePrintFormatBeforeTheFrame() {
    Run r;
    fs::create_directories(r.h.folder() / "in");
    const QStringList photos = {
        QString::fromStdString(r.h.WritePicture("in/wide.bmp", Pattern(90, 50))),
        QString::fromStdString(r.h.WritePicture("in/tall.bmp", Pattern(40, 70)))};
    r.List(photos);
    r.ChooseBorder();
    const fs::path out = r.Output("out");
    fs::create_directories(out);
    Find<QComboBox>(r.d, "Typos")->setCurrentIndex(2);
    auto* format = Find<QComboBox>(r.d, "FitFormat");
    QVERIFY(!format->isEnabled());  // the step is off until ticked
    Find<QCheckBox>(r.d, "Fit")->setChecked(true);
    QVERIFY(format->isEnabled());
    QCOMPARE(format->currentText(), QString("10 × 15"));
    QCOMPARE(Find<QSpinBox>(r.d, "FitDpi")->value(), 300);
    QCOMPARE(Find<QComboBox>(r.d, "FitBy")->currentText(), QString("Обрезать по центру"));
    QSignalSpy finished(r.d, &BatchDialog::Finished);
    Find<QPushButton>(r.d, "Button7")->click();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
    QVERIFY(r.errors.isEmpty());
    const FramePanelState panel = r.w.session().frame_panel();
    // 15 cm and 10 cm at 300 dpi are 1771.7 and 1181.1 pixels, which the expected sizes round.
    const int sizes[][2] = {{1772, 1181}, {1181, 1772}};
    for (int i = 0; i < 2; ++i) {
      // The expected file comes from a fresh Session with the dialog's panel state. It is fitted,
      // framed and saved as PNG, the format "Typos" index 2 gives in out/.
      Session session(r.h.folder());
      session.frame_panel() = panel;
      session.Open(photos[i].toStdString());
      FitToPrint(session.document(), PrintFit{.format = FindPrintFormat("10x15"), .dpi = 300});
      QCOMPARE(session.document().BaseImage().Width(), sizes[i][0]);
      QCOMPARE(session.document().BaseImage().Height(), sizes[i][1]);
      session.ApplyFrame(FrameKind::kBorder);
      session.SaveAs(r.h.Path("single.png"), SaveAsFormat::kPng, SaveOptions{});
      const std::string result = i == 0 ? "out/wide.png" : "out/tall.png";
      QVERIFY(r.h.ReadFile("single.png") == r.h.ReadFile(result));
      // The resolution written into the result must read back as 300.
      QCOMPARE(qRound(ReadMetadata(r.h.folder() / result).resolution.x), 300);
    }
  }

  void AMissingOutputFolderIsOfferedToBeCreatedBeforeTheStart() {
    Run r;
    r.List(r.Photos(2, 16, 12));
    r.ChooseBorder();
    const fs::path out = r.Output("new/inner");
    QSignalSpy finished(r.d, &BatchDialog::Finished);
    Find<QPushButton>(r.d, "Button7")->click();
    // Asked once with create_answer false: nothing is created and the run does not start.
    QCOMPARE(r.create_asked, 1);
    QVERIFY(!fs::exists(r.h.folder() / "new"));
    QVERIFY(!r.d->running());
    QCOMPARE(Find<QPushButton>(r.d, "Button7")->text(), QString("Начать обработку"));
    r.create_answer = true;
    // Answering yes creates "new" and "new/inner" together, and the run proceeds.
    Find<QPushButton>(r.d, "Button7")->click();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
    QCOMPARE(r.create_asked, 2);
    QCOMPARE(FilesIn(out), std::size_t{2});
    QVERIFY(r.errors.isEmpty());
    QVERIFY(r.messages.last().contains("Обработано файлов: 2 из 2."));
  }

  // "Остановить" stops the run after the files in hand; the dialog stays open.
  void TheStopButtonStopsTheRun() {
    Run r;
    r.List(r.Photos(300, 160, 120));
    r.ChooseBorder();
    Find<QComboBox>(r.d, "Typos")->setCurrentIndex(2);
    const fs::path out = r.Output("out");
    fs::create_directories(out);
    r.d->show();
    QSignalSpy finished(r.d, &BatchDialog::Finished);
    // The dialog is the connection's context, so the connection goes away with the dialog. Stop is
    // pressed once the bar reaches 2.
    connect(Find<QProgressBar>(r.d, "PBA"), &QProgressBar::valueChanged, r.d, [&](int v) {
      if (v == 2) Find<QPushButton>(r.d, "StopButton")->click();
    });
    Find<QPushButton>(r.d, "Button7")->click();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
    QVERIFY(r.d->isVisible());
    // Files already in hand may still be written, so only "fewer than all" is checked.
    QVERIFY(FilesIn(out) < 300);
    QVERIFY(r.messages.last().contains("прервана"));
  }

  // The frame is checked once before anything is framed: without a chosen mask there is one
  // message and no run. On "Овальные" and "Сложные" the catalog's selection is the frame, as for
  // "Просмотр изменений", when none was applied.
  void TheFrameIsCheckedBeforeTheRun() {
    Run r;
    r.List(r.Photos(3, 16, 12));
    r.ChooseBorder();
    const fs::path out = r.Output("out");
    fs::create_directories(out);
    // With no mask chosen and the panel switched to masks, the check must fail before any file is
    // framed.
    r.w.session().frame_panel().selected_mask_file.clear();
    r.w.frame_commands()->panel()->SetKind(FrameKind::kMask);
    r.d->show();
    Find<QPushButton>(r.d, "Button7")->click();
    QVERIFY(!r.d->running());
    QCOMPARE(r.errors, QStringList{"Пожалуйста, выберите маску из каталога"});
    QCOMPARE(FilesIn(out), std::size_t{0});
    // A frame picture that cannot be read: one message naming it.
    r.h.WriteFile("broken.png", "not a picture");
    r.w.frame_commands()->panel()->SetKind(FrameKind::kClassic);
    // With no catalog selection, selected_frame_file is the frame used, here an unreadable file.
    r.w.frame_commands()->catalogs()->frame_grid()->clearSelection();
    r.w.session().frame_panel().selected_frame_file = r.h.Path("broken.png");
    Find<QPushButton>(r.d, "Button7")->click();
    QVERIFY(!r.d->running());
    QCOMPARE(r.errors.size(), 2);
    QVERIFY2(r.errors[1].contains("broken.png"), qPrintable(r.errors[1]));
  }

  // The word's text is selected as it gets the focus, so typing replaces it.
  void TheWordIsSelectedOnFocus() {
    Run r;
    r.d->show();
    r.d->activateWindow();
    // The focus selection needs an active window.
    QVERIFY(QTest::qWaitForWindowActive(r.d));
    auto* names = Find<QComboBox>(r.d, "Names");
    names->setCurrentIndex(2);
    auto* word = Find<QComboBox>(r.d, "Words");
    word->setFocus();
    // QTRY waits, since the text may be selected after the focus event is handled.
    QTRY_COMPARE(word->lineEdit()->selectedText(), QString("Фото №"));
    QTest::keyClicks(word->lineEdit(), "Party");
    QCOMPARE(word->currentText(), QString("Party"));
    r.d->reject();
  }

  void ClosingTheDialogDuringARunStopsItAfterTheFilesInHand() {
    Run r;
    r.List(r.Photos(300, 160, 120));
    r.ChooseBorder();
    Find<QComboBox>(r.d, "Typos")->setCurrentIndex(2);
    const fs::path out = r.Output("out");
    fs::create_directories(out);
    r.d->show();
    QSignalSpy finished(r.d, &BatchDialog::Finished);
    connect(Find<QProgressBar>(r.d, "PBA"), &QProgressBar::valueChanged, r.d, [&](int v) {
      // Button6 closes the dialog while the bar is at 3, which stops the run.
      if (v == 3) Find<QPushButton>(r.d, "Button6")->click();
    });
    Find<QPushButton>(r.d, "Button7")->click();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
    QVERIFY(r.d->isHidden());
    const std::size_t written = FilesIn(out);
    QVERIFY(written >= 3);
    QVERIFY2(written < 300, "the run went on after the dialog was closed");
    QCOMPARE(r.messages.size(), 1);
    // The reported count must equal the files actually written.
    QVERIFY2(r.messages[0].contains(QString("Обработано файлов: %1 из 300.").arg(written)),
             qPrintable(r.messages[0]));
    QVERIFY(r.messages[0].contains("прервана"));
    // What was written stays, whole.
    for (const auto& e : fs::directory_iterator(out)) {
      // Each output is complete: 160 + 2 * 16 = 192 wide, the photo plus 16 pixels of border on
      // each side.
      QCOMPARE(LoadPictureFile(e.path()).work_image.Width(), 160 + 2 * 16);
    }
    QCOMPARE(Find<QPushButton>(r.d, "Button7")->text(), QString("Начать обработку"));
  }
};

}  // namespace obramka::uitest

// Defines main for this test class. The moc include is needed because the Q_OBJECT class lives in
// this .cc file.
OBRAMKA_UI_TEST_MAIN(obramka::uitest::BatchTest)
#include "batch_test.moc"
