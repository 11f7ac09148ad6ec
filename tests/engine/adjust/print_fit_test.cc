#include "engine/adjust/print_fit.h"

#include <gtest/gtest.h>

#include "engine/error.h"
#include "support/test_support.h"

namespace obramka {
namespace {

PrintFit Fit(const char* format, bool pad, int dpi = 300) {
  return PrintFit{.format = FindPrintFormat(format), .dpi = dpi, .pad = pad};
}

// Cut: the largest rectangle of the proportion, centred. Pad: the smallest canvas of the
// proportion holding the picture, the picture centred on it (rnd for the grown side).
TEST(FitRect, CutsOrPadsToTheProportionTurnedLikeThePicture) {
  struct Case {
    const char* format;
    bool pad;
    int width, height;
    Rect expected;
  };
  const Case cases[] = {
      {"10x15", false, 1700, 1000, {100, 0, 1600, 1000}},
      {"10x15", false, 900, 1600, {0, 125, 900, 1475}},
      {"10x15", true, 1700, 1000, {0, 66, 1700, 1199}},  // canvas 1700 x 1133 (1133.3)
      {"10x15", true, 900, 1600, {83, 0, 1150, 1600}},   // canvas 1067 (1066.7) x 1600
      {"a4", false, 1000, 1000, {146, 0, 853, 1000}},    // square: portrait, 707.07 wide
      {"10x15", true, 1500, 1000, {0, 0, 1500, 1000}},   // already the proportion
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.format << (c.pad ? " pad " : " cut ") << c.width << "x" << c.height);
    EXPECT_EQ(FitRect(c.width, c.height, Fit(c.format, c.pad)), c.expected);
  }
  EXPECT_EQ(FitRect(10, 10, PrintFit{}), Rect{});
}

TEST(FitToPrint, GivesTheFormatsPixelsAndResolutionInOneUndoStep) {
  Document doc;
  SetNewPicture(doc, testing::SolidBitmap(170, 100, 0xFF336699));
  FitToPrint(doc, Fit("10x15", false));
  EXPECT_EQ(doc.WorkImage().Width(), 1772);
  EXPECT_EQ(doc.WorkImage().Height(), 1181);
  EXPECT_EQ(doc.BaseImage().Width(), 1772);
  EXPECT_EQ(doc.WorkImage().Pixel(1771, 1180), 0xFF336699u);
  EXPECT_EQ(doc.PrintResolution(), ResolutionOf(300));
  ASSERT_TRUE(doc.PendingUndo().has_value());
  EXPECT_EQ(doc.PendingUndo()->kind, UndoKind::kSize);

  // Padded: the colour above and below a wide picture, at 100 dpi 10 x 15 is 591 x 394.
  SetNewPicture(doc, testing::SolidBitmap(300, 100, 0xFF336699));
  PrintFit pad = Fit("10x15", true, 100);
  pad.pad_colour = 0xFFFFFFFF;
  FitToPrint(doc, pad);
  EXPECT_EQ(doc.WorkImage().Width(), 591);
  EXPECT_EQ(doc.WorkImage().Height(), 394);
  EXPECT_EQ(doc.WorkImage().Pixel(295, 0), 0xFFFFFFFFu);
  EXPECT_EQ(doc.WorkImage().Pixel(295, 197), 0xFF336699u);
  EXPECT_EQ(doc.PrintResolution(), ResolutionOf(100));

  // Past the picture limit: refused, nothing changed.
  const Bitmap32 before = doc.WorkImage();
  EXPECT_THROW(FitToPrint(doc, Fit("30x45", false, 10000)), Error);
  EXPECT_TRUE(testing::SamePixels(doc.WorkImage(), before));
}

}  // namespace
}  // namespace obramka
