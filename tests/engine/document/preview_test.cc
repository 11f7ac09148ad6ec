// A change shown on the picture while the user decides: it starts again from the picture as it
// was each time, and it leaves the picture exactly as it was unless kept.

#include "engine/document/preview.h"

#include <gtest/gtest.h>

#include "engine/error.h"
#include "support/test_support.h"

namespace obramka {
namespace {

using testing::SamePixels;
using testing::SolidBitmap;

constexpr TColor32 kRed = 0xFFFF0000;
constexpr TColor32 kBlue = 0xFF0000FF;

// Adds `amount` to the red of every pixel of the edit target, so that two showings would add up.
void Redden(Document::Edit& edit, int amount) {
  Bitmap32& target = edit.EditTarget();
  TColor32* p = target.MutableBits();
  for (std::size_t i = 0; i < target.PixelCount(); ++i) p[i] += static_cast<TColor32>(amount) << 16;
}

class PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::OpenPicture(doc_, SolidBitmap(3, 2, 0xFF100000));
    {
      Document::Edit edit(doc_);  // an earlier command, undoable
      edit.RecordUndo(UndoKind::kEffect);
      edit.WorkImage().Clear(0xFF200000);
    }
    doc_.MarkSaved();
  }
  Document doc_;
};

TEST_F(PreviewTest, EachShowingStartsFromThePictureAsItWas) {
  Preview preview(doc_);
  preview.Show([](Document::Edit& e) { Redden(e, 5); });
  preview.Show([](Document::Edit& e) { Redden(e, 7); });
  EXPECT_TRUE(SamePixels(SolidBitmap(3, 2, 0xFF270000), doc_.WorkImage()));
  EXPECT_TRUE(preview.shown());
  preview.Restore();
  EXPECT_TRUE(SamePixels(SolidBitmap(3, 2, 0xFF200000), doc_.WorkImage()));
  EXPECT_FALSE(doc_.IsModified());  // back as it was: nothing to save
}

// However it ends without Keep or Commit (Cancel, a closed dialog, an exception), the picture
// is put back whole, the earlier command's undo step included.
TEST_F(PreviewTest, EndingPutsBackThePictureAndItsUndoStep) {
  try {
    Preview preview(doc_);
    preview.Show([](Document::Edit& e) {
      e.RemoveAllLayers();
      e.WorkImage().Clear(kBlue);
      e.RecordUndo(UndoKind::kSize);
    });
    throw Error("closed");
  } catch (const Error&) {
  }
  EXPECT_TRUE(SamePixels(SolidBitmap(3, 2, 0xFF200000), doc_.WorkImage()));
  EXPECT_EQ(testing::PendingUndoKind(doc_), UndoKind::kEffect);
  doc_.Undo();
  EXPECT_TRUE(SamePixels(SolidBitmap(3, 2, 0xFF100000), doc_.WorkImage()));
}

TEST_F(PreviewTest, CommitKeepsWhatIsShownAsOneUndoableCommand) {
  {
    Preview preview(doc_);
    preview.Show([](Document::Edit& e) { e.WorkImage().Clear(kRed); });
    preview.Commit(UndoKind::kEffect);
    EXPECT_FALSE(preview.active());
  }
  EXPECT_TRUE(SamePixels(SolidBitmap(3, 2, kRed), doc_.WorkImage()));
  EXPECT_TRUE(doc_.IsModified());
  doc_.Undo();
  EXPECT_TRUE(SamePixels(SolidBitmap(3, 2, 0xFF200000), doc_.WorkImage()));
}

TEST_F(PreviewTest, KeepLeavesThePictureAndTheStepsToTheCaller) {
  {
    Preview preview(doc_);
    preview.Show([](Document::Edit& e) { e.WorkImage().Clear(kRed); });
    preview.Keep();
  }
  EXPECT_TRUE(SamePixels(SolidBitmap(3, 2, kRed), doc_.WorkImage()));
  doc_.Undo();  // the earlier command's step, untouched
  EXPECT_TRUE(SamePixels(SolidBitmap(3, 2, 0xFF100000), doc_.WorkImage()));
}

TEST(Preview, WithoutAPictureShowsAndPutsBackNothing) {
  Document empty;
  int calls = 0;
  empty.AddChangeListener([&] { ++calls; });
  {
    Preview preview(empty);
    preview.Show([](Document::Edit& e) { e.WorkImage().SetSize(2, 2); });
    preview.Commit(UndoKind::kEffect);
  }
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(empty.HasPicture());
}

}  // namespace
}  // namespace obramka
