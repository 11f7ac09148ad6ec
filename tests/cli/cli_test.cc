// obramka-cli driven as a script would drive it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "cli/cli_run.h"
#include "engine/files/picture_files.h"
#include "support/test_support.h"

namespace obramka {
namespace {

using testing::CliResult;
using testing::Quote;
using testing::ReadFileBytes;
using testing::RunCli;
using testing::SamePixels;
using testing::SolidBitmap;
using testing::TempDir;
using testing::WriteBmp;

// The whole report is checked, newline included.
TEST(Cli, InfoPrintsSizeLayersAndFormat) {
  TempDir dir;
  std::string in = WriteBmp(dir, "a.bmp", SolidBitmap(7, 5, 0xFF102030));
  CliResult r = RunCli(dir, "--info " + in);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "7x5 layers=0 format=BMP\n");
}

TEST(Cli, ConvertsByTheOutputExtension) {
  TempDir dir;
  std::string in = WriteBmp(dir, "a.bmp", SolidBitmap(7, 5, 0xFF102030));
  // The extension picks the writer whatever its case ("b.PNG"); JPEG loses detail, so only its
  // width is checked, while the other formats must give the same pixels back.
  for (const char* name : {"b.PNG", "b.tif", "b.gif", "b.bmp", "b.kdr", "b.jpeg"}) {
    SCOPED_TRACE(name);
    CliResult r = RunCli(dir, in + " -o " + Quote((dir / name).string()));
    EXPECT_EQ(r.status, 0) << r.err;
    Project back = LoadPictureFile(dir / name);
    if (std::string(name) == "b.jpeg") {
      EXPECT_EQ(back.work_image.Width(), 7);
    } else {
      EXPECT_TRUE(SamePixels(SolidBitmap(7, 5, 0xFF102030), back.work_image));
    }
  }
}

TEST(Cli, QualityReachesTheJpegWriter) {
  TempDir dir;
  // Hashed pixel values give noise that JPEG cannot compress well, so the file size follows the
  // quality.
  Bitmap32 noisy(64, 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x)
      noisy.SetPixel(x, y, 0xFF000000u | ((x * 977 + y * 131) * 2654435761u >> 8));
  }
  std::string in = WriteBmp(dir, "a.bmp", noisy);
  ASSERT_EQ(RunCli(dir, in + " -o " + Quote((dir / "lo.jpg").string()) + " --quality 10").status,
            0);
  ASSERT_EQ(RunCli(dir, in + " -o " + Quote((dir / "hi.jpg").string())).status, 0);
  EXPECT_LT(ReadFileBytes(dir / "lo.jpg").size(), ReadFileBytes(dir / "hi.jpg").size());
}

TEST(Cli, WritesAndReadsThePhoneAndWebFormats) {
  TempDir dir;
  Bitmap32 noisy(48, 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 48; ++x)
      noisy.SetPixel(x, y, 0xFF000000u | ((x * 977 + y * 131) * 2654435761u >> 8));
  }
  std::string in = WriteBmp(dir, "a.bmp", noisy);
  struct Case {
    const char* name;
    const char* options;
    bool exact;
  };
  // Only the lossless cases are compared pixel by pixel; every case must then read back as an
  // input and convert on to PNG.
  const Case cases[] = {
      {"lossless.webp", " --lossless 1", true},
      {"lossy.webp", " --quality 60", false},
      {"photo.AVIF", " --quality 60", false},
      {"lossless.jxl", " --lossless 1", true},
      {"lossy.jxl", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = Quote((dir / c.name).string());
    CliResult r = RunCli(dir, in + " -o " + out + c.options);
    ASSERT_EQ(r.status, 0) << r.err;
    if (c.exact) {
      EXPECT_TRUE(SamePixels(noisy, LoadPictureFile(dir / c.name).work_image));
    }
    // Read back as an input, and converted on again.
    r = RunCli(dir, "--info " + out);
    EXPECT_EQ(r.status, 0) << r.err;
    // rfind with position 0 only matches at the start, so this checks that the report begins with
    // the size and layer count.
    EXPECT_EQ(r.out.rfind("48x32 layers=0 format=", 0), 0u) << r.out;
    r = RunCli(dir, out + " -o " + Quote((dir / "again.png").string()));
    EXPECT_EQ(r.status, 0) << r.err;
  }
  // The save step's quality reaches every lossy writer.
  ASSERT_EQ(RunCli(dir, in + " --do save:file=" + Quote((dir / "lo.webp").string()) +
                            ",quality=5 --do save:file=" + Quote((dir / "hi.webp").string()) +
                            ",quality=100")
                .status,
            0);
  // The quality key of each save step reaches the WebP writer, so quality 5 gives the smaller
  // file.
  EXPECT_LT(ReadFileBytes(dir / "lo.webp").size(), ReadFileBytes(dir / "hi.webp").size());
  // A --lossless value of 2 is a usage error.
  EXPECT_EQ(RunCli(dir, in + " -o " + Quote((dir / "x.webp").string()) + " --lossless 2").status,
            2);
}

TEST(Cli, SaveStepsAndUndoRedoRevert) {
  TempDir dir;
  std::string in = WriteBmp(dir, "a.bmp", SolidBitmap(3, 2, 0xFF102030));
  // Undo, redo and revert on a picture with no edits do not fail the run; the save step writes
  // s1.png during the line and -o writes s2.bmp at its end.
  CliResult r =
      RunCli(dir, in + " --do undo --do redo --do revert --do save:file=" +
                      Quote((dir / "s1.png").string()) + " -o " + Quote((dir / "s2.bmp").string()));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(dir / "s1.png"));
  EXPECT_TRUE(std::filesystem::exists(dir / "s2.bmp"));
}

TEST(Cli, ExitStatuses) {
  TempDir dir;
  std::string in = WriteBmp(dir, "a.bmp", SolidBitmap(3, 2, 0xFF102030));
  testing::WriteFileBytes(dir / "bad.bmp", "BMxx");
  struct Case {
    std::string args;
    int status;
  };
  // Malformed lines give 2, an unreadable input or an unwritable output gives 1, and help and
  // version give 0.
  const Case cases[] = {
      {"", 2},
      {in + " --do nosuchop", 2},
      {in + " --do save:nokey=1", 2},
      {in + " --do save:quality=101", 2},
      {in + " --quality 0", 2},
      {in + " -o " + Quote((dir / "out.xyz").string()), 2},
      {in + " --bogus", 2},
      {in + " -o " + Quote((dir / "x.png").string()) + " -o " + Quote((dir / "y.png").string()), 2},
      {in + " -- " + in, 2},
      {Quote((dir / "missing.bmp").string()), 1},
      {Quote((dir / "bad.bmp").string()), 1},
      {in + " -o " + Quote((dir / "no-such-dir" / "x.png").string()), 1},
      {"--help", 0},
      {"--version", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    CliResult r = RunCli(dir, c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    // Every failing run must say something on standard error.
    if (c.status != 0) {
      EXPECT_FALSE(r.err.empty());
    }
  }
  // A failed run creates neither a missing output folder nor the first of two -o files.
  EXPECT_FALSE(std::filesystem::exists(dir / "no-such-dir"));
  EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));
}

// After "--" every word is a file, even one that starts with "-" or reads "--help".
TEST(Cli, DoubleDashEndsTheOptions) {
  TempDir dir;
  WriteBmp(dir, "-photo.bmp", SolidBitmap(3, 2, 0xFF102030));
  // A relative name, as a user types it in the photo's folder.
  const std::string cmd =
      "cd " + Quote(dir.path().string()) + " && " + OBRAMKA_CLI + " -o out.png -- -photo.bmp";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "out.png"));
  // After "--" the word "--help" is taken as a file name that does not exist: status 1 and nothing
  // on standard output.
  const CliResult r = RunCli(dir, "-- --help");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace obramka
