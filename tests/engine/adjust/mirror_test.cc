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
  testing::OpenPicture(doc, Abc());
  MirrorPicture(doc, MirrorAxis::kLeftRight);
  EXPECT_TRUE(SamePixels(MakeBitmap(3, 2, {c, b, a, f, e, d}), doc.WorkImage()));
  EXPECT_TRUE(SamePixels(doc.WorkImage(), doc.BaseImage()));
  EXPECT_EQ(testing::PendingUndoKind(doc), UndoKind::kEffect);
  doc.Undo();
  EXPECT_TRUE(SamePixels(Abc(), doc.WorkImage()));
  EXPECT_TRUE(SamePixels(Abc(), doc.BaseImage()));
}

// With a frame on, the selected layer turns over. When it is the photo at its own size (a
// classic frame, a border) the photo without frame follows, so a frame applied later keeps
// the mirror; a layer of another size (the shrunk photo of a shaped frame) leaves the base
// image alone, since it is not the photo.
TEST(MirrorPicture, WithAFrameThePhotoLayerTurnsAndTheBaseFollowsOnlyThePhoto) {
  struct Case {
    const char* what;
    Bitmap32 photo;
    bool base_follows;
  };
  const Case cases[] = {{"the photo itself", Abc(), true},
                        {"a shrunk photo", MakeBitmap(1, 2, {a, d}), false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Document doc;
    testing::OpenPicture(doc, Abc());
    {
      Document::Edit edit(doc);
      edit.SetWorkImagePixels(SolidBitmap(5, 4, 0xFF808080));
      BitmapLayer photo;
      photo.bitmap = k.photo;
      photo.location = {1, 1, 4, 3};
      edit.SetSelection(edit.AddLayer(std::move(photo)));
      edit.SetFrame(FrameKind::kClassic);
    }
    MirrorPicture(doc, MirrorAxis::kTopBottom);
    const Bitmap32 turned = doc.Layers()[0].bitmap;
    EXPECT_EQ(turned.Pixel(0, 0), k.photo.Pixel(0, 1));
    EXPECT_TRUE(SamePixels(SolidBitmap(5, 4, 0xFF808080), doc.WorkImage()));
    EXPECT_TRUE(SamePixels(k.base_follows ? turned : Abc(), doc.BaseImage()));
    doc.Undo();
    EXPECT_TRUE(SamePixels(k.photo, doc.Layers()[0].bitmap));
  }
}

}  // namespace
}  // namespace obramka
