#include <gtest/gtest.h>

#include "engine/session/session.h"
#include "support/test_support.h"

namespace obramka {
namespace {

using testing::SamePixels;
using testing::SolidBitmap;
using testing::TempDir;

class SessionClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Bytes bytes;
    EncodeBmp(SolidBitmap(4, 3, 0xFF102030), 24, bytes);
    file_ = (dir_ / "a.bmp").string();
    WriteFileAtomically(file_, bytes);
    session_.Open(file_);
    // A frame-like layer over the picture, the way renderers leave it.
    BitmapLayer layer;
    layer.bitmap = SolidBitmap(2, 1, 0xFF00FF00);
    layer.location = {1, 1, 3, 2};
    Document::Edit(doc_).SetSelection(Document::Edit(doc_).AddLayer(std::move(layer)));
    Document::Edit(doc_).SetFrame(FrameKind::kClassic);
    doc_.MarkSaved();
  }

  TempDir dir_;
  Session session_{dir_.path()};
  Document& doc_ = session_.document();
  std::string file_;
};

TEST_F(SessionClipboardTest, CopyTakesThePictureWithoutFrameAndCopyAllTheComposedOne) {
  Bitmap32 plain = session_.CopyPicture();
  EXPECT_TRUE(SamePixels(SolidBitmap(4, 3, 0xFF102030), plain));
  EXPECT_FALSE(doc_.IsModified());  // copying changes nothing

  Bitmap32 composed = session_.CopyComposed();
  Bitmap32 expected = SolidBitmap(4, 3, 0xFF102030);
  expected.FillRect(1, 1, 3, 2, 0xFF00FF00);
  EXPECT_TRUE(SamePixels(expected, composed));
  EXPECT_EQ(doc_.Layers().size(), 1u);
}

TEST_F(SessionClipboardTest, PasteAsNewMakesAPictureWithoutFileOrFrame) {
  Document::Edit(doc_).RecordUndo(UndoKind::kEffect);
  session_.PasteAsNew(SolidBitmap(2, 2, 0xFFABCDEF));

  EXPECT_TRUE(SamePixels(SolidBitmap(2, 2, 0xFFABCDEF), doc_.WorkImage()));
  EXPECT_TRUE(SamePixels(doc_.WorkImage(), doc_.BaseImage()));
  EXPECT_TRUE(doc_.Layers().empty());
  EXPECT_EQ(doc_.Selection(), -1);
  EXPECT_TRUE(!doc_.Frame());
  EXPECT_TRUE(doc_.open_file_name.empty());
  EXPECT_TRUE(doc_.save_file_name.empty());
  EXPECT_TRUE(doc_.IsModified());
  EXPECT_TRUE(session_.save_enabled());
  EXPECT_TRUE(session_.SaveTarget().empty());  // "Сохранить..." asks for a name
  EXPECT_FALSE(session_.Save());
  // Nothing to go back to: an earlier file must never be loaded over the pasted picture.
  EXPECT_FALSE(session_.CanRevert());
  session_.Revert();
  EXPECT_TRUE(SamePixels(SolidBitmap(2, 2, 0xFFABCDEF), doc_.WorkImage()));
  // The pending undo step is left as it was.
  EXPECT_TRUE(doc_.CanUndo());

  // Saving gives the picture a file again, and with it "Отменить всё".
  std::string written = session_.SaveAs((dir_ / "pasted").string(), SaveAsFormat::kPng);
  EXPECT_TRUE(session_.CanRevert());
  EXPECT_EQ(doc_.status_file_name, written);
}

// The picture stays as it is, its frame included; only the file names go.
TEST_F(SessionClipboardTest, PasteWithoutClipboardPictureOnlyClearsTheNames) {
  session_.PasteAsNew(std::nullopt);
  EXPECT_TRUE(SamePixels(SolidBitmap(4, 3, 0xFF102030), doc_.WorkImage()));
  EXPECT_EQ(doc_.Layers().size(), 1u);
  EXPECT_TRUE(doc_.open_file_name.empty());
  EXPECT_EQ(doc_.Frame(), FrameKind::kClassic);
  EXPECT_FALSE(doc_.IsModified());
  EXPECT_TRUE(session_.CanRevert());  // the picture is still the opened file's
}

}  // namespace
}  // namespace obramka
