// A photo run through a frame and effects band by band must give the very bytes the session's
// commands followed by "Сохранить..." give.

#include "engine/streamed/streamed_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/files/codecs/codecs.h"
#include "engine/session/session.h"
#include "support/metadata_fixtures.h"
#include "support/test_support.h"

namespace obramka {
namespace {

using testing::TempDir;

// A JPEG of varied colours (noise, so that every filter has work everywhere), with `metadata`.
std::string WritePhoto(const TempDir& dir, const std::string& name, int w, int h,
                       const PictureMetadata* metadata = nullptr) {
  // Builds a w×h picture whose pixels mix position with a linear congruential generator, so every
  // call with the same size writes the same noisy JPEG.
  Bitmap32 b(w, h);
  std::uint32_t s = 12345;
  TColor32* p = b.MutableBits();
  for (std::size_t i = 0; i < b.PixelCount(); ++i) {
    // Unsigned overflow wraps, so the generator runs modulo 2^32 and its sequence is the same on
    // every platform.
    s = s * 1103515245u + 12345u;
    const int x = static_cast<int>(i % w);
    const int y = static_cast<int>(i / w);
    // Red and green add gradients over x and y to the generator's high bits, and & 0xFF keeps each
    // channel in 0..255; x = 40 gives 280 plus noise, wrapped to the low byte.
    p[i] = Argb(255, (x * 7 + (s >> 28)) & 0xFF, (y * 5 + (s >> 24)) & 0xFF, (s >> 16) & 0xFF);
  }
  Bytes bytes;
  BitmapRows rows(b);
  // The source is encoded at quality 90; the outputs compared below are saved at 85.
  EncodeJpeg(rows, JpegOptions{.quality = 90}, bytes, metadata);
  // The returned path is what both Session::Open and RunStreamed read.
  WriteFileAtomically(dir / name, bytes);
  return (dir / name).string();
}

std::string WriteTile(const TempDir& dir) {
  // A 12×12 opaque tile whose colours vary by row and column, saved as 24-bit BMP; it serves both
  // as the classic frame picture and as the background texture.
  Bitmap32 t(12, 12);
  for (int y = 0; y < 12; ++y) {
    // At y = 11 red is 220 - 165 = 55, at x = 11 green is 200, and blue reaches at most 30 + 121 =
    // 151, so every channel stays in 0..255.
    for (int x = 0; x < 12; ++x) t.SetPixel(x, y, Argb(255, 220 - 15 * y, 90 + 10 * x, 30 + x * y));
  }
  Bytes bytes;
  EncodeBmp(t, 24, bytes);
  WriteFileAtomically(dir / "tile.bmp", bytes);
  return (dir / "tile.bmp").string();
}

// Maps each streamed effect to the session command for it: sepia has its own method, and the other
// four go through ApplyEffect.
void ApplyToSession(Session& session, StreamedEffect effect) {
  switch (effect) {
    case StreamedEffect::kInvert:
      session.ApplyEffect(MenuEffect::kInvert);
      break;
    case StreamedEffect::kGrayScale:
      session.ApplyEffect(MenuEffect::kGrayScale);
      break;
    case StreamedEffect::kSepia:
      session.ApplySepia();
      break;
    case StreamedEffect::kEmboss:
      session.ApplyEffect(MenuEffect::kEmboss);
      break;
    case StreamedEffect::kBlur:
      session.ApplyEffect(MenuEffect::kBlur);
      break;
  }
}

// A named scenario. The settings function is applied to both the session's panel and the streamed
// panel so that both start alike. An optional frame and the effects then run in their listed
// order.
struct Case {
  const char* name;
  std::function<void(FramePanelState&, const std::string& tile)> settings;
  std::optional<FrameKind> frame;
  std::vector<StreamedEffect> effects;
};

std::vector<Case> Cases() {
  using E = StreamedEffect;
  // Leaves the panel at its defaults.
  auto none = [](FramePanelState&, const std::string&) {};
  return {
      {"open and save", none, std::nullopt, {}},
      {"invert", none, std::nullopt, {E::kInvert}},
      {"grey", none, std::nullopt, {E::kGrayScale}},
      {"sepia", none, std::nullopt, {E::kSepia}},
      {"emboss", none, std::nullopt, {E::kEmboss}},
      {"blur", none, std::nullopt, {E::kBlur}},
      {"blur, emboss, invert, blur",
       none,
       std::nullopt,
       {E::kBlur, E::kEmboss, E::kInvert, E::kBlur}},
      {"border with relief, contours and a gradient",
       [](FramePanelState& p, const std::string&) {
         // Relief, both contours, a 7% top margin and a gradient background exercise every part of
         // the border drawing.
         p.border.relief = 3;
         p.border.inner_contour = true;
         p.border.outer_contour = true;
         p.border.top_margin_percent = 7;
         p.background.kind = BackgroundSettings::kGradient;
         p.background.gradient_from = 0x00204080;
         p.background.gradient_to = 0x00F0E0D0;
       },
       FrameKind::kBorder,
       {}},
      {"massive relief wider than the margins, then blur",
       [](FramePanelState& p, const std::string&) {
         // With 1% margins the relief of 3 exceeds the margins, the case the name describes; blur
         // then reads across that edge.
         p.border.side_margin_percent = 1;
         p.border.top_margin_percent = 1;
         p.border.relief = 3;
       },
       FrameKind::kBorder,
       {E::kBlur}},
      {"classic",
       [](FramePanelState& p, const std::string& tile) { p.selected_frame_file = tile; },
       FrameKind::kClassic,
       {}},
      {"classic with distance, contour and a texture, then emboss and sepia",
       [](FramePanelState& p, const std::string& tile) {
         // The same tile serves as frame picture and texture; the 15% width, 6% gap and contour
         // exercise the classic frame's distance and contour drawing.
         p.selected_frame_file = tile;
         p.classic.frame_width_percent = 15;
         p.classic.gap_percent = 6;
         p.classic.contour = true;
         p.background.kind = BackgroundSettings::kTexture;
         p.background.texture_name = tile;
       },
       FrameKind::kClassic,
       {E::kEmboss, E::kSepia}},
  };
}

TEST(StreamedRun, WritesTheBytesTheSessionWrites) {
  TempDir dir;
  const std::string tile = WriteTile(dir);
  struct Size {
    int w;
    int h;
  };
  // Odd sizes, a tall one that goes round the decoder's ring of rows several times, and the
  // small pictures whose blur reads its own rows.
  for (const Size size :
       {Size{61, 37}, Size{13, 300}, Size{40, 33}, Size{9, 1}, Size{9, 2}, Size{3, 3}}) {
    // The photo is rewritten under the same name for each size, so every case and format reads the
    // current size.
    const std::string photo = WritePhoto(dir, "photo.jpg", size.w, size.h);
    for (const Case& c : Cases()) {
      SCOPED_TRACE(::testing::Message() << c.name << " on " << size.w << " x " << size.h);
      for (const char* extension : {".png", ".jpg"}) {
        // A fresh session for each case and format, so no undo history or earlier frame carries
        // over.
        Session session(dir.path());
        session.Open(photo);
        // The same settings go to the session's panel and the streamed steps' panel.
        c.settings(session.frame_panel(), tile);
        StreamedSteps steps;
        c.settings(steps.panel, tile);
        steps.frame = c.frame;
        steps.effects = c.effects;
        const std::filesystem::path streamed = dir / (std::string("streamed") + extension);
        const SaveOptions options{.jpeg = {.quality = 85}};
        try {
          // Only the frame may be refused. When it is, RunStreamed must refuse the same steps with
          // an identical message text.
          if (c.frame) session.ApplyFrame(*c.frame);
        } catch (const Error& e) {
          // A frame the picture is too small for: refused the same way.
          try {
            RunStreamed(photo, steps, streamed, options);
            ADD_FAILURE() << "the streamed run took a frame the session refused";
          } catch (const Error& streamed_error) {
            EXPECT_STREQ(streamed_error.what(), e.what());
          }
          // Nothing is saved for a refused frame, so the byte comparison is skipped.
          continue;
        }
        for (StreamedEffect e : c.effects) ApplyToSession(session, e);
        const std::filesystem::path expected = dir / (std::string("session") + extension);
        // extension[1] is 'p' for ".png" and 'j' for ".jpg", which chooses the save format.
        session.SaveAs(expected.string(),
                       extension[1] == 'p' ? SaveAsFormat::kPng : SaveAsFormat::kJpeg, options);
        // Decoding on its own thread and inline must give identical bytes; the threading must not
        // show in the output.
        for (const DecodeOn decode : {DecodeOn::kOwnThread, DecodeOn::kCallingThread}) {
          // The same streamed path is overwritten on each run, so each comparison sees only that
          // run's output.
          RunStreamed(photo, steps, streamed, options, decode);
          EXPECT_EQ(ReadFileBytes(streamed), ReadFileBytes(expected))
              << extension << (decode == DecodeOn::kOwnThread ? " decoded alongside" : " inline");
        }
      }
    }
  }
}

// A photo its EXIF says is turned: upright (or as stored, with the setting off) and with its
// metadata brought up to date, byte for byte as the session writes it.
// Large enough that, decoded alongside, its halves are decoded on two threads and its turned
// rows come in several bands of a ring.
TEST(StreamedRun, TurnsAPhotoUprightAsTheSessionDoes) {
  TempDir dir;
  const std::string tile = WriteTile(dir);
  // EXIF orientations 2 through 8 are the seven that flip or turn; 1 is left out.
  for (int orientation = 2; orientation <= 8; ++orientation) {
    const PictureMetadata metadata = testing::CameraMetadata(orientation);
    const std::string photo = WritePhoto(dir, "turned.jpg", 301, 263, &metadata);
    for (const bool exif_orientation : {true, false}) {
      for (const std::optional<FrameKind> frame :
           {std::optional<FrameKind>(), std::optional<FrameKind>(FrameKind::kClassic)}) {
        SCOPED_TRACE(::testing::Message() << "orientation " << orientation << ", setting "
                                          << exif_orientation << ", frame " << frame.has_value());
        Session session(dir.path());
        // The orientation setting and the frame file are set before Open; the streamed steps
        // likewise carry them from the start.
        session.set_exif_orientation(exif_orientation);
        session.frame_panel().selected_frame_file = tile;
        session.Open(photo);
        if (frame) session.ApplyFrame(*frame);
        session.ApplyEffect(MenuEffect::kEmboss);
        const std::filesystem::path expected = dir / "session.jpg";
        const SaveOptions options{.jpeg = {.quality = 85}};
        // The output is JPEG, so the metadata written with it is compared as part of the bytes.
        session.SaveAs(expected.string(), SaveAsFormat::kJpeg, options);
        StreamedSteps steps;
        steps.panel.selected_frame_file = tile;
        steps.frame = frame;
        steps.effects = {StreamedEffect::kEmboss};
        steps.exif_orientation = exif_orientation;
        const std::filesystem::path streamed = dir / "streamed.jpg";
        for (const DecodeOn decode : {DecodeOn::kOwnThread, DecodeOn::kCallingThread}) {
          RunStreamed(photo, steps, streamed, options, decode);
          EXPECT_EQ(ReadFileBytes(streamed), ReadFileBytes(expected));
        }
      }
    }
  }
}

// A turned photo cut short in either half fails, alongside or inline, and leaves no file.
TEST(StreamedRun, ATurnedPhotoCutShortFailsAndLeavesNoFile) {
  TempDir dir;
  const PictureMetadata metadata = testing::CameraMetadata(6);
  const Bytes whole = ReadFileBytes(WritePhoto(dir, "whole.jpg", 301, 263, &metadata));
  StreamedSteps steps;
  steps.exif_orientation = true;
  const std::filesystem::path out = dir / "out.jpg";
  // Keeping 30% or 80% of the file cuts the stream in its first or second half.
  for (const double kept : {0.3, 0.8}) {
    // A 10,000-byte photo with kept = 0.3 leaves its first 3,000 bytes.
    testing::WriteFileBytes(dir / "cut.jpg",
                            std::string(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(
                                                                           whole.size() * kept)));
    for (const DecodeOn decode : {DecodeOn::kOwnThread, DecodeOn::kCallingThread}) {
      EXPECT_THROW(RunStreamed(dir / "cut.jpg", steps, out, {}, decode), Error) << kept;
      // Checked after each mode, so a failure in either one must leave no partial output.
      EXPECT_FALSE(std::filesystem::exists(out));
    }
  }
}

TEST(StreamedRun, FailsAsTheSessionDoesAndLeavesNoFile) {
  TempDir dir;
  const std::string photo = WritePhoto(dir, "photo.jpg", 20, 10);
  // Starts like a JPEG but holds no valid stream, so it fails in decoding rather than in opening.
  testing::WriteFileBytes(dir / "broken.jpg", "\xFF\xD8\xFF not really");
  const std::filesystem::path out = dir / "out.jpg";
  // Empty steps: no frame and no effects.
  EXPECT_THROW(RunStreamed(dir / "broken.jpg", {}, out, {}), Error);
  EXPECT_THROW(RunStreamed(dir / "broken.jpg", {}, out, {}, DecodeOn::kCallingThread), Error);
  EXPECT_THROW(RunStreamed(dir / "missing.jpg", {}, out, {}), Error);
  StreamedSteps classic;
  classic.frame = FrameKind::kClassic;
  try {
    // A classic frame with no selected frame file must fail with the session's own message.
    RunStreamed(photo, classic, out, {});
    ADD_FAILURE() << "a classic frame without a frame picture ran";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Пожалуйста, выберите рамку из каталога.");
  }
  // Checked once for all the failures above: none of them may have left out.jpg.
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(StreamedRun, TakesJpegInAndRowWritersOut) {
  // Extensions match without regard to case, and '.jpeg' counts as JPEG. PNG and TIFF outputs are
  // accepted; BMP and '.kdr' are not.
  EXPECT_TRUE(CanStream("a.JPG", "b.png"));
  EXPECT_TRUE(CanStream("a.jpeg", "b.tif"));
  EXPECT_FALSE(CanStream("a.png", "b.jpg"));
  EXPECT_FALSE(CanStream("a.jpg", "b.bmp"));
  EXPECT_FALSE(CanStream("a.jpg", "b.kdr"));
}

}  // namespace
}  // namespace obramka
