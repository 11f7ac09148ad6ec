// Start-up and shutdown of the real main window with the settings files of the application
// folder.

#include <QAction>
#include <QLabel>
#include <QMenu>

#include "../support/metadata_fixtures.h"
#include "engine/image/row_source.h"
#include "engine/settings/settings_files.h"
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

  void SettingsComeBackAsTheyWereRead() {
    Harness h;
    const std::string record = WindowRecord(0, 40, 30, 900, 650);
    h.WriteFile("CForm.kdt", record);
    h.WriteFile("View.kdt", "anything\r\n");
    const std::string five = "C:\\a.jpg\r\nC:\\b.jpg\r\n/home/c.png\r\nd.bmp\r\ne.gif\r\n";
    h.WriteFile("Dirs.lst", five);
    MainWindow& w = h.Start();
    QCOMPARE(w.pos(), QPoint(40, 30));
    QCOMPARE(w.size(), QSize(900, 650));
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
    QCOMPARE(RecentCaptions(w), (QStringList{QString::fromStdString(local),
                                             QString::fromStdString(foreign)}));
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

  void AMaximisedWindowComesBackMaximised() {
    Harness h;
    h.WriteFile("CForm.kdt", WindowRecord(2, 1, 2, 300, 200));
    MainWindow& w = h.Start();
    QVERIFY(w.windowState() & Qt::WindowMaximized);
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
