/*
 * Drives a Session's frame commands on a 60 x 40 photo and checks what a frame leaves behind: the
 * work image, the layers with their places and filters, the selection, the frame kind, the pending
 * undo step and the random source. The fixture writes the photo and a 6 x 6 tile as BMP files,
 * opens the photo and selects the tile as the frame. The tests cover each family applied once and
 * again, removal, undo and redo, project files, and refused frames. They also cover the
 * PrepareFrameRender, RunFrameRender, FinishFrameRender sequence that lets a frame be drawn on
 * another thread.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/error.h"
#include "engine/files/codecs/codecs.h"
#include "engine/session/session.h"
#include "support/test_support.h"

namespace obramka {
namespace {

using testing::SamePixels;
using testing::SolidBitmap;
using testing::TempDir;

// Encodes as a 24-bit BMP, so alpha is dropped. The file goes into the temporary folder, and the
// full path is returned for Open or the frame panel.
std::string WriteBmp(const TempDir& dir, const std::string& name, const Bitmap32& b) {
  Bytes bytes;
  EncodeBmp(b, 24, bytes);
  WriteFileAtomically(dir / name, bytes);
  return (dir / name).string();
}

// A photo whose pixels differ, and a tile with a lighter outer edge.
Bitmap32 Photo() {
  // Red grows 4 per column and green 6 per row, so every pixel differs and a misplaced copy shows.
  // 59 × 4 = 236 and 39 × 6 = 234 both stay within a byte.
  Bitmap32 b(60, 40);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 60; ++x) b.SetPixel(x, y, Argb(255, x * 4, y * 6, 90));
  }
  return b;
}

Bitmap32 Tile() {
  // Red falls 30 per row from 200 and green rises 20 per column from 100, so no two rows or
  // columns of the tile match.
  Bitmap32 t(6, 6);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) t.SetPixel(x, y, Argb(255, 200 - 30 * y, 100 + 20 * x, 40));
  }
  return t;
}

class SessionFramesTest : public ::testing::Test {
 protected:
  // Each test starts from a photo opened from a file, which makes the photo the base image, and
  // with a tile chosen, which the classic, oval and complex families read.
  void SetUp() override {
    session_.Open(WriteBmp(dir_, "photo.bmp", Photo()));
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

  // A mask with a black edge and a white middle.
  void UseMask() {
    Bitmap32 mask = SolidBitmap(12, 8, kBlack32);
    mask.FillRect(3, 2, 9, 6, kWhite32);
    // The mask frame reads its mask from this path, so a test must call this before applying a
    // mask frame.
    session_.frame_panel().selected_mask_file = WriteBmp(dir_, "mask.bmp", mask);
  }

  // Declaration order matters here. The folder is built before the session that takes its path,
  // and the document reference is bound only after the session exists.
  TempDir dir_;
  Session session_{dir_.path()};
  Document& doc_ = session_.document();
};

TEST_F(SessionFramesTest, ClassicFrameState) {
  session_.frame_panel().classic.gap_percent = 10;
  // A pending effect step is recorded first, so the check below can see the frame replace it with
  // a picture step.
  Document::Edit(doc_).RecordUndo(UndoKind::kEffect);
  session_.ApplyFrame(FrameKind::kClassic);
  // P = 10 on 60 x 40: F = 6, E = 12, image at 6 + 6 = 12.
  EXPECT_EQ(session_.SizeText(), "84x64");
  ASSERT_EQ(doc_.Layers().size(), 1u);
  EXPECT_EQ(doc_.Selection(), 0);
  const BitmapLayer& photo = doc_.Layers()[0];
  // The rectangle is left, top, right, bottom: 12 + 60 = 72 and 12 + 40 = 52. The whole picture is
  // 12 + 60 + 12 = 84 wide.
  EXPECT_EQ(photo.location, (FloatRect{12, 12, 72, 52}));
  EXPECT_EQ(photo.bitmap.draw_mode(), DrawMode::kBlend);
  EXPECT_TRUE(SamePixels(Photo(), photo.bitmap));
  EXPECT_EQ(doc_.Frame(), FrameKind::kClassic);
  // The frame lives in the work image and the layer. The base image stays the unframed photo, and
  // a later frame starts from it.
  EXPECT_TRUE(SamePixels(Photo(), doc_.BaseImage()));
  EXPECT_TRUE(doc_.IsModified());
  // One undoable command: the picture before it comes back whole.
  EXPECT_EQ(testing::PendingUndoKind(doc_), UndoKind::kPicture);
  session_.Undo();
  EXPECT_TRUE(SamePixels(Photo(), doc_.WorkImage()));
  EXPECT_TRUE(doc_.Layers().empty());
  EXPECT_FALSE(doc_.Frame());
  session_.Redo();
  EXPECT_EQ(doc_.Frame(), FrameKind::kClassic);
  EXPECT_EQ(session_.SizeText(), "84x64");
}

TEST_F(SessionFramesTest, ApplyingTwiceEqualsApplyingOnce) {
  UseMask();
  session_.frame_panel().mask.contour = true;
  for (FrameKind kind : {FrameKind::kClassic, FrameKind::kOval, FrameKind::kMask,
                         FrameKind::kBorder, FrameKind::kComplex}) {
    for (int shape = 0; shape < 3; ++shape) {
      // Only the complex family has shapes. The other kinds run once with shape 0, and the complex
      // kind runs for shapes 0, 1 and 2.
      if (shape > 0 && kind != FrameKind::kComplex) continue;
      SCOPED_TRACE(::testing::Message() << static_cast<int>(kind) << " shape " << shape);
      session_.frame_panel().complex.shape = shape;
      session_.ApplyFrame(kind);
      const Bitmap32 work = doc_.WorkImage();
      const std::vector<BitmapLayer> layers = doc_.Layers();
      // A second apply must start again from the base image instead of framing the framed picture,
      // so its state equals the first one's.
      session_.ApplyFrame(kind);
      ExpectSameState(work, layers);
    }
  }
}

TEST_F(SessionFramesTest, OvalFrameState) {
  Document::Edit(doc_).RecordUndo(UndoKind::kEffect);
  std::vector<int> positions;
  // The callback records each progress position the oval render reports; here there are 14 of
  // them, 0 to 13.
  session_.ApplyFrame(FrameKind::kOval, [&](int p) { positions.push_back(p); });
  EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
  // An oval frame leaves the photo as the work image and puts the frame in one full-size ring
  // layer above it, with nothing selected.
  EXPECT_TRUE(SamePixels(Photo(), doc_.WorkImage()));
  ASSERT_EQ(doc_.Layers().size(), 1u);
  const BitmapLayer& ring = doc_.Layers()[0];
  EXPECT_EQ(ring.location, (FloatRect{0, 0, 60, 40}));
  EXPECT_EQ(ring.bitmap.draw_mode(), DrawMode::kBlend);
  EXPECT_EQ(ring.bitmap.stretch_filter(), StretchFilter::kLinear);
  EXPECT_EQ(doc_.Selection(), -1);
  EXPECT_EQ(doc_.Frame(), FrameKind::kOval);
  EXPECT_EQ(testing::PendingUndoKind(doc_), UndoKind::kPicture);
}

TEST_F(SessionFramesTest, MaskFrameDrawsFromTheSessionsRandomSource) {
  UseMask();
  session_.frame_panel().mask.mask_effect = 4;  // "Разбрызгивание"
  session_.ApplyFrame(FrameKind::kMask);
  // The session starts at seed 0, so a changed seed shows the mask frame drew from the session's
  // own source.
  EXPECT_NE(session_.random().seed(), 0u);
  EXPECT_EQ(doc_.Frame(), FrameKind::kMask);
}

TEST_F(SessionFramesTest, ComplexFrameState) {
  Document::Edit(doc_).RecordUndo(UndoKind::kEffect);
  // Classic is set beforehand so each case shows the complex apply replaced it.
  Document::Edit(doc_).SetFrame(FrameKind::kClassic);
  struct Case {
    int shape;
    std::vector<int> positions;  // the bar holds at 11
  };
  const Case cases[] = {
      {0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11, 11}},
      {2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11, 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    session_.frame_panel().complex.shape = c.shape;
    std::vector<int> positions;
    // Shapes 1 and 2 report two more positions than shape 0, both 11, so a progress bar stays at
    // its last value during their extra steps.
    session_.ApplyFrame(FrameKind::kComplex, [&](int p) { positions.push_back(p); });
    EXPECT_EQ(positions, c.positions);
    // A complex frame keeps the picture at 60 x 40. The photo goes into a selected full-size layer
    // drawn with the nearest filter.
    EXPECT_EQ(session_.SizeText(), "60x40");
    ASSERT_EQ(doc_.Layers().size(), 1u);
    EXPECT_EQ(doc_.Selection(), 0);
    const BitmapLayer& photo = doc_.Layers()[0];
    EXPECT_EQ(photo.location, (FloatRect{0, 0, 60, 40}));
    EXPECT_EQ(photo.bitmap.draw_mode(), DrawMode::kBlend);
    EXPECT_EQ(photo.bitmap.stretch_filter(), StretchFilter::kNearest);
    EXPECT_EQ(doc_.Frame(), FrameKind::kComplex);
    EXPECT_EQ(testing::PendingUndoKind(doc_), UndoKind::kPicture);
  }
  // Another item of the list draws nothing.
  const Bitmap32 work = doc_.WorkImage();
  const std::vector<BitmapLayer> layers = doc_.Layers();
  // Shape 3 lies past the three drawn shapes. Applying it must leave the last complex frame
  // untouched rather than clear it.
  session_.frame_panel().complex.shape = 3;
  session_.ApplyFrame(FrameKind::kComplex);
  ExpectSameState(work, layers);
}

// With an oval or mask frame on, nothing is selected: effects change the photo under the
// layers. With a complex frame the photo layer is selected: effects change it and keep its
// alpha. Undo and redo restore each, and a frame applied again starts from the base image.
TEST_F(SessionFramesTest, EffectsUndoAndRedoUnderEachFamily) {
  UseMask();
  for (FrameKind kind : {FrameKind::kOval, FrameKind::kMask, FrameKind::kComplex}) {
    SCOPED_TRACE(static_cast<int>(kind));
    session_.ApplyFrame(kind);
    // Captured before the effect, so the expected result is computed from exactly the bitmap the
    // effect changes.
    const Bitmap32 before = doc_.EditTarget();
    const std::vector<BitmapLayer> layers = doc_.Layers();
    session_.ApplyEffect(MenuEffect::kInvert);
    Bitmap32 inverted;
    InvertRGB(inverted, before);
    if (kind == FrameKind::kComplex) {
      // The expected complex result inverts the colours and then restores the old alpha. The alpha
      // becomes a grey image, which is written back as intensity.
      inverted.ResetAlpha();
      IntensityToAlpha(inverted, [&] {
        Bitmap32 alpha;
        AlphaToGrayscale(alpha, before);
        return alpha;
      }());
      EXPECT_EQ(doc_.Selection(), 0);
      EXPECT_TRUE(SamePixels(inverted, doc_.Layers()[0].bitmap));
    } else {
      EXPECT_EQ(doc_.Selection(), -1);
      EXPECT_TRUE(SamePixels(inverted, doc_.WorkImage()));
      for (std::size_t i = 0; i < layers.size(); ++i) {
        EXPECT_TRUE(SamePixels(layers[i].bitmap, doc_.Layers()[i].bitmap));
      }
    }
    session_.Undo();
    EXPECT_TRUE(SamePixels(before, doc_.EditTarget()));
    session_.Redo();
    EXPECT_TRUE(SamePixels(inverted, doc_.EditTarget()));
    // Undo once more, remove the frame and reopen the photo, so the next family starts from the
    // unframed photo as its base image.
    session_.Undo();
    session_.RemoveFrame();
    session_.Open(WriteBmp(dir_, "photo.bmp", Photo()));  // the base image back to the photo
  }
}

TEST_F(SessionFramesTest, RemoveFrameAfterEachFamily) {
  UseMask();
  session_.frame_panel().mask.contour = true;
  for (FrameKind kind : {FrameKind::kOval, FrameKind::kMask, FrameKind::kComplex}) {
    SCOPED_TRACE(static_cast<int>(kind));
    session_.ApplyFrame(kind);
    // Recorded after the frame, so the undo check passes only if RemoveFrame records its own
    // picture step.
    Document::Edit(doc_).RecordUndo(UndoKind::kEffect);
    session_.RemoveFrame();
    EXPECT_TRUE(SamePixels(Photo(), doc_.WorkImage()));
    EXPECT_TRUE(doc_.Layers().empty());
    EXPECT_TRUE(!doc_.Frame());
    EXPECT_EQ(testing::PendingUndoKind(doc_), UndoKind::kPicture);
  }
}

// Saved as a project and opened again, each family's layers come back with their places and
// filters, the topmost selected, and compose the same picture.
TEST_F(SessionFramesTest, ProjectFileRoundTrip) {
  UseMask();
  session_.frame_panel().mask.contour = true;
  for (FrameKind kind : {FrameKind::kOval, FrameKind::kMask, FrameKind::kComplex}) {
    SCOPED_TRACE(static_cast<int>(kind));
    session_.ApplyFrame(kind);
    const std::vector<BitmapLayer> layers = doc_.Layers();
    const Bitmap32 flat = doc_.BuildFlatImage();
    // The .kdr name set as the open file makes Save write the project. A second session with its
    // own folder then reads it back.
    const std::string project = (dir_ / "framed.kdr").string();
    doc_.open_file_name = project;
    ASSERT_TRUE(session_.Save());
    TempDir other_dir;
    Session other(other_dir.path());
    other.Open(project);
    const Document& again = other.document();
    ASSERT_EQ(again.Layers().size(), layers.size());
    for (std::size_t i = 0; i < layers.size(); ++i) {
      EXPECT_EQ(again.Layers()[i].location, layers[i].location);
      EXPECT_EQ(again.Layers()[i].bitmap.stretch_filter(), layers[i].bitmap.stretch_filter());
      EXPECT_TRUE(SamePixels(layers[i].bitmap, again.Layers()[i].bitmap));
    }
    EXPECT_EQ(again.Selection(), static_cast<int>(layers.size()) - 1);
    // The flat images must also match, which covers draw modes the per-layer checks do not
    // compare.
    EXPECT_TRUE(SamePixels(flat, other.document().BuildFlatImage()));
  }
}

// A project exists to come back to: opened again, "Снять рамку" gives the photo and a new frame
// frames the photo, not the old frame.
TEST_F(SessionFramesTest, AReopenedProjectCanChangeItsFrame) {
  session_.ApplyFrame(FrameKind::kClassic);
  const std::string project = (dir_ / "framed.kdr").string();
  session_.SaveAs(project, SaveAsFormat::kProject);
  Session other(dir_.path());
  other.Open(project);
  const Document& again = other.document();
  EXPECT_EQ(again.Frame(), FrameKind::kClassic);
  EXPECT_FALSE(again.IsModified());
  EXPECT_TRUE(SamePixels(doc_.BuildFlatImage(), again.BuildFlatImage()));
  // A border instead: as on the picture that was never saved.
  session_.frame_panel().border.side_margin_percent = 20;
  // Both sessions get the same panel, with the 20 percent side margin, so their borders can be
  // compared pixel for pixel.
  other.frame_panel() = session_.frame_panel();
  other.ApplyFrame(FrameKind::kBorder);
  session_.ApplyFrame(FrameKind::kBorder);
  EXPECT_TRUE(SamePixels(doc_.BuildFlatImage(), again.BuildFlatImage()));
  other.RemoveFrame();
  // Removing the frame gives the plain photo back, so the project kept the unframed base image and
  // not only the composed picture.
  EXPECT_TRUE(SamePixels(Photo(), again.WorkImage()));
  EXPECT_TRUE(again.Layers().empty());
}

// A frame of the same size is drawn into the last one's memory: nothing of the last shows.
TEST_F(SessionFramesTest, AFrameAppliedAgainLeavesNothingOfTheLastOne) {
  FramePanelState& panel = session_.frame_panel();
  panel.background.solid_colour = 0x000000FF;
  // This first border fills the memory with a solid colour. The later border, drawn into the same
  // memory, would show it wherever a pixel was left unwritten.
  session_.ApplyFrame(FrameKind::kBorder);
  panel.background.kind = BackgroundSettings::kTexture;
  panel.background.texture_name = (dir_ / "none.png").string();
  session_.ApplyFrame(FrameKind::kBorder);
  EXPECT_EQ(doc_.WorkImage().Pixel(0, 0), 0u);  // a missing texture leaves the new border zero

  const std::string other = WriteBmp(dir_, "other.bmp", SolidBitmap(6, 6, 0xFF808000));
  session_.ApplyFrame(FrameKind::kClassic);
  panel.selected_frame_file = other;
  // The second classic frame uses another tile. A fresh session that only ever applied that tile
  // must end in the same state.
  session_.ApplyFrame(FrameKind::kClassic);
  TempDir fresh_dir;
  Session fresh(fresh_dir.path());
  fresh.Open(WriteBmp(fresh_dir, "photo.bmp", Photo()));
  fresh.frame_panel() = panel;
  fresh.ApplyFrame(FrameKind::kClassic);
  ExpectSameState(fresh.document().WorkImage(), fresh.document().Layers());
}

TEST_F(SessionFramesTest, EffectsAfterAClassicFrameChangeOnlyThePhoto) {
  session_.ApplyFrame(FrameKind::kClassic);
  const Bitmap32 frame = doc_.WorkImage();
  Document::Edit(doc_).RecordUndo(UndoKind::kEffect);
  // The effect is applied through EditTarget, which after a classic frame is the selected photo
  // layer, so the frame in the work image stays.
  InvertRGB(Document::Edit(doc_).EditTarget(), doc_.EditTarget());
  EXPECT_TRUE(SamePixels(frame, doc_.WorkImage()));
  Bitmap32 inverted;
  InvertRGB(inverted, Photo());
  EXPECT_TRUE(SamePixels(inverted, doc_.Layers()[0].bitmap));
  const Bitmap32& flat = doc_.BuildFlatImage();
  EXPECT_EQ(flat.Pixel(0, 0), frame.Pixel(0, 0));
  // The default classic frame is 6 pixels per side, so flat (6, 6) is the photo's (0, 0). The
  // corner is frame, and the inside is the inverted photo.
  EXPECT_EQ(flat.Pixel(6, 6), inverted.Pixel(0, 0));
  // A frame applied again starts from the picture without the effect.
  session_.ApplyFrame(FrameKind::kClassic);
  // The effect changed only the layer and never the base, so reapplying from the base drops the
  // inversion.
  EXPECT_TRUE(SamePixels(Photo(), doc_.Layers()[0].bitmap));
}

TEST_F(SessionFramesTest, BorderState) {
  // Classic is set and an effect step recorded first, so the frame kind and picture step below can
  // only come from the border.
  Document::Edit(doc_).SetFrame(FrameKind::kClassic);
  Document::Edit(doc_).RecordUndo(UndoKind::kEffect);
  session_.frame_panel().border.relief = 3;
  session_.ApplyFrame(FrameKind::kBorder);
  EXPECT_EQ(session_.SizeText(), "72x52");  // a = b = 6
  // The photo layer sits 6 in from each side: 6 + 60 = 66 and 6 + 40 = 46.
  EXPECT_EQ(doc_.Layers()[0].location, (FloatRect{6, 6, 66, 46}));
  EXPECT_EQ(doc_.Layers()[0].bitmap.stretch_filter(), StretchFilter::kLinear);
  EXPECT_EQ(doc_.Selection(), 0);
  EXPECT_EQ(doc_.Frame(), FrameKind::kBorder);
  EXPECT_EQ(testing::PendingUndoKind(doc_), UndoKind::kPicture);
}

TEST_F(SessionFramesTest, RemoveFrame) {
  session_.ApplyFrame(FrameKind::kClassic);
  session_.RemoveFrame();
  EXPECT_TRUE(SamePixels(Photo(), doc_.WorkImage()));
  EXPECT_TRUE(doc_.Layers().empty());
  EXPECT_TRUE(!doc_.Frame());
  EXPECT_FALSE(doc_.CanRedo());
  session_.Undo();  // the frame back, as it was
  EXPECT_EQ(doc_.Frame(), FrameKind::kClassic);
  EXPECT_EQ(doc_.Layers().size(), 1u);
  // Undo restores the default classic frame: 60 + 2 × 6 by 40 + 2 × 6.
  EXPECT_EQ(session_.SizeText(), "72x52");
}

// The new families refuse what they cannot draw and leave the picture as it was: a ring too
// thick for the picture, a frame or mask that cannot be read, a texture that cannot be read.
TEST_F(SessionFramesTest, FailedNewFramesChangeNothing) {
  UseMask();
  session_.ApplyFrame(FrameKind::kComplex);
  // Recorded after the complex frame, so a refused frame that recorded any step would change the
  // pending kind from an effect.
  Document::Edit(doc_).RecordUndo(UndoKind::kEffect);
  const Bitmap32 work = doc_.WorkImage();
  const std::vector<BitmapLayer> layers = doc_.Layers();
  FramePanelState& panel = session_.frame_panel();
  testing::WriteFileBytes(dir_ / "bad.png", "no picture");
  // Each case starts from these working settings and spoils just one, so only that setting can
  // cause the refusal.
  const FramePanelState good = panel;
  struct Case {
    FrameKind kind;
    std::function<void(FramePanelState&)> spoil;
    const char* message;  // a part of it
  };
  const Case cases[] = {
      {FrameKind::kOval, [](FramePanelState& p) { p.oval.ring_percent = 35; },
       "Наибольшая толщина"},
      {FrameKind::kOval, [](FramePanelState& p) { p.selected_frame_file.clear(); },
       "выберите рамку"},
      {FrameKind::kOval,
       [this](FramePanelState& p) { p.selected_frame_file = (dir_ / "bad.png").string(); }, "PNG"},
      {FrameKind::kMask,
       [this](FramePanelState& p) { p.selected_mask_file = (dir_ / "none.bmp").string(); },
       "none.bmp"},
      {FrameKind::kComplex,
       [this](FramePanelState& p) { p.selected_frame_file = (dir_ / "none.bmp").string(); },
       "none.bmp"},
      {FrameKind::kComplex,
       [this](FramePanelState& p) {
         p.background.kind = BackgroundSettings::kTexture;
         p.background.texture_name = (dir_ / "bad.png").string();
       },
       "PNG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    panel = good;
    c.spoil(panel);
    // Each case must throw an Error whose text contains the expected part; a silent return counts
    // as a failure.
    try {
      session_.ApplyFrame(c.kind);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    ExpectSameState(work, layers);
    EXPECT_EQ(doc_.Selection(), 0);
    EXPECT_EQ(doc_.Frame(), FrameKind::kComplex);
    EXPECT_EQ(testing::PendingUndoKind(doc_), UndoKind::kEffect);
  }
}

TEST_F(SessionFramesTest, AFailedFrameChangesNothing) {
  // A border goes on first, so a refused classic frame must leave the border in place.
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
    // The cases are no choice, a 6 x 5 tile that is not square, a .png file holding text, and a
    // file that does not exist.
    panel.selected_frame_file = c.tile;
    try {
      session_.ApplyFrame(FrameKind::kClassic);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    ExpectSameState(work, layers);
    EXPECT_EQ(doc_.Frame(), FrameKind::kBorder);
  }
}

// A render made on another thread leaves the state ApplyFrame leaves, down to the random source.
TEST_F(SessionFramesTest, AFrameRenderedElsewhereIsTakenAsApplyFrameLeavesIt) {
  UseMask();
  session_.frame_panel().mask.mask_effect = 4;  // draws from the random source
  for (FrameKind kind : {FrameKind::kClassic, FrameKind::kBorder, FrameKind::kOval,
                         FrameKind::kMask, FrameKind::kComplex}) {
    SCOPED_TRACE(static_cast<int>(kind));
    TempDir other_dir;
    // A second session applies the same frame directly; its state is the reference for the job
    // taken below.
    Session direct(other_dir.path());
    const std::string photo = WriteBmp(other_dir, "photo.bmp", Photo());
    direct.Open(photo);
    session_.Open(photo);
    direct.frame_panel() = session_.frame_panel();
    while (direct.random().seed() != session_.random().seed()) direct.random().Random(1);
    // The loop above draws from the direct session's source until its seed equals the main one's,
    // which earlier iterations moved on. Both renders therefore start from the same sequence.
    direct.ApplyFrame(kind);

    // RunFrameRender works only on the job, so it may run on another thread. The document changes
    // only when FinishFrameRender takes the result.
    std::optional<Session::FrameRenderJob> job = session_.PrepareFrameRender(kind);
    ASSERT_TRUE(job.has_value());
    const Bitmap32 shown = doc_.WorkImage();
    const std::uint64_t edits = doc_.edit_count();
    std::thread([&] { Session::RunFrameRender(*job); }).join();
    // Until it is taken, the shown picture is untouched.
    EXPECT_EQ(doc_.edit_count(), edits);
    EXPECT_TRUE(SamePixels(shown, doc_.WorkImage()));
    // Finishing must give the same state as ApplyFrame: layers, base image, frame kind, pending
    // step and seed.
    EXPECT_TRUE(session_.FinishFrameRender(std::move(*job)));
    ExpectSameState(direct.document().WorkImage(), direct.document().Layers());
    EXPECT_TRUE(SamePixels(direct.document().BaseImage(), doc_.BaseImage()));
    EXPECT_EQ(direct.document().Frame(), doc_.Frame());
    EXPECT_EQ(testing::PendingUndoKind(direct.document()), testing::PendingUndoKind(doc_));
    EXPECT_EQ(direct.random().seed(), session_.random().seed());
    EXPECT_TRUE(doc_.IsModified());
  }
}

TEST_F(SessionFramesTest, ARenderOfAPictureChangedMeanwhileIsNotTaken) {
  std::optional<Session::FrameRenderJob> job = session_.PrepareFrameRender(FrameKind::kClassic);
  ASSERT_TRUE(job.has_value());
  Session::RunFrameRender(*job);
  // The effect changes the document after the job was prepared, so the finished render is stale
  // and must be refused.
  session_.ApplyEffect(MenuEffect::kInvert);
  const Bitmap32 inverted = doc_.WorkImage();
  EXPECT_FALSE(session_.FinishFrameRender(std::move(*job)));
  EXPECT_TRUE(SamePixels(inverted, doc_.WorkImage()));
  EXPECT_TRUE(doc_.Layers().empty());
}

TEST(SessionFrames, NothingHappensWithoutAPicture) {
  TempDir dir;
  Session session(dir.path());
  // With nothing open there is no job, and ApplyFrame and RemoveFrame return without throwing or
  // creating a picture.
  EXPECT_FALSE(session.PrepareFrameRender(FrameKind::kClassic).has_value());
  session.ApplyFrame(FrameKind::kClassic);
  session.RemoveFrame();
  EXPECT_FALSE(session.document().HasPicture());
}

}  // namespace
}  // namespace obramka
