// The frame operations of obramka-cli: background, classic, border, remove-frame.

#include <gtest/gtest.h>

#include <string>

#include "cli/cli_run.h"
#include "engine/image/codecs/codecs.h"
#include "engine/image/picture_files.h"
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
