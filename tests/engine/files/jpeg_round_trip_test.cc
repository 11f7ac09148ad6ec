#include <gtest/gtest.h>

#include <chrono>
#include <stop_token>
#include <thread>

#include "engine/error.h"
#include "engine/files/codec_test_util.h"
#include "engine/files/codecs/codecs.h"

namespace obramka {
namespace {

Bytes Encode(const Bitmap32& b, const JpegOptions& options) {
  Bytes bytes;
  EncodeJpeg(b, options, bytes);
  return bytes;
}

// The pair gives exactly the file EncodeJpeg writes and the picture ReadJpeg reads from it,
// whether the bytes reach the decoder in many buffers (the large files) or all at the end
// (optimised and progressive coding).
TEST(CompressAndDecodeJpeg, GivesTheWrittenFileAndWhatItDecodesTo) {
  const Bitmap32 photo = testing::PhotoLike(701, 493);
  const JpegOptions cases[] = {
      {.quality = 80},
      {.quality = 100},
      {.quality = 5},
      {.quality = 30, .smoothing = 40},
      {.quality = 80, .optimize_coding = true},
      {.quality = 70, .progressive = true},
  };
  for (const JpegOptions& o : cases) {
    SCOPED_TRACE(fmt::format("quality {} smoothing {} optimised {} progressive {}", o.quality,
                             o.smoothing, o.optimize_coding, o.progressive));
    const std::optional<JpegRoundTrip> trip = CompressAndDecodeJpeg(photo, o);
    ASSERT_TRUE(trip.has_value());
    EXPECT_TRUE(trip->file == Encode(photo, o));
    EXPECT_TRUE(testing::SamePixels(ReadJpeg(trip->file), trip->decoded));
  }
  // The large file did travel in several buffers.
  EXPECT_GT(Encode(photo, {.quality = 100}).size(), std::size_t{2} * 64 * 1024);
}

TEST(CompressAndDecodeJpeg, AStoppedRequestGivesNothing) {
  std::stop_source stop;
  stop.request_stop();
  EXPECT_FALSE(CompressAndDecodeJpeg(testing::PhotoLike(300, 200), {}, stop.get_token()));
}

TEST(CompressAndDecodeJpeg, StoppingMidwayEndsBothHalves) {
  // Stopped from another thread while it runs: it returns (nothing, or the finished pair if
  // the stop came too late) instead of waiting forever for bytes that never come.
  const Bitmap32 photo = testing::PhotoLike(1500, 1200);
  for (int delay_us : {0, 200, 2000, 20000}) {
    std::stop_source stop;
    std::jthread stopper([&stop, delay_us] {
      std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
      stop.request_stop();
    });
    const std::optional<JpegRoundTrip> trip =
        CompressAndDecodeJpeg(photo, {.quality = 90}, stop.get_token());
    if (trip) {
      EXPECT_TRUE(testing::SamePixels(ReadJpeg(trip->file), trip->decoded));
    }
  }
}

TEST(CompressAndDecodeJpeg, RefusesAnEmptyPicture) {
  EXPECT_THROW(CompressAndDecodeJpeg(Bitmap32(), {}), Error);
}

}  // namespace
}  // namespace obramka
