// Start-up and shutdown of the real main window with the settings files of the application
// folder.

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScreen>

#include "../support/metadata_fixtures.h"
#include "engine/image/row_source.h"
#include "engine/settings/settings_files.h"
#include "ui/window/window_placement.h"
#include "ui_test_support.h"

namespace obramka::uitest {

class SettingsTest : public QObject {
  Q_OBJECT

 private:
  // A 56-byte window record: state, bounds, the text "Yes" at 20 and "Right" at 31 followed by
  // bytes of an older, longer text.
  static std::string WindowRecord(std::uint8_t state, int left, int top, int width, int height) {
    std::string r(56, '\0');
    r[0] = static_cast<char>(state);
    r[1] = 'p';  // padding comes back as it was
    for (auto [offset, v] : {std::pair{4, left}, {8, top}, {12, width}, {16, height}}) {
      for (int i = 0; i < 4; ++i)
        r[static_cast<std::size_t>(offset + i)] = static_cast<char>(v >> (8 * i));
    }
    const std::string_view yes = "\x03Yes", right = "\x05RightXYZW";
    std::copy(yes.begin(), yes.end(), r.begin() + 20);
    std::copy(right.begin(), right.end(), r.begin() + 31);
    return r;
  }

  static QStringList RecentCaptions(MainWindow& w) {
    QStringList captions;
    for (QAction* a : w.actions().recent->actions()) captions << a->text();
    return captions;
  }

 private slots:
  void TheExifOrientationSettingIsKeptAndFollowedFromTheNextOpening() {
    Harness h;
    h.WriteFile("Obramka.ini", "exif_orientation=0\n");
    const PictureMetadata turned_right = testing::CameraMetadata(6);
    BitmapRows rows(Solid(40, 20, 0xFF305070));
    Bytes bytes;
    EncodeJpeg(rows, JpegOptions{}, bytes, &turned_right);
    WriteFileAtomically(h.folder() / "phone.jpg", bytes);
    const QString photo = QString::fromStdString(h.Path("phone.jpg"));

    MainWindow& w = h.Start();
    QAction* setting = w.findChild<QAction*>("ExifOrientation1");
    QVERIFY(setting != nullptr && setting->isCheckable());
    QVERIFY(!setting->isChecked());
    w.OpenCommandLine({photo});
    QCOMPARE(w.status_panel(1)->text(), QString("40x20"));
    // Ticked, it changes nothing until the next photo is opened.
    setting->trigger();
    QVERIFY(setting->isChecked());
    QCOMPARE(w.status_panel(1)->text(), QString("40x20"));
    w.OpenCommandLine({photo});
    QCOMPARE(w.status_panel(1)->text(), QString("20x40"));
    QVERIFY(h.Close());
    QVERIFY(ReadProgramOptions(h.folder() / "Obramka.ini").exif_orientation);
  }

  // A settings file that cannot be read (here a folder in its place) never stops the program:
  // it starts with the defaults, and at the end it says which file it could not write.
  void UnreadableSettingsGiveTheDefaults() {
    Harness h;
    for (const char* name : {"CForm.kdt", "Dirs.lst", "Obramka.ini", "View.kdt"}) {
      std::filesystem::create_directories(h.folder() / name / "x");
    }
    MainWindow& w = h.Start();
    QVERIFY(w.isVisible());
    QCOMPARE(RecentCaptions(w).size(), 1);  // the placeholder item alone
    QVERIFY(h.Close());
    QVERIFY(!h.errors.isEmpty());
    QVERIFY2(h.errors.join("\n").contains("Dirs.lst"), qPrintable(h.errors.join("\n")));
  }

  void SettingsComeBackAsTheyWereRead() {
    Harness h;
    const std::string record = WindowRecord(0, 40, 30, 700, 500);
    h.WriteFile("CForm.kdt", record);
    h.WriteFile("View.kdt", "anything\r\n");
    const std::string five = "C:\\a.jpg\r\nC:\\b.jpg\r\n/home/c.png\r\nd.bmp\r\ne.gif\r\n";
    h.WriteFile("Dirs.lst", five);
    MainWindow& w = h.Start();
    QCOMPARE(w.pos(), QPoint(40, 30));
    QCOMPARE(w.size(), QSize(700, 500));
    QCOMPARE(RecentCaptions(w),
             (QStringList{"C:\\a.jpg", "C:\\b.jpg", "/home/c.png", "d.bmp", "e.gif"}));
    QVERIFY(h.Close());
    QCOMPARE(h.ReadFile("Dirs.lst"), five);
    QCOMPARE(h.ReadFile("CForm.kdt"), record);
    QVERIFY(std::filesystem::exists(h.folder() / "View.kdt"));
  }

  void ClosingWritesTheCurrentPlacementAndList() {
    Harness h;
    h.WriteFile("CForm.kdt", WindowRecord(0, 10, 20, 800, 600));
    MainWindow& w = h.Start();
    const std::string a = h.WritePicture("a.bmp", Solid(2, 2, 0xFF000000));
    w.OpenCommandLine({QString::fromStdString(a)});
    w.move(70, 80);
    w.resize(1000, 700);
    QVERIFY(h.Close());
    const WindowSettings s = ReadWindowSettings(h.folder() / "CForm.kdt");
    QCOMPARE(s.state(), WindowState::kNormal);
    QCOMPARE(s.left(), 70);
    QCOMPARE(s.top(), 80);
    QCOMPARE(s.width(), 1000);
    QCOMPARE(s.height(), 700);
    QCOMPARE(s.flag_text(), std::string("Yes"));
    QCOMPARE(s.side_panel(), std::string("Right"));
    QCOMPARE(h.ReadFile("Dirs.lst"), a + "\r\n");
  }

  // The list file names each file absolutely and only as it can hold it: a name with
  // characters Windows-1251 lacks stays in the menu for this session and is left out of the
  // file, where it would come back as a name that opens nothing.
  void TheListFileHoldsOnlyAbsoluteNamesItCanKeep() {
    Harness h;
    MainWindow& w = h.Start();
    const std::string foreign = h.WritePicture("写真.bmp", Solid(2, 2, 0xFF000000));
    const std::string local = h.WritePicture("фото.bmp", Solid(2, 2, 0xFF000000));
    w.OpenCommandLine({QString::fromStdString(foreign)});
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(h.folder());
    w.OpenCommandLine({"фото.bmp"});
    std::filesystem::current_path(before);
    QCOMPARE(RecentCaptions(w),
             (QStringList{QString::fromStdString(local), QString::fromStdString(foreign)}));
    QVERIFY(h.Close());
    std::string stored = local;  // as Windows-1251 bytes: "фото" is \xF4\xEE\xF2\xEE
    stored.replace(stored.find("фото"), std::string("фото").size(), "\xF4\xEE\xF2\xEE");
    QCOMPARE(h.ReadFile("Dirs.lst"), stored + "\r\n");
  }

  void AClearedListIsTheSinglePlaceholder() {
    Harness h;
    h.WriteFile("Dirs.lst", "Clear\r\n/x/a.jpg\r\n");
    MainWindow& w = h.Start();
    QCOMPARE(RecentCaptions(w), QStringList{"Empty"});
    w.Exit();
    QCOMPARE(h.ReadFile("Dirs.lst"), std::string("Empty\r\n"));
  }

  // A maximised window comes back maximised, and restoring it returns it to its stored place
  // and size; closed while maximised, it stores that place and size, not the maximised ones.
  void AMaximisedWindowComesBackMaximisedAndRestoresToItsPlace() {
    Harness h;
    h.WriteFile("CForm.kdt", WindowRecord(2, 30, 40, 300, 200));
    MainWindow& w = h.Start();
    QVERIFY(w.windowState() & Qt::WindowMaximized);
    QTRY_VERIFY(w.width() > 300);
    QVERIFY(h.Close());
    WindowSettings s = ReadWindowSettings(h.folder() / "CForm.kdt");
    QCOMPARE(s.state(), WindowState::kMaximized);
    // To the pixel, on a platform whose frames have margins as well (run under openbox, the
    // place was once moved by the difference of the maximised frame's margins at each start).
    QCOMPARE(QRect(s.left(), s.top(), s.width(), s.height()), QRect(30, 40, 300, 200));

    MainWindow& again = h.Start();
    QVERIFY(again.windowState() & Qt::WindowMaximized);
    QVERIFY(h.Close());
    s = ReadWindowSettings(h.folder() / "CForm.kdt");
    QCOMPARE(QRect(s.left(), s.top(), s.width(), s.height()), QRect(30, 40, 300, 200));

    MainWindow& restored = h.Start();
    QVERIFY(restored.windowState() & Qt::WindowMaximized);
    restored.showNormal();
    QTRY_COMPARE(restored.size(), QSize(300, 200));
    QTRY_COMPARE(restored.pos(), QPoint(30, 40));
  }

  // Two screens side by side, the primary on the left.
  void StoredBoundsAreBroughtOntoAScreen_data() {
    QTest::addColumn<QList<int>>("stored");  // left, top, width, height
    QTest::addColumn<QRect>("placed");
    QTest::newRow("on the primary") << QList<int>{100, 50, 600, 400} << QRect(100, 50, 600, 400);
    QTest::newRow("on the second") << QList<int>{1500, 100, 600, 400} << QRect(1500, 100, 600, 400);
    QTest::newRow("partly off, title reachable")
        << QList<int>{-500, 700, 600, 400} << QRect(-500, 700, 600, 400);
    QTest::newRow("across both") << QList<int>{1000, 0, 600, 400} << QRect(1000, 0, 600, 400);
    QTest::newRow("title too little shown")
        << QList<int>{-550, 100, 600, 400} << QRect(100, 312, 600, 400);
    QTest::newRow("title above the screen")
        << QList<int>{1500, -30, 600, 400} << QRect(1620, 312, 600, 400);
    QTest::newRow("screen gone") << QList<int>{5000, 3000, 600, 400} << QRect(100, 312, 600, 400);
    QTest::newRow("larger than the screen")
        << QList<int>{10, 20, 3000, 3000} << QRect(10, 20, 800, 1024);
    QTest::newRow("damaged values")
        << QList<int>{INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX} << QRect(0, 0, 800, 1024);
    QTest::newRow("no size") << QList<int>{10, 20, 0, -5} << QRect(10, 20, 1, 1);
  }
  void StoredBoundsAreBroughtOntoAScreen() {
    QFETCH(QList<int>, stored);
    QFETCH(QRect, placed);
    const QList<QRect> areas{QRect(0, 0, 800, 1024), QRect(1280, 0, 1280, 1024)};
    QCOMPARE(PlaceOnScreens(stored[0], stored[1], stored[2], stored[3], areas), placed);
  }

  void AWindowStoredOffTheScreenOpensOnIt() {
    Harness h;
    h.WriteFile("CForm.kdt", WindowRecord(0, -40000, 90000, 500, 300));
    MainWindow& w = h.Start();
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    QVERIFY2(
        area.contains(w.geometry()),
        qPrintable(
            QString("window at %1,%2 %3x%4").arg(w.x()).arg(w.y()).arg(w.width()).arg(w.height())));
    QCOMPARE(w.size(), QSize(500, 300));
  }

  void WithoutSettingsTheDesignedWindowOpens() {
    Harness h;
    MainWindow& w = h.Start();
    QCOMPARE(w.windowTitle(), QString("Obramka"));
    QCOMPARE(w.width(), 882);
    QVERIFY(h.Close());
    QCOMPARE(h.ReadFile("Dirs.lst"), std::string("Empty\r\n"));
    QCOMPARE(ReadWindowSettings(h.folder() / "CForm.kdt").side_panel(), std::string("Right"));
  }

  void AChangedPictureIsOfferedForSavingBeforeClosing() {
    Harness h;
    MainWindow& w = h.Start();
    w.OpenCommandLine({QString::fromStdString(h.WritePicture("a.bmp", Solid(2, 2, 0xFF000000)))});
    Document::Edit(h.doc()).WorkImage().Clear(0xFFFFFFFF);
    h.save_changes_answer = QMessageBox::Cancel;
    QVERIFY(!h.Close());
    QVERIFY(!std::filesystem::exists(h.folder() / "Dirs.lst"));  // nothing written yet
    h.save_changes_answer = QMessageBox::No;
    QVERIFY(h.Close());
    QVERIFY(std::filesystem::exists(h.folder() / "Dirs.lst"));
  }
};

}  // namespace obramka::uitest

OBRAMKA_UI_TEST_MAIN(obramka::uitest::SettingsTest)
#include "settings_test.moc"
