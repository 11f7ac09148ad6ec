// The operations of the "Изображение" menu in obramka-cli: each runs as the program's command
// does with its dialog closed with OK, and the dialogs keep what the program's dialogs keep.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/cli_run.h"
#include "engine/files/codec_test_util.h"
#include "engine/files/metadata.h"
#include "engine/files/picture_files.h"
#include "support/test_support.h"

namespace obramka {
namespace {

using testing::CliResult;
using testing::MakeBitmap;
using testing::Quote;
using testing::RunCli;
using testing::SamePixels;
using testing::SolidBitmap;
using testing::TempDir;
using testing::WriteBmp;
using fs_path = std::filesystem::path;

constexpr TColor32 a = 0xFF000001, b = 0xFF000002, c = 0xFF000003;
constexpr TColor32 d = 0xFF000004, e = 0xFF000005, f = 0xFF000006;

class AdjustOpsTest : public ::testing::Test {
 protected:
  CliResult Cli(const Bitmap32& picture, const std::string& steps) {
    const std::string in = WriteBmp(dir_, "in.bmp", picture);
    return RunCli(dir_, in + " " + steps + " -o " + Quote((dir_ / "out.bmp").string()));
  }
  // Runs the steps on `picture` and returns the saved result (empty on a failure).
  Bitmap32 Run(const Bitmap32& picture, const std::string& steps) {
    const CliResult r = Cli(picture, steps);
    EXPECT_EQ(r.status, 0) << steps << ": " << r.err;
    if (r.status != 0) return {};
    return LoadPictureFile(dir_ / "out.bmp").work_image;
  }

  TempDir dir_;
};

TEST_F(AdjustOpsTest, ColourDialogsOnKnownColours) {
  struct Case {
    const char* steps;
    TColor32 in;
    TColor32 out;
  };
  const Case cases[] = {
      {"--do balance:red=50", 0xFF640000, 0xFF960000},
      {"--do balance:red=50,mode=quality", 0xFF640000, 0xFF8B0000},
      // The mode stays in the dialog; the gauges start at 0 each time.
      {"--do balance:red=50,mode=quality --do undo --do balance:red=50", 0xFF640000, 0xFF8B0000},
      {"--do balance:green=-50 --do balance", 0xFF206440, 0xFF203240},
      // 100 brightened by 100 is 139, then contrast 100: 139 + 12 * 100 / 255 = 143; the other
      // way round 100 - 27 * 100 / 255 = 90, then 90 + 35 = 125.
      {"--do brightness-contrast:brightness=100,contrast=100", 0xFF646464, 0xFF8F8F8F},
      {"--do brightness-contrast:brightness=100,contrast=100,last=contrast", 0xFF646464,
       0xFF7D7D7D},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.steps);
    const Bitmap32 out = Run(SolidBitmap(4, 3, k.in), k.steps);
    ASSERT_EQ(out.Width(), 4);
    EXPECT_EQ(out.Pixel(1, 1), k.out);
  }
}

TEST_F(AdjustOpsTest, ResizeKeepsProportionsWithOneSide) {
  struct Case {
    const char* steps;
    int width;
    int height;
  };
  const Case cases[] = {
      {"--do resize:width=50", 50, 25},
      {"--do resize:height=10", 20, 10},
      {"--do resize:width=30,height=7,filter=spline", 30, 7},
      {"--do resize", 100, 50},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.steps);
    const Bitmap32 out = Run(SolidBitmap(100, 50, 0xFF336699), k.steps);
    EXPECT_EQ(out.Width(), k.width);
    EXPECT_EQ(out.Height(), k.height);
    EXPECT_EQ(out.Pixel(out.Width() - 1, out.Height() - 1), 0xFF336699u);
  }
}

TEST_F(AdjustOpsTest, CropTakesTheFirstRectangleOrTheOneGivenWithinThePicture) {
  // 34 x 20: (2, 1.18, 32, 18.82) gives 30 x 18 from (2, 1).
  Bitmap32 picture(34, 20);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 34; ++x) picture.SetPixel(x, y, Argb(255, x, y, 0));
  }
  const Bitmap32 first = Run(picture, "--do crop");
  ASSERT_EQ(first.Width(), 30);
  ASSERT_EQ(first.Height(), 18);
  EXPECT_EQ(first.Pixel(0, 0), picture.Pixel(2, 1));
  const Bitmap32 outside = Run(picture, "--do crop:left=-8,top=5.2,right=90");
  ASSERT_EQ(outside.Width(), 34);
  ASSERT_EQ(outside.Height(), 14);  // 5.2 .. 18.82
  EXPECT_EQ(outside.Pixel(0, 0), picture.Pixel(0, 5));
}

TEST_F(AdjustOpsTest, TurnsAndMirrorsOfThreeByTwo) {
  const Bitmap32 abc = MakeBitmap(3, 2, {a, b, c, d, e, f});
  EXPECT_TRUE(SamePixels(MakeBitmap(2, 3, {d, a, e, b, f, c}), Run(abc, "--do rotate")));
  EXPECT_TRUE(SamePixels(MakeBitmap(2, 3, {c, f, b, e, a, d}), Run(abc, "--do rotate:turn=left")));
  EXPECT_TRUE(SamePixels(MakeBitmap(3, 2, {f, e, d, c, b, a}), Run(abc, "--do rotate:turn=half")));
  EXPECT_TRUE(SamePixels(MakeBitmap(3, 2, {c, b, a, f, e, d}), Run(abc, "--do mirror")));
  EXPECT_TRUE(SamePixels(MakeBitmap(3, 2, {d, e, f, a, b, c}), Run(abc, "--do flip")));
  // Four quarter turns, and a turn undone, give the picture back.
  EXPECT_TRUE(SamePixels(abc, Run(abc, "--do rotate --do rotate --do rotate --do rotate")));
  EXPECT_TRUE(SamePixels(abc, Run(abc, "--do rotate:turn=half --do undo")));
}

// With a frame on, the answer decides: No leaves the framed picture, Yes turns the photo alone.
TEST_F(AdjustOpsTest, RotateAsksBeforeTakingTheFrameOff) {
  const Bitmap32 photo = SolidBitmap(60, 40, 0xFF203040);
  const std::string border = "--do border:width=10,height=10 ";
  EXPECT_EQ(Run(photo, border + "--do rotate:remove-frame=0").Width(), 72);
  const Bitmap32 turned = Run(photo, border + "--do rotate:remove-frame=1");
  EXPECT_EQ(turned.Width(), 40);
  EXPECT_EQ(turned.Height(), 60);
  EXPECT_EQ(turned.Pixel(0, 0), 0xFF203040u);
}

// A proportion's first rectangle is the largest of it centred on the picture; the orientation
// turns it; the edges given still move it.
TEST_F(AdjustOpsTest, CropToAProportion) {
  Bitmap32 picture(34, 20);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 34; ++x) picture.SetPixel(x, y, Argb(255, x, y, 0));
  }
  struct Case {
    const char* steps;
    int width;
    int height;
    int left;  // where the cut starts on the picture
    int top;
  };
  const Case cases[] = {
      {"--do crop:ratio=10x15", 30, 20, 2, 0},                         // 20 * 3 / 2
      {"--do crop:ratio=10x15,orientation=portrait", 13, 20, 10, 0},   // rnd(13.33)
      {"--do crop:ratio=1:1", 20, 20, 7, 0},                           // 1:1 is 1x1
      {"--do crop:ratio=A4,orientation=landscape", 28, 20, 3, 0},      // rnd(28.28)
      {"--do crop:ratio=16x9,orientation=auto,left=0", 34, 19, 0, 0},  // rnd(19.125)
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.steps);
    const Bitmap32 out = Run(picture, k.steps);
    ASSERT_EQ(out.Width(), k.width);
    ASSERT_EQ(out.Height(), k.height);
    EXPECT_EQ(out.Pixel(0, 0), picture.Pixel(k.left, k.top));
  }
}

// A print size in centimetres at a resolution gives the pixels, rnd (10 cm at 300 dpi: 1181.10
// -> 1181, 15 cm: 1771.65 -> 1772); the resolution goes into the file. dpi alone keeps the
// pixels.
TEST_F(AdjustOpsTest, ResizeToAPrintSize) {
  struct Case {
    const char* steps;
    int width;
    int height;
    double dpi;  // written into the PNG
  };
  const Case cases[] = {
      {"--do resize:width-cm=15,height-cm=10,dpi=300", 1772, 1181, 300},
      {"--do resize:width-cm=15", 1772, 886, 300},         // 300 when the picture has none
      {"--do resize:height-cm=2.54,dpi=72", 144, 72, 72},  // the width follows, 2 : 1
      {"--do resize:dpi=150", 200, 100, 150},
      {"--do resize:width=100", 100, 50, 0},  // pixels alone say nothing of the print
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.steps);
    const std::string in = WriteBmp(dir_, "in.bmp", SolidBitmap(200, 100, 0xFF336699));
    const fs_path out = dir_ / "out.png";
    const CliResult r = RunCli(dir_, in + " " + k.steps + " -o " + Quote(out.string()));
    ASSERT_EQ(r.status, 0) << r.err;
    const Bitmap32 picture = LoadPictureFile(out).work_image;
    EXPECT_EQ(picture.Width(), k.width);
    EXPECT_EQ(picture.Height(), k.height);
    EXPECT_NEAR(ReadMetadata(out).resolution.x, k.dpi, 0.02);
  }
  for (const char* steps : {"--do resize:width=10,width-cm=3", "--do resize:width-cm=0",
                            "--do resize:height-cm=ten", "--do resize:dpi=0"}) {
    SCOPED_TRACE(steps);
    EXPECT_EQ(Cli(SolidBitmap(4, 4, 0xFF000000), steps).status, 2);
  }
}

// --dpi writes the resolution into the saved file in place of the picture's own; exiftool
// reads it from each format's own field.
TEST_F(AdjustOpsTest, TheDpiOptionWritesTheResolution) {
  ASSERT_TRUE(testing::HaveProgram("exiftool"));
  const std::string in = WriteBmp(dir_, "in.bmp", SolidBitmap(20, 10, 0xFF336699));
  struct Case {
    const char* name;
    const char* tags;
    const char* report;
  };
  const Case cases[] = {
      {"o.jpg", "-JFIF:XResolution -JFIF:ResolutionUnit", "240\ninches\n"},
      {"o.png", "-PNG:PixelsPerUnitX -PNG:PixelUnits", "9449\nmeters\n"},
      {"o.tif", "-IFD0:XResolution -IFD0:ResolutionUnit", "240\ninches\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string out = Quote((dir_ / k.name).string());
    ASSERT_EQ(RunCli(dir_, in + " --dpi 240 -o " + out).status, 0);
    std::string report;
    ASSERT_TRUE(testing::RunCapture(fmt::format("exiftool -s3 {} {}", k.tags, out), report));
    EXPECT_EQ(report, k.report);
  }
  EXPECT_EQ(RunCli(dir_, in + " --dpi 0 -o x.png").status, 2);
}

TEST_F(AdjustOpsTest, BadValuesAreUsageErrorsAndImpossibleSizesFail) {
  const Bitmap32 picture = SolidBitmap(4, 4, 0xFF000000);
  for (const char* steps :
       {"--do balance:red=51", "--do rotate:turn=up", "--do resize:width=abc",
        "--do resize:height=0", "--do crop:top=1e9", "--do flip:x=1", "--do crop:ratio=7x5",
        "--do crop:ratio=10x15,orientation=up", "--do crop:orientation=portrait"}) {
    SCOPED_TRACE(steps);
    EXPECT_EQ(Cli(picture, steps).status, 2);
  }
  const CliResult big = Cli(picture, "--do resize:width=30000,height=30000");
  EXPECT_EQ(big.status, 1);
  EXPECT_NE(big.err.find("слишком велико"), std::string::npos) << big.err;
}

}  // namespace
}  // namespace obramka
