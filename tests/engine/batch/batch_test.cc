// The batch: its names, the faults it must not repeat (a name taken twice, a photo overwritten,
// a run ended by one bad file, a missing folder found only at the first write), and results that
// are the single-file command's whatever the number of jobs.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "engine/adjust/print_fit.h"
#include "engine/batch/batch_files.h"
#include "engine/batch/batch_run.h"
#include "engine/error.h"
#include "engine/files/codecs/codecs.h"
#include "engine/files/metadata.h"
#include "engine/files/picture_files.h"
#include "engine/image/row_source.h"
#include "engine/session/session.h"
#include "support/metadata_fixtures.h"
#include "support/test_support.h"

namespace obramka {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// A small picture whose colours depend on `seed`, written by the extension of `name`.
fs::path WritePicture(const fs::path& file, int seed, int w = 8, int h = 6) {
  Bitmap32 b(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      b.SetPixel(x, y, Argb(255, (x * 30 + seed * 7) & 0xFF, (y * 40 + seed) & 0xFF, seed & 0xFF));
    }
  }
  Bytes bytes;
  if (file.extension() == ".jpg") {
    EncodeJpeg(b, JpegOptions{.quality = 90}, bytes);
  } else if (file.extension() == ".png") {
    EncodePng(b, bytes);
  } else {
    EncodeBmp(b, 24, bytes);
  }
  fs::create_directories(file.parent_path());
  WriteFileAtomically(file, bytes);
  return file;
}

std::string Bytes(const fs::path& file) { return testing::ReadFileBytes(file); }

// The single file as the session's commands frame and save it.
std::string FramedBySession(const fs::path& source, const BatchSettings& s, const fs::path& out) {
  Session session(out.parent_path());
  session.set_exif_orientation(s.exif_orientation);
  session.frame_panel() = s.panel;
  session.Open(source.string());
  session.ApplyFrame(s.family);
  session.SaveAs(out.string(),
                 s.names.format == BatchFormat::kBmp    ? SaveAsFormat::kBmp
                 : s.names.format == BatchFormat::kJpeg ? SaveAsFormat::kJpeg
                                                        : SaveAsFormat::kPng,
                 SaveOptions{.jpeg = {.quality = kBatchJpegQuality}});
  return Bytes(out);
}

TEST(BatchNames, FollowTheThreeRules) {
  struct Case {
    const char* source;
    BatchNaming naming;
    BatchFormat format;
    std::size_t index;
    long long first;
    const char* expected;
  };
  const Case cases[] = {
      {"/p/a.jpeg", BatchNaming::kKeepNames, BatchFormat::kBmp, 0, 1, "a.bmp"},
      {"/p/a.jpeg", BatchNaming::kPrefix, BatchFormat::kBmp, 0, 1, "В РАМКЕ a.bmp"},
      {"/p/photo", BatchNaming::kKeepNames, BatchFormat::kPng, 0, 1, "photo.png"},
      {"/p/a.b.JPG", BatchNaming::kKeepNames, BatchFormat::kJpeg, 0, 1, "a.b.jpg"},
      {"/p/x.png", BatchNaming::kSequence, BatchFormat::kJpeg, 0, 1, "Кадр 1.jpg"},
      {"/p/y.png", BatchNaming::kSequence, BatchFormat::kJpeg, 2, 1, "Кадр 3.jpg"},
      {"/p/z.png", BatchNaming::kSequence, BatchFormat::kPng, 1, 501, "Кадр 502.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    BatchNames names{
        .naming = c.naming, .word = "Кадр", .first_number = c.first, .format = c.format};
    EXPECT_EQ(BatchFileName(c.source, c.index, names), c.expected);
  }
}

TEST(BatchNames, NumberANameTakenByAnotherResultOrASource) {
  TempDir dir;
  const fs::path one = WritePicture(dir / "one" / "a.bmp", 1);
  const fs::path two = WritePicture(dir / "two" / "a.jpg", 2);
  const fs::path three = WritePicture(dir / "two" / "b.bmp", 3);
  // An earlier run's result is not a source: it is overwritten, as before.
  WritePicture(dir / "two" / "c.bmp", 4);
  const fs::path c_source = dir / "c.png";
  const std::vector<fs::path> sources = {one, two, three, c_source};
  const BatchNames keep{.format = BatchFormat::kBmp};
  // Into the folder of the second and third: a.bmp twice, b.bmp is the third photo itself.
  const std::vector<BatchTarget> t = PlanBatchTargets(sources, dir / "two", keep);
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0].output, dir / "two" / "a.bmp");
  EXPECT_FALSE(t[0].renamed());
  EXPECT_EQ(t[1].output, dir / "two" / "a (2).bmp");
  EXPECT_EQ(t[1].intended, dir / "two" / "a.bmp");
  EXPECT_EQ(t[2].output, dir / "two" / "b (2).bmp");
  EXPECT_EQ(t[3].output, dir / "two" / "c.bmp");
  EXPECT_FALSE(t[3].renamed());
  // The folder named another way is still the same folder.
  const std::vector<BatchTarget> other =
      PlanBatchTargets(sources, dir / "one" / ".." / "two", keep);
  EXPECT_TRUE(other[2].renamed());
  // A photo of the list named like a sequence result.
  const fs::path frame2 = WritePicture(dir / "out" / "Кадр 2.bmp", 5);
  const std::vector<BatchTarget> seq = PlanBatchTargets(
      {one, frame2, three}, dir / "out",
      BatchNames{.naming = BatchNaming::kSequence, .word = "Кадр", .format = BatchFormat::kBmp});
  EXPECT_EQ(seq[1].output, dir / "out" / "Кадр 2 (2).bmp");
  EXPECT_EQ(seq[2].output, dir / "out" / "Кадр 3.bmp");
}

TEST(BatchRun, RefusesAMissingFolderAndAWordWithASeparatorBeforeStarting) {
  TempDir dir;
  const std::vector<fs::path> files = {WritePicture(dir / "a.bmp", 1)};
  BatchSettings s;
  s.family = FrameKind::kBorder;
  s.out_dir = dir / "missing";
  int calls = 0;
  EXPECT_THROW(RunBatch(files, s, dir.path(), [&](const BatchFileResult&) { ++calls; }), Error);
  s.out_dir = dir / "a.bmp";  // a file, not a folder
  EXPECT_THROW(RunBatch(files, s, dir.path()), Error);
  s.out_dir = dir.path();
  s.names = {.naming = BatchNaming::kSequence, .word = "../up"};
  EXPECT_THROW(RunBatch(files, s, dir.path()), Error);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(fs::exists(dir / "up 1.bmp"));
}

TEST(BatchRun, GoesOnAfterAFailureAndReportsEveryFileInListOrder) {
  TempDir dir;
  std::vector<fs::path> files;
  for (int i = 0; i < 12; ++i) {
    files.push_back(WritePicture(dir / "in" / fmt::format("p{:02}.bmp", i), i));
  }
  testing::WriteFileBytes(dir / "in" / "p04.bmp", "BM not a picture");
  files[7] = dir / "in" / "gone.bmp";  // no such file
  fs::create_directories(dir / "out");
  BatchSettings s;
  s.family = FrameKind::kBorder;
  s.out_dir = dir / "out";
  s.names.format = BatchFormat::kPng;
  for (int jobs : {1, 3}) {
    SCOPED_TRACE(jobs);
    s.jobs = jobs;
    std::vector<std::size_t> order;
    const BatchSummary summary =
        RunBatch(files, s, dir.path(), [&](const BatchFileResult& r) { order.push_back(r.index); });
    ASSERT_EQ(order.size(), files.size());
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], i);
    EXPECT_EQ(summary.written, 10u);
    ASSERT_EQ(summary.failures.size(), 2u);
    EXPECT_EQ(summary.failures[0].source, files[4]);
    EXPECT_EQ(summary.failures[1].source, files[7]);
    EXPECT_FALSE(summary.failures[0].error.empty());
    EXPECT_FALSE(summary.stopped);
    EXPECT_FALSE(fs::exists(dir / "out" / "p04.png"));
    for (std::size_t i : {0u, 5u, 11u}) {
      const fs::path out = dir / "out" / files[i].filename().replace_extension(".png");
      EXPECT_TRUE(Bytes(out) == FramedBySession(files[i], s, dir / "expected.png")) << out;
    }
    const std::string text = DescribeBatchSummary(summary);
    EXPECT_NE(text.find("Обработано файлов: 10 из 12."), std::string::npos) << text;
    EXPECT_NE(text.find(files[4].string()), std::string::npos) << text;
  }
}

TEST(BatchRun, EachResultIsTheSingleFileResultWhateverTheJobs) {
  TempDir dir;
  const fs::path tile = WritePicture(dir / "tile.bmp", 9, 12, 12);
  std::vector<fs::path> files;
  for (int i = 0; i < 5; ++i) {
    files.push_back(WritePicture(dir / "in" / fmt::format("p{}.jpg", i), i * 11, 40 + i, 30));
  }
  files.push_back(WritePicture(dir / "in" / "q.png", 3, 33, 21));
  for (const BatchFormat format : {BatchFormat::kJpeg, BatchFormat::kBmp}) {
    BatchSettings s;
    s.family = FrameKind::kClassic;
    s.panel.selected_frame_file = tile.string();
    s.panel.classic.gap_percent = 4;
    s.names = {.naming = BatchNaming::kSequence, .word = "Фото", .format = format};
    std::vector<std::string> first;
    for (int jobs : {1, 2, 4}) {
      SCOPED_TRACE(jobs);
      const fs::path out = dir / fmt::format("out{}", jobs);
      fs::create_directories(out);
      s.out_dir = out;
      s.jobs = jobs;
      const BatchSummary summary = RunBatch(files, s, dir.path());
      EXPECT_EQ(summary.written, files.size());
      for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string name = BatchFileName(files[i], i, s.names);
        const std::string expected =
            FramedBySession(files[i], s, dir / (std::string("expected") + BatchExtension(format)));
        EXPECT_TRUE(Bytes(out / name) == expected) << name;
      }
    }
  }
}

// Fitted to 10 x 15 at 300 dpi before the frame: a landscape photo becomes 1772 x 1181, a
// portrait one 1181 x 1772 (10 cm: 1181.10, 15 cm: 1771.65), cut to the proportion centred or
// padded with the background's colour; the frame goes around that, and the file says 300 dpi.
TEST(BatchRun, FitsEveryPhotoToThePrintFormatBeforeTheFrame) {
  TempDir dir;
  const std::vector<fs::path> files = {WritePicture(dir / "in" / "wide.jpg", 1, 90, 50),
                                       WritePicture(dir / "in" / "tall.png", 2, 40, 70)};
  const int sizes[][2] = {{1772, 1181}, {1181, 1772}};
  for (const bool pad : {false, true}) {
    SCOPED_TRACE(pad ? "pad" : "crop");
    BatchSettings s;
    s.family = FrameKind::kBorder;
    s.panel.background.solid_colour = 0x00123456;
    s.names.format = BatchFormat::kPng;
    s.out_dir = dir / (pad ? "padded" : "cut");
    fs::create_directories(s.out_dir);
    s.fit = PrintFit{.format = FindPrintFormat("10x15"), .dpi = 300, .pad = pad};
    const BatchSummary summary = RunBatch(files, s, dir.path());
    ASSERT_EQ(summary.written, files.size()) << DescribeBatchSummary(summary);
    for (std::size_t i = 0; i < files.size(); ++i) {
      SCOPED_TRACE(files[i].filename().string());
      // The same by the session's commands: the picture before the frame is the format's.
      Session session(dir.path());
      session.frame_panel() = s.panel;
      session.Open(files[i].string());
      PrintFit fit = s.fit;
      fit.pad_colour = Color32(s.panel.background.solid_colour);
      FitToPrint(session.document(), fit);
      EXPECT_EQ(session.document().BaseImage().Width(), sizes[i][0]);
      EXPECT_EQ(session.document().BaseImage().Height(), sizes[i][1]);
      if (pad) {  // the wide photo is padded above and below, the tall one at the sides
        EXPECT_EQ(session.document().BaseImage().Pixel(i == 0 ? 885 : 0, i == 0 ? 0 : 885),
                  0xFF563412u);  // $00BBGGRR
      }
      session.ApplyFrame(s.family);
      const fs::path expected = dir / "expected.png";
      session.SaveAs(expected.string(), SaveAsFormat::kPng, SaveOptions{});
      const fs::path result = s.out_dir / BatchFileName(files[i], i, s.names);
      EXPECT_TRUE(Bytes(result) == Bytes(expected));
      EXPECT_NEAR(ReadMetadata(result).resolution.x, 300, 0.02);
      const Bitmap32 framed = LoadPictureFile(result).work_image;
      EXPECT_GT(framed.Width(), sizes[i][0]);
    }
  }
}

TEST(BatchRun, APhotoTurnedByItsExifIsFramedUprightAsTheSingleFileCommandDoes) {
  TempDir dir;
  std::vector<fs::path> files;
  for (int orientation : {1, 6, 3}) {
    const PictureMetadata metadata = testing::CameraMetadata(orientation);
    BitmapRows rows(testing::SolidBitmap(40, 24, 0xFF000000u | (orientation * 0x203040u)));
    obramka::Bytes bytes;
    EncodeJpeg(rows, JpegOptions{.quality = 90}, bytes, &metadata);
    files.push_back(dir / fmt::format("o{}.jpg", orientation));
    WriteFileAtomically(files.back(), bytes);
  }
  BatchSettings s;
  s.family = FrameKind::kBorder;
  s.out_dir = dir / "out";
  s.names.format = BatchFormat::kJpeg;
  fs::create_directories(s.out_dir);
  for (bool upright : {true, false}) {
    SCOPED_TRACE(upright);
    s.exif_orientation = upright;
    for (int jobs : {1, 2}) {
      s.jobs = jobs;
      EXPECT_EQ(RunBatch(files, s, dir.path()).written, 3u);
      for (const fs::path& f : files) {
        const fs::path out = s.out_dir / f.filename();
        EXPECT_TRUE(Bytes(out) == FramedBySession(f, s, dir / "expected.jpg")) << out;
      }
    }
  }
  // The turned photo came out standing: 24 wide plus the border, not 40.
  s.exif_orientation = true;
  RunBatch(files, s, dir.path());
  EXPECT_LT(LoadPictureFile(s.out_dir / "o6.jpg").work_image.Width(),
            LoadPictureFile(s.out_dir / "o1.jpg").work_image.Width());
}

TEST(BatchRun, NeverOverwritesASourceOrAnotherResult) {
  TempDir dir;
  const fs::path a1 = WritePicture(dir / "x" / "a.bmp", 1);
  const fs::path a2 = WritePicture(dir / "y" / "a.bmp", 2);
  const std::string a1_before = Bytes(a1);
  // Left by an earlier run: replaced, as before.
  testing::WriteFileBytes(dir / "x" / "a (2).bmp", "an earlier result");
  BatchSettings s;
  s.family = FrameKind::kBorder;
  s.out_dir = dir / "x";  // the first photo's own folder, same type
  s.jobs = 2;
  const BatchSummary summary = RunBatch({a1, a2}, s, dir.path());
  EXPECT_EQ(summary.written, 2u);
  EXPECT_TRUE(Bytes(a1) == a1_before);
  EXPECT_TRUE(Bytes(dir / "x" / "a (2).bmp") == FramedBySession(a1, s, dir / "e1.bmp"));
  EXPECT_TRUE(Bytes(dir / "x" / "a (3).bmp") == FramedBySession(a2, s, dir / "e2.bmp"));
  ASSERT_EQ(summary.renamed.size(), 2u);
  const std::string text = DescribeBatchSummary(summary);
  EXPECT_NE(text.find("a.bmp → a (2).bmp"), std::string::npos) << text;
}

// Names are files, not texts: a name that differs from another only in letter case is the same
// name, and an existing file that is a photo of the run (device and inode) is that photo, how
// ever it is spelt. A hard link stands in here for the other spelling a camera card (FAT) or a
// share shows of one file.
TEST(BatchNames, ANameSpeltOtherwiseIsTheSameFile) {
  TempDir dir;
  const fs::path card = dir / "card";
  const fs::path upper = WritePicture(card / "IMG_0001.JPG", 1);
  fs::create_hard_link(upper, card / "IMG_0001.jpg");
  const BatchNames keep_jpeg{.format = BatchFormat::kJpeg};
  std::vector<BatchTarget> t = PlanBatchTargets({upper}, card, keep_jpeg);
  EXPECT_EQ(t[0].output, card / "IMG_0001 (2).jpg");
  EXPECT_EQ(t[0].reason, RenameReason::kTaken);
  // Two photos of the run whose names differ only in case, Latin or Cyrillic.
  t = PlanBatchTargets({dir / "a" / "Фото.PNG", dir / "b" / "фото.png", dir / "c" / "ФОТО.bmp"},
                       dir / "out", keep_jpeg);
  EXPECT_EQ(t[0].output, dir / "out" / "Фото.jpg");
  EXPECT_EQ(t[1].output, dir / "out" / "фото (2).jpg");
  EXPECT_EQ(t[2].output, dir / "out" / "ФОТО (3).jpg");
}

// A symbolic link at an output name (to a photo, or out of the folder) is never written
// through: the result takes a numbered name and the summary says why.
TEST(BatchRun, NeverWritesThroughALinkAtAnOutputName) {
  TempDir dir;
  const fs::path photo = WritePicture(dir / "src" / "p.png", 1);
  const fs::path other = WritePicture(dir / "src" / "q.jpg", 2);
  const fs::path outside = dir / "outside.jpg";
  testing::WriteFileBytes(outside, "not a result");
  fs::create_directories(dir / "out");
  fs::create_symlink("../src/q.jpg", dir / "out" / "p.jpg");
  fs::create_symlink(outside, dir / "out" / "p (2).jpg");
  const std::string other_before = Bytes(other);
  BatchSettings s;
  s.family = FrameKind::kBorder;
  s.out_dir = dir / "out";
  s.names.format = BatchFormat::kJpeg;
  const BatchSummary summary = RunBatch({photo}, s, dir.path());
  EXPECT_EQ(summary.written, 1u);
  EXPECT_EQ(Bytes(other), other_before);
  EXPECT_EQ(Bytes(outside), "not a result");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "out" / "p.jpg")));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "out" / "p (3).jpg")));
  EXPECT_GT(LoadPictureFile(dir / "out" / "p (3).jpg").work_image.Width(), 8);
  ASSERT_EQ(summary.renamed.size(), 1u);
  EXPECT_EQ(summary.renamed[0].target.reason, RenameReason::kLink);
  const std::string text = DescribeBatchSummary(summary);
  EXPECT_NE(text.find("p.jpg → p (3).jpg (там ссылка)"), std::string::npos) << text;
}

TEST(BatchRun, AFileNameWithALineBreakStaysOnItsLineOfTheSummary) {
  BatchSummary summary;
  summary.total = 1;
  BatchFileResult failed;
  failed.source = "/photos/a\nb\x1b[31m.png";
  failed.error = "Файл повреждён.";
  summary.failures.push_back(failed);
  const std::string text = DescribeBatchSummary(summary);
  EXPECT_NE(text.find("/photos/a\\nb\\x1B[31m.png: Файл повреждён."), std::string::npos) << text;
}

TEST(BatchRun, StopsAfterTheFilesInHand) {
  TempDir dir;
  std::vector<fs::path> files;
  for (int i = 0; i < 6; ++i) files.push_back(WritePicture(dir / fmt::format("p{}.bmp", i), i));
  fs::create_directories(dir / "out");
  BatchSettings s;
  s.family = FrameKind::kBorder;
  s.out_dir = dir / "out";
  s.jobs = 1;
  std::atomic<bool> stop = false;
  const BatchSummary summary = RunBatch(
      files, s, dir.path(), [&](const BatchFileResult& r) { stop = r.index == 1; }, &stop);
  EXPECT_TRUE(summary.stopped);
  EXPECT_EQ(summary.written, 2u);
  EXPECT_TRUE(fs::exists(dir / "out" / "p1.bmp"));
  EXPECT_FALSE(fs::exists(dir / "out" / "p2.bmp"));
  EXPECT_NE(DescribeBatchSummary(summary).find("не начаты: 4"), std::string::npos);
}

TEST(BatchFiles, AFolderGivesItsPicturesByNameWithoutSubfolders) {
  TempDir dir;
  for (const char* name : {"b.JPG", "a.png", "c.kdr", "d.jpeg", "e.gif", "f.bmp", "g.txt", "h",
                           "k.HEIC", "l.webp", "m.avif", "n.jxl", "o.dng", "p.NEF", "q.tif"}) {
    testing::WriteFileBytes(dir / name, "x");
  }
  fs::create_directories(dir / "sub.jpg");
  testing::WriteFileBytes(dir / "sub.jpg" / "i.jpg", "x");
  std::vector<std::string> names;
  for (const fs::path& p : BatchPicturesIn(dir.path())) names.push_back(p.filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"a.png", "b.JPG", "c.kdr", "d.jpeg", "e.gif", "f.bmp",
                                             "k.HEIC", "l.webp", "m.avif", "n.jxl", "o.dng",
                                             "p.NEF", "q.tif"}));
  EXPECT_TRUE(BatchPicturesIn(dir / "missing").empty());
}

}  // namespace
}  // namespace obramka
