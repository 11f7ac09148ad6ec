// Commands whose new pictures would pass the memory limit of pixels are refused before
// anything changes.

#include <gtest/gtest.h>

#include "engine/error.h"
#include "engine/files/codecs/codecs.h"
#include "engine/image/memory_limit.h"
#include "engine/session/session.h"
#include "support/test_support.h"

namespace obramka {
namespace {

// Kept pixel buffers are released before the limit is set, so the limit below is measured from
// what is in use after that release. The old limit is restored at the end.
TEST(SessionMemory, FrameCanvasAndResizeTargetPastTheLimitChangeNothing) {
  testing::TempDir dir;
  Session session(dir.path());
  Bytes bytes;
  EncodeBmp(testing::SolidBitmap(512, 512, 0xFF336699), 24, bytes);  // 1 MB of pixels
  WriteFileAtomically(dir / "photo.bmp", bytes);
  session.Open((dir / "photo.bmp").string());
  Document& doc = session.document();

  ReleaseKeptPixelBuffers();
  // This allows 3 MB of new pixels beyond current use. At four bytes a pixel, the 2048 x 1024
  // resize needs 8 MB, so it must be refused.
  const std::size_t old = SetPixelMemoryLimit(PixelMemoryInUse() + (std::size_t{3} << 20));
  struct Case {
    const char* what;
    std::function<void()> command;
  };
  const Case cases[] = {
      {"border",
       [&] {
         session.frame_panel().border.side_margin_percent = 50;
         session.frame_panel().border.top_margin_percent = 50;
         session.ApplyFrame(FrameKind::kBorder);
       }},
      {"resize", [&] { session.Resize(ResizeParams{.width = 2048, .height = 1024}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.command();
      // This is reached only when a command returns without throwing.
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      // Calling rfind at position 0 checks that the message starts with this text. More detail may
      // follow it.
      EXPECT_EQ(std::string(e.what()).rfind("Недостаточно памяти для изображения", 0), 0u)
          << e.what();
    }
    // After each refusal the document is as opened: the width is still 512, the border added no
    // layer, and no undo step was recorded.
    EXPECT_EQ(doc.WorkImage().Width(), 512);
    EXPECT_TRUE(doc.Layers().empty());
    EXPECT_FALSE(doc.CanUndo());
  }
  SetPixelMemoryLimit(old);
}

}  // namespace
}  // namespace obramka
