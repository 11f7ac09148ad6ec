#include "engine/adjust/brightness_and_contrast.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace obramka {
namespace {

using testing::SamePixels;

// Every channel value once in each channel, with assorted alpha.
Bitmap32 AllValues() {
  Bitmap32 b(256, 1);
  for (int c = 0; c < 256; ++c) {
    b.SetPixel(c, 0, Argb(static_cast<std::uint32_t>(c ^ 0x5A), c, 255 - c, (c * 7) & 0xFF));
  }
  return b;
}

// The dialog's one pass equals the two operations run one after the other in the order of the
// gauge released last.
TEST(BrightnessAndContrast, OnePassEqualsTheTwoOperationsInTheReleasedOrder) {
  const BrightnessContrastParams cases[] = {{100, 100, 0},  {100, 100, 1}, {-200, 200, 0},
                                            {200, -200, 1}, {0, -75, 0},   {33, 0, 1}};
  for (const BrightnessContrastParams& p : cases) {
    SCOPED_TRACE(::testing::Message() << p.brightness << " " << p.contrast << " last " << p.last);
    Bitmap32 expected = AllValues();
    if (p.last == static_cast<int>(ReleasedLast::kBrightness)) {
      AdjustBrightness(expected, p.brightness);
      AdjustContrast(expected, p.contrast);
    } else {
      AdjustContrast(expected, p.contrast);
      AdjustBrightness(expected, p.brightness);
    }
    Bitmap32 actual;
    ApplyChannelTables(AllValues(), BrightnessContrastTables(p), actual);
    EXPECT_TRUE(SamePixels(expected, actual));
  }
}

TEST(BrightnessAndContrast, TheTwoOrdersDiffer) {
  Bitmap32 brightness_first;
  Bitmap32 contrast_first;
  ApplyChannelTables(AllValues(), BrightnessContrastTables({100, 100, 0}), brightness_first);
  ApplyChannelTables(AllValues(), BrightnessContrastTables({100, 100, 1}), contrast_first);
  EXPECT_FALSE(brightness_first.SamePixels(contrast_first));
}

}  // namespace
}  // namespace obramka
