/*
 * Checks the pieces of the JPEG optimisation dialog: the two size texts, the parameter table's
 * defaults, how dialog parameters become encoder options, and the trial save whose decoded picture
 * is shown.
 */
#include "engine/session/jpeg_optimisation.h"

#include <gtest/gtest.h>

#include "engine/files/codec_test_util.h"

namespace obramka {
namespace {

// The size is width × height × 3 bytes over 1024, rounded half to even. 512 × 3 = 1536 bytes is
// 1.5 KiB and becomes 2, while 1536 × 3 = 4608 bytes is 4.5 KiB and becomes 4.
TEST(JpegOptimisation, SourceSizeIsTheTwentyFourBitPictureInKib) {
  struct Case {
    int width, height;
    const char* text;
  };
  const Case cases[] = {
      {1280, 1024, "Размер 3840 Kb"},
      {512, 1, "Размер 2 Kb"},          // 1.5 KiB: halves go to the even neighbour
      {1536, 1, "Размер 4 Kb"},         // 4.5 KiB
      {100, 100, "Размер 29 Kb"},       // 29.3 KiB
      {6000, 4000, "Размер 70312 Kb"},  // 70312.5
  };
  for (const Case& c : cases) EXPECT_EQ(SourceSizeText(c.width, c.height), c.text);
}

TEST(JpegOptimisation, CompressedSizeNamesTheQuality) {
  // Byte counts round the same way: 2709468 / 1024 ≈ 2645.96 gives 2646, 2560 is 2.5 KiB and goes
  // down to the even 2, and 511 is under half and gives 0.
  EXPECT_EQ(CompressedSizeText(2709468, 80), "Размер 2646 Kb при качестве 80%");
  EXPECT_EQ(CompressedSizeText(1536, 1), "Размер 2 Kb при качестве 1%");
  EXPECT_EQ(CompressedSizeText(2560, 100), "Размер 2 Kb при качестве 100%");
  EXPECT_EQ(CompressedSizeText(511, 50), "Размер 0 Kb при качестве 50%");
}

TEST(JpegOptimisation, ControlsStartAtTheirDeclaredDefaults) {
  JpegOptimisationParams from_table{};
  // Writing each table entry's default into a zeroed struct must give the struct's own member
  // defaults, so the table and the struct cannot disagree.
  for (const auto& f : JpegOptimisationSpecs()) SetField(from_table, f, f.param.default_value);
  EXPECT_EQ(from_table, JpegOptimisationParams{});
  const JpegOptions options =
      JpegOptionsOf({.quality = 35, .smoothing = 12, .optimal_coding = true});
  EXPECT_EQ(options.quality, 35);
  EXPECT_EQ(options.smoothing, 12);
  EXPECT_TRUE(options.optimize_coding);
  EXPECT_FALSE(options.progressive);
}

// What "Просмотр" shows is what "Сохранить" writes: the file of the settings and its picture.
TEST(JpegOptimisation, TryToSaveGivesTheFileAndWhatItShows) {
  const Bitmap32 picture = testing::PhotoLike(90, 70);
  const JpegOptimisationParams params{.quality = 40, .smoothing = 10, .optimal_coding = true};
  const std::optional<JpegTrial> trial = TryToSave(picture, params);
  ASSERT_TRUE(trial.has_value());
  EXPECT_EQ(trial->params, params);
  Bytes expected;
  EncodeJpeg(picture, JpegOptionsOf(params), expected);
  EXPECT_TRUE(trial->file == expected);
  EXPECT_TRUE(testing::SamePixels(ReadJpeg(expected), trial->decoded));
}

}  // namespace
}  // namespace obramka
