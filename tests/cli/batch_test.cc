// obramka-cli batch: a long list with broken files in it, names as the batch dialog gives them,
// results equal to the single-file command's, and the line's mistakes.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "engine/files/codecs/codecs.h"
#include "support/test_support.h"

namespace obramka {
namespace {

namespace fs = std::filesystem;
using testing::CliResult;
using testing::Quote;
using testing::RunCli;
using testing::TempDir;

// Builds a picture that depends on seed, so every file in a list differs; each channel wraps
// through & 0xFF to stay within 0..255.
Bitmap32 Picture(int seed, int w = 8, int h = 6) {
  Bitmap32 b(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      b.SetPixel(x, y, Argb(255, (x * 29 + seed) & 0xFF, (y * 37 + seed * 3) & 0xFF, seed & 0xFF));
    }
  }
  return b;
}

// Encodes at quality 90 and writes the bytes to file in one step.
void WriteJpeg(const fs::path& file, const Bitmap32& b) {
  Bytes bytes;
  EncodeJpeg(b, JpegOptions{.quality = 90}, bytes);
  WriteFileAtomically(file, bytes);
}

// Counts newline characters, which the tests use as the number of error lines the command printed.
std::size_t Lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(CliBatch, FinishesAThousandFilesPastTenBrokenOnesAndExitsOne) {
  TempDir dir;
  fs::create_directories(dir / "in");
  fs::create_directories(dir / "out");
  // Sequence naming with the word "Кадр" gives names such as "Кадр 1.jpg"; the checks below take
  // the number from the file's place in the list, i + 1.
  std::string args = fmt::format(
      "batch --family border --do border:relief=2,inner=1 --format jpg --naming sequence "
      "--word {} --out-dir {}",
      Quote("Кадр"), Quote((dir / "out").string()));
  std::vector<fs::path> files;
  std::vector<std::size_t> broken;
  for (int i = 0; i < 1000; ++i) {
    // Photos as JPEG and BMP, so that both of the single-file command's paths are met.
    const fs::path file = dir / "in" / fmt::format("p{:04}.{}", i, i % 2 ? "bmp" : "jpg");
    // Ten files in the middle of the list begin with a BMP or JPEG signature that matches their
    // extension and hold nothing usable after it, so reading them fails.
    if (i >= 495 && i < 505) {
      testing::WriteFileBytes(file, i % 2 ? "BM broken" : "\xFF\xD8\xFF broken");
      broken.push_back(i);
    } else if (i % 2) {
      // WriteBmp joins the name to dir itself, so the path is passed relative to it.
      testing::WriteBmp(dir, file.lexically_relative(dir.path()).string(), Picture(i));
    } else {
      WriteJpeg(file, Picture(i));
    }
    files.push_back(file);
    args += ' ';
    args += Quote(file.string());
  }
  const CliResult r = RunCli(dir, args);
  EXPECT_EQ(r.status, 1);
  // One error line per broken file, and none for the 990 good ones.
  EXPECT_EQ(Lines(r.err), 10u) << r.err;
  for (std::size_t i : broken) {
    EXPECT_NE(r.err.find(files[i].string()), std::string::npos) << files[i];
    // No output carries a broken file's number, so the numbering follows the list position rather
    // than a count of files written.
    EXPECT_FALSE(fs::exists(dir / "out" / fmt::format("Кадр {}.jpg", i + 1)));
  }
  EXPECT_NE(r.out.find("Обработано файлов: 990 из 1000."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Не удалось обработать: 10."), std::string::npos) << r.out;
  std::size_t written = 0;
  // Counts only regular files, so exactly the 990 written pictures are counted.
  for (const auto& entry : fs::directory_iterator(dir / "out")) written += entry.is_regular_file();
  EXPECT_EQ(written, 990u);
  // A sample across the list, JPEG and BMP photos, before and after the broken ones.
  for (std::size_t i : {0u, 1u, 2u, 333u, 494u, 505u, 506u, 777u, 998u, 999u}) {
    const fs::path single = dir / "single.jpg";
    // The batch's JPEG result must be byte for byte the same as a single-file run of the same step
    // at quality 75, for JPEG and BMP inputs on both sides of the broken ones.
    const CliResult one =
        RunCli(dir, fmt::format("{} --do border:relief=2,inner=1 -o {} --quality 75",
                                Quote(files[i].string()), Quote(single.string())));
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_TRUE(testing::ReadFileBytes(dir / "out" / fmt::format("Кадр {}.jpg", i + 1)) ==
                testing::ReadFileBytes(single))
        << files[i];
  }
}

// Two inputs share the name x.jpg in different folders and the results both go into folder a, so
// the second prefixed name gets " (2)" even with two jobs.
TEST(CliBatch, TakesTheStepsSettingsAndNamesResultsApart) {
  TempDir dir;
  fs::create_directories(dir / "a");
  fs::create_directories(dir / "b");
  WriteJpeg(dir / "a" / "x.jpg", Picture(1, 60, 40));
  WriteJpeg(dir / "b" / "x.jpg", Picture(2, 50, 50));
  testing::WriteBmp(dir, "tile.bmp", Picture(5, 12, 12));
  // The same settings string is given to the batch and to each single-file run, so their results
  // can be compared byte for byte.
  const std::string settings = fmt::format(
      "--do background:color=#102030 --do classic:tile={},width=15", (dir / "tile.bmp").string());
  const CliResult r = RunCli(
      dir, fmt::format("batch --family classic {} --format png --naming prefix --jobs 2 "
                       "--out-dir {} {} {}",
                       settings, Quote((dir / "a").string()), Quote((dir / "a" / "x.jpg").string()),
                       Quote((dir / "b" / "x.jpg").string())));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("В РАМКЕ x (2).png"), std::string::npos) << r.out;
  for (const char* folder : {"a", "b"}) {
    const CliResult one =
        RunCli(dir, fmt::format("{} {} -o {}", Quote((dir / folder / "x.jpg").string()), settings,
                                Quote((dir / "single.png").string())));
    ASSERT_EQ(one.status, 0) << one.err;
    // The file from folder a takes the plain name and the one from folder b the " (2)" one,
    // following their order on the line.
    const fs::path out = dir / "a" / (folder[0] == 'a' ? "В РАМКЕ x.png" : "В РАМКЕ x (2).png");
    EXPECT_TRUE(testing::ReadFileBytes(out) == testing::ReadFileBytes(dir / "single.png")) << out;
  }
}

// The batch's preset and the single-file preset step must agree, and the plain border step must
// differ from them, which shows the preset's own settings were used.
TEST(CliBatch, APresetGivesTheSettingsOfItsRecord) {
  // The starter presets of the build's application folder.
  TempDir dir;
  fs::create_directories(dir / "out");
  const std::string photo = testing::WriteBmp(dir, "p.bmp", Picture(7, 40, 30));
  const CliResult r =
      RunCli(dir, fmt::format("batch --family border --preset 1 --format png --out-dir {} {}",
                              Quote((dir / "out").string()), photo));
  ASSERT_EQ(r.status, 0) << r.err;
  const CliResult one = RunCli(dir, fmt::format("{} --do preset:family=border,index=1 -o {}", photo,
                                                Quote((dir / "single.png").string())));
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_TRUE(testing::ReadFileBytes(dir / "out" / "p.png") ==
              testing::ReadFileBytes(dir / "single.png"));
  // The preset's settings, not the defaults.
  const CliResult plain =
      RunCli(dir, fmt::format("{} --do border -o {}", photo, Quote((dir / "plain.png").string())));
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_FALSE(testing::ReadFileBytes(dir / "plain.png") ==
               testing::ReadFileBytes(dir / "single.png"));
}

TEST(CliBatch, RefusesMistakesBeforeFramingAnything) {
  TempDir dir;
  const std::string photo = testing::WriteBmp(dir, "p.bmp", Picture(1));
  // The output folder is the photo's own folder, so a result written by mistake would appear
  // beside p.bmp as "p (2).bmp", which the loop checks for.
  const std::string out = Quote(dir.path().string());
  const std::string none = Quote((dir / "none").string());
  struct Case {
    std::string args;
    int status;
  };
  const Case cases[] = {
      {fmt::format("batch --out-dir {} {}", out, photo), 2},                 // no family
      {fmt::format("batch --family round --out-dir {} {}", out, photo), 2},  // no such family
      {fmt::format("batch --family border {}", photo), 2},                   // no folder
      {fmt::format("batch --family border --out-dir {}", out), 2},           // no files
      {fmt::format("batch --family border --do blur --out-dir {} {}", out, photo), 2},
      {fmt::format("batch --family border --jobs 0 --out-dir {} {}", out, photo), 2},
      {fmt::format("batch --family border --format gif --out-dir {} {}", out, photo), 2},
      {fmt::format("batch --family border --out-dir {} {}", none, photo), 1},  // missing folder
      {fmt::format("batch --family border --naming sequence --word a/b --out-dir {} {}", out,
                   photo),
       1},
  };
  // Usage mistakes give status 2 and mistakes found when the folder or name is used give 1; each
  // case prints exactly one error line and frames nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const CliResult r = RunCli(dir, c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(Lines(r.err), 1u) << r.err;
    EXPECT_FALSE(fs::exists(dir / "p (2).bmp"));
  }
}

}  // namespace
}  // namespace obramka
