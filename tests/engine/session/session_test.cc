/*
 * These tests check Session's file handling through its public calls: opening, Save, SaveAs,
 * SaveTo, Revert, recent files, and project files with layers. Each test writes pictures as 24-bit
 * BMPs into a temp folder and drives the fixture's session, looking at its document's images, file
 * names and modified mark. Failing calls must throw Error or return false, and leave pictures,
 * names, layers and the recent list as they were. A bare Document::Edit is used to mark the
 * document modified, so each save has a change to clear.
 */
#include "engine/session/session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/error.h"
#include "support/test_support.h"

namespace obramka {
namespace {

using testing::MakeBitmap;
using testing::ReadFileBytes;
using testing::SamePixels;
using testing::SolidBitmap;
using testing::TempDir;

// Writes a picture file as another program would have.
std::string WritePicture(const TempDir& dir, const std::string& name, const Bitmap32& b) {
  Bytes bytes;
  // A 24-bit BMP stores no alpha, so the pixels come back opaque when opened.
  EncodeBmp(b, 24, bytes);
  std::string path = (dir / name).string();
  WriteFileAtomically(path, bytes);
  return path;
}

// The members are built in declaration order: the temp folder, then the session inside it, then
// doc_ bound to that session's document.
class SessionTest : public ::testing::Test {
 protected:
  TempDir dir_;
  Session session_{dir_.path()};
  Document& doc_ = session_.document();
};

TEST_F(SessionTest, OpeningFillsThePictureStateAndTheLists) {
  std::string a = WritePicture(dir_, "a.bmp", MakeBitmap(3, 2, {1, 2, 3, 4, 5, 6}));
  // A frame is set before opening to show that Open drops it.
  Document::Edit(doc_).SetFrame(FrameKind::kClassic);
  session_.Open(a);
  // Values 1 to 6 come back with an alpha of 0xFF, because the 24-bit file kept only their colour
  // bytes.
  EXPECT_TRUE(SamePixels(
      MakeBitmap(3, 2, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005, 0xFF000006}),
      doc_.WorkImage()));
  EXPECT_TRUE(SamePixels(doc_.WorkImage(), doc_.BaseImage()));
  EXPECT_EQ(doc_.open_file_name, a);
  EXPECT_TRUE(doc_.save_file_name.empty());
  EXPECT_EQ(doc_.status_file_name, a);
  EXPECT_EQ(session_.SizeText(), "3x2");
  EXPECT_TRUE(!doc_.Frame());
  EXPECT_FALSE(doc_.IsModified());
  EXPECT_TRUE(session_.save_enabled());
  EXPECT_EQ(session_.recent_files().items(), (std::vector<std::string>{a}));
}

TEST_F(SessionTest, AFailedOpenLeavesEverythingAsItWas) {
  std::string a = WritePicture(dir_, "a.bmp", SolidBitmap(3, 2, 0xFF123456));
  session_.Open(a);
  BitmapLayer layer;
  layer.bitmap = SolidBitmap(1, 1, 0xFF00FF00);
  layer.location = {0, 0, 1, 1};
  // AddLayer returns the new layer's index, which becomes the selection, here 0.
  Document::Edit(doc_).SetSelection(Document::Edit(doc_).AddLayer(std::move(layer)));
  // The file starts like a BMP but holds no valid picture.
  testing::WriteFileBytes(dir_ / "bad.bmp", "BM not really");
  // Three kinds of failure are tried: corrupt contents, a missing file and an unknown extension.
  for (const std::string& name :
       {(dir_ / "bad.bmp").string(), (dir_ / "none.png").string(), (dir_ / "x.xyz").string()}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(session_.Open(name), Error);
    // The layer, the selection, the status name and the single recent entry all survive each
    // failed open.
    EXPECT_EQ(doc_.Layers().size(), 1u);
    EXPECT_EQ(doc_.Selection(), 0);
    EXPECT_EQ(doc_.status_file_name, a);
    EXPECT_EQ(session_.recent_files().items().size(), 1u);
  }
}

TEST_F(SessionTest, UnknownExtensionsAreReportedAsThePictureLoaderDoes) {
  try {
    session_.Open((dir_ / "picture.xyz").string());
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(),
                 "Неизвестный тип файла «picture.xyz»: расширение .xyz программа не читает.");
  }
}

TEST_F(SessionTest, SaveAsAppendsTheExtensionOnlyWhenMissing) {
  session_.Open(WritePicture(dir_, "a.bmp", SolidBitmap(3, 2, 0xFF123456)));
  struct Case {
    const char* typed;
    SaveAsFormat format;
    const char* written;
  };
  // An extension is appended only when the typed name lacks one that belongs to the chosen format,
  // regardless of case. For example, photo.PNG with PNG is kept, but photo.png with BMP becomes
  // photo.png.bmp. .jpeg, .jpe and .TIFF count as their formats, and a bare p with TIFF gets .tif.
  const Case cases[] = {{"photo", SaveAsFormat::kJpeg, "photo.jpg"},
                        {"photo.PNG", SaveAsFormat::kPng, "photo.PNG"},
                        {"photo.png", SaveAsFormat::kBmp, "photo.png.bmp"},
                        {"p.gif", SaveAsFormat::kGif, "p.gif"},
                        {"p", SaveAsFormat::kTiff, "p.tif"},
                        {"photo.jpeg", SaveAsFormat::kJpeg, "photo.jpeg"},
                        {"scan.TIFF", SaveAsFormat::kTiff, "scan.TIFF"},
                        {"photo.jpe", SaveAsFormat::kJpeg, "photo.jpe"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // A bare Edit marks the document modified, so each SaveAs has a mark to clear.
    Document::Edit{doc_};
    std::string written = session_.SaveAs((dir_ / c.typed).string(), c.format);
    EXPECT_EQ(written, (dir_ / c.written).string());
    EXPECT_TRUE(std::filesystem::exists(written));
    EXPECT_FALSE(doc_.IsModified());
    EXPECT_EQ(doc_.status_file_name, written);
    // After SaveAs the written file becomes the save target and the opened name is cleared.
    EXPECT_TRUE(doc_.open_file_name.empty());
    EXPECT_EQ(session_.SaveTarget(), written);  // "Сохранить..." writes the same file
  }
}

TEST_F(SessionTest, SaveWritesTheCurrentFileOrAsksForSaveAs) {
  std::string a = WritePicture(dir_, "a.BMP", SolidBitmap(3, 2, 0xFF123456));
  session_.Open(a);
  Document::Edit(doc_).WorkImage().Clear(0xFF00FF00);
  // Save writes to the opened a.BMP despite the upper-case extension. A second session then reads
  // the file to prove the new pixels reached the disk.
  EXPECT_TRUE(session_.Save());
  EXPECT_FALSE(doc_.IsModified());
  Session other(dir_.path());
  other.Open(a);
  EXPECT_TRUE(SamePixels(SolidBitmap(3, 2, 0xFF00FF00), other.document().WorkImage()));

  // A current file without a writer: nothing is written and the picture stays modified.
  doc_.open_file_name = (dir_ / "icon.ico").string();
  Document::Edit{doc_};
  // Save reports the missing writer by returning false, not by throwing.
  EXPECT_FALSE(session_.Save());
  EXPECT_TRUE(doc_.IsModified());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "icon.ico"));
}

TEST_F(SessionTest, SaveToWritesByTheExtensionAndMakesTheFileCurrent) {
  std::string a = WritePicture(dir_, "a.bmp", SolidBitmap(3, 2, 0xFF123456));
  session_.Open(a);
  Document::Edit{doc_};
  // No writer: an Error, nothing written, "Сохранить..." still writes the opened file.
  EXPECT_THROW(session_.SaveTo((dir_ / "icon.ico").string()), Error);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "icon.ico"));
  EXPECT_EQ(session_.SaveTarget(), a);
  EXPECT_TRUE(doc_.IsModified());

  const std::string out = (dir_ / "out.PNG").string();
  // SaveTo picks PNG from the upper-case .PNG extension and makes that file the save target.
  session_.SaveTo(out);
  EXPECT_TRUE(SamePixels(SolidBitmap(3, 2, 0xFF123456), LoadPictureFile(out).work_image));
  EXPECT_EQ(session_.SaveTarget(), out);
  EXPECT_FALSE(doc_.IsModified());
}

TEST_F(SessionTest, AFailedSaveKeepsTheOldFileAndTheModifiedMark) {
  std::string a = WritePicture(dir_, "a.bmp", SolidBitmap(3, 2, 0xFF123456));
  session_.Open(a);
  const std::string before = ReadFileBytes(a);
  Document::Edit{doc_};
  // The folder does not exist, so the write fails before anything changes. a.bmp keeps its bytes
  // and stays the status name.
  EXPECT_THROW(session_.SaveAs((dir_ / "missing-folder" / "x").string(), SaveAsFormat::kPng),
               Error);
  EXPECT_TRUE(doc_.IsModified());
  EXPECT_EQ(doc_.status_file_name, a);
  EXPECT_EQ(ReadFileBytes(a), before);
}

// The picture is the file's again: no layers, no frame, no steps, nothing to save.
TEST_F(SessionTest, RevertReloadsTheFileAndDropsLayersAndSteps) {
  std::string a = WritePicture(dir_, "a.bmp", SolidBitmap(3, 2, 0xFF123456));
  session_.Open(a);
  // An undo step, a cleared image, a layer and a frame are all added, so Revert has each to drop.
  Document::Edit(doc_).RecordUndo(UndoKind::kEffect);
  Document::Edit(doc_).WorkImage().Clear(0xFF000000);
  BitmapLayer layer;
  layer.bitmap = SolidBitmap(1, 1, 0xFF00FF00);
  Document::Edit(doc_).AddLayer(std::move(layer));
  Document::Edit(doc_).SetFrame(FrameKind::kClassic);
  session_.Revert();
  EXPECT_TRUE(SamePixels(SolidBitmap(3, 2, 0xFF123456), doc_.WorkImage()));
  EXPECT_TRUE(SamePixels(doc_.WorkImage(), doc_.BaseImage()));
  EXPECT_TRUE(doc_.Layers().empty());
  EXPECT_FALSE(doc_.CanUndo());
  EXPECT_FALSE(doc_.Frame());
  EXPECT_FALSE(doc_.IsModified());
}

TEST_F(SessionTest, RecentPlaceholderDoesNothingAndARecentOpenDropsTheSteps) {
  session_.OpenRecent(0);  // "Empty"
  EXPECT_FALSE(doc_.HasPicture());
  std::string a = WritePicture(dir_, "a.bmp", SolidBitmap(3, 2, 0xFF123456));
  std::string b = WritePicture(dir_, "b.bmp", SolidBitmap(2, 2, 0xFF654321));
  session_.Open(a);
  session_.Open(b);
  Document::Edit(doc_).RecordUndo(UndoKind::kEffect);
  // After opening a and then b, the list is b, a, so index 1 reopens a. The mark moves to it and
  // the order stays.
  session_.OpenRecent(1);  // a
  EXPECT_EQ(doc_.WorkImage().Width(), 3);
  EXPECT_EQ(session_.recent_files().marked(), 1);
  EXPECT_EQ(session_.recent_files().items()[0], b);  // a file already listed keeps its place
  EXPECT_FALSE(doc_.CanUndo());
}

TEST_F(SessionTest, RecentFilesListAbsoluteNamesForRelativeOnes) {
  WritePicture(dir_, "a.bmp", SolidBitmap(3, 2, 0xFF123456));
  const std::filesystem::path before = std::filesystem::current_path();
  // Relative names resolve against the temp folder. The old working directory is restored before
  // the checks.
  std::filesystem::current_path(dir_.path());
  session_.Open("a.bmp");
  session_.SaveAs("b", SaveAsFormat::kPng, {});
  std::filesystem::current_path(before);
  // The newest file comes first, and both are listed by absolute name.
  EXPECT_EQ(session_.recent_files().items(),
            (std::vector<std::string>{(dir_ / "b.png").string(), (dir_ / "a.bmp").string()}));
}

// Saving over a picture or a project keeps a private file private and a link a link.
TEST_F(SessionTest, SavingOverAFileKeepsItsModeAndItsLink) {
  session_.Open(WritePicture(dir_, "a.bmp", SolidBitmap(3, 2, 0xFF123456)));
  std::filesystem::create_directories(dir_ / "real");
  // Each target lives in real/ with mode 0600 and is reached through a symlink of the same name in
  // the temp folder.
  for (const char* name : {"b.bmp", "b.kdr", "b.png"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path real = dir_ / "real" / name;
    testing::WriteFileBytes(real, "old");
    ASSERT_EQ(chmod(real.c_str(), 0600), 0);
    std::filesystem::create_symlink(real, dir_ / name);
    const SaveAsFormat format = std::string(name) == "b.bmp"   ? SaveAsFormat::kBmp
                                : std::string(name) == "b.kdr" ? SaveAsFormat::kProject
                                                               : SaveAsFormat::kPng;
    session_.SaveAs((dir_ / name).string(), format, {});
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(dir_ / name)));
    // The link's target now holds the 3-wide picture in place of the bytes "old".
    EXPECT_EQ(LoadPictureFile(real).work_image.Width(), 3);
    struct stat st {};
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    // Only the permission bits are compared.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
}

TEST_F(SessionTest, ProjectFilesKeepTheirLayers) {
  session_.Open(WritePicture(dir_, "a.bmp", SolidBitmap(4, 4, 0xFF123456)));
  BitmapLayer layer;
  layer.bitmap = SolidBitmap(2, 2, 0x8000FF00);
  // A half-transparent blended layer, placed at {1, 1, 3, 3}, makes the flat image depend on the
  // layer being kept.
  layer.bitmap.set_draw_mode(DrawMode::kBlend);
  layer.location = {1, 1, 3, 3};
  Document::Edit(doc_).AddLayer(std::move(layer));
  std::string kdr = (dir_ / "p.KDR").string();
  // Making a .KDR name the current file makes Save write a project, and the upper-case extension
  // still counts.
  doc_.open_file_name = kdr;
  EXPECT_TRUE(session_.Save());
  Session other(dir_.path());
  other.Open(kdr);
  // The project reopens with its one layer selected and flattens to the same pixels as the saving
  // session.
  EXPECT_EQ(other.document().Layers().size(), 1u);
  EXPECT_EQ(other.document().Selection(), 0);
  EXPECT_TRUE(SamePixels(doc_.BuildFlatImage(), other.document().BuildFlatImage()));
}

}  // namespace
}  // namespace obramka
