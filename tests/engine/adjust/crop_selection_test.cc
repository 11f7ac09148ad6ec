/*
 * Tests the crop dialog's selection geometry on float rectangles. It covers the first rectangle
 * for each print format, dragging edges or the whole selection, drawing from an anchor, moving by
 * whole pixels, and typed numbers. A CropRatio is an optional width-to-height ratio; std::nullopt
 * means a free selection. The first portrait selection is also checked to be the exact cut that
 * ComputeCrop makes.
 */
#include "engine/adjust/crop_selection.h"

#include <gtest/gtest.h>

#include "engine/adjust/crop.h"

namespace obramka {
namespace {

// Lets the expectations be written as integer Rects and compared with the FloatRect results.
FloatRect F(const Rect& r) {
  return FloatRect{static_cast<float>(r.left), static_cast<float>(r.top),
                   static_cast<float>(r.right), static_cast<float>(r.bottom)};
}

// The first rectangle of every proportion (orientation "auto") on a landscape 1700 x 1000 and a
// portrait 900 x 1600 picture: the largest of the proportion, centred; the side that does not
// fill is rnd(), the margin before it half the rest, truncated.
TEST(FirstSelection, IsTheLargestCentredRectangleOfEachProportion) {
  struct Case {
    const char* format;
    Rect landscape;
    Rect portrait;
  };
  // Worked example, 13x18 landscape: the height fills 1000, and rnd(1000 * 18 / 13 = 1384.6) gives
  // a width of 1385. The margin is (1700 - 1385) / 2 = 157.5, truncated to 157, so the right edge
  // is 1542. 16x9 on the landscape picture fills the width instead: 956 high, top 22.
  const Case cases[] = {
      {"9x13", {128, 0, 1572, 1000}, {0, 150, 900, 1450}},
      {"10x15", {100, 0, 1600, 1000}, {0, 125, 900, 1475}},
      {"13x18", {157, 0, 1542, 1000}, {0, 177, 900, 1423}},
      {"15x21", {150, 0, 1550, 1000}, {0, 170, 900, 1430}},
      {"20x30", {100, 0, 1600, 1000}, {0, 125, 900, 1475}},
      {"30x40", {183, 0, 1516, 1000}, {0, 200, 900, 1400}},
      {"30x45", {100, 0, 1600, 1000}, {0, 125, 900, 1475}},
      {"a4", {143, 0, 1557, 1000}, {0, 163, 900, 1436}},
      {"a3", {143, 0, 1557, 1000}, {0, 163, 900, 1436}},
      {"1x1", {350, 0, 1350, 1000}, {0, 350, 900, 1250}},
      {"4x3", {183, 0, 1516, 1000}, {0, 200, 900, 1400}},
      {"3x2", {100, 0, 1600, 1000}, {0, 125, 900, 1475}},
      {"16x9", {0, 22, 1700, 978}, {0, 0, 900, 1600}},
  };
  // Every listed format needs a case here; a format added to the table without one fails this
  // count.
  ASSERT_EQ(std::size(cases), PrintFormats().size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const PrintFormat& f = *FindPrintFormat(c.format);
    const double wide = RatioOf(f, PrintOrientation::kAuto, 1700, 1000);
    EXPECT_EQ(FirstSelection(1700, 1000, wide), F(c.landscape));
    const double tall = RatioOf(f, PrintOrientation::kAuto, 900, 1600);
    EXPECT_EQ(FirstSelection(900, 1600, tall), F(c.portrait));
    // The cut is exactly that rectangle.
    const CropGeometry g = ComputeCrop(F(c.portrait), 900, 1600);
    EXPECT_EQ(g.source, c.portrait);
    EXPECT_EQ(g.width, c.portrait.Width());
  }
}

TEST(FirstSelection, FreeIsTheDialogsOwnAndTheSwitchTurnsTheForm) {
  // A free ratio falls back to the dialog's own first rectangle.
  EXPECT_EQ(FirstSelection(1700, 1000, std::nullopt), FirstCropRect(1700, 1000));
  // A portrait 10 x 15 on a landscape picture: the full height, 2 : 3 of it wide.
  const double portrait =
      RatioOf(*FindPrintFormat("10x15"), PrintOrientation::kPortrait, 1700, 1000);
  // The width is 1000 * 2 / 3 = 666.7, rounded to 667. The margin is (1700 - 667) / 2 = 516.5,
  // truncated to 516, so the right edge is 1183.
  EXPECT_EQ(FirstSelection(1700, 1000, portrait), (FloatRect{516, 0, 1183, 1000}));
}

// edges is a mask of kCrop flags naming the dragged edges; dx and dy are the pointer's movement.
struct DragCase {
  const char* what;
  FloatRect from;
  int edges;
  float dx, dy;
  FloatRect expected;
};

// On a 1000 x 600 picture, keeping 3 : 2.
TEST(DragSelection, KeepsTheRatioAndStaysInsideThePicture) {
  // Traces at 3 : 2: a right drag of 60 on a 150 x 100 selection makes it 210 wide. The height
  // becomes 140, centred on the old middle 150, giving 80..220. Near the top, the centred box
  // would start at -50, so it is pushed down to 0..200. Dragging left 400 leaves the minimum 1.5 x
  // 1, centred on x 249.25 and y 150.
  const DragCase cases[] = {
      {"corner: the larger of the two sizes",
       {0, 0, 300, 200},
       kCropRight | kCropBottom,
       30,
       0,
       {0, 0, 330, 220}},
      {"corner: the height asks more",
       {0, 0, 300, 200},
       kCropRight | kCropBottom,
       0,
       40,
       {0, 0, 360, 240}},
      {"top-left corner keeps the bottom-right",
       {300, 200, 600, 400},
       kCropLeft | kCropTop,
       -60,
       -10,
       {240, 160, 600, 400}},
      {"corner stops where the picture ends",
       {700, 100, 850, 200},
       kCropRight | kCropBottom,
       1000,
       1000,
       {700, 100, 1000, 300}},
      {"side: the middle of the other two stays",
       {100, 100, 250, 200},
       kCropRight,
       60,
       0,
       {100, 80, 310, 220}},
      {"side near the top: moved down into the picture",
       {100, 0, 250, 100},
       kCropRight,
       150,
       0,
       {100, 0, 400, 200}},
      {"bottom side", {100, 100, 250, 200}, kCropBottom, 0, -40, {130, 100, 220, 160}},
      {"side stops at the full height", {0, 100, 150, 200}, kCropRight, 5000, 0, {0, 0, 900, 600}},
      {"never below a pixel",
       {100, 100, 250, 200},
       kCropLeft,
       400,
       0,
       {248.5f, 149.5f, 250, 150.5f}},
      {"moved as a whole", {100, 100, 250, 200}, kCropAll, 2000, -50, {850, 50, 1000, 150}},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The arguments after the movement are the picture width, the picture height and the ratio.
    const FloatRect r = DragSelection(c.from, c.edges, c.dx, c.dy, 1000, 600, 1.5);
    // Each side is compared within float tolerance, since the ratio arithmetic is fractional.
    EXPECT_FLOAT_EQ(r.left, c.expected.left);
    EXPECT_FLOAT_EQ(r.top, c.expected.top);
    EXPECT_FLOAT_EQ(r.right, c.expected.right);
    EXPECT_FLOAT_EQ(r.bottom, c.expected.bottom);
  }
}

// With no ratio, the right edge ignores dy. The left edge stops one pixel before the right (249 vs
// 250), and the top stops at the picture's edge.
TEST(DragSelection, FreeEdgesMoveAloneAndStopAPixelShort) {
  const FloatRect from{100, 100, 250, 200};
  EXPECT_EQ(DragSelection(from, kCropRight, 30, 99, 1000, 600, std::nullopt),
            (FloatRect{100, 100, 280, 200}));
  EXPECT_EQ(DragSelection(from, kCropLeft | kCropTop, 500, -500, 1000, 600, std::nullopt),
            (FloatRect{249, 0, 250, 200}));
}

// Anchor and pointer may come in either order; the result is normalised, and the pointer is held
// inside the picture (500, -5 becomes 100, 0).
TEST(DrawSelection, SpansFromTheAnchorToThePointerInsideThePicture) {
  EXPECT_EQ(*DrawSelection(10, 10, 50, 30, 100, 80, std::nullopt), (FloatRect{10, 10, 50, 30}));
  EXPECT_EQ(*DrawSelection(50, 30, 10, 10, 100, 80, std::nullopt), (FloatRect{10, 10, 50, 30}));
  EXPECT_EQ(*DrawSelection(90, 70, 500, -5, 100, 80, std::nullopt), (FloatRect{90, 0, 100, 70}));
  // 3 : 2: the pointer asks 30 x 30, the larger is 45 x 30.
  EXPECT_EQ(*DrawSelection(10, 10, 40, 40, 100, 80, 1.5), (FloatRect{10, 10, 55, 40}));
  // Up and left, stopped by the picture's top.
  EXPECT_EQ(*DrawSelection(60, 20, 0, 0, 100, 80, 1.5), (FloatRect{30, 0, 60, 20}));
  // Too thin (half a pixel) or zero in size gives no selection.
  EXPECT_FALSE(DrawSelection(10, 10, 10.5f, 40, 100, 80, std::nullopt));
  EXPECT_FALSE(DrawSelection(10, 10, 10, 10, 100, 80, 1.5));
}

TEST(MoveSelection, MovesByWholePixelsUpToTheBorder) {
  const FloatRect from{2.5f, 3, 12.5f, 9};
  EXPECT_EQ(MoveSelection(from, 1, 0, 20, 10), (FloatRect{3.5f, 3, 13.5f, 9}));
  EXPECT_EQ(MoveSelection(from, 0, -10, 20, 10), (FloatRect{2.5f, 0, 12.5f, 6}));
  // A move past the border stops with the size kept: right 22.5 is held to 20 and bottom 19 to 10.
  EXPECT_EQ(MoveSelection(from, 10, 10, 20, 10), (FloatRect{10, 4, 20, 10}));
}

TEST(TypedSelection, HoldsTheNumbersInsideThePictureAndFollowsTheRatio) {
  struct Case {
    const char* what;
    TypedRect typed;
    TypedField field;
    CropRatio ratio;
    FloatRect expected;
  };
  // TypedRect holds left, top, width and height. At 3 : 2 a typed width of 301 gives 200.7, which
  // rounds to 201, and a height of 201 gives 301.5, which rounds to 302. A width of 1000 at 50
  // would need height 667, so the height is held to 600 and the width to 900.
  const Case cases[] = {
      {"as typed", {10, 20, 300, 200}, TypedField::kLeft, std::nullopt, {10, 20, 310, 220}},
      {"moved back inside",
       {900, 500, 300, 200},
       TypedField::kLeft,
       std::nullopt,
       {700, 400, 1000, 600}},
      {"size held to the picture",
       {0, 0, 5000, 0},
       TypedField::kWidth,
       std::nullopt,
       {0, 0, 1000, 1}},
      {"width typed, 3 : 2", {0, 0, 301, 10}, TypedField::kWidth, 1.5, {0, 0, 301, 201}},
      {"height typed, 3 : 2", {0, 0, 10, 201}, TypedField::kHeight, 1.5, {0, 0, 302, 201}},
      {"width too large for the height",
       {50, 0, 1000, 10},
       TypedField::kWidth,
       1.5,
       {50, 0, 950, 600}},
      {"left typed keeps the size", {40, 0, 300, 200}, TypedField::kLeft, 1.5, {40, 0, 340, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The field says which number was typed last, and so which ones the ratio may change.
    EXPECT_EQ(TypedSelection(c.typed, c.field, 1000, 600, c.ratio), c.expected);
  }
  // The numbers shown are those of the cut.
  EXPECT_EQ(TypedOf(FloatRect{100, 58.82f, 1600, 941.18f}, 1700, 1000),
            (TypedRect{100, 59, 1500, 882}));
}

}  // namespace
}  // namespace obramka
