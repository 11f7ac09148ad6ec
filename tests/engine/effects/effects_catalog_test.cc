/*
 * Checks the effect catalog: its 100-pixel-wide preview size, the sorted list of bitmap names,
 * preview generation with its count of random draws, and applying an entry by index.
 * CatalogApplyTest puts a 4 x 2 layer with varied alpha on an 8 x 8 black picture and selects it,
 * so the catalog effects work on that layer. Index 2 is contrast, 4 is invert and 8 is wave, as
 * the names and expected pixels show.
 */
#include "engine/effects/effects_catalog.h"

#include <gtest/gtest.h>

#include "effects_fixtures.h"
#include "engine/effects/geometric_filters.h"
#include "engine/effects/tone_filters.h"

namespace obramka {
namespace {

using testing::SamePixels;
using testing::SolidBitmap;
using testing::To24;
using testing::To32;

TEST(CatalogPreviewSize, KeepsTheProportionsAtAHundredPixelsWide) {
  struct Case {
    int width, height, preview_height;
  };
  // The height is 100 * height / width rounded half to even: 400 x 300 gives 75, 300 x 400 gives
  // 133.3 and rounds to 133, and 200 x 3 gives 1.5 and rounds to 2. For 1 x 30000 the height is
  // clamped to kMaxPictureSide.
  const Case cases[] = {{400, 300, 75}, {300, 400, 133}, {200, 1, 0},  // rnd(0.5) = 0
                        {200, 3, 2},    {100, 100, 100}, {1, 30000, kMaxPictureSide}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const Rect r = CatalogPreviewSize(c.width, c.height);
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Height(), c.preview_height);
  }
  // A 0 x 0 picture gives an empty rect.
  EXPECT_TRUE(CatalogPreviewSize(0, 0).IsEmpty());
}

TEST(EffectsCatalog, NamesAreInTheGridsAlphabeticalOrder) {
  // The index numbers used in the other tests follow this sorted order.
  const auto& names = CatalogFileNames();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end(),
                             [](const char* a, const char* b) { return std::string(a) < b; }));
  EXPECT_STREQ(names[2], "Contrast.bmp");
  EXPECT_STREQ(names[8], "Wave.bmp");
}

// A plain picture shows what each deterministic preview does; the spray and noise previews
// draw 3 + 3 + 1 numbers per preview pixel.
TEST(EffectsCatalog, PreviewsOfAPlainPictureAndTheirDraws) {
  Document doc;
  Document::Edit(doc).SetWorkImagePixels(
      SolidBitmap(400, 300, 0xFFC86432));  // red 200, green 100, blue 50
  RandomSource random;
  const std::vector<Bitmap32> previews = MakeCatalogPreviews(doc, random);
  ASSERT_EQ(previews.size(), 9u);
  const std::pair<int, TColor32> plain[] = {
      {0, 0xFFC86432},  // blur of a plain picture
      {2, 0xFFE15B17},  // contrast +90: 200 + 25, 100 - 9, 50 - 27
      {3, Gray32(GrayLevel(200, 100, 50))},
      {4, 0xFF379BCD},  // invert
      {6, 0xFFC86432},  // mosaic
      {8, 0xFFC86432},  // wave
  };
  for (auto [index, colour] : plain) {
    SCOPED_TRACE(index);
    EXPECT_TRUE(SamePixels(SolidBitmap(100, 75, colour), previews[index]));
  }
  // Indices 1, 5 and 7 are the random previews, so only their width is checked.
  for (int index : {1, 5, 7}) EXPECT_EQ(previews[index].Width(), 100);
  RandomSource expected;
  // Draws 100 * 75 * 7 = 52500 numbers from a fresh source; equal seeds show the previews used
  // exactly that many draws.
  for (int i = 0; i < 100 * 75 * 7; ++i) expected.Random(1);
  EXPECT_EQ(random.seed(), expected.seed());
}

TEST(EffectsCatalog, AnEmptyPreviewHeightMakesEmptyPreviewsAndDrawsNothing) {
  Document doc;
  // 200 x 1 gives a preview height of 0 (0.5 rounds to 0), so all nine previews come out empty.
  Document::Edit(doc).SetWorkImagePixels(SolidBitmap(200, 1, 0xFF102030));
  RandomSource random;
  const std::vector<Bitmap32> previews = MakeCatalogPreviews(doc, random);
  ASSERT_EQ(previews.size(), 9u);
  for (const Bitmap32& p : previews) EXPECT_TRUE(p.Empty());
  EXPECT_EQ(random.seed(), 0u);
  // A document without a picture gives no previews at all, not nine empty ones.
  EXPECT_TRUE(MakeCatalogPreviews(Document(), random).empty());
}

class CatalogApplyTest : public ::testing::Test {
 protected:
  // A photo layer whose alpha follows a shape, selected, as a complex frame leaves it.
  CatalogApplyTest() {
    Document::Edit(doc_).SetWorkImagePixels(SolidBitmap(8, 8, 0xFF000000));
    BitmapLayer layer;
    layer.bitmap = testing::MakeBitmap(4, 2,
                                       {0x00C86432, 0x40C86432, 0x80646464, 0xFFC8C8C8, 0xFF102030,
                                        0xC0FFFFFF, 0x10000000, 0xFF7F8081});
    layer.location = {2, 2, 6, 4};
    Document::Edit(doc_).SetSelection(Document::Edit(doc_).AddLayer(std::move(layer)));
  }

  Document doc_;
  RandomSource random_;
  Bitmap24 scratch_;
};

TEST_F(CatalogApplyTest, ContrastAndInvertKeepAlphaTheOthersMakeTheLayerOpaque) {
  const Bitmap32 original = doc_.EditTarget();
  for (int index = 0; index < kCatalogSize; ++index) {
    SCOPED_TRACE(CatalogFileNames()[static_cast<std::size_t>(index)]);
    Document::Edit(doc_).EditTarget().Assign(original);
    // A valid index returns true and leaves the layer's earlier pixels as the undo target.
    EXPECT_TRUE(ApplyCatalogEffect(doc_, {random_, scratch_}, index));
    EXPECT_TRUE(SamePixels(original, testing::UndoTarget(doc_)));
    // Only contrast (2) and invert (4) keep the layer's alpha; every other entry leaves alpha 255.
    const bool keeps_alpha = index == 2 || index == 4;
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(AlphaOf(doc_.EditTarget().Pixel(x, y)),
                  keeps_alpha ? AlphaOf(original.Pixel(x, y)) : 255u);
      }
    }
  }
}

TEST_F(CatalogApplyTest, ContrastMovesChannelsByNinety) {
  ApplyCatalogEffect(doc_, {random_, scratch_}, 2);
  // 200 -> 225 (73 * 90 / 255 = 25), 100 -> 91 (27 * 90 / 255 = 9), 50 -> 23 (77 * 90 / 255).
  EXPECT_EQ(doc_.EditTarget().Pixel(1, 0), 0x40E15B17u);
}

TEST(EffectsCatalog, TheAppliedWaveIsStrongerThanItsPreview) {
  Document doc;
  Document::Edit(doc).SetWorkImagePixels(To32(testing::Noise24(60, 90, 5)));
  const Bitmap32 original = doc.WorkImage();
  RandomSource random;
  Bitmap24 scratch;
  ApplyCatalogEffect(doc, {random, scratch}, 8);
  Bitmap24 expected = To24(original);
  // The applied wave uses amplitude 27, frequency 20 and mode 1.
  WaveFilter(expected, 27, 20, 1);
  EXPECT_TRUE(SamePixels(To32(expected), doc.WorkImage()));
}

// OK with nothing chosen changes nothing, not even the pending undo step.
TEST_F(CatalogApplyTest, OkWithNothingChosenChangesNothing) {
  const Bitmap32 original = doc_.EditTarget();
  AcceptCatalog(doc_, {random_, scratch_}, std::nullopt);
  EXPECT_FALSE(doc_.CanUndo());
  EXPECT_TRUE(SamePixels(original, doc_.EditTarget()));
  // Indices 9 and -1 lie outside the nine entries and return false without any change.
  EXPECT_FALSE(ApplyCatalogEffect(doc_, {random_, scratch_}, 9));
  EXPECT_FALSE(ApplyCatalogEffect(doc_, {random_, scratch_}, -1));
  AcceptCatalog(doc_, {random_, scratch_}, 4);
  // Invert turns 0xC8C8C8 into 0x373737 (0xFF - 0xC8 = 0x37), and the alpha of 0xFF stays.
  EXPECT_EQ(doc_.EditTarget().Pixel(3, 0), 0xFF373737u);
}

}  // namespace
}  // namespace obramka
