// The commands of the "Изображение" menu through the session: the live previews of the two
// colour dialogs, undo and redo of every command with a frame on and off, and the crop that
// renders the last frame again.

#include <gtest/gtest.h>

#include <functional>

#include "engine/adjust/crop.h"
#include "engine/files/codecs/codecs.h"
#include "engine/frames/classic_frame.h"
#include "engine/session/session.h"
#include "support/test_support.h"

namespace obramka {
namespace {

using testing::SamePixels;
using testing::SolidBitmap;
using testing::TempDir;

Bitmap32 Photo() {
  Bitmap32 b(60, 40);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 60; ++x) b.SetPixel(x, y, Argb(255, x * 4, y * 6, 90));
  }
  return b;
}

Bitmap32 Tile() {
  Bitmap32 t(6, 6);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) t.SetPixel(x, y, Argb(255, 200 - 30 * y, 100 + 20 * x, 40));
  }
  return t;
}

std::string WriteBmp(const TempDir& dir, const std::string& name, const Bitmap32& b) {
  Bytes bytes;
  EncodeBmp(b, 24, bytes);
  WriteFileAtomically(dir / name, bytes);
  return (dir / name).string();
}

class SessionAdjustTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.Open(WriteBmp(dir_, "photo.bmp", Photo()));
    session_.frame_panel().selected_frame_file = WriteBmp(dir_, "tile.bmp", Tile());
  }

  TempDir dir_;
  Session session_{dir_.path()};
  Document& doc_ = session_.document();
  AdjustDialogs& dialogs_ = session_.adjust_dialogs();
};

TEST_F(SessionAdjustTest, PreviewsStartFromTheSnapshotAndCancelPutsEveryPixelBack) {
  dialogs_.balance = {40, 0, 0, 1};
  session_.BeginAdjustment(Adjustment::kBalance);
  EXPECT_EQ(dialogs_.balance, (BalanceParams{0, 0, 0, 1}));  // gauges to 0, the mode stays
  EXPECT_FALSE(doc_.CanUndo());  // a step only when the dialog closes with OK
  dialogs_.balance.red = 50;
  session_.PreviewAdjustment(Adjustment::kBalance);
  session_.PreviewAdjustment(Adjustment::kBalance);  // released again: the same, not twice
  Bitmap32 expected = Photo();
  BalanceQuality(expected, 50, 0, 0);
  EXPECT_TRUE(SamePixels(expected, doc_.WorkImage()));
  dialogs_.balance.mode = 0;  // "Высокая скорость" clicked
  session_.PreviewAdjustment(Adjustment::kBalance);
  expected = Photo();
  BalanceFast(expected, 50, 0, 0);
  EXPECT_TRUE(SamePixels(expected, doc_.WorkImage()));

  session_.CloseAdjustment(Adjustment::kBalance, false);
  EXPECT_TRUE(SamePixels(Photo(), doc_.WorkImage()));
  EXPECT_TRUE(SamePixels(Photo(), doc_.BaseImage()));
  // The step recorded as the dialog opened stays, and gives the same picture back.
  session_.Undo();
  EXPECT_TRUE(SamePixels(Photo(), doc_.WorkImage()));
}

TEST_F(SessionAdjustTest, ResetThenOkKeepsThePictureAndSetsTheBase) {
  Document::Edit(doc_).WorkImage().SetPixel(0, 0, 0xFF123456);  // an effect, not yet in the base
  const Bitmap32 before = doc_.WorkImage();
  session_.BeginAdjustment(Adjustment::kBrightnessContrast);
  dialogs_.brightness_contrast = {120, -40, 1};
  session_.PreviewAdjustment(Adjustment::kBrightnessContrast);
  EXPECT_FALSE(SamePixels(before, doc_.WorkImage()));
  session_.ResetAdjustment(Adjustment::kBrightnessContrast);
  EXPECT_EQ(dialogs_.brightness_contrast.brightness, 0);
  EXPECT_EQ(dialogs_.brightness_contrast.contrast, 0);
  EXPECT_TRUE(SamePixels(before, doc_.WorkImage()));
  session_.CloseAdjustment(Adjustment::kBrightnessContrast, true);
  EXPECT_TRUE(SamePixels(before, doc_.BaseImage()));
}

// A layer with partly transparent pixels (a project file can select one) comes back exactly.
TEST_F(SessionAdjustTest, CancelKeepsAPartlyTransparentLayerExactly) {
  BitmapLayer layer;
  layer.bitmap = SolidBitmap(4, 4, 0x80C08040);
  layer.bitmap.set_draw_mode(DrawMode::kBlend);
  layer.location = {0, 0, 4, 4};
  Document::Edit(doc_).SetSelection(Document::Edit(doc_).AddLayer(std::move(layer)));
  session_.BeginAdjustment(Adjustment::kBalance);
  dialogs_.balance.blue = -30;
  session_.PreviewAdjustment(Adjustment::kBalance);
  EXPECT_EQ(doc_.Layers()[0].bitmap.Pixel(1, 1), 0x80C08022u);  // the alpha stays
  session_.CloseAdjustment(Adjustment::kBalance, false);
  EXPECT_TRUE(SamePixels(SolidBitmap(4, 4, 0x80C08040), doc_.Layers()[0].bitmap));
}

// A crop after a classic frame frames the cut picture again with the same frame.
TEST_F(SessionAdjustTest, CropRendersTheClassicFrameAgainAroundTheCut) {
  session_.ApplyFrame(FrameKind::kClassic);
  session_.Crop({10, 10, 40, 30});
  const Bitmap32 cut = doc_.BaseImage();
  EXPECT_EQ(cut.Width(), 30);
  EXPECT_EQ(cut.Height(), 20);
  EXPECT_EQ(cut.Pixel(0, 0), Photo().Pixel(10, 10));
  EXPECT_EQ(doc_.Frame(), FrameKind::kClassic);
  ASSERT_EQ(doc_.Layers().size(), 1u);
  EXPECT_TRUE(SamePixels(cut, doc_.Layers()[0].bitmap));
  const Bitmap32 framed = BuildClassicFrame(Tile(), cut, session_.frame_panel().classic,
                                            session_.frame_panel().background);
  EXPECT_TRUE(SamePixels(framed, doc_.WorkImage()));
}

// Only the frame that is on the picture is drawn again: a removed one stays removed.
TEST_F(SessionAdjustTest, CropAfterARemovedFrameShowsTheCutAlone) {
  session_.ApplyFrame(FrameKind::kClassic);
  session_.RemoveFrame();
  session_.Crop({0, 0, 30, 20});
  EXPECT_TRUE(doc_.Layers().empty());
  EXPECT_FALSE(doc_.Frame());
  EXPECT_TRUE(SamePixels(doc_.WorkImage(), doc_.BaseImage()));
  EXPECT_EQ(doc_.BaseImage().Width(), 30);
}

// Each family's frame is drawn again around the cut, and the crop with its frame is one step:
// undo brings back the framed picture before the crop.
TEST_F(SessionAdjustTest, CropDrawsTheFrameOnThePictureAgainAsOneUndoableStep) {
  Bitmap32 mask = SolidBitmap(12, 8, kBlack32);
  mask.FillRect(3, 2, 9, 6, kWhite32);
  session_.frame_panel().selected_mask_file = WriteBmp(dir_, "mask.bmp", mask);
  for (FrameKind kind : {FrameKind::kClassic, FrameKind::kOval, FrameKind::kMask,
                         FrameKind::kBorder, FrameKind::kComplex}) {
    SCOPED_TRACE(static_cast<int>(kind));
    session_.Open(WriteBmp(dir_, "photo.bmp", Photo()));
    session_.ApplyFrame(kind);
    const Bitmap32 framed = doc_.BuildFlatImage();
    session_.Crop({0, 0, 50, 36});
    EXPECT_EQ(doc_.Frame(), kind);
    EXPECT_FALSE(doc_.Layers().empty());
    EXPECT_EQ(doc_.BaseImage().Width(), 50);
    EXPECT_EQ(testing::PendingUndoKind(doc_), UndoKind::kPicture);
    session_.Undo();
    EXPECT_EQ(doc_.Frame(), kind);
    EXPECT_TRUE(SamePixels(framed, doc_.BuildFlatImage()));
  }
  // A frame that cannot be drawn around the cut (an oval on a picture too small for it) refuses
  // the whole crop: the picture stays as it was, its undo step too.
  session_.Open(WriteBmp(dir_, "photo.bmp", Photo()));
  session_.ApplyFrame(FrameKind::kOval);
  const Bitmap32 framed = doc_.BuildFlatImage();
  const std::string message = testing::ErrorText([&] { session_.Crop({0, 0, 20, 15}); });
  EXPECT_NE(message.find("слишком мало для овальной рамки"), std::string::npos) << message;
  EXPECT_TRUE(SamePixels(framed, doc_.BuildFlatImage()));
  EXPECT_EQ(doc_.Frame(), FrameKind::kOval);
  session_.Undo();
  EXPECT_FALSE(doc_.Frame());
}

// Every command of the menu, undone and redone, with no frame and with a classic frame on.
struct UndoCase {
  const char* name;
  std::function<void(Session&)> command;
};

void Balance(Session& s) {
  s.BeginAdjustment(Adjustment::kBalance);
  s.adjust_dialogs().balance.green = 30;
  s.PreviewAdjustment(Adjustment::kBalance);
  s.CloseAdjustment(Adjustment::kBalance, true);
}

void BrightnessContrast(Session& s) {
  s.BeginAdjustment(Adjustment::kBrightnessContrast);
  s.adjust_dialogs().brightness_contrast = {60, 80, 0};
  s.PreviewAdjustment(Adjustment::kBrightnessContrast);
  s.CloseAdjustment(Adjustment::kBrightnessContrast, true);
}

const UndoCase kUndoCases[] = {
    {"balance", Balance},
    {"brightness-contrast", BrightnessContrast},
    {"resize",
     [](Session& s) {
       const Bitmap32& w = s.document().WorkImage();
       s.Resize({w.Width() / 2, w.Height() / 2, ResizeFilter::kLinear2});
     }},
    {"crop",
     [](Session& s) {
       s.Crop({4, 6, 50, 30});
     }},
    {"rotate", [](Session& s) { s.Rotate(Turn::kRight, [] { return true; }); }},
    {"mirror", [](Session& s) { s.Mirror(MirrorAxis::kLeftRight); }},
    {"flip", [](Session& s) { s.Mirror(MirrorAxis::kTopBottom); }},
};

TEST_F(SessionAdjustTest, EveryCommandUndoesAndRedoesWithAndWithoutFrame) {
  for (bool framed : {false, true}) {
    for (const UndoCase& c : kUndoCases) {
      SCOPED_TRACE(::testing::Message() << c.name << (framed ? " framed" : ""));
      TempDir dir;
      Session session(dir_.path());
      session.Open(WriteBmp(dir, "photo.bmp", Photo()));
      session.frame_panel() = session_.frame_panel();
      Document& doc = session.document();
      if (framed) session.ApplyFrame(FrameKind::kClassic);
      // Undo brings back the picture before the command, framed as it was.
      const Bitmap32 before = doc.BuildFlatImage();
      c.command(session);
      const Bitmap32 after = doc.BuildFlatImage();
      EXPECT_FALSE(SamePixels(before, after));
      ASSERT_TRUE(doc.CanUndo());
      session.Undo();
      EXPECT_TRUE(SamePixels(before, doc.BuildFlatImage()));
      ASSERT_TRUE(doc.CanRedo());
      session.Redo();
      EXPECT_TRUE(SamePixels(after, doc.BuildFlatImage()));
    }
  }
}

}  // namespace
}  // namespace obramka
