#include "engine/adjust/crop.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace obramka {
namespace {

using testing::SamePixels;
using testing::SolidBitmap;

// Every pixel different: its colour is its position.
Bitmap32 Positions(int w, int h) {
  Bitmap32 b(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x)
      b.SetPixel(x, y, Argb(255, x & 0xFF, y & 0xFF, (x >> 8) | (y >> 8) << 4));
  }
  return b;
}

TEST(FirstCropRect, LeavesASeventeenthOfEachSide) {
  const FloatRect r = FirstCropRect(1700, 1000);
  EXPECT_EQ(r.left, 100.0f);
  EXPECT_NEAR(r.top, 58.82, 0.005);
  EXPECT_EQ(r.right, 1600.0f);
  EXPECT_NEAR(r.bottom, 941.18, 0.005);
  // OK without changes: 1500 x 882 from (100, 59, 1600, 941).
  EXPECT_EQ(ComputeCrop(r, 1700, 1000), (CropGeometry{Rect{100, 59, 1600, 941}, 1500, 882}));
}

struct Case {
  const char* what;
  FloatRect selection;
  CropGeometry expected;
};

// On a 10 x 8 picture.
TEST(ComputeCrop, HoldsTheSelectionInsideThePicture) {
  const Case cases[] = {
      {"inside", {2, 1, 7, 5}, {{2, 1, 7, 5}, 5, 4}},
      {"partly outside on every side", {-3, -2, 14, 9.4f}, {{0, 0, 10, 8}, 10, 8}},
      {"past the right and bottom only", {6, 5, 30, 20}, {{6, 5, 10, 8}, 4, 3}},
      {"drawn from the other corner", {7, 5, 2, 1}, {{2, 1, 7, 5}, 5, 4}},
      {"wholly outside to the right", {12, 2, 15, 4}, {{9, 2, 10, 4}, 1, 2}},
      {"wholly above", {3, -9, 5, -2}, {{3, 0, 5, 1}, 2, 1}},
      {"thinner than a pixel", {4.2f, 2, 4.4f, 6}, {{4, 2, 5, 6}, 1, 4}},
      // Rounded corners 2..3 but rounded size 2: that pixel is stretched to two.
      {"corners and size round apart", {1.5f, 0, 3.4f, 8}, {{2, 0, 3, 8}, 2, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ComputeCrop(c.selection, 10, 8), c.expected);
  }
}

TEST(CropPicture, CutsTheBaseImageAndDropsTheLayers) {
  Document doc;
  testing::OpenPicture(doc, Positions(40, 30));
  // An effect that lives only in the working image, and a frame's layer.
  Document::Edit(doc).WorkImage().Clear(0xFF000000);
  BitmapLayer layer;
  layer.bitmap = SolidBitmap(5, 5, 0xFFFFFFFF);
  layer.location = {0, 0, 5, 5};
  Document::Edit(doc).AddLayer(std::move(layer));
  Document::Edit(doc).SetSelection(0);

  CropPicture(doc, {10, 5, 30, 25});
  EXPECT_TRUE(doc.Layers().empty());
  EXPECT_EQ(doc.Selection(), -1);
  EXPECT_EQ(testing::PendingUndoKind(doc), UndoKind::kPicture);
  EXPECT_FALSE(doc.Frame());
  EXPECT_EQ(doc.WorkImage().Width(), 20);
  EXPECT_EQ(doc.WorkImage().Height(), 20);
  EXPECT_EQ(doc.WorkImage().Pixel(0, 0), Positions(40, 30).Pixel(10, 5));
  EXPECT_EQ(doc.WorkImage().Pixel(19, 19), Positions(40, 30).Pixel(29, 24));
  EXPECT_TRUE(SamePixels(doc.WorkImage(), doc.BaseImage()));

  doc.Undo();  // the whole picture as it was: the black working image, the layer, the base
  EXPECT_TRUE(SamePixels(SolidBitmap(40, 30, 0xFF000000), doc.WorkImage()));
  EXPECT_EQ(doc.Layers().size(), 1u);
  EXPECT_EQ(doc.Selection(), 0);
  EXPECT_TRUE(SamePixels(Positions(40, 30), doc.BaseImage()));
}

}  // namespace
}  // namespace obramka
