#include "engine/adjust/resize_form.h"

#include <gtest/gtest.h>

#include "engine/adjust/print_size.h"
#include "engine/adjust/resize.h"
#include "engine/image/bitmap32.h"

namespace obramka {
namespace {

ResizeFields Fields(int width, int height, int size, int width_percent, int height_percent) {
  ResizeFields f;
  f.width = width;
  f.height = height;
  f.size = size;
  f.width_percent = width_percent;
  f.height_percent = height_percent;
  return f;
}

void ExpectFields(const ResizeForm& form, const ResizeFields& expected) {
  const ResizeFields& f = form.fields();
  EXPECT_EQ(f.width, expected.width);
  EXPECT_EQ(f.height, expected.height);
  EXPECT_EQ(f.size, expected.size);
  EXPECT_EQ(f.width_percent, expected.width_percent);
  EXPECT_EQ(f.height_percent, expected.height_percent);
}

TEST(KilobytesOf, RoundsHalvesToEven) {
  EXPECT_EQ(KilobytesOf(1000, 500), 1953);  // 1953.125
  EXPECT_EQ(KilobytesOf(500, 250), 488);    // 488.28
  EXPECT_EQ(KilobytesOf(128, 1), 0);        // 0.5
  EXPECT_EQ(KilobytesOf(384, 1), 2);        // 1.5
}

// A 1000 x 500 picture.
class ResizeFormTest : public ::testing::Test {
 protected:
  void SetUp() override { form_.Open(1000, 500); }
  ResizeForm form_;
};

TEST_F(ResizeFormTest, OpensOnThePicturesOwnValues) {
  ExpectFields(form_, Fields(1000, 500, 1953, 100, 100));
  EXPECT_TRUE(form_.fields().keep_proportions);
  EXPECT_EQ(form_.fields().filter, 0);
}

TEST_F(ResizeFormTest, WidthWithProportionsKeptMovesHeightAndSize) {
  ASSERT_TRUE(form_.WidthTyped(500));
  ExpectFields(form_, Fields(500, 250, 488, 50, 50));
}

TEST_F(ResizeFormTest, HeightWithProportionsKeptMovesWidth) {
  ASSERT_TRUE(form_.HeightTyped(125));
  ExpectFields(form_, Fields(250, 125, 122, 25, 25));  // 122.07
}

TEST_F(ResizeFormTest, SizeKeepsThePicturesProportionsAndStaysAsTyped) {
  form_.SetKeepProportions(false);
  // x = sqrt(1953.125 / 488) = 2.0006: 499.85 and 249.93.
  ASSERT_TRUE(form_.SizeTyped(488));
  ExpectFields(form_, Fields(500, 250, 488, 50, 50));
}

TEST_F(ResizeFormTest, WithoutProportionsTheSidesAreIndependentAndSizeFollows) {
  form_.SetKeepProportions(false);
  ASSERT_TRUE(form_.WidthTyped(400));
  ExpectFields(form_, Fields(400, 500, 781, 40, 100));  // 781.25
  ASSERT_TRUE(form_.HeightTyped(100));
  ExpectFields(form_, Fields(400, 100, 156, 40, 20));  // 156.25
}

TEST_F(ResizeFormTest, PercentTypedSetsThatSideAndTheOthersFollow) {
  ASSERT_TRUE(form_.WidthPercentTyped(50));
  ExpectFields(form_, Fields(500, 250, 488, 50, 50));
  form_.SetKeepProportions(false);
  ASSERT_TRUE(form_.HeightPercentTyped(10));
  ExpectFields(form_, Fields(500, 50, 98, 50, 10));  // 97.66
}

// An empty or unfinished field reads as 0; nothing may divide by it or shrink to nothing.
TEST_F(ResizeFormTest, ZeroAndNegativeValuesAreRefusedAndTheFieldsStay) {
  const ResizeFields before = form_.fields();
  for (int typed : {0, -1, -500}) {
    SCOPED_TRACE(typed);
    EXPECT_FALSE(form_.WidthTyped(typed));
    EXPECT_FALSE(form_.HeightTyped(typed));
    EXPECT_FALSE(form_.SizeTyped(typed));
    EXPECT_FALSE(form_.WidthPercentTyped(typed));
    EXPECT_FALSE(form_.HeightPercentTyped(typed));
    EXPECT_EQ(form_.fields(), before);
  }
}

// Values are held inside the fields' ranges, as up-down fields hold them, and a tiny size on a
// long picture still leaves one pixel.
TEST(ResizeForm, ValuesStayInsideTheRanges) {
  ResizeForm form;
  form.Open(20000, 2);
  ASSERT_TRUE(form.SizeTyped(1));  // x = 12.5: 1600 x 0.16
  EXPECT_EQ(form.fields().width, 1600);
  EXPECT_EQ(form.fields().height, 1);
  ASSERT_TRUE(form.WidthTyped(1'000'000));
  EXPECT_EQ(form.fields().width, kMaxPictureSide);
  EXPECT_EQ(form.fields().height, 3);  // 30000 / 10000 rounds to 3
}

// The fields show the new picture's values whatever the previous picture was; the check box
// stays as the user left it.
TEST(ResizeForm, ReopeningStartsFromTheNewPicture) {
  ResizeForm form;
  form.Open(1000, 500);
  form.SetKeepProportions(false);
  form.SetFilter(2);
  ASSERT_TRUE(form.WidthTyped(10));
  form.Open(300, 300);
  ExpectFields(form, Fields(300, 300, 352, 100, 100));  // 351.56
  EXPECT_FALSE(form.fields().keep_proportions);
  EXPECT_EQ(form.fields().filter, 0);
}

// The print size: a length at the resolution gives rnd(length / 2.54 * dpi) pixels, halves to
// even (10 cm at 300 dpi: 1181.10 -> 1181); the other side follows with the proportions and the
// typed length stays as typed. The resolution changed keeps the pixels and shows their print.
TEST_F(ResizeFormTest, PrintSizeGivesThePixelsAndTheOtherWayRound) {
  EXPECT_EQ(form_.fields().dpi, 300);  // the picture has no resolution of its own
  EXPECT_NEAR(form_.fields().print_width, 8.4667, 1e-4);  // 1000 / 300 * 2.54
  EXPECT_FALSE(form_.fields().print_chosen);
  EXPECT_FALSE(ResizeParamsOf(form_.fields()).resolution.Known());

  ASSERT_TRUE(form_.PrintWidthTyped(10));
  ExpectFields(form_, Fields(1181, 590, 2722, 118, 118));  // 590.5 -> 590
  EXPECT_EQ(form_.fields().print_width, 10);
  EXPECT_NEAR(form_.fields().print_height, 4.9953, 1e-4);  // 590 / 300 * 2.54
  EXPECT_EQ(ResizeParamsOf(form_.fields()).resolution, ResolutionOf(300));

  ASSERT_TRUE(form_.DpiTyped(150));
  EXPECT_EQ(form_.fields().width, 1181);
  EXPECT_NEAR(form_.fields().print_width, 19.9983, 1e-4);  // 1181 / 150 * 2.54

  form_.SetUnit(static_cast<int>(PrintUnit::kInch));
  EXPECT_NEAR(form_.fields().print_width, 7.8733, 1e-4);
  form_.SetKeepProportions(false);
  ASSERT_TRUE(form_.PrintHeightTyped(4));  // 4 in at 150 dpi
  EXPECT_EQ(form_.fields().height, 600);
  EXPECT_EQ(form_.fields().width, 1181);

  EXPECT_FALSE(form_.PrintWidthTyped(0));
  EXPECT_FALSE(form_.DpiTyped(0));
  ASSERT_TRUE(form_.DpiTyped(99999));
  EXPECT_EQ(form_.fields().dpi, kMaxPrintDpi);
}

TEST(ResizeForm, OpensAtThePicturesOwnResolutionAndKeepsTheUnit) {
  ResizeForm form;
  form.SetUnit(static_cast<int>(PrintUnit::kInch));
  form.Open(720, 360, Resolution{72, 72});
  EXPECT_EQ(form.fields().dpi, 72);
  EXPECT_EQ(form.fields().print_width, 10);  // inches
  EXPECT_EQ(form.fields().print_height, 5);
  form.DpiTyped(300);
  form.Open(720, 360, Resolution{299.7, 299.7});
  EXPECT_EQ(form.fields().dpi, 300);
  EXPECT_FALSE(form.fields().print_chosen);  // a new opening chooses nothing yet
  EXPECT_EQ(form.fields().unit, static_cast<int>(PrintUnit::kInch));
}

}  // namespace
}  // namespace obramka
