#include "engine/image/pixel_buffer.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace obramka {

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kMapThreshold = std::size_t{1} << 20;
}  // namespace

PixelBuffer::PixelBuffer(std::size_t bytes) {
  if (bytes == 0) return;
#if defined(__linux__)
  if (bytes >= kMapThreshold) {
    // Over-allocate so the pixels can start on a huge-page boundary.
    std::size_t block = bytes + kHugePage;
    void* p = mmap(nullptr, block, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    auto addr = reinterpret_cast<std::uintptr_t>(p);
    std::uintptr_t aligned = (addr + kHugePage - 1) & ~(kHugePage - 1);
    madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
    block_ = p;
    block_bytes_ = block;
    data_ = reinterpret_cast<void*>(aligned);
    capacity_ = bytes;
    mapped_ = true;
    return;
  }
#endif
  block_ = std::calloc(bytes, 1);
  if (block_ == nullptr) throw std::bad_alloc();
  data_ = block_;
  capacity_ = bytes;
  block_bytes_ = bytes;
}

PixelBuffer::~PixelBuffer() { Release(); }

PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      block_(std::exchange(other.block_, nullptr)),
      capacity_(std::exchange(other.capacity_, 0)),
      block_bytes_(std::exchange(other.block_bytes_, 0)),
      mapped_(std::exchange(other.mapped_, false)) {}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    block_ = std::exchange(other.block_, nullptr);
    capacity_ = std::exchange(other.capacity_, 0);
    block_bytes_ = std::exchange(other.block_bytes_, 0);
    mapped_ = std::exchange(other.mapped_, false);
  }
  return *this;
}

void PixelBuffer::Release() {
  if (block_ == nullptr) return;
#if defined(__linux__)
  if (mapped_) {
    munmap(block_, block_bytes_);
  } else {
    std::free(block_);
  }
#else
  std::free(block_);
#endif
  block_ = nullptr;
  data_ = nullptr;
  capacity_ = 0;
  block_bytes_ = 0;
  mapped_ = false;
}

}  // namespace obramka
