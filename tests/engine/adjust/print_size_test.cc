/*
 * Tests the print format table and the conversions built on it. It covers lookup by key, the
 * orientation chosen for a picture, lengths to pixels and back at a resolution, and the largest
 * centred rectangle of a proportion.
 */
#include "engine/adjust/print_size.h"

#include <gtest/gtest.h>

#include <string>

namespace obramka {
namespace {

TEST(PrintFormats, AreListedInOrderWithTheirSizesInCentimetres) {
  std::string names;
  // Joining the names checks their order and spelling in one comparison.
  for (const PrintFormat& f : PrintFormats()) names += std::string(f.name) + "|";
  EXPECT_EQ(
      names,
      "9 × 13|10 × 15|13 × 18|15 × 21|20 × 30|30 × 40|30 × 45|A4|A3|1 : 1|4 : 3|3 : 2|16 : 9|");
  const PrintFormat* a4 = FindPrintFormat("A4");
  ASSERT_NE(a4, nullptr);
  EXPECT_EQ(a4->short_side, 21);
  EXPECT_EQ(a4->long_side, 29.7);
  EXPECT_TRUE(a4->has_size);
  const PrintFormat* a3 = FindPrintFormat("a3");
  ASSERT_NE(a3, nullptr);
  EXPECT_EQ(a3->short_side, 29.7);
  EXPECT_EQ(a3->long_side, 42);
  // Ratio-only formats such as 16 : 9 carry no printed size.
  EXPECT_FALSE(FindPrintFormat("16x9")->has_size);
}

TEST(FindPrintFormat, TakesTheKeyInAnyCaseAndAColonForTheX) {
  EXPECT_STREQ(FindPrintFormat("10x15")->name, "10 × 15");
  EXPECT_STREQ(FindPrintFormat("10X15")->name, "10 × 15");
  EXPECT_STREQ(FindPrintFormat("4:3")->name, "4 : 3");
  EXPECT_STREQ(FindPrintFormat("1:1")->name, "1 : 1");
  // Keys are matched short side first, so the reversed form finds nothing.
  EXPECT_EQ(FindPrintFormat("15x10"), nullptr);  // the sides are named short first
  EXPECT_EQ(FindPrintFormat(""), nullptr);
  EXPECT_EQ(FindPrintFormat("a5"), nullptr);
}

TEST(OrientationFor, AutoFollowsThePictureASquareIsPortrait) {
  EXPECT_EQ(OrientationFor(30, 20, PrintOrientation::kAuto), PrintOrientation::kLandscape);
  EXPECT_EQ(OrientationFor(20, 30, PrintOrientation::kAuto), PrintOrientation::kPortrait);
  // A square picture counts as portrait under kAuto.
  EXPECT_EQ(OrientationFor(20, 20, PrintOrientation::kAuto), PrintOrientation::kPortrait);
  EXPECT_EQ(OrientationFor(20, 30, PrintOrientation::kLandscape), PrintOrientation::kLandscape);
}

// pixels = rnd(cm / 2.54 * dpi), halves to even.
TEST(PixelsForLength, RoundsTheDotsToTheNearestHalvesToEven) {
  struct Case {
    double length;
    PrintUnit unit;
    double dpi;
    int pixels;
  };
  // Example: 15 cm at 300 dpi is 1771.65 dots, which rounds to 1772. 1.27 cm at 1 dpi is exactly
  // 0.5, which goes to the even 0.
  const Case cases[] = {
      {10, PrintUnit::kCentimetre, 300, 1181},    // 1181.10
      {15, PrintUnit::kCentimetre, 300, 1772},    // 1771.65
      {21, PrintUnit::kCentimetre, 300, 2480},    // 2480.31
      {29.7, PrintUnit::kCentimetre, 300, 3508},  // 3507.87
      {2.54, PrintUnit::kCentimetre, 72, 72},
      {2.5, PrintUnit::kInch, 1, 2},  // 2.5: to the even 2
      {3.5, PrintUnit::kInch, 1, 4},  // 3.5: to the even 4
      {1.27, PrintUnit::kCentimetre, 1, 0},
      {4, PrintUnit::kInch, 150, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.length << (c.unit == PrintUnit::kInch ? " in" : " cm") << " at " << c.dpi);
    EXPECT_EQ(PixelsForLength(c.length, c.unit, c.dpi), c.pixels);
  }
}

TEST(LengthForPixels, IsThePrintedLengthUnrounded) {
  EXPECT_NEAR(LengthForPixels(1181, PrintUnit::kCentimetre, 300), 9.99913, 1e-5);
  EXPECT_NEAR(LengthForPixels(1772, PrintUnit::kCentimetre, 300), 15.00293, 1e-5);
  EXPECT_DOUBLE_EQ(LengthForPixels(600, PrintUnit::kInch, 300), 2.0);
  // A zero resolution gives 0 rather than a division by zero.
  EXPECT_EQ(LengthForPixels(600, PrintUnit::kInch, 0), 0);
  // Back and forth: the pixels of a printed length give a length that gives the same pixels.
  for (int pixels : {1, 59, 1181, 1772, 3508}) {
    const double cm = LengthForPixels(pixels, PrintUnit::kCentimetre, 300);
    EXPECT_EQ(PixelsForLength(cm, PrintUnit::kCentimetre, 300), pixels);
  }
}

TEST(PrintPixels, TurnsTheFormatWithTheOrientation) {
  const PrintFormat& f = *FindPrintFormat("10x15");
  // In landscape the 15 cm long side runs across, giving 1772 pixels of width.
  EXPECT_EQ(PrintPixels(f, PrintOrientation::kLandscape, 300), (PixelSize{1772, 1181}));
  EXPECT_EQ(PrintPixels(f, PrintOrientation::kPortrait, 300), (PixelSize{1181, 1772}));
  EXPECT_EQ(PrintPixels(*FindPrintFormat("a4"), PrintOrientation::kPortrait, 300),
            (PixelSize{2480, 3508}));
}

TEST(LargestCentredRect, HoldsTheOddPixelAndEmptyInputs) {
  // 7 x 4 at 1 : 1: 4 x 4, the three columns left split 1 before and 2 after.
  EXPECT_EQ(LargestCentredRect(7, 4, 1, 1), (Rect{1, 0, 5, 4}));
  // The very proportion is the whole picture.
  EXPECT_EQ(LargestCentredRect(1500, 1000, 15, 10), (Rect{0, 0, 1500, 1000}));
  // A sliver of a picture still gives a pixel.
  EXPECT_EQ(LargestCentredRect(1, 100, 16, 9), (Rect{0, 49, 1, 50}));
  // A zero side of the picture or of the proportion gives an empty rectangle.
  EXPECT_TRUE(LargestCentredRect(0, 10, 1, 1).IsEmpty());
  EXPECT_TRUE(LargestCentredRect(10, 10, 0, 1).IsEmpty());
}

}  // namespace
}  // namespace obramka
