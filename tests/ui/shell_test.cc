// The shell of the real main window: menus and tool bar, printing, help, links, About.

#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>

#include "ui/dialogs/help_window.h"
#include "ui/dialogs/print_preview.h"
#include "ui_test_support.h"

namespace obramka::uitest {

// Qt Test fixture whose private slots each run as one test case; every case that needs the window
// builds its own Harness, so each starts from an empty application folder and a fresh window.
class ShellTest : public QObject {
  Q_OBJECT

 private:
  // Turns a menu into strings that can be compared: a separator becomes "-", and an action with a
  // shortcut gets its portable text after a space, so "Открыть" bound to Ctrl+O gives "Открыть
  // Ctrl+O"; a submenu's entry gives only its title.
  static QStringList Items(QMenu* menu) {
    QStringList items;
    for (QAction* a : menu->actions()) {
      QString item = a->isSeparator() ? "-" : a->text();
      if (!a->shortcut().isEmpty()) item += " " + a->shortcut().toString();
      items << item;
    }
    return items;
  }

 private slots:
  void MenusAndToolBarAreInTheirOrder() {
    Harness h;
    MainWindow& w = h.Start();
    QStringList titles;
    for (QAction* a : w.menuBar()->actions()) titles << a->text();
    QCOMPARE(titles,
             (QStringList{"Файл", "Правка", "Изображение", "Рамки", "Эффекты", "Вид", "Справка"}));
    QList<QMenu*> menus;
    // Menus are indexed by their position on the menu bar, so the indexes below rely on the seven
    // titles just compared; a failed QCOMPARE returns before any of them is used.
    for (QAction* a : w.menuBar()->actions()) menus << a->menu();
    QCOMPARE(Items(menus[0]),
             (QStringList{"Открыть Ctrl+O", "Сохранить... Ctrl+S", "Сохранить как...", "-",
                          "Недавние файлы", "Пакетная обработка", "Оптимизация JPEG",
                          "Настройка печати", "Печать Ctrl+P", "-", "Выход F10"}));
    QCOMPARE(Items(menus[1]),
             (QStringList{"Отменить Ctrl+Z", "Повторить Ctrl+Y", "-", "Отменить всё", "-",
                          "Копировать Ctrl+C", "Копировать всё", "Вставить как новое"}));
    QCOMPARE(Items(menus[2]),
             (QStringList{"Цветовой баланс", "Яркость / контраст", "Размер изображения",
                          "Обрезать изображение", "-", "Повернуть", "Отразить"}));
    QCOMPARE(Items(menus[3]),
             (QStringList{"Просмотр изменений F9", "Снять рамку Del", "-", "Загрузить параметры"}));
    QCOMPARE(Items(menus[4]),
             (QStringList{"Разбрызгивание", "Размытие", "Мозаика", "Рельеф", "Волна", "-",
                          "Эффект сепия", "Обратить цвета", "Сделать чёрно-белым",
                          "Оттенки одного цвета", "-", "Каталог эффектов"}));
    QCOMPARE(Items(menus[5]), (QStringList{"Масштаб 100% Ctrl+A", "Уместить в окне Ctrl+F", "-",
                                           "Полноэкранный просмотр", "-", "Поворачивать по EXIF",
                                           "Управление цветом"}));
    QCOMPARE(Items(menus[6]),
             (QStringList{"Справка F1", "Техническая поддержка", "Сайт Obramka", "О программе"}));
    // Index 5 and 6 of the picture menu are "Повернуть" and "Отразить", because the separator at
    // index 4 counts as an action.
    QCOMPARE(Items(menus[2]->actions()[5]->menu()),
             (QStringList{"На 90° вправо", "На 90° влево", "На 180°"}));
    QCOMPARE(Items(menus[2]->actions()[6]->menu()), (QStringList{"Зеркально", "Вертикально"}));

    QStringList hints;
    // Each non-separator button must have an icon; separators are listed as "-", so the expected
    // list also fixes where the groups break.
    for (QAction* a : w.findChild<QToolBar*>("ToolBar1")->actions()) {
      hints << (a->isSeparator() ? "-" : a->toolTip());
      QVERIFY(a->isSeparator() || !a->icon().isNull());
    }
    QCOMPARE(hints,
             (QStringList{"Открыть", "Сохранить", "Печать", "-", "Отменить", "Повторить",
                          "Копировать", "Вставить", "-", "Цветовой баланс", "Яркость / Контраст",
                          "Загрузить параметры", "Каталог эффектов", "-", "Обрезать",
                          "Полноэкранный просмотр", "Масштаб 100%", "Уместить в окне"}));
  }

  // The hint is measured in the label's own font, so this fails if the panel is too narrow and the
  // text would be cut.
  void TheStartUpHintFitsItsPanel() {
    Harness h;
    MainWindow& w = h.Start();
    QLabel* hint = w.status_panel(0);
    QCOMPARE(hint->text(), QString("Используйте колесо прокрутки для изменения масштаба"));
    QVERIFY(hint->contentsRect().width() >= hint->fontMetrics().horizontalAdvance(hint->text()));
  }

  // The listed commands start disabled and become enabled once a picture is open; Open is enabled
  // before that.
  void PictureCommandsWaitForAPicture() {
    Harness h;
    MainWindow& w = h.Start();
    const MainActions& a = w.actions();
    for (QAction* action : {a.save, a.save_as, a.print, a.copy, a.zoom_100, a.full_screen}) {
      QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
    }
    QVERIFY(a.open->isEnabled());
    w.OpenCommandLine({QString::fromStdString(h.WritePicture("a.png", Solid(2, 2, 0xFF000000)))});
    for (QAction* action : {a.save, a.save_as, a.print, a.copy, a.zoom_100, a.full_screen}) {
      QVERIFY2(action->isEnabled(), qPrintable(action->text()));
    }
  }

  void PrintingPlacesThePictureAndWritesNoFile() {
    Harness h;
    MainWindow& w = h.Start();
    w.OpenCommandLine({QString::fromStdString(h.WritePicture("a.bmp", Solid(60, 30, 0xFFFF0000)))});
    const QString pdf = QString::fromStdString(h.Path("out.pdf"));
    // Stands in for the printer dialog: the output goes to a PDF in the test folder, and returning
    // true lets printing go on.
    h.choose_printer = [&](QPrinter* printer) {
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(pdf);
      return true;
    };
    const QString cwd = QDir::currentPath();
    // The working directory is set to the test folder so that a picture file written by mistake
    // would land where the check for Test001.bmp looks; it is restored right after the trigger,
    // which returns only when the modal preview has closed.
    QDir::setCurrent(QString::fromStdString(h.folder().string()));
    bool previewed = false;
    // The preview is modal, so it is answered from inside its own event loop; PrintButton goes on
    // to print.
    WhenModalShows([&](QWidget* modal) {
      auto* preview = qobject_cast<PrintPreviewDialog*>(modal);
      previewed = preview != nullptr;
      if (preview) preview->findChild<QPushButton*>("PrintButton")->click();
    });
    w.actions().print->trigger();
    QDir::setCurrent(cwd);
    QVERIFY(previewed);
    QVERIFY(QFileInfo::exists(pdf));
    QVERIFY(!std::filesystem::exists(h.folder() / "Test001.bmp"));

    // The printed page: red picture, fitted and centred on white.
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) QSKIP("pdftoppm is missing");
    // Renders the page at 20 dpi into a single page.png. A red centre and a white pixel 2 rows
    // from the top show that the picture was fitted with white left above it.
    QProcess::execute("pdftoppm", {"-r", "20", "-png", "-singlefile", pdf,
                                   QString::fromStdString(h.Path("page"))});
    const QImage page(QString::fromStdString(h.Path("page.png")));
    QVERIFY(!page.isNull());
    const QColor centre = page.pixel(page.width() / 2, page.height() / 2);
    const QColor top = page.pixel(page.width() / 2, 2);
    QVERIFY(centre.red() > 240 && centre.green() < 15 && centre.blue() < 15);
    QVERIFY(top.red() > 240 && top.green() > 240 && top.blue() > 240);
  }

  void PlacementByPositionAndScaleInCentimetres() {
    const QSizeF a4(21, 29.7);
    // Fitted on A4: 200 x 100 is scaled to the full width of 21 cm, which gives a height of 10.5
    // cm, centred as (29.7 - 10.5) / 2 = 9.6 cm from the top.
    QCOMPARE(PlacePicture(QSize(200, 100), a4, PrintPlacement{}), QRectF(0, 9.6, 21, 10.5));
    // Not fitted: the expected rectangle puts the corner at 2 cm, 3 cm and prints at 50 %.
    const PrintPlacement manual{false, 2, 3, 50};
    // 96 pixels make an inch at 100 %; at 50 % they make half an inch.
    QCOMPARE(PlacePicture(QSize(96, 192), a4, manual), QRectF(2, 3, 1.27, 2.54));

    struct Case {
      QSize picture;
      PrintPlacement placement;
      const char* text;
    };
    // Sizes in the text use a decimal comma. 960 px at 100 % is 10 inches, which is 25.4 cm and
    // wider than the 21 cm page, so the second case also warns that it does not fit. In the last
    // case 960 px at 50 % gives 192 dpi: 960 / 192 = 5 in = 12.7 cm, and 576 / 192 = 3 in = 7.62,
    // shown as 7,6.
    const Case cases[] = {
        // Fitted: 2100 pixels over 21 cm print at 254 dpi.
        {QSize(2100, 1400), PrintPlacement{}, "Отпечаток: 21,0 × 14,0 см, 254 dpi"},
        {QSize(960, 480), PrintPlacement{false, 1, 1, 100},
         "Отпечаток: 25,4 × 12,7 см, 96 dpi\n"
         "Менее 150 dpi: на отпечатке будут видны точки.\n"
         "Изображение не помещается на странице."},
        // An exact size: 1181 x 1772 pixels over 10 x 15 cm print at 300 dpi; over 20 cm at
        // 150 dpi (149,99 rounds to 150, no warning); 1180 pixels over 20,2 cm at 148 warn.
        {QSize(1181, 1772), PrintPlacement{false, 0, 0, 100, true, 10, 15},
         "Отпечаток: 10,0 × 15,0 см, 300 dpi"},
        {QSize(1181, 1772), PrintPlacement{false, 0, 0, 100, true, 20, 29.6},
         "Отпечаток: 20,0 × 29,6 см, 150 dpi"},
        {QSize(1180, 1770), PrintPlacement{false, 0, 0, 100, true, 20.2, 29.5},
         "Отпечаток: 20,2 × 29,5 см, 148 dpi\n"
         "Менее 150 dpi: на отпечатке будут видны точки."},
        {QSize(960, 576), PrintPlacement{false, 0, 0, 50}, "Отпечаток: 12,7 × 7,6 см, 192 dpi"},
    };
    for (const Case& c : cases) {
      QCOMPARE(PrintedSizeText(MeasurePlacement(c.picture, a4, c.placement)), QString(c.text));
    }
  }

  // The dialog is used on its own, without a main window. Run is modal, so singleShot(0) fires
  // inside its loop, reads the label and rejects; the page then turns to match the picture,
  // landscape for wide and portrait for tall.
  void PrintPreviewTurnsThePageLikeThePictureAndSaysWhatPrints() {
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    PrintPreviewDialog preview(&printer, nullptr);
    for (const bool wide : {true, false}) {
      const QSize size = wide ? QSize(300, 200) : QSize(200, 300);
      QImage picture(size, QImage::Format_RGB32);
      picture.fill(Qt::red);
      QString shown;
      QTimer::singleShot(0, &preview, [&] {
        shown = preview.findChild<QLabel*>("PrintedSize")->text();
        preview.reject();
      });
      preview.Run(picture);
      QCOMPARE(printer.pageLayout().orientation(),
               wide ? QPageLayout::Landscape : QPageLayout::Portrait);
      // 300 pixels over A4 print at far less than 150 dpi: the panel says so.
      QVERIFY2(shown.startsWith("Отпечаток: ") &&
                   shown.endsWith("Менее 150 dpi: на отпечатке будут видны точки."),
               qPrintable(shown));
    }
  }

  // "Печать" with an exact size: the sizes start as the picture prints at its resolution (300
  // dpi without one), a typed width brings the height along, and below 150 dpi the panel warns.
  void PrintPreviewPlacesThePictureAtAnExactSize() {
    Harness h;
    MainWindow& w = h.Start();
    // 1181 x 1772 pixels at the default 300 dpi is close to 10 x 15 cm, the starting sizes checked
    // below.
    w.OpenCommandLine(
        {QString::fromStdString(h.WritePicture("a.bmp", Solid(1181, 1772, 0xFFFF0000)))});
    double start_width = 0, start_height = 0, height = 0;
    QString at20, at25;
    QRectF placed;
    // All the work on the dialog happens in this callback, because the print action blocks until
    // the dialog closes; the results are kept in the captured variables and compared after the
    // trigger returns.
    WhenModalShows([&](QWidget* modal) {
      auto* preview = qobject_cast<PrintPreviewDialog*>(modal);
      if (preview == nullptr) return;
      auto* width = preview->findChild<QDoubleSpinBox*>("ExactWidth");
      start_width = width->value();
      start_height = preview->findChild<QDoubleSpinBox*>("ExactHeight")->value();
      // Fit is turned off and exact size on before typing, so the typed width applies to the exact
      // size.
      preview->findChild<QCheckBox*>("FitToPage")->setChecked(false);
      preview->findChild<QCheckBox*>("ExactSize")->setChecked(true);
      // After selectAll, typing into the spin box's own line edit replaces the value the way a
      // user would. The height is read afterwards and follows in proportion: 20 × 1772 / 1181 =
      // 30.008, shown as 30.01.
      auto* edit = width->findChild<QLineEdit*>();
      edit->selectAll();
      QTest::keyClicks(edit, "20");
      height = preview->findChild<QDoubleSpinBox*>("ExactHeight")->value();
      at20 = preview->findChild<QLabel*>("PrintedSize")->text();
      // Takes the placement the dialog holds at 20 cm and places it on A4 to check the printed
      // size.
      placed = PlacePicture(QSize(1181, 1772), QSizeF(21, 29.7), preview->placement());
      edit->selectAll();
      // At 25 cm, 1181 px over 25 / 2.54 = 9.84 in gives about 120 dpi, which is below 150, so the
      // panel warns.
      QTest::keyClicks(edit, "25");
      at25 = preview->findChild<QLabel*>("PrintedSize")->text();
      preview->reject();
    });
    w.actions().print->trigger();
    QCOMPARE(start_width, 10.0);   // 1181 / 300 * 2.54 = 9.9989
    QCOMPARE(start_height, 15.0);  // 1772 / 300 * 2.54 = 15.0027
    QCOMPARE(height, 30.01);       // 20 * 1772 / 1181
    QCOMPARE(placed.size(), QSizeF(20, 30.01));
    QVERIFY2(at20.startsWith("Отпечаток: 20,0 × 30,0 см, 150 dpi") && !at20.contains("Менее"),
             qPrintable(at20));
    QVERIFY2(at25.contains("120 dpi\nМенее 150 dpi: на отпечатке будут видны точки."),
             qPrintable(at25));
  }

  void HelpShowsTheProgramsPagesOrSaysTheyAreMissing() {
    Harness h;
    MainWindow& w = h.Start();
    // With no Help/index.html, Help shows a message naming that file and opens no window.
    w.actions().help->trigger();
    QCOMPARE(h.messages.size(), 1);
    QVERIFY(h.messages.front().contains("index.html"));
    std::filesystem::create_directory(h.folder() / "Help");
    h.WriteFile("Help/index.html", "<html><body><h1>Справка Obramka</h1></body></html>");
    w.actions().help->trigger();
    auto* help = w.findChild<HelpWindow*>("HelpWindow");
    QVERIFY(help->isVisible());
    // It fits on the screen, a small one too (the test's screen is 800 x 600).
    QVERIFY(help->screen()->availableGeometry().contains(help->frameGeometry()));
    QVERIFY(help->browser()->toPlainText().contains("Справка Obramka"));
    // A page of the help opens in the window; a web link goes to the system, and when nothing
    // takes it the user is told.
    h.WriteFile("Help/frames.html", "<html><body><p>Рамки</p></body></html>");
    // Emitting anchorClicked stands for a click; a relative name opens the Help folder's page in
    // the same browser.
    emit help->browser()->anchorClicked(QUrl("frames.html"));
    QVERIFY(help->browser()->toPlainText().contains("Рамки"));
    // With urls_open false, the open_url prompt reports that nothing took the link. The link is
    // still recorded, and a message follows.
    h.urls_open = false;
    emit help->browser()->anchorClicked(QUrl("https://obramka.example/"));
    QCOMPARE(h.opened_urls, QList<QUrl>{QUrl("https://obramka.example/")});
    QCOMPARE(h.messages.size(), 2);
    QVERIFY(h.messages.back().contains("https://obramka.example/"));
    // Escape closes it.
    help->activateWindow();
    QTest::keyClick(help->browser(), Qt::Key_Escape);
    QVERIFY(!help->isVisible());
  }

  void LinksComeFromTheSettingsFile() {
    Harness h;
    MainWindow& w = h.Start();
    // Before Links.ini exists, Support shows a message and opens nothing. The file is written
    // after Start, so the links are read when the command runs; the mail address turns into a
    // mailto: link.
    w.actions().support->trigger();
    QCOMPARE(h.messages.size(), 1);
    QVERIFY(h.opened_urls.isEmpty());
    h.WriteFile("Links.ini",
                "support_mail=help@obramka.example\nsite_url=https://obramka.example/\n");
    w.actions().support->trigger();
    w.actions().site->trigger();
    QCOMPARE(h.opened_urls,
             (QList<QUrl>{QUrl("mailto:help@obramka.example"), QUrl("https://obramka.example/")}));
    QCOMPARE(h.messages.size(), 1);
    // No mail program or browser: a message box says so, for each link.
    h.urls_open = false;
    w.actions().support->trigger();
    w.actions().site->trigger();
    QCOMPARE(h.messages.size(), 3);
    QVERIFY(h.messages[1].contains("почтовую программу") &&
            h.messages[1].contains("help@obramka.example"));
    QVERIFY(h.messages[2].contains("https://obramka.example/"));
  }

  void ComingBackFromAToolWindowIsAnnouncedButNotFromAModalDialog() {
    Harness h;
    MainWindow& w = h.Start();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Counts how often the window says it was reactivated from a tool window. A plain QWidget acts
    // as the program's non-modal window, and going back from it must give exactly one signal.
    QSignalSpy announced(&w, &MainWindow::ActivatedFromToolWindow);
    QWidget tool;  // a non-modal window of the program
    tool.show();
    tool.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&tool));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(announced.count(), 1);
    tool.hide();
    // Set before the trigger because About runs modally; Escape closes it. Going back to the main
    // window afterwards must leave the count at one.
    WhenModalShows([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    w.actions().about->trigger();
    w.activateWindow();  // what the window manager does when the dialog closes
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(announced.count(), 1);
  }

  void AboutIsModalWithOk() {
    Harness h;
    MainWindow& w = h.Start();
    QString title;
    // Keeps the title of the first modal that shows, then closes it with Escape, which works only
    // if the dialog is modal and can be dismissed.
    WhenModalShows([&](QWidget* modal) {
      title = modal->windowTitle();
      QTest::keyClick(modal, Qt::Key_Escape);
    });
    w.actions().about->trigger();
    QCOMPARE(title, QString("About"));
  }
};

}  // namespace obramka::uitest

// Builds the QApplication the way the program does through SetUpApplication, then runs every
// private slot of ShellTest.
OBRAMKA_UI_TEST_MAIN(obramka::uitest::ShellTest)
#include "shell_test.moc"
