#include "engine/image/pixel_buffer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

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

namespace {

// At most this many buffers and bytes are kept; only buffers of at least kKeepFrom bytes.
constexpr std::size_t kKeepCount = 3;
constexpr std::size_t kKeepBytes = std::size_t{768} << 20;
constexpr std::size_t kKeepFrom = std::size_t{4} << 20;

struct KeptBuffers {
  std::mutex mutex;
  std::vector<PixelBuffer> buffers;
  std::size_t bytes = 0;
};

KeptBuffers& Kept() {
  static KeptBuffers* kept = new KeptBuffers;  // never destroyed: deleters may run at exit
  return *kept;
}

// A kept buffer that holds `bytes` without wasting more than half of itself.
PixelBuffer TakeKept(std::size_t bytes) {
  KeptBuffers& k = Kept();
  std::lock_guard lock(k.mutex);
  std::size_t best = k.buffers.size();
  for (std::size_t i = 0; i < k.buffers.size(); ++i) {
    const std::size_t c = k.buffers[i].capacity();
    if (c >= bytes && c / 2 <= bytes &&
        (best == k.buffers.size() || c < k.buffers[best].capacity())) {
      best = i;
    }
  }
  if (best == k.buffers.size()) return {};
  PixelBuffer taken = std::move(k.buffers[best]);
  k.buffers.erase(k.buffers.begin() + static_cast<std::ptrdiff_t>(best));
  k.bytes -= taken.capacity();
  return taken;
}

void Keep(PixelBuffer* buffer) {
  std::unique_ptr<PixelBuffer> owned(buffer);
  if (buffer->capacity() < kKeepFrom || buffer->capacity() > kKeepBytes) return;
  KeptBuffers& k = Kept();
  std::lock_guard lock(k.mutex);
  // The oldest go first to make room.
  while (!k.buffers.empty() &&
         (k.buffers.size() >= kKeepCount || k.bytes + buffer->capacity() > kKeepBytes)) {
    k.bytes -= k.buffers.front().capacity();
    k.buffers.erase(k.buffers.begin());
  }
  k.bytes += buffer->capacity();
  k.buffers.push_back(std::move(*buffer));
}

}  // namespace

std::shared_ptr<PixelBuffer> NewPixelBuffer(std::size_t bytes, bool zeroed) {
  if (bytes >= kKeepFrom) {
    PixelBuffer kept = TakeKept(bytes);
    if (kept.data() != nullptr) {
      if (zeroed) std::memset(kept.data(), 0, bytes);
      return std::shared_ptr<PixelBuffer>(new PixelBuffer(std::move(kept)), Keep);
    }
  }
  return std::shared_ptr<PixelBuffer>(new PixelBuffer(bytes), Keep);  // fresh memory is zero
}

void ReleaseKeptPixelBuffers() {
  KeptBuffers& k = Kept();
  std::lock_guard lock(k.mutex);
  k.buffers.clear();
  k.bytes = 0;
}

}  // namespace obramka
