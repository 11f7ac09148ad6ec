/*
 * These tests check frame presets through Session and the preview maker. A preview is 100 pixels
 * wide, with a height scaled from the picture's shape. Saving a border preset appends an entry and
 * writes a numbered preview BMP under Pre_data/Borders, and loading the entry back restores the
 * panel state. A failed load, or a save with no picture, leaves the panel and the preset list as
 * they were. OpenPicture writes a 24-bit BMP into the temp folder and opens it, giving the session
 * a picture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/error.h"
#include "engine/files/codecs/codecs.h"
#include "engine/presets/preset_files.h"
#include "engine/presets/preset_preview.h"
#include "engine/session/session.h"
#include "support/test_support.h"

namespace obramka {
namespace {

namespace fs = std::filesystem;

using testing::SolidBitmap;
using testing::TempDir;

void OpenPicture(Session& session, const TempDir& dir, const Bitmap32& picture) {
  Bytes bytes;
  EncodeBmp(picture, 24, bytes);
  WriteFileAtomically(dir / "photo.bmp", bytes);
  session.Open((dir / "photo.bmp").string());
}

TEST(SessionPresetsTest, ThePreviewIsAHundredPixelsWideAndRoundedHalfToEven) {
  // The expected height is height * 100 / width, rounded half to even. 3x2 gives 66.67, so 67. 8x1
  // gives 12.5, so 12. 40x3 gives 7.5, so 8. 200x1 gives 0.5, which would round to 0, yet 1 is
  // expected.
  const struct {
    int width, height, preview_height;
  } cases[] = {{3, 2, 67}, {8, 1, 12}, {40, 3, 8}, {100, 100, 100}, {200, 1, 1}, {1, 3, 300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
    Document document;
    Document::Edit(document).SetWorkImagePixels(
        SolidBitmap(c.width, c.height, Argb(255, 10, 20, 30)));
    for (FrameKind kind : {FrameKind::kClassic, FrameKind::kOval, FrameKind::kMask}) {
      const Bitmap32 preview = MakePresetPreview(document, kind);
      EXPECT_EQ(preview.Width(), 100);
      EXPECT_EQ(preview.Height(), c.preview_height);
      // For each frame kind, the centre of the preview still shows the solid picture colour.
      EXPECT_EQ(preview.Pixel(50, c.preview_height / 2), Argb(255, 10, 20, 30));
    }
  }
  const Document empty;
  // A document with no picture has nothing to preview, so an Error is thrown.
  EXPECT_THROW(MakePresetPreview(empty, FrameKind::kClassic), Error);
}

TEST(SessionPresetsTest, ASavedPresetLoadsBackIntoTheFrameState) {
  TempDir dir;
  Session session(dir.path());
  OpenPicture(session, dir, SolidBitmap(6, 4, Argb(255, 200, 100, 50)));
  FramePanelState& panel = session.frame_panel();
  panel.border = {12, 14, 1, true, false, 30, 0x00010203, 0};
  panel.background.kind = BackgroundSettings::kGradient;
  panel.background.gradient_from = 0x00112233;
  panel.background.gradient_to = 0x00445566;
  panel.background.gradient_direction = 1;
  const FramePanelState saved = panel;
  EXPECT_EQ(session.SavePreset(FrameKind::kBorder, 0), 0);
  // Each save appends, so the returned index grows even when the settings repeat.
  EXPECT_EQ(session.SavePreset(FrameKind::kBorder, 0), 1);  // the same settings twice: two
  // The second entry's preview is 01.bmp. The 6x4 picture gives 100 * 4 / 6 = 66.67, so 67 rows.
  const Bitmap32 preview = ReadBmp(ReadFileBytes(dir.path() / "Pre_data/Borders/01.bmp"));
  EXPECT_EQ(preview.Width(), 100);
  EXPECT_EQ(preview.Height(), 67);

  // The panel is reset to defaults first, so matching values can only come from the loaded preset.
  panel = FramePanelState{};
  EXPECT_FALSE(session.LoadPreset(FrameKind::kBorder, 1).has_value());
  EXPECT_EQ(panel.border, saved.border);
  EXPECT_EQ(panel.background, saved.background);
}

TEST(SessionPresetsTest, AFailedLoadChangesNothing) {
  TempDir dir;
  Session session(dir.path());
  // This record names its picture with two dots, which the load must refuse.
  PresetRecord escaping;
  escaping.category = std::string("Gold");
  escaping.picture = std::string(2, '.');  // ".."
  escaping.size = 20;
  AppendPreset(dir.path(), FrameKind::kClassic, escaping, SolidBitmap(1, 1, 0xFF000000));
  session.frame_panel().classic.frame_width_percent = 7;
  const FramePanelState before = session.frame_panel();
  EXPECT_THROW(session.LoadPreset(FrameKind::kClassic, 0), Error);
  // Index 1 lies past the single saved entry.
  EXPECT_THROW(session.LoadPreset(FrameKind::kClassic, 1), Error);
  EXPECT_THROW(session.LoadPreset(FrameKind::kOval, 0), Error);  // an empty list
  // After all three failures the panel, including the width of 7 set above, is unchanged.
  EXPECT_EQ(session.frame_panel(), before);
}

TEST(SessionPresetsTest, SavingWithoutAPictureWritesNothing) {
  TempDir dir;
  Session session(dir.path());
  // With no picture open, SavePreset throws before appending anything to the list.
  EXPECT_THROW(session.SavePreset(FrameKind::kClassic, 0), Error);
  EXPECT_TRUE(ReadPresetList(dir.path(), FrameKind::kClassic).empty());
}

}  // namespace
}  // namespace obramka
