#include "engine/adjust/mirror.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace obramka {
namespace {

using testing::MakeBitmap;
using testing::SamePixels;
using testing::SolidBitmap;

constexpr TColor32 a = 0x10000001, b = 0x20000002, c = 0x30000003;
constexpr TColor32 d = 0x40000004, e = 0x50000005, f = 0x60000006;
Bitmap32 Abc() { return MakeBitmap(3, 2, {a, b, c, d, e, f}); }

TEST(MirrorBitmap, LeftRightAndTopBottom) {
  Bitmap32 mirrored = Abc();
  MirrorBitmap(mirrored, MirrorAxis::kLeftRight);
  EXPECT_TRUE(SamePixels(MakeBitmap(3, 2, {c, b, a, f, e, d}), mirrored));
  Bitmap32 flipped = Abc();
  MirrorBitmap(flipped, MirrorAxis::kTopBottom);
  EXPECT_TRUE(SamePixels(MakeBitmap(3, 2, {d, e, f, a, b, c}), flipped));
  // An odd number of rows keeps its middle row.
  Bitmap32 three = MakeBitmap(1, 3, {a, b, c});
  MirrorBitmap(three, MirrorAxis::kTopBottom);
  EXPECT_TRUE(SamePixels(MakeBitmap(1, 3, {c, b, a}), three));
}

TEST(MirrorPicture, WithoutFrameTheBaseImageFollows) {
  Document doc;
  Document::Edit(doc).SetWorkImagePixels(Abc());
  doc.CopyWorkImageToBase();
  MirrorPicture(doc, MirrorAxis::kLeftRight);
  EXPECT_TRUE(SamePixels(MakeBitmap(3, 2, {c, b, a, f, e, d}), doc.WorkImage()));
  EXPECT_TRUE(SamePixels(doc.WorkImage(), doc.BaseImage()));
  EXPECT_EQ(doc.UndoStep().kind, UndoKind::kEffect);
  doc.Undo();
  EXPECT_TRUE(SamePixels(Abc(), doc.WorkImage()));
  EXPECT_TRUE(SamePixels(Abc(), doc.BaseImage()));
}

// With a frame marked, only the selected photo layer turns over and the base image stays, so a
// frame applied later shows the picture unmirrored.
TEST(MirrorPicture, WithAFrameOnlyThePhotoLayerAndNotTheBase) {
  Document doc;
  Document::Edit(doc).SetWorkImagePixels(Abc());
  doc.CopyWorkImageToBase();
  Document::Edit(doc).SetWorkImagePixels(SolidBitmap(5, 4, 0xFF808080));
  BitmapLayer photo;
  photo.bitmap = Abc();
  photo.location = {1, 1, 4, 3};
  Document::Edit(doc).SetSelection(Document::Edit(doc).AddLayer(std::move(photo)));
  doc.SetCurrentFrame("FRAME");
  MirrorPicture(doc, MirrorAxis::kTopBottom);
  EXPECT_TRUE(SamePixels(MakeBitmap(3, 2, {d, e, f, a, b, c}), doc.Layers()[0].bitmap));
  EXPECT_TRUE(SamePixels(SolidBitmap(5, 4, 0xFF808080), doc.WorkImage()));
  EXPECT_TRUE(SamePixels(Abc(), doc.BaseImage()));
  EXPECT_EQ(doc.UndoStep().layer_index, 0);
}

}  // namespace
}  // namespace obramka
