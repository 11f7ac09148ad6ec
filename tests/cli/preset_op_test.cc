// The preset operation of obramka-cli: a preset the program's savers wrote frames the picture
// exactly as the operation of its family with the same settings does.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "cli/cli_run.h"
#include "engine/files/picture_files.h"
#include "engine/presets/preset_files.h"
#include "engine/session/session.h"
#include "support/test_support.h"

namespace obramka {
namespace {

namespace fs = std::filesystem;

using testing::CliResult;
using testing::Quote;
using testing::RunCli;
using testing::SamePixels;
using testing::SolidBitmap;
using testing::TempDir;
using testing::WriteBmp;

// Each test gets two fresh temporary folders: dir_ for the photo and outputs, and app_ as the
// application folder that both the CLI (through --app-dir) and the Session below use.
class PresetOpTest : public ::testing::Test {
 protected:
  // The tile's channels vary with position (red 30x up to 210, green 20y up to 140), so a shifted
  // or turned tile would change the result; the mask is black with a white opening from (5, 4) to
  // (15, 12).
  PresetOpTest() {
    for (const char* folder : {"Data/Wood", "Masks/Oval", "Textures"}) {
      fs::create_directories(app_ / folder);
    }
    Bitmap32 tile(8, 8);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) tile.SetPixel(x, y, Argb(255, 30 * x, 20 * y, 90));
    }
    WriteBmp(app_, "Data/Wood/дуб.bmp", tile);
    Bitmap32 mask = SolidBitmap(20, 16, 0xFF000000);
    mask.FillRect(5, 4, 15, 12, 0xFFFFFFFF);
    WriteBmp(app_, "Masks/Oval/окно.bmp", mask);
    WriteBmp(app_, "Textures/лён.bmp", SolidBitmap(4, 4, 0xFF908070));
  }

  // The picture obramka-cli saves after `steps` on the photo, with the test's application folder.
  Bitmap32 Run(const std::string& steps) {
    const fs::path out = dir_ / "out.bmp";
    const CliResult r = RunCli(dir_, "--app-dir " + Quote(app_.path().string()) + " " + photo_ +
                                         " " + steps + " -o " + Quote(out.string()));
    // EXPECT rather than ASSERT: a failed run still returns, with an empty bitmap that callers
    // check before comparing.
    EXPECT_EQ(r.status, 0) << r.err;
    return r.status == 0 ? LoadPictureFile(out).work_image : Bitmap32();
  }

  std::string App(const std::string& relative) const { return (app_ / relative).string(); }

  TempDir dir_;
  TempDir app_;
  // photo_ is initialised before the constructor body runs, which works only because dir_ is
  // declared above it; each pixel gets its own red and green pair (2x up to 178, 3y up to 177), so
  // a misplaced photo shows.
  std::string photo_ = WriteBmp(dir_, "photo.bmp", [] {
    Bitmap32 b(90, 60);
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 90; ++x) b.SetPixel(x, y, Argb(255, 2 * x, 3 * y, 120));
    }
    return b;
  }());
};

// No preset list has been saved in app_, so record 3 of the oval family cannot exist: the run
// fails with status 1, names the list file and writes no output.
TEST_F(PresetOpTest, ARecordThatIsNotThereFailsWithStatusOne) {
  const CliResult r =
      RunCli(dir_, "--app-dir " + Quote(app_.path().string()) + " " + photo_ +
                       " --do preset:family=oval,index=3 -o " + Quote((dir_ / "o.bmp").string()));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("P_Oval.lst"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir_ / "o.bmp"));
  // An unknown family name is a usage error, status 2, like the other bad key values.
  EXPECT_EQ(RunCli(dir_, photo_ + " --do preset:family=square").status, 2);
}

TEST_F(PresetOpTest, APresetSavedByTheProgramFramesAsItsFamilysOperation) {
  struct Case {
    FrameKind kind;
    std::function<void(FramePanelState&)> set;
    std::string steps;  // the same settings as the family's own operation
  };
  const std::string tile = App("Data/Wood/дуб.bmp");
  const std::string mask = App("Masks/Oval/окно.bmp");
  const std::string texture = App("Textures/лён.bmp");
  // The panel holds colours as 0x00BBGGRR, so each one is written reversed in the steps:
  // 0x00102030 becomes #302010 and 0x000000FF becomes #FF0000.
  const Case cases[] = {
      {FrameKind::kClassic,
       [&](FramePanelState& s) {
         s.selected_frame_file = tile;
         // These values map in order onto width, distance, contour, contour-width,
         // contour-distance and contour-color.
         s.classic = {14, 6, true, 4, 2, 0x000000FF};
         s.background.kind = BackgroundSettings::kGradient;
         s.background.gradient_from = 0x00102030;
         s.background.gradient_to = 0x00405060;
         s.background.gradient_direction = 1;
       },
       "--do background:kind=gradient,from=#302010,to=#605040,direction=right "
       "--do classic:tile=" +
           Quote(tile) +
           ",width=14,distance=6,contour=1,contour-width=4,contour-distance=2,"
           "contour-color=#FF0000"},
      {FrameKind::kOval,
       [&](FramePanelState& s) {
         s.selected_frame_file = tile;
         s.oval = {12, 1, 0x00204060};
       },
       "--do oval:tile=" + Quote(tile) + ",width=12,fill=smooth,background=#604020"},
      {FrameKind::kMask,
       [&](FramePanelState& s) {
         s.selected_mask_file = mask;
         s.mask = {80, 0, true, 3, 0x0000FF00};
         s.background.kind = BackgroundSettings::kTexture;
         s.background.texture_name = texture;
       },
       "--do background:kind=texture,file=" + Quote(texture) + " --do mask:mask=" + Quote(mask) +
           ",opacity=80,contour=1,contour-width=3,contour-color=#00FF00"},
      {FrameKind::kBorder,
       [&](FramePanelState& s) {
         s.border = {8, 12, 2, true, true, 20, 0x00FF0000, 0};
         s.background.solid_colour = 0x00336699;
       },
       "--do background:kind=solid,color=#996633 --do border:width=8,height=12,relief=2,inner=1,"
       "outer=1,contour-width=20,contour-color=#0000FF"},
      {FrameKind::kComplex,
       [&](FramePanelState& s) {
         s.selected_frame_file = tile;
         // 1 stands for shape=octagon, then come width 12 and margin 8.
         s.complex = {1, 12, 8, false};
         s.background.solid_colour = 0x00C0C0C0;
       },
       "--do background:kind=solid,color=#C0C0C0 --do complex:tile=" + Quote(tile) +
           ",shape=octagon,width=12,margin=8"},
  };
  for (const Case& c : cases) {
    const char* family = PresetFamilyOf(c.kind).cli_name;
    SCOPED_TRACE(family);
    // The program saves a preset of its settings at start, then one of the case's settings,
    // which the operation is asked for.
    Session program(app_.path());
    program.Open((dir_ / "photo.bmp").string());
    EXPECT_EQ(program.SavePreset(c.kind, 0), 0);
    c.set(program.frame_panel());
    EXPECT_EQ(program.SavePreset(c.kind, 0), 1);

    const Bitmap32 from_preset = Run(std::string("--do preset:family=") + family + ",index=1");
    const Bitmap32 direct = Run(c.steps);
    // Without this, two failed runs would give two empty bitmaps, and SamePixels could pass them.
    ASSERT_FALSE(from_preset.Empty());
    EXPECT_TRUE(SamePixels(direct, from_preset));
  }
}

}  // namespace
}  // namespace obramka
