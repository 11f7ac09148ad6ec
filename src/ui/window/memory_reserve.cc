#include "ui/window/memory_reserve.h"

#include "engine/image/pixel_buffer.h"

namespace obramka {

namespace {
// A frame adds to the picture's size; the kept buffers serve requests from half their size up.
constexpr double kBufferPerPicture = 1.75;
// And one for the oval frame's canvas, which holds a quarter of the picture.
constexpr double kQuarterBufferPerPicture = 0.3;
}  // namespace

MemoryReserve::MemoryReserve(QObject* parent) : QObject(parent) {
  pool_.setMaxThreadCount(1);
  pause_.setSingleShot(true);
  pause_.setInterval(kPause);
  connect(&pause_, &QTimer::timeout, this, &MemoryReserve::Prepare);
}

void MemoryReserve::PictureChanged(std::size_t pixels) {
  pixels_ = pixels;
  if (pixels > 0) pause_.start();
}

void MemoryReserve::Prepare() {
  const auto bytes = static_cast<std::size_t>(static_cast<double>(pixels_) * 4 * kBufferPerPicture);
  const auto quarter =
      static_cast<std::size_t>(static_cast<double>(pixels_) * 4 * kQuarterBufferPerPicture);
  // One preparation at a time; the next looks again after a pause.
  if (pool_.activeThreadCount() > 0) {
    pause_.start();
    return;
  }
  pool_.start([bytes, quarter] {
    PrepareKeptPixelBuffers(bytes, kBuffers);
    PrepareKeptPixelBuffers(quarter, 1);
  });
}

}  // namespace obramka
