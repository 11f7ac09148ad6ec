/*
 * Allocates pixel memory, counts every live byte against a process-wide limit, and keeps a few
 * large freed buffers for reuse. Reserve adds a size to the shared in-use counter before the
 * PixelBuffer constructor takes memory, and Release takes it off again. Buffers handed out by
 * NewPixelBuffer use Keep as their deleter, so a large buffer whose last owner lets go lands in
 * the kept list. Kept buffers stay counted as in use until they are taken again, evicted or
 * dropped by ReleaseKeptPixelBuffers. When memory runs short, the kept list is dropped before an
 * allocation or check gives up.
 */
#include "engine/image/pixel_buffer.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "engine/error.h"
#include "engine/image/memory_limit.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace obramka {

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kMapThreshold = std::size_t{1} << 20;
constexpr std::size_t kMegabyte = std::size_t{1} << 20;

std::atomic<std::size_t> g_in_use{0};
std::atomic<std::size_t> g_limit{0};  // 0: not decided yet

// The variable must be a whole decimal count of megabytes, above 0 and below 2^44, or it is
// ignored. Otherwise the limit is three quarters of physical memory, e.g. 4194304 pages of 4096
// bytes give 3145728 pages, which is 12 GiB. Failing both, it is 4 GiB.
std::size_t DefaultLimit() {
  if (const char* text = std::getenv("OBRAMKA_MEMORY_LIMIT_MB")) {
    char* end = nullptr;
    const unsigned long long mb = std::strtoull(text, &end, 10);
    if (end != text && *end == '\0' && mb > 0 && mb < (std::size_t{1} << 44)) {
      return static_cast<std::size_t>(mb) * kMegabyte;
    }
  }
#if defined(_SC_PHYS_PAGES) && defined(_SC_PAGESIZE)
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page = sysconf(_SC_PAGESIZE);
  if (pages > 0 && page > 0) {
    return static_cast<std::size_t>(pages) / 4 * 3 * static_cast<std::size_t>(page);
  }
#endif
  return std::size_t{4} << 30;
}

std::size_t Megabytes(std::size_t bytes) { return (bytes + kMegabyte - 1) / kMegabyte; }

[[noreturn]] void NoMemoryFor(std::size_t bytes, const std::string& what) {
  const std::size_t limit = PixelMemoryLimit();
  // Clamped so that limit - used cannot wrap when the count has gone past the limit.
  const std::size_t used = std::min(PixelMemoryInUse(), limit);
  throw Error(
      fmt::format("Недостаточно памяти для {}: нужно {} МБ, а свободно {} МБ из {} МБ, отведённых "
                  "изображениям.",
                  what, Megabytes(bytes), (limit - used) / kMegabyte, limit / kMegabyte));
}

// Counts `bytes` in, or throws when they do not fit.
void Reserve(std::size_t bytes) {
  const std::size_t limit = PixelMemoryLimit();
  for (int attempt = 0; attempt < 2; ++attempt) {
    // The bytes are added before the check, so two threads cannot both pass on the same headroom.
    // A failed attempt takes them off again. For example, with a 100 MB limit, 90 MB in use and a
    // 20 MB request, 90 > 80 fails.
    const std::size_t before = g_in_use.fetch_add(bytes);
    if (bytes <= limit && before <= limit - bytes) return;
    g_in_use.fetch_sub(bytes);
    if (attempt == 0) ReleaseKeptPixelBuffers();  // memory kept for reuse goes first
  }
  NoMemoryFor(bytes, "изображения");
}

}  // namespace

std::size_t PixelMemoryLimit() {
  // The limit is decided on first use. The compare-exchange lets concurrent first callers agree on
  // one value, and the reload returns whichever of them won.
  std::size_t limit = g_limit.load();
  if (limit == 0) {
    std::size_t expected = 0;
    g_limit.compare_exchange_strong(expected, DefaultLimit());
    limit = g_limit.load();
  }
  return limit;
}

std::size_t SetPixelMemoryLimit(std::size_t bytes) {
  const std::size_t old = PixelMemoryLimit();
  // Zero restores the default. The previous limit is returned so that a caller can put it back.
  g_limit.store(bytes == 0 ? DefaultLimit() : bytes);
  return old;
}

std::size_t PixelMemoryInUse() { return g_in_use.load(); }

// Only checks and counts nothing, so a later allocation may still fail. The second check follows
// dropping the kept buffers.
void CheckPixelMemory(std::size_t bytes, const std::string& what) {
  const std::size_t limit = PixelMemoryLimit();
  if (bytes <= limit && PixelMemoryInUse() <= limit - bytes) return;
  ReleaseKeptPixelBuffers();
  if (bytes <= limit && PixelMemoryInUse() <= limit - bytes) return;
  NoMemoryFor(bytes, what);
}

PixelBuffer::PixelBuffer(std::size_t bytes) {
  if (bytes == 0) return;
  Reserve(bytes);
  // Counted out again if the allocation below fails; once it holds memory, Release does it.
  struct Unreserve {
    const PixelBuffer* buffer;
    std::size_t bytes;
    ~Unreserve() {
      if (buffer->block_ == nullptr) g_in_use.fetch_sub(bytes);
    }
  } unreserve{this, bytes};
#if defined(__linux__)
  if (bytes >= kMapThreshold) {
    // Over-allocate so the pixels can start on a huge-page boundary.
    std::size_t block = bytes + kHugePage;
    // Anonymous mappings come zeroed, as calloc does below, so the buffer is zero either way. The
    // extra 2 MiB leaves room to round the start up to a huge-page boundary with bytes still
    // inside the mapping.
    void* p = mmap(nullptr, block, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    auto addr = reinterpret_cast<std::uintptr_t>(p);
    std::uintptr_t aligned = (addr + kHugePage - 1) & ~(kHugePage - 1);
    madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
    block_ = p;
    block_bytes_ = block;
    data_ = reinterpret_cast<void*>(aligned);
    // capacity_ holds the bytes reserved, which is what Release later subtracts. block_bytes_ is
    // the whole mapping that munmap needs.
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

// A moved-from buffer has a null block_, so its Release does nothing, and the counted bytes move
// with the memory.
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
  g_in_use.fetch_sub(capacity_);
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
constexpr std::size_t kKeepCount = 4;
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

// Keep serves as the shared_ptr deleter. It moves the pixels into the kept list, or frees them
// when they are below kKeepFrom or above kKeepBytes. The unique_ptr then deletes the heap shell
// either way.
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
      // Only the requested bytes are zeroed. The reused capacity may be larger.
      if (zeroed) std::memset(kept.data(), 0, bytes);
      return std::shared_ptr<PixelBuffer>(new PixelBuffer(std::move(kept)), Keep);
    }
  }
  // Requests below kKeepFrom never look in the kept list, and Keep frees them when they are
  // dropped.
  return std::shared_ptr<PixelBuffer>(new PixelBuffer(bytes), Keep);  // fresh memory is zero
}

int PrepareKeptPixelBuffers(std::size_t bytes, int count) {
  if (bytes < kKeepFrom || bytes > kKeepBytes) return 0;
  count = std::min(count, static_cast<int>(kKeepCount));
  // Counts the kept buffers that TakeKept would accept for this size, using the same half-waste
  // rule.
  const auto ready = [&] {
    KeptBuffers& k = Kept();
    std::lock_guard lock(k.mutex);
    return static_cast<int>(std::count_if(
        k.buffers.begin(), k.buffers.end(),
        [&](const PixelBuffer& b) { return b.capacity() >= bytes && b.capacity() / 2 <= bytes; }));
  };
  int added = 0;
  // Never at the cost of what the pictures themselves may need: the kept memory stays within
  // a quarter of the limit.
  while (added < count && ready() < count && PixelMemoryInUse() + bytes <= PixelMemoryLimit() / 4) {
    auto* buffer = new PixelBuffer;
    try {
      *buffer = PixelBuffer(bytes);
    } catch (const std::exception&) {
      // An allocation failure thrown as a std::exception stops the loop quietly, and the buffers
      // added so far are kept.
      delete buffer;
      break;
    }
    // Fresh memory reads as zero: writing a zero into each page makes it the process's own.
    auto* bytes_at = static_cast<volatile unsigned char*>(buffer->data());
    for (std::size_t at = 0; at < bytes; at += 4096) bytes_at[at] = 0;
    // Adding a buffer may evict older kept buffers once four are held or the byte bound is
    // reached.
    Keep(buffer);
    ++added;
  }
  return added;
}

void ReleaseKeptPixelBuffers() {
  KeptBuffers& k = Kept();
  std::lock_guard lock(k.mutex);
  // Destroying each buffer runs its Release, which takes its bytes off the in-use count.
  k.buffers.clear();
  k.bytes = 0;
}

}  // namespace obramka
