/*
 * Checks the effect commands that the menus, effect dialogs and tint colour choices run on a
 * document. Each result is compared with the plain Bitmap24 filter run through Filtered, which
 * converts to 24 bits and back and can restore the original alpha. The fixture puts a 12 x 9
 * picture of varied colour and alpha into the working image and counts change notifications.
 * SelectLayer adds a blended 10 x 8 layer and selects it, so that layer becomes the edit target.
 * Dialog tests call PreviewDialogEffect on a Preview and then CloseEffectDialog, and a fresh
 * RandomSource replays the draws to predict what spray produced.
 */
#include "engine/effects/effect_commands.h"

#include <gtest/gtest.h>

#include "effects_fixtures.h"
#include "engine/effects/brightness_contrast.h"
#include "engine/effects/geometric_filters.h"
#include "engine/effects/neighbour_filters.h"
#include "engine/effects/noise_filters.h"
#include "engine/effects/tone_filters.h"

namespace obramka {
namespace {

using testing::MakeBitmap;
using testing::SamePixels;
using testing::SolidBitmap;
using testing::To24;
using testing::To32;

// A picture whose colours and alpha vary from pixel to pixel.
Bitmap32 Varied(int width, int height) {
  Bitmap32 b(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Alpha mixes x and y, so neighbouring pixels differ: pixel (1, 0) gets alpha 37 and pixel
      // (0, 1) gets 11.
      const auto alpha = static_cast<TColor32>((x * 37 + y * 11) & 0xFF);
      // The unsigned products wrap modulo 2^32, and the shift right by 8 leaves only 24 bits, so
      // rgb never reaches the alpha byte; at (1, 0) it is 0x9E3779B1 >> 8 = 0x9E3779.
      const auto rgb = static_cast<TColor32>(x * 2654435761u + y * 40503u) >> 8;
      b.SetPixel(x, y, (alpha << 24) | rgb);
    }
  }
  return b;
}

// What a filter makes of a bitmap's colours; alpha 255, or the bitmap's own when keep_alpha.
Bitmap32 Filtered(const Bitmap32& before, const Filter24& filter, bool keep_alpha) {
  Bitmap24 b = To24(before);
  filter(b);
  Bitmap32 out = To32(b);
  // Without keep_alpha, the result keeps whatever alpha To32 gives, which is what the
  // working-image tests expect.
  if (keep_alpha) {
    for (int y = 0; y < out.Height(); ++y) {
      for (int x = 0; x < out.Width(); ++x) {
        // Only the alpha byte comes from before; the colours stay as the filter left them.
        out.SetPixel(x, y,
                     SetAlpha(out.Pixel(x, y), static_cast<int>(AlphaOf(before.Pixel(x, y)))));
      }
    }
  }
  return out;
}

class EffectCommandsTest : public ::testing::Test {
 protected:
  EffectCommandsTest() {
    Document::Edit(doc_).SetWorkImagePixels(Varied(12, 9));
    // The listener is added after the picture is in place, so changes_ counts only what the tests
    // themselves do.
    doc_.AddChangeListener([this] { ++changes_; });
  }

  // A layer over the working image, selected, with alpha that varies.
  void SelectLayer() {
    BitmapLayer layer;
    layer.bitmap = Varied(10, 8);
    layer.bitmap.set_draw_mode(DrawMode::kBlend);
    // The location spans 10 x 8, the bitmap's own size, one pixel in from the corner, so the layer
    // lies inside the 12 x 9 working image.
    layer.location = {1, 1, 11, 9};
    // AddLayer's result goes straight to SetSelection, so the new layer becomes the edit target
    // for later commands.
    Document::Edit(doc_).SetSelection(Document::Edit(doc_).AddLayer(std::move(layer)));
  }

  // Both tools refer to fixture members, so draws made by one command advance random_ for the
  // next.
  EffectTools Tools() { return {random_, scratch_}; }

  Document doc_;
  RandomSource random_;
  Bitmap24 scratch_;
  int changes_ = 0;
};

struct MenuCase {
  const char* name;
  MenuEffect effect;
  Filter24 filter;  // what the command runs on a 12- or 10-pixel-wide target
};

// Mosaic is expected as MosaicFilter(b, 0) because MosaicBlockSize is 0 for widths under 51, such
// as 12 and 10.
std::vector<MenuCase> MenuCases() {
  return {
      {"blur", MenuEffect::kBlur, [](Bitmap24& b) { DiagonalBlur(b, 1); }},
      {"mosaic", MenuEffect::kMosaic, [](Bitmap24& b) { MosaicFilter(b, 0); }},
      {"emboss", MenuEffect::kEmboss, [](Bitmap24& b) { EmbossFilter(b); }},
      {"invert", MenuEffect::kInvert, [](Bitmap24& b) { InvertFilter(b); }},
      {"grey", MenuEffect::kGrayScale, [](Bitmap24& b) { GrayScaleFilter(b); }},
  };
}

TEST_F(EffectCommandsTest, MenuEffectOnTheWorkingImageMakesItOpaqueAndRecordsTheStep) {
  const Bitmap32 original = doc_.WorkImage();
  for (const MenuCase& c : MenuCases()) {
    SCOPED_TRACE(c.name);
    // Each case starts again from the same original, so the filters never stack.
    Document::Edit(doc_).SetWorkImagePixels(Bitmap32(original));
    changes_ = 0;
    ApplyMenuEffect(doc_, scratch_, c.effect);
    EXPECT_TRUE(SamePixels(Filtered(original, c.filter, false), doc_.WorkImage()));
    EXPECT_EQ(testing::PendingUndoKind(doc_), UndoKind::kEffect);
    // UndoTarget must hold the picture from before the command, so that Undo would bring it back.
    EXPECT_TRUE(SamePixels(original, testing::UndoTarget(doc_)));
    EXPECT_EQ(changes_, 1);
  }
}

TEST_F(EffectCommandsTest, MenuEffectOnALayerKeepsItsAlphaExactly) {
  SelectLayer();
  // The working image is saved here to show that a command on the layer leaves it untouched.
  const Bitmap32 work = doc_.WorkImage();
  const Bitmap32 original = doc_.EditTarget();
  for (const MenuCase& c : MenuCases()) {
    SCOPED_TRACE(c.name);
    // Puts the layer's pixels back to the original before each case.
    Document::Edit(doc_).EditTarget().Assign(original);
    ApplyMenuEffect(doc_, scratch_, c.effect);
    EXPECT_TRUE(SamePixels(Filtered(original, c.filter, true), doc_.EditTarget()));
    EXPECT_EQ(doc_.EditTarget().draw_mode(), DrawMode::kBlend);
    EXPECT_TRUE(SamePixels(original, testing::UndoTarget(doc_)));
    EXPECT_TRUE(SamePixels(work, doc_.WorkImage()));
  }
}

TEST(MosaicBlockSize, IsTheWidthInHundredsRoundedHalfToEven) {
  // Width / 100 rounded half to even: 50 gives 0.5 and rounds to 0, 51 gives 0.51 and rounds to 1,
  // 150 gives 2, 250 gives 2, and 350 gives 4.
  const std::pair<int, int> cases[] = {{49, 0},  {50, 0},  {51, 1},  {150, 2},
                                       {250, 2}, {251, 3}, {350, 4}, {6000, 60}};
  for (auto [width, size] : cases) EXPECT_EQ(MosaicBlockSize(width), size) << width;
}

TEST_F(EffectCommandsTest, MosaicTooNarrowChangesNothingButRecordsTheStep) {
  // A width of 49 gives block size 0.
  Document::Edit(doc_).SetWorkImagePixels(SolidBitmap(49, 2, 0xFF102030));
  // This white pixel is not at the top-left corner of any block, so any mosaic that ran would
  // overwrite it.
  Document::Edit(doc_).WorkImage().SetPixel(3, 1, 0xFFFFFFFF);
  const Bitmap32 original = doc_.WorkImage();
  ApplyMenuEffect(doc_, scratch_, MenuEffect::kMosaic);
  EXPECT_TRUE(SamePixels(original, doc_.WorkImage()));
  EXPECT_EQ(testing::PendingUndoKind(doc_), UndoKind::kEffect);
}

TEST_F(EffectCommandsTest, NothingHappensWithoutAPicture) {
  Document empty;
  EffectDialogs dialogs;
  // Each entry point is called on a document without a picture; no undo step is recorded, and a
  // seed still at 0 shows that no random number was drawn.
  ApplyMenuEffect(empty, scratch_, MenuEffect::kInvert);
  ApplySepia(empty, scratch_, dialogs);
  Preview preview(empty);
  PreviewDialogEffect(preview, Tools(), SprayDialogParams{5});
  CloseEffectDialog(empty, preview, Tools(), SprayDialogParams{5});
  EXPECT_FALSE(empty.CanUndo());
  EXPECT_EQ(random_.seed(), 0u);
}

// ---- dialogs ----

TEST_F(EffectCommandsTest, PreviewsNeverAddUpAndCancelPutsThePictureBack) {
  SelectLayer();
  const Bitmap32 original = doc_.EditTarget();
  Preview preview(doc_);
  PreviewDialogEffect(preview, Tools(), SprayDialogParams{5});
  const Bitmap32 first = doc_.EditTarget();
  EXPECT_FALSE(SamePixels(original, first));
  // The second preview uses amount 9 after a first preview with amount 5.
  PreviewDialogEffect(preview, Tools(), SprayDialogParams{9});
  // The second preview starts from the picture before the dialog, with the draws after the
  // first preview's.
  RandomSource replay;
  const Bitmap32 expected = Filtered(
      original,
      [&](Bitmap24& b) {
        Bitmap24 first_preview = testing::Copy(b);
        SprayFilter(first_preview, 5, replay);
        SprayFilter(b, 9, replay);
      },
      true);
  EXPECT_TRUE(SamePixels(expected, doc_.EditTarget()));
  // nullopt stands for Cancel.
  CloseEffectDialog(doc_, preview, Tools(), std::nullopt);
  EXPECT_TRUE(SamePixels(original, doc_.EditTarget()));
  // No undo step is left behind after the cancel.
  EXPECT_FALSE(doc_.CanUndo());
  EXPECT_FALSE(preview.active());
}

TEST_F(EffectCommandsTest, OkRecordsOneStepAndRunsTheEffectAgainWithNewDraws) {
  const Bitmap32 original = doc_.WorkImage();
  Preview dialog(doc_);
  PreviewDialogEffect(dialog, Tools(), SprayDialogParams{5});
  const Bitmap32 preview = doc_.WorkImage();
  changes_ = 0;
  // OK runs the effect again on the original rather than keeping the preview. It draws after the
  // preview's numbers, so the picture differs from what was shown.
  CloseEffectDialog(doc_, dialog, Tools(), SprayDialogParams{5});
  EXPECT_EQ(testing::PendingUndoKind(doc_), UndoKind::kEffect);
  EXPECT_TRUE(SamePixels(original, testing::UndoTarget(doc_)));
  EXPECT_FALSE(SamePixels(preview, doc_.WorkImage()));
  RandomSource replay;
  const Bitmap32 expected = Filtered(
      original,
      [&](Bitmap24& b) {
        Bitmap24 preview_draws = testing::Copy(b);
        SprayFilter(preview_draws, 5, replay);
        SprayFilter(b, 5, replay);
      },
      false);
  EXPECT_TRUE(SamePixels(expected, doc_.WorkImage()));
  // changes_ was reset after the preview, so exactly one notification comes from OK.
  EXPECT_EQ(changes_, 1);
  doc_.Undo();
  EXPECT_TRUE(SamePixels(original, doc_.WorkImage()));
}

TEST_F(EffectCommandsTest, SprayOfOneChangesNothingButOkStillRecordsAStep) {
  Document::Edit(doc_).SetWorkImagePixels(SolidBitmap(5, 4, 0xFF405060));
  Document::Edit(doc_).WorkImage().SetPixel(2, 2, 0xFFFFFFFF);
  const Bitmap32 original = doc_.WorkImage();
  Preview preview(doc_);
  // No preview was shown. Amount 1 leaves the white dot at (2, 2) where it was, yet a step is
  // still recorded.
  CloseEffectDialog(doc_, preview, Tools(), SprayDialogParams{1});
  EXPECT_TRUE(SamePixels(original, doc_.WorkImage()));
  EXPECT_TRUE(doc_.CanUndo());
}

TEST_F(EffectCommandsTest, WaveFrequencyItemIsTheModeAndInterferenceCountsOnlyWhenHigh) {
  Document::Edit(doc_).SetWorkImagePixels(To32(testing::Noise24(40, 20, 3)));
  const Bitmap32 original = doc_.WorkImage();
  for (int nu = 0; nu < 3; ++nu) {
    SCOPED_TRACE(nu);
    Bitmap32 results[2];
    for (int i = 0; i < 2; ++i) {
      // Interference values 2 and 7 are compared, with the frequency item held fixed.
      const int interf = i == 0 ? 2 : 7;
      Document::Edit(doc_).SetWorkImagePixels(Bitmap32(original));
      Preview preview(doc_);
      // The params feed WaveFilter's amplitude, frequency and mode in that order, as the
      // expectation below shows.
      CloseEffectDialog(doc_, preview, Tools(), WaveDialogParams{5, interf, nu});
      EXPECT_TRUE(
          SamePixels(Filtered(
                         original, [&](Bitmap24& b) { WaveFilter(b, 5, interf, nu); }, false),
                     doc_.WorkImage()));
      results[i] = doc_.WorkImage();
    }
    // Only mode 2 multiplies by sin(frequency * f * x), so interference changes the result only
    // for item 2.
    EXPECT_EQ(SamePixels(results[0], results[1]), nu != 2);
  }
}

TEST_F(EffectCommandsTest, OpeningTheWaveDialogResetsOnlyItsFrequency) {
  EffectDialogs dialogs;
  dialogs.spray.amount = 30;
  dialogs.wave = {12, 4, 2};
  // Only the wave's third field is set back to 0; 12 and 4 stay, and the spray amount of 30 is
  // untouched.
  BeginEffectDialog(dialogs, EffectDialog::kWave);
  EXPECT_EQ(dialogs.wave, (WaveDialogParams{12, 4, 0}));
  EXPECT_EQ(dialogs.spray.amount, 30);
  // SettingsOf returns the spray dialog's parameters as a variant holding SprayDialogParams.
  EXPECT_EQ(std::get<SprayDialogParams>(SettingsOf(dialogs, EffectDialog::kSpray)).amount, 30);
}

TEST(EffectDialogSpecs, TheWaveFrequencyListNamesItsThreeItems) {
  // Three items, one for each value of nu tried in the wave test above.
  EXPECT_EQ(WaveDialogSpecs()[2].param.items.size(), 3u);
}

// ---- tints ----

TEST_F(EffectCommandsTest, SepiaTintsThenBrightensAndLeavesItsColourInTheDialog) {
  // White with alpha 0 and black with alpha 0x80; both end up opaque on the working image.
  Document::Edit(doc_).SetWorkImagePixels(MakeBitmap(2, 1, {0x00FFFFFF, 0x80000000}));
  EffectDialogs dialogs;
  ApplySepia(doc_, scratch_, dialogs);
  // White: (200, 191, 119) after the tint, then 200 + 156 -> 255, 191 + 112 -> 255,
  // 119 + 70 = 189.
  EXPECT_TRUE(SamePixels(MakeBitmap(2, 1, {0xFFFFFFBD, 0xFF000000}), doc_.WorkImage()));
  // ApplySepia leaves kSepiaColour as the dialog's colour.
  EXPECT_EQ(dialogs.colour, kSepiaColour);
  EXPECT_EQ(testing::PendingUndoKind(doc_), UndoKind::kEffect);
}

TEST_F(EffectCommandsTest, TintWithAChosenColourOnALayerKeepsAlpha) {
  SelectLayer();
  // Alpha 0x40 on a white pixel shows that the tint changes the colour but not the alpha.
  Document::Edit(doc_).EditTarget().SetPixel(0, 0, 0x40FFFFFF);
  const Bitmap32 original = doc_.EditTarget();
  EffectDialogs dialogs;
  ApplyTint(doc_, scratch_, dialogs, WinColor{0x000080FF});  // red 255, green 128, blue 0
  EXPECT_EQ(dialogs.colour, 0x000080FFu);
  // White: (255, 128, 0), brightened by 70: 255, 128 + 35 = 163, 0.
  EXPECT_EQ(doc_.EditTarget().Pixel(0, 0), 0x40FFA300u);
  // The alpha of every pixel must survive, not just the one set above.
  for (int y = 0; y < original.Height(); ++y) {
    for (int x = 0; x < original.Width(); ++x) {
      ASSERT_EQ(AlphaOf(doc_.EditTarget().Pixel(x, y)), AlphaOf(original.Pixel(x, y)));
    }
  }
}

// A cancelled colour dialog changes nothing, the pending undo step included (an earlier
// command stays undoable).
TEST_F(EffectCommandsTest, CancelledTintChangesNothingNotEvenTheUndoStep) {
  // Invert first leaves a pending undo step, whose saved picture must survive the cancelled tint.
  ApplyMenuEffect(doc_, scratch_, MenuEffect::kInvert);
  const Bitmap32 before_invert = testing::UndoTarget(doc_);
  const Bitmap32 original = doc_.WorkImage();
  EffectDialogs dialogs;
  dialogs.colour = kSepiaColour;
  changes_ = 0;
  // nullopt stands for a cancelled colour dialog: no pixels, colour, undo step or notification
  // change.
  ApplyTint(doc_, scratch_, dialogs, std::nullopt);
  EXPECT_TRUE(SamePixels(original, doc_.WorkImage()));
  EXPECT_EQ(dialogs.colour, kSepiaColour);
  EXPECT_TRUE(SamePixels(before_invert, testing::UndoTarget(doc_)));
  EXPECT_EQ(changes_, 0);
}

}  // namespace
}  // namespace obramka
