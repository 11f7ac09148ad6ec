#include <gtest/gtest.h>

#include "engine/error.h"
#include "engine/image/codecs/codecs.h"
#include "engine/session/session.h"
#include "support/test_support.h"

namespace obramka {
namespace {

using testing::SamePixels;
using testing::SolidBitmap;
using testing::TempDir;

std::string WriteBmp(const TempDir& dir, const std::string& name, const Bitmap32& b) {
  Bytes bytes;
  EncodeBmp(b, 24, bytes);
  WriteFileAtomically(dir / name, bytes);
  return (dir / name).string();
}

// A photo whose pixels differ, and a tile with a lighter outer edge.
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

class SessionFramesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.OpenFile(WriteBmp(dir_, "photo.bmp", Photo()));
    session_.frame_panel().selected_frame_file = WriteBmp(dir_, "tile.bmp", Tile());
  }
  // Everything a frame leaves in the picture state.
  void ExpectSameState(const Bitmap32& work, const std::vector<BitmapLayer>& layers) {
    EXPECT_TRUE(SamePixels(work, doc_.WorkImage()));
    ASSERT_EQ(layers.size(), doc_.Layers().size());
    for (std::size_t i = 0; i < layers.size(); ++i) {
      EXPECT_TRUE(SamePixels(layers[i].bitmap, doc_.Layers()[i].bitmap));
      EXPECT_EQ(layers[i].location, doc_.Layers()[i].location);
    }
  }

  TempDir dir_;
  Session session_{dir_.path()};
  Document& doc_ = session_.document();
};

TEST_F(SessionFramesTest, ClassicFrameState) {
  session_.frame_panel().classic.dal = 10;
  doc_.RecordEffectUndo();
  EXPECT_TRUE(session_.ApplyFrame(FrameKind::kClassic));
  // P = 10 on 60 x 40: F = 6, E = 12, image at 6 + 6 = 12.
  EXPECT_EQ(session_.SizeText(), "84x64");
  ASSERT_EQ(doc_.Layers().size(), 1u);
  EXPECT_EQ(doc_.Selection(), 0);
  const BitmapLayer& photo = doc_.Layers()[0];
  EXPECT_EQ(photo.location, (FloatRect{12, 12, 72, 52}));
  EXPECT_EQ(photo.bitmap.draw_mode(), DrawMode::kBlend);
  EXPECT_TRUE(SamePixels(Photo(), photo.bitmap));
  EXPECT_EQ(doc_.CurrentFrame(), "FRAME");
  EXPECT_EQ(doc_.LastFrameKind(), "FRAME");
  EXPECT_FALSE(doc_.CanUndo());
  EXPECT_TRUE(SamePixels(Photo(), doc_.BaseImage()));
  EXPECT_TRUE(doc_.IsModified());
  session_.frame_panel().fit_to_window = false;
  EXPECT_FALSE(session_.ApplyFrame(FrameKind::kClassic));
}

TEST_F(SessionFramesTest, ApplyingTwiceEqualsApplyingOnce) {
  for (FrameKind kind : {FrameKind::kClassic, FrameKind::kBorder}) {
    SCOPED_TRACE(static_cast<int>(kind));
    session_.ApplyFrame(kind);
    const Bitmap32 work = doc_.WorkImage();
    const std::vector<BitmapLayer> layers = doc_.Layers();
    session_.ApplyFrame(kind);
    ExpectSameState(work, layers);
  }
}

// A frame of the same size is drawn into the last one's memory: nothing of the last shows.
TEST_F(SessionFramesTest, AFrameAppliedAgainLeavesNothingOfTheLastOne) {
  FramePanelState& panel = session_.frame_panel();
  panel.background.s_color = 0x000000FF;
  session_.ApplyFrame(FrameKind::kBorder);
  panel.background.kind = BackgroundSettings::kTexture;
  panel.background.te_name = (dir_ / "none.png").string();
  session_.ApplyFrame(FrameKind::kBorder);
  EXPECT_EQ(doc_.WorkImage().Pixel(0, 0), 0u);  // a missing texture leaves the new border zero

  const std::string other = WriteBmp(dir_, "other.bmp", SolidBitmap(6, 6, 0xFF808000));
  session_.ApplyFrame(FrameKind::kClassic);
  panel.selected_frame_file = other;
  session_.ApplyFrame(FrameKind::kClassic);
  TempDir fresh_dir;
  Session fresh(fresh_dir.path());
  fresh.OpenFile(WriteBmp(fresh_dir, "photo.bmp", Photo()));
  fresh.frame_panel() = panel;
  fresh.ApplyFrame(FrameKind::kClassic);
  ExpectSameState(fresh.document().WorkImage(), fresh.document().Layers());
}

TEST_F(SessionFramesTest, EffectsAfterAClassicFrameChangeOnlyThePhoto) {
  session_.ApplyFrame(FrameKind::kClassic);
  const Bitmap32 frame = doc_.WorkImage();
  doc_.RecordEffectUndo();
  InvertRGB(doc_.MutableEditTarget(), doc_.EditTarget());
  EXPECT_TRUE(SamePixels(frame, doc_.WorkImage()));
  Bitmap32 inverted;
  InvertRGB(inverted, Photo());
  EXPECT_TRUE(SamePixels(inverted, doc_.Layers()[0].bitmap));
  const Bitmap32& flat = doc_.BuildFlatImage();
  EXPECT_EQ(flat.Pixel(0, 0), frame.Pixel(0, 0));
  EXPECT_EQ(flat.Pixel(6, 6), inverted.Pixel(0, 0));
  // A frame applied again starts from the picture without the effect.
  session_.ApplyFrame(FrameKind::kClassic);
  EXPECT_TRUE(SamePixels(Photo(), doc_.Layers()[0].bitmap));
}

TEST_F(SessionFramesTest, BorderKeepsTheFrameMarkersAndTheUndoStep) {
  doc_.SetCurrentFrame("FRAME");
  doc_.RecordEffectUndo();
  session_.frame_panel().border.cho_rel = 3;
  session_.ApplyFrame(FrameKind::kBorder);
  EXPECT_EQ(session_.SizeText(), "72x52");  // a = b = 6
  EXPECT_EQ(doc_.Layers()[0].location, (FloatRect{6, 6, 66, 46}));
  EXPECT_EQ(doc_.Layers()[0].bitmap.stretch_filter(), StretchFilter::kLinear);
  EXPECT_EQ(doc_.Selection(), 0);
  EXPECT_EQ(doc_.CurrentFrame(), "FRAME");
  EXPECT_EQ(doc_.LastFrameKind(), "NO");
  EXPECT_TRUE(doc_.CanUndo());
}

TEST_F(SessionFramesTest, RemoveFrame) {
  session_.ApplyFrame(FrameKind::kClassic);
  session_.RemoveFrame();
  EXPECT_TRUE(SamePixels(Photo(), doc_.WorkImage()));
  EXPECT_TRUE(doc_.Layers().empty());
  EXPECT_TRUE(doc_.CurrentFrame().empty());
  EXPECT_EQ(doc_.LastFrameKind(), "FRAME");
  EXPECT_FALSE(doc_.CanUndo());
  EXPECT_FALSE(doc_.CanRedo());
}

TEST_F(SessionFramesTest, AFailedFrameChangesNothing) {
  session_.ApplyFrame(FrameKind::kBorder);
  const Bitmap32 work = doc_.WorkImage();
  const std::vector<BitmapLayer> layers = doc_.Layers();
  FramePanelState& panel = session_.frame_panel();
  struct Case {
    std::string tile;
    const char* message;  // a part of it
  };
  testing::WriteFileBytes(dir_ / "bad.png", "no picture");
  const Case cases[] = {
      {"", "Пожалуйста, выберите рамку из каталога."},
      {WriteBmp(dir_, "wide.bmp", SolidBitmap(6, 5, kWhite32)), "квадратным"},
      {(dir_ / "bad.png").string(), "PNG"},
      {(dir_ / "none.bmp").string(), "none.bmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tile);
    panel.selected_frame_file = c.tile;
    try {
      session_.ApplyFrame(FrameKind::kClassic);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    ExpectSameState(work, layers);
    EXPECT_TRUE(doc_.CurrentFrame().empty());
  }
}

TEST(SessionFrames, NothingHappensWithoutAPicture) {
  TempDir dir;
  Session session(dir.path());
  EXPECT_FALSE(session.ApplyFrame(FrameKind::kClassic));
  session.RemoveFrame();
  EXPECT_FALSE(session.document().HasPicture());
}

}  // namespace
}  // namespace obramka
