#include "engine/adjust/rotate.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace obramka {
namespace {

using testing::MakeBitmap;
using testing::SamePixels;
using testing::SolidBitmap;

// a b c / d e f, with an alpha of its own in each pixel.
constexpr TColor32 a = 0x10000001, b = 0x20000002, c = 0x30000003;
constexpr TColor32 d = 0x40000004, e = 0x50000005, f = 0x60000006;
Bitmap32 Abc() { return MakeBitmap(3, 2, {a, b, c, d, e, f}); }

TEST(TurnBitmap, MovesEveryPixelWithItsAlpha) {
  EXPECT_TRUE(SamePixels(MakeBitmap(2, 3, {d, a, e, b, f, c}), TurnBitmap(Abc(), Turn::kRight)));
  EXPECT_TRUE(SamePixels(MakeBitmap(2, 3, {c, f, b, e, a, d}), TurnBitmap(Abc(), Turn::kLeft)));
  EXPECT_TRUE(SamePixels(MakeBitmap(3, 2, {f, e, d, c, b, a}), TurnBitmap(Abc(), Turn::kHalf)));
}

// Large enough for the tiles and the threads, with sides that are no multiple of a tile.
TEST(TurnBitmap, TurnsAddUpOnALargePicture) {
  Bitmap32 picture(301, 157);
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) picture.SetPixel(x, y, (y << 16) | x);
  }
  const Bitmap32 right = TurnBitmap(picture, Turn::kRight);
  EXPECT_EQ(right.Pixel(157 - 1 - 20, 300), picture.Pixel(300, 20));
  EXPECT_TRUE(SamePixels(TurnBitmap(picture, Turn::kHalf), TurnBitmap(right, Turn::kRight)));
  EXPECT_TRUE(SamePixels(picture, TurnBitmap(right, Turn::kLeft)));
  Bitmap32 four = picture;
  for (int i = 0; i < 4; ++i) four = TurnBitmap(four, Turn::kRight);
  EXPECT_TRUE(SamePixels(picture, four));
}

class TurnPictureTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::OpenPicture(doc_, Abc()); }
  // Stands in for a frame: a framed working image, a photo layer and the frame marker (none:
  // layers that came without one, from a project file).
  void PutFrame(std::optional<FrameKind> marker) {
    Document::Edit(doc_).RemoveAllLayers();
    Document::Edit(doc_).SetWorkImagePixels(SolidBitmap(5, 4, 0xFF808080));
    BitmapLayer photo;
    photo.bitmap = Abc();
    photo.location = {1, 1, 4, 3};
    Document::Edit(doc_).SetSelection(Document::Edit(doc_).AddLayer(std::move(photo)));
    Document::Edit(doc_).SetFrame(marker);
    // A step the question must not lose when answered No.
    Document::Edit(doc_).RecordUndo(UndoKind::kEffect);
  }
  // The question's answer, counting how often it was asked.
  std::function<bool()> Answer(bool yes) {
    return [this, yes] {
      ++asked_;
      return yes;
    };
  }

  Document doc_;
  int asked_ = 0;
};

TEST_F(TurnPictureTest, WithoutFrameTurnsAndUndoTurnsBack) {
  ASSERT_TRUE(TurnPicture(doc_, Turn::kRight, Answer(true)));
  EXPECT_EQ(asked_, 0);
  EXPECT_TRUE(SamePixels(MakeBitmap(2, 3, {d, a, e, b, f, c}), doc_.WorkImage()));
  EXPECT_TRUE(SamePixels(doc_.WorkImage(), doc_.BaseImage()));
  EXPECT_EQ(testing::PendingUndoKind(doc_), UndoKind::kCanvas);
  doc_.Undo();
  EXPECT_TRUE(SamePixels(Abc(), doc_.WorkImage()));
  EXPECT_TRUE(SamePixels(Abc(), doc_.BaseImage()));
  doc_.Redo();
  EXPECT_TRUE(SamePixels(MakeBitmap(2, 3, {d, a, e, b, f, c}), doc_.WorkImage()));
}

// A frame (or layers without a marker) asks; No changes nothing and records nothing.
TEST_F(TurnPictureTest, NoLeavesTheFramedPictureAlone) {
  for (const std::optional<FrameKind> marker :
       {std::optional(FrameKind::kClassic), std::optional<FrameKind>()}) {
    SCOPED_TRACE(marker.has_value());
    PutFrame(marker);
    asked_ = 0;
    EXPECT_FALSE(TurnPicture(doc_, Turn::kHalf, Answer(false)));
    EXPECT_EQ(asked_, 1);
    EXPECT_EQ(doc_.WorkImage().Width(), 5);
    EXPECT_EQ(doc_.Layers().size(), 1u);
    EXPECT_EQ(testing::PendingUndoKind(doc_), UndoKind::kEffect);
  }
}

// Taking the frame off and turning are one command: undo gives the framed picture back.
TEST_F(TurnPictureTest, YesRemovesTheFrameFirstAndUndoGivesTheFramedPicture) {
  for (const std::optional<FrameKind> marker :
       {std::optional(FrameKind::kMask), std::optional<FrameKind>()}) {
    SCOPED_TRACE(marker.has_value());
    SetUp();
    PutFrame(marker);
    ASSERT_TRUE(TurnPicture(doc_, Turn::kLeft, Answer(true)));
    EXPECT_TRUE(doc_.Layers().empty());
    EXPECT_TRUE(!doc_.Frame());
    EXPECT_TRUE(SamePixels(MakeBitmap(2, 3, {c, f, b, e, a, d}), doc_.WorkImage()));
    EXPECT_TRUE(SamePixels(doc_.WorkImage(), doc_.BaseImage()));
    EXPECT_EQ(testing::PendingUndoKind(doc_), UndoKind::kPicture);
    doc_.Undo();
    EXPECT_TRUE(SamePixels(SolidBitmap(5, 4, 0xFF808080), doc_.WorkImage()));
    EXPECT_EQ(doc_.Layers().size(), 1u);
    EXPECT_EQ(doc_.Frame(), marker);
    EXPECT_TRUE(SamePixels(Abc(), doc_.BaseImage()));
  }
}

TEST_F(TurnPictureTest, NothingHappensWithoutAPicture) {
  Document empty;
  EXPECT_FALSE(TurnPicture(empty, Turn::kRight, Answer(true)));
  EXPECT_FALSE(empty.CanUndo());
}

}  // namespace
}  // namespace obramka
