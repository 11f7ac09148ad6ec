/*
 * Tests the picture resize command and the bitmap resize it uses. Each ResizeFilter item must
 * match a stretched Draw with the paired StretchFilter. Layers must scale with the picture and be
 * restored by undo and redo of one size step. The same size must still record a step. Sizes too
 * large, zero or negative must be refused by an Error before the document changes, and a document
 * without a picture must be left alone.
 */
#include "engine/adjust/resize.h"

#include <gtest/gtest.h>

#include "engine/error.h"
#include "support/test_support.h"

namespace obramka {
namespace {

using testing::MakeBitmap;
using testing::SamePixels;
using testing::SolidBitmap;

void Open(Document& doc, Bitmap32 picture) { testing::OpenPicture(doc, std::move(picture)); }

BitmapLayer Layer(Bitmap32 bitmap, FloatRect where) {
  BitmapLayer layer;
  layer.bitmap = std::move(bitmap);
  layer.location = where;
  return layer;
}

// The list's items are the nearest, triangle and spline filters of a stretched draw.
TEST(ResizeBitmap, EachItemOfTheListIsItsFilter) {
  // Two identical rows, so only horizontal sampling shows in the 2 x 1 nearest result.
  const Bitmap32 src = MakeBitmap(4, 2,
                                  {0xFF000000, 0xFF646464, 0xFFC8C8C8, 0xFFFFFFFF,  //
                                   0xFF000000, 0xFF646464, 0xFFC8C8C8, 0xFFFFFFFF});
  // Nearest takes the pixel under each new centre.
  EXPECT_TRUE(SamePixels(MakeBitmap(2, 1, {0xFF646464, 0xFFFFFFFF}),
                         ResizeBitmap(src, 2, 1, ResizeFilter::kNearest)));
  const std::pair<ResizeFilter, StretchFilter> items[] = {
      {ResizeFilter::kNearest, StretchFilter::kNearest},
      {ResizeFilter::kLinear2, StretchFilter::kLinear2},
      {ResizeFilter::kSpline, StretchFilter::kSpline}};
  for (const auto& [item, filter] : items) {
    SCOPED_TRACE(static_cast<int>(item));
    Bitmap32 with_filter = src;
    with_filter.set_stretch_filter(filter);
    Bitmap32 expected(3, 5);
    // The expected bitmap is what Draw produces when it stretches the source over all of a 3 x 5
    // target with the paired filter.
    expected.Draw(expected.BoundsRect(), with_filter);
    EXPECT_TRUE(SamePixels(expected, ResizeBitmap(src, 3, 5, item)));
  }
}

// The example of the undo step: 800 x 600 to 400 x 300 with a layer at (10, 10, 410, 310).
TEST(ResizePicture, LayersMoveAndScaleWithThePictureAndComeBackOnUndo) {
  Document doc;
  Open(doc, SolidBitmap(800, 600, 0xFF102030));
  Document::Edit(doc).AddLayer(Layer(SolidBitmap(400, 300, 0xFFFFFFFF), {10, 10, 410, 310}));
  Document::Edit(doc).AddLayer(Layer(SolidBitmap(3, 3, 0xFFFFFFFF), {1, 3, 5, 7}));
  // Layer 0 is selected before the resize, so the base image is compared with that layer's bitmap
  // below.
  Document::Edit(doc).SetSelection(0);
  ResizePicture(doc, {400, 300, ResizeFilter::kLinear2});
  EXPECT_EQ(doc.WorkImage().Width(), 400);
  EXPECT_EQ(doc.WorkImage().Height(), 300);
  EXPECT_EQ(doc.WorkImage().Pixel(200, 150), 0xFF102030u);
  // Halving scales each edge: 10 becomes 5, 410 becomes 205 and 310 becomes 155.
  EXPECT_EQ(doc.Layers()[0].location, (FloatRect{5, 5, 205, 155}));
  // Traced: 1, 3, 5, 7 halve to 0.5, 1.5, 2.5, 3.5, which round to 0, 2, 2, 4.
  EXPECT_EQ(doc.Layers()[1].location, (FloatRect{0, 2, 2, 4}));  // halves to even
  // The layer keeps its bitmap, and the picture without frame is that bitmap.
  EXPECT_EQ(doc.Layers()[0].bitmap.Width(), 400);
  EXPECT_TRUE(SamePixels(doc.Layers()[0].bitmap, doc.BaseImage()));
  EXPECT_EQ(testing::PendingUndoKind(doc), UndoKind::kSize);
  // The pending step still holds the 800-wide working image from before the resize, which undo
  // puts back.
  EXPECT_EQ(doc.PendingUndo()->picture.work_image.Width(), 800);

  doc.Undo();
  EXPECT_EQ(doc.WorkImage().Width(), 800);
  EXPECT_EQ(doc.Layers()[0].location, (FloatRect{10, 10, 410, 310}));
  doc.Redo();
  EXPECT_EQ(doc.WorkImage().Width(), 400);
  EXPECT_EQ(doc.Layers()[0].location, (FloatRect{5, 5, 205, 155}));
}

TEST(ResizePicture, TheSameSizeRecordsTheStepAndSetsTheBaseOnly) {
  Document doc;
  const Bitmap32 picture = MakeBitmap(3, 2, {1, 2, 3, 4, 5, 6});
  Open(doc, picture);
  // Only the working image gets this pixel, so the base image differs from it until the resize.
  Document::Edit(doc).WorkImage().SetPixel(0, 0, 0xFFABCDEF);  // an effect the base image lacks
  ResizePicture(doc, {3, 2, ResizeFilter::kSpline});
  EXPECT_EQ(testing::PendingUndoKind(doc), UndoKind::kSize);
  EXPECT_EQ(doc.WorkImage().Pixel(0, 0), 0xFFABCDEFu);
  // Even with no change of size, the base image is taken from the working image, effect included.
  EXPECT_TRUE(SamePixels(doc.WorkImage(), doc.BaseImage()));
}

// A size past the program's limit, or below a pixel, is refused before anything changes.
TEST(ResizePicture, ImpossibleSizesAreRefusedAndNothingChanges) {
  // 30000 x 30000 is 900 million pixels, each side within the side limit.
  const ResizeParams refused[] = {
      {kMaxPictureSide + 1, 10, ResizeFilter::kNearest},
      {30000, 30000, ResizeFilter::kSpline},  // past the pixel count
      {0, 10, ResizeFilter::kNearest},
      {10, -4, ResizeFilter::kNearest},
  };
  for (const ResizeParams& p : refused) {
    SCOPED_TRACE(::testing::Message() << p.width << " x " << p.height);
    Document doc;
    Open(doc, SolidBitmap(4, 4, 0xFF00FF00));
    try {
      ResizePicture(doc, p);
      ADD_FAILURE() << "not refused";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("зображени"), std::string::npos) << e.what();
    }
    // A refused size leaves the 4 x 4 picture and records no undo step.
    EXPECT_EQ(doc.WorkImage().Width(), 4);
    EXPECT_FALSE(doc.CanUndo());
  }
}

TEST(ResizePicture, NothingHappensWithoutAPicture) {
  Document doc;
  ResizePicture(doc, {10, 10, ResizeFilter::kNearest});
  EXPECT_FALSE(doc.HasPicture());
  EXPECT_FALSE(doc.CanUndo());
}

}  // namespace
}  // namespace obramka
