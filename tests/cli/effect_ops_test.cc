// The effect operations of obramka-cli: each runs as the program's command does, and the steps
// of one line share the random source as commands one after another in the program do.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "cli/cli_run.h"
#include "engine/effects/noise_filters.h"
#include "engine/files/picture_files.h"
#include "engine/image/bitmap24.h"
#include "engine/session/session.h"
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

// A 30 x 20 picture with some detail.
Bitmap32 Photo() {
  Bitmap32 b(30, 20);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 30; ++x) b.SetPixel(x, y, Argb(255, x * 8, y * 12, (x * y) & 0xFF));
  }
  return b;
}

class EffectOpsTest : public ::testing::Test {
 protected:
  // Runs the steps on `picture` and returns the saved result (empty on a failure).
  Bitmap32 Run(const Bitmap32& picture, const std::string& steps) {
    const std::string in = WriteBmp(dir_, "in.bmp", picture);
    const CliResult r = RunCli(dir_, in + " " + steps + " -o " + Quote(Out()));
    EXPECT_EQ(r.status, 0) << steps << ": " << r.err;
    if (r.status != 0) return {};
    return LoadPictureFile(Out()).work_image;
  }

  // The same commands on the engine in this process, from a fresh start.
  static Bitmap32 Engine(const Bitmap32& picture, const std::function<void(Session&)>& commands) {
    Session session{std::filesystem::temp_directory_path()};
    Document::Edit(session.document()).SetWorkImagePixels(Bitmap32(picture));
    commands(session);
    return session.document().WorkImage();
  }

  std::string Out() const { return (dir_ / "out.bmp").string(); }

  TempDir dir_;
};

TEST_F(EffectOpsTest, PlainCommandsOnKnownColours) {
  struct Case {
    const char* steps;
    TColor32 in;
    TColor32 out;
  };
  const Case cases[] = {
      {"--do invert", 0xFF102030, 0xFFEFDFCF},
      {"--do emboss", 0xFF808080, 0xFF7F7F7F},  // (127 + 128) >> 1; the sample pixel (0, 0)
      {"--do blur", 0xFF102030, 0xFF102030},
      {"--do mosaic", 0xFF102030, 0xFF102030},
      {"--do grayscale", 0xFFFF0000, 0xFF4C4C4C},                  // rnd(76.5) = 76
      {"--do sepia", 0xFFFFFFFF, 0xFFFFFFBD},                      // (200, 191, 119), then +150
      {"--do tint:color=#FF8000", 0xFFFFFFFF, 0xFFFFA300},         // (255, 128, 0), then +70
      {"--do sepia --do undo --do tint", 0xFFFFFFFF, 0xFFFEF397},  // the dialog keeps sepia
      {"--do tint", 0xFFFFFFFF, 0xFFFEF397},                       // sepia at start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    const Bitmap32 b = Run(SolidBitmap(6, 4, c.in), c.steps);
    ASSERT_EQ(b.Width(), 6);
    EXPECT_EQ(b.Pixel(0, 0), c.out);
  }
}

TEST_F(EffectOpsTest, RandomStepsShareOneSourceFromAFreshStart) {
  const Bitmap32 photo = Photo();
  const std::string steps = "--do spray:amount=5 --do spray --do catalog:index=1";
  const Bitmap32 b = Run(photo, steps);
  EXPECT_TRUE(SamePixels(Engine(photo,
                                [](Session& s) {
                                  s.effect_dialogs().spray.amount = 5;
                                  s.CloseEffectDialog(EffectDialog::kSpray, true);
                                  s.CloseEffectDialog(EffectDialog::kSpray, true);
                                  s.MakeCatalogPreviews();
                                  s.ApplyCatalogEffect(1);
                                }),
                         b));
  EXPECT_TRUE(SamePixels(b, Run(photo, steps)));
  // Two separate runs each start at seed 0, so they differ from one line.
  const Bitmap32 once = Run(photo, "--do spray:amount=5");
  EXPECT_FALSE(SamePixels(b, Run(once, "--do spray:amount=5 --do catalog:index=1")));
}

TEST_F(EffectOpsTest, WaveKeepsItsAmplitudeButNotItsFrequency) {
  const Bitmap32 photo = Photo();
  const Bitmap32 low = Run(photo, "--do wave:amplitude=4,interference=3");
  EXPECT_TRUE(SamePixels(
      low, Run(photo, "--do wave:amplitude=4,interference=3,frequency=high --do undo --do wave")));
  EXPECT_FALSE(SamePixels(low, Run(photo, "--do wave:amplitude=4,interference=3,frequency=high")));
}

TEST_F(EffectOpsTest, FilterRunsOneFilterAsAnEffect) {
  const Bitmap32 photo = Photo();
  const Bitmap32 b = Run(photo, "--do filter:name=SprayFilter,amount=7");
  EXPECT_TRUE(SamePixels(
      Engine(
          photo,
          [](Session& s) { s.ApplyFilter([&s](Bitmap24& t) { SprayFilter(t, 7, s.random()); }); }),
      b));
  EXPECT_TRUE(SamePixels(photo, Run(photo, "--do filter:name=SprayFilter,amount=7 --do undo")));
  EXPECT_TRUE(SamePixels(Run(photo, "--do invert"), Run(photo, "--do filter:name=InvertFilter")));
}

// A key whose value comes from the program's state shows no made-up value in the help.
TEST_F(EffectOpsTest, HelpNamesTheTintsColourAsTheDialogs) {
  const CliResult r = RunCli(dir_, "--help");
  EXPECT_NE(r.out.find("ключи: color (цвет окна выбора цвета)"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("#000000"), std::string::npos) << r.out;
}

TEST_F(EffectOpsTest, UsageErrors) {
  const std::string in = WriteBmp(dir_, "in.bmp", Photo());
  const char* bad[] = {
      "spray:amount=0",
      "spray:amount=101",
      "wave:frequency=fast",
      "wave:interference=16",
      "tint:color=red",
      "catalog:index=9",
      "filter",
      "filter:name=Blur",
      "filter:name=SprayFilter",
      "filter:name=MosaicFilter,size=5,amount=3",
      "filter:name=WaveFilter,amplitude=0,frequency=1,mode=0",
  };
  for (const char* step : bad) {
    SCOPED_TRACE(step);
    const CliResult r = RunCli(dir_, in + " --do " + step + " -o " + Quote(Out()));
    EXPECT_EQ(r.status, 2);
    EXPECT_FALSE(r.err.empty());
    EXPECT_FALSE(std::filesystem::exists(Out()));
  }
}

}  // namespace
}  // namespace obramka
