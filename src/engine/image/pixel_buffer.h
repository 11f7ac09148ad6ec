#pragma once

#include <cstddef>
#include <memory>

namespace obramka {

// Zero-filled memory for pixels. Large blocks come straight from the kernel, aligned for and
// advised to use huge pages: the first touch of fresh memory costs far more than a copy on the
// machines we run on, and huge pages cut that cost by an order of magnitude.
class PixelBuffer {
 public:
  PixelBuffer() = default;
  explicit PixelBuffer(std::size_t bytes);
  ~PixelBuffer();
  PixelBuffer(const PixelBuffer&) = delete;
  PixelBuffer& operator=(const PixelBuffer&) = delete;
  PixelBuffer(PixelBuffer&& other) noexcept;
  PixelBuffer& operator=(PixelBuffer&& other) noexcept;

  void* data() const { return data_; }
  std::size_t capacity() const { return capacity_; }

 private:
  void Release();

  void* data_ = nullptr;
  void* block_ = nullptr;  // what was allocated (data_ may sit inside it for alignment)
  std::size_t capacity_ = 0;
  std::size_t block_bytes_ = 0;
  bool mapped_ = false;
};

// Pixel memory that bitmaps share until one of them writes. A large buffer whose last owner
// lets go is kept for the next request of about its size (a few of them, up to a bound), since
// memory touched once is far cheaper to reuse than fresh memory is to fault in. `zeroed` asks
// for every byte 0; otherwise the bytes are whatever the memory held.
std::shared_ptr<PixelBuffer> NewPixelBuffer(std::size_t bytes, bool zeroed);

// Drops the kept buffers (tests and memory measurements).
void ReleaseKeptPixelBuffers();

// Sees that `count` buffers of at least `bytes` are kept, allocating and touching the missing
// ones, so that the commands on a picture of about that size find memory that is quick to
// write: for a program that holds a picture open for a while (the window), on a thread of its
// own, since touching fresh memory is slow. Stops early, without a word, when the memory set
// aside for pictures would not hold it. Returns how many buffers it added.
int PrepareKeptPixelBuffers(std::size_t bytes, int count);

}  // namespace obramka
