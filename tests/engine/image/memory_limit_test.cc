#include "engine/image/memory_limit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/files/project_file.h"
#include "engine/image/bitmap32.h"
#include "support/test_support.h"

namespace obramka {
namespace {

constexpr std::size_t kMb = std::size_t{1} << 20;

// The limit set to what is in use now plus `free` bytes, for one test.
class LimitGuard {
 public:
  explicit LimitGuard(std::size_t free) {
    ReleaseKeptPixelBuffers();
    old_ = SetPixelMemoryLimit(PixelMemoryInUse() + free);
  }
  ~LimitGuard() { SetPixelMemoryLimit(old_); }

 private:
  std::size_t old_;
};

TEST(MemoryLimit, PicturesPastTheLimitAreRefusedWithAMessage) {
  const std::size_t base = (ReleaseKeptPixelBuffers(), PixelMemoryInUse());
  LimitGuard limit(8 * kMb);
  Bitmap32 a(1024, 1024);  // 4 MB
  Bitmap32 b(1024, 1024);  // 8 MB in all: just within
  EXPECT_EQ(PixelMemoryInUse(), base + 8 * kMb);
  const std::string refused = testing::ErrorText([] { Bitmap32 c(1024, 1024); });
  EXPECT_EQ(refused.rfind("Недостаточно памяти для изображения 1024 x 1024 пикселей: нужно 4 МБ, "
                          "а свободно 0 МБ из ",
                          0),
            0u)
      << refused;
  // Size checks before an allocation say the same, so readers refuse before decoding.
  EXPECT_EQ(testing::ErrorText([] { CheckPictureSize(1024, 1024); }), refused);
  b.Free();
  Bitmap32 c(1024, 1024);  // room again
  EXPECT_EQ(c.Width(), 1024);
}

TEST(MemoryLimit, BuffersKeptForReuseMakeRoom) {
  LimitGuard limit(10 * kMb);
  { Bitmap32 kept(1024, 1536); }  // 6 MB, kept for reuse when let go
  Bitmap32 other(1024, 2048);     // 8 MB: fits once the kept buffer goes
  EXPECT_EQ(other.Height(), 2048);
}

// The window's reserve: buffers made ready are what the next pictures of that size get, zeroed,
// and the reserve never takes more than its share of the limit.
TEST(MemoryLimit, PreparedBuffersServeTheNextPicturesAndStayWithinTheirShare) {
  ReleaseKeptPixelBuffers();
  const std::size_t base = PixelMemoryInUse();
  EXPECT_EQ(PrepareKeptPixelBuffers(8 * kMb, 2), 2);
  EXPECT_EQ(PrepareKeptPixelBuffers(8 * kMb, 2), 0);  // already there
  EXPECT_EQ(PixelMemoryInUse(), base + 16 * kMb);
  {
    Bitmap32 picture(1024, 1792);  // 7 MB: a prepared buffer, no new memory
    EXPECT_EQ(PixelMemoryInUse(), base + 16 * kMb);
    EXPECT_EQ(picture.Pixel(0, 0), 0u);
    EXPECT_EQ(picture.Pixel(1023, 1791), 0u);
  }
  {
    LimitGuard limit(40 * kMb);  // a quarter of it is less than the buffer
    EXPECT_EQ(PrepareKeptPixelBuffers(16 * kMb, 1), 0);
  }
  ReleaseKeptPixelBuffers();
  EXPECT_EQ(PixelMemoryInUse(), base);
}

TEST(MemoryLimit, CopiesThatWouldPassTheLimitAreRefused) {
  LimitGuard limit(6 * kMb);
  Bitmap32 a(1024, 1024);
  Bitmap32 shared = a;  // no memory until written
  const std::string refused = testing::ErrorText([&] { shared.SetPixel(0, 0, kWhite32); });
  EXPECT_EQ(refused.rfind("Недостаточно памяти для изображения: нужно 4 МБ", 0), 0u) << refused;
}

TEST(MemoryLimit, ProjectLayersPastTheLimitAreRefused) {
  Bytes file;
  {
    std::vector<BitmapLayer> layers(3);
    for (BitmapLayer& l : layers) {
      l.bitmap = testing::SolidBitmap(1024, 512, kWhite32);  // 2 MB each
      l.location = {0, 0, 1024, 512};
    }
    EncodeProject(testing::SolidBitmap(1024, 512, kWhite32), layers, file);
  }
  {
    LimitGuard limit(7 * kMb);  // the picture and two layers, not three
    EXPECT_EQ(testing::ErrorText([&] {
                DecodeProject(file);
              }).rfind("Недостаточно памяти для изображения 1024 x 512 пикселей", 0),
              0u);
  }
  LimitGuard limit(9 * kMb);
  EXPECT_EQ(DecodeProject(file).layers.size(), 3u);
}

}  // namespace
}  // namespace obramka
