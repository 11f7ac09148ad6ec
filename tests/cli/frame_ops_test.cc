// The frame operations of obramka-cli: background, classic, oval, mask, border, complex,
// remove-frame.

#include <gtest/gtest.h>

#include <string>

#include "cli/cli_run.h"
#include "engine/files/codecs/codecs.h"
#include "engine/files/picture_files.h"
#include "support/test_support.h"

namespace obramka {
namespace {

using testing::CliResult;
using testing::Quote;
using testing::RunCli;
using testing::SamePixels;
using testing::SolidBitmap;
using testing::TempDir;
using testing::WriteBmp;

class FrameOpsTest : public ::testing::Test {
 protected:
  // Runs the steps on a 100 x 80 photo and returns the saved picture.
  Bitmap32 Framed(const std::string& steps) {
    const std::string out = Quote((dir_ / "out.bmp").string());
    const CliResult r = RunCli(dir_, photo_ + " " + steps + " -o " + out);
    EXPECT_EQ(r.status, 0) << r.err;
    if (r.status != 0) return {};
    return LoadPictureFile(dir_ / "out.bmp").work_image;
  }

  TempDir dir_;
  std::string photo_ = WriteBmp(dir_, "photo.bmp", SolidBitmap(100, 80, 0xFF203040));
  std::string tile_ = WriteBmp(dir_, "tile.bmp", SolidBitmap(8, 8, 0xFF00FF00));
  // A BMP whose header claims a width of 0.
  std::string zero_width_ = [this] {
    std::string bytes = "BM";
    auto u32 = [&bytes](std::uint32_t v) {
      for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&bytes](std::uint16_t v) {
      bytes += static_cast<char>(v & 0xFF);
      bytes += static_cast<char>(v >> 8);
    };
    u32(54);
    u32(0);
    u32(54);
    u32(40);
    u32(0);  // width
    u32(4);  // height
    u16(1);
    u16(24);
    for (int i = 0; i < 6; ++i) u32(0);
    testing::WriteFileBytes(dir_ / "zero.bmp", bytes);
    return Quote((dir_ / "zero.bmp").string());
  }();
};

TEST_F(FrameOpsTest, ClassicFrameSizesAndKeptKeys) {
  EXPECT_EQ(Framed("--do classic:tile=" + tile_).Width(), 120);
  // distance 10: E = 20; the keys of one step stay for the next.
  const Bitmap32 b = Framed("--do classic:tile=" + tile_ + ",width=20,distance=10 --do classic");
  EXPECT_EQ(b.Width(), 160);
  EXPECT_EQ(b.Height(), 140);
  EXPECT_EQ(b.Pixel(29, 29), 0xFFFFFFFFu);  // the gap: white background at start
  EXPECT_EQ(b.Pixel(30, 30), 0xFF203040u);  // the photo at F + 10 = 30
}

TEST_F(FrameOpsTest, BackgroundSetsWhatTheNextFrameFillsWith) {
  const Bitmap32 b = Framed("--do background:color=#FF0000 --do border:width=10,height=5");
  ASSERT_EQ(b.Width(), 120);
  ASSERT_EQ(b.Height(), 90);
  EXPECT_EQ(b.Pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(b.Pixel(10, 5), 0xFF203040u);
  const Bitmap32 g =
      Framed("--do background:kind=gradient,from=#FFFFFF,to=#000000,direction=right --do border");
  EXPECT_EQ(g.Pixel(0, 50), 0xFFFFFFFFu);
  EXPECT_EQ(g.Pixel(60, 5), 0xFF7F7F7Fu);  // 255 - Round(60 / 120 * 255 = 127.5)
}

TEST_F(FrameOpsTest, RemoveFrameAndBackgroundAlone) {
  const Bitmap32 photo = SolidBitmap(100, 80, 0xFF203040);
  EXPECT_TRUE(SamePixels(photo, Framed("--do classic:tile=" + tile_ + " --do remove-frame")));
  EXPECT_TRUE(SamePixels(photo, Framed("--do background:kind=solid,color=#00FF00")));
  EXPECT_TRUE(SamePixels(photo, Framed("--do remove-frame")));
}

// The ring on the background colour, the photo inside; "fill" and "background" reach the tab.
TEST_F(FrameOpsTest, OvalFrame) {
  const Bitmap32 b = Framed("--do oval:tile=" + tile_ + ",width=20,background=#FF0000");
  ASSERT_EQ(b.Width(), 100);
  ASSERT_EQ(b.Height(), 80);
  EXPECT_EQ(b.Pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(b.Pixel(50, 5), 0xFFFF0000u);  // the top margin: 10 rows
  // The ring: v = Round(20 / 200 * 100) = 10 lines of the tile's green, built up over the red
  // by five anti-aliased passes.
  EXPECT_GE(GreenOf(b.Pixel(40, 14)), 250u);
  EXPECT_LE(RedOf(b.Pixel(40, 14)), 2u);
  EXPECT_EQ(b.Pixel(50, 40), 0xFF203040u);
  // Keys not given keep their values: the same ring again, now with "Гладкая".
  EXPECT_TRUE(SamePixels(b, Framed("--do oval:tile=" + tile_ +
                                   ",width=20,background=#FF0000 "
                                   "--do oval:fill=smooth")));
}

TEST_F(FrameOpsTest, MaskFrame) {
  Bitmap32 mask = SolidBitmap(10, 8, kBlack32);
  mask.FillRect(2, 2, 8, 6, kWhite32);
  const std::string file = WriteBmp(dir_, "mask.bmp", mask);
  const Bitmap32 b =
      Framed("--do background:color=#0000FF --do mask:mask=" + file + ",contour=1,contour-width=1");
  EXPECT_EQ(b.Pixel(0, 0), 0xFF0000FFu);    // background over the black edge of the mask
  EXPECT_EQ(b.Pixel(20, 20), 0xFF0054E3u);  // the contour, one mask pixel (10 picture pixels)
  EXPECT_EQ(b.Pixel(50, 40), 0xFF203040u);  // the photo in the opening
  const Bitmap32 faint = Framed("--do mask:mask=" + file + ",opacity=50");
  EXPECT_NE(faint.Pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_NE(faint.Pixel(0, 0), 0xFF203040u);
}

TEST_F(FrameOpsTest, ComplexFrame) {
  for (const char* shape : {"hexagon", "octagon", "rounded"}) {
    SCOPED_TRACE(shape);
    const Bitmap32 b = Framed("--do complex:tile=" + tile_ + ",shape=" + shape);
    ASSERT_EQ(b.Width(), 100);
    EXPECT_EQ(b.Pixel(0, 0), 0xFFFFFFFFu);    // the margin: the dialog's white
    EXPECT_EQ(b.Pixel(50, 2), 0xFF00FF00u);   // the band's top line at M = 2
    EXPECT_EQ(b.Pixel(50, 40), 0xFF203040u);  // the photo
  }
  // The background taken from the frame picture.
  const std::string red = WriteBmp(dir_, "red.bmp", SolidBitmap(4, 4, 0xFFFF0000));
  EXPECT_EQ(Framed("--do complex:tile=" + red + ",auto-background=1").Pixel(0, 0), 0xFFFF0000u);
}

// A project file keeps the layers of each family: opened again, it composes the same picture.
TEST_F(FrameOpsTest, ProjectFileKeepsTheNewFamilies) {
  const std::string mask = WriteBmp(dir_, "m.bmp", SolidBitmap(4, 4, kBlack32));
  const std::string families[] = {"oval:tile=" + tile_, "mask:mask=" + mask + ",contour=1",
                                  "complex:tile=" + tile_};
  for (const std::string& family : families) {
    SCOPED_TRACE(family);
    const Bitmap32 direct = Framed("--do " + family);
    const std::string project = Quote((dir_ / "p.kdr").string());
    ASSERT_EQ(RunCli(dir_, photo_ + " --do " + family + " -o " + project).status, 0);
    const CliResult info = RunCli(dir_, "--info " + project);
    EXPECT_NE(info.out.find(family.starts_with("mask") ? "layers=2" : "layers=1"),
              std::string::npos)
        << info.out;
    const std::string again = Quote((dir_ / "again.bmp").string());
    ASSERT_EQ(RunCli(dir_, project + " -o " + again).status, 0);
    EXPECT_TRUE(SamePixels(direct, LoadPictureFile(dir_ / "again.bmp").work_image));
  }
}

TEST_F(FrameOpsTest, HelpListsTheFamilies) {
  const CliResult r = RunCli(dir_, "--help");
  for (const char* line : {"oval", "tile, width (10), fill (natural)", "mask",
                           "mask, opacity (100), effect (0), contour (0), contour-width (10)",
                           "complex", "tile, shape (hexagon), width (10), margin (10)"}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
  }
}

TEST_F(FrameOpsTest, Failures) {
  struct Case {
    std::string steps;
    int status;
    std::string message;  // a part of standard error
  };
  const Case cases[] = {
      {"--do classic", 1, "Пожалуйста, выберите рамку из каталога."},
      {"--do classic:tile=" + Quote((dir_ / "none.bmp").string()), 1, "none.bmp"},
      {"--do classic:tile=" + tile_ + ",width=36", 2, "width"},
      {"--do border:relief=4", 2, "relief"},
      {"--do background:kind=plaid", 2, "kind"},
      {"--do border:shape=1", 2, "shape"},
      {"--do oval", 1, "Пожалуйста, выберите рамку из каталога."},
      {"--do oval:tile=" + tile_ + ",width=36", 2, "width"},
      {"--do oval:tile=" + tile_ + ",fill=plain", 2, "fill"},
      // v = Round(17.5) = 18 lines, but the innermost circle (radius 30 - 19) must still reach
      // the top of the upright part, 15 above the middle: at most 29 %.
      {"--do oval:tile=" + tile_ + ",width=35", 1, "Наибольшая толщина для него — 29 %"},
      {"--do mask", 1, "Пожалуйста, выберите маску из каталога"},
      {"--do mask:mask=" + zero_width_, 1, "BMP"},
      {"--do mask:mask=" + tile_ + ",effect=8", 2, "effect"},
      {"--do mask:mask=" + tile_ + ",opacity=0", 2, "opacity"},
      {"--do mask:mask=" + tile_ + ",contour-width=501", 2, "contour-width"},
      {"--do complex", 1, "Пожалуйста, выберите рамку из каталога."},
      {"--do complex:tile=" + tile_ + ",shape=circle", 2, "shape"},
      {"--do complex:tile=" + tile_ + ",width=51", 2, "width"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    const CliResult r =
        RunCli(dir_, photo_ + " " + c.steps + " -o " + Quote((dir_ / "failed.bmp").string()));
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "failed.bmp"));
  }
}

}  // namespace
}  // namespace obramka
