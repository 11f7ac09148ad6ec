/*
 * Keeps 24-bit pictures as packed blue, green, red bytes and converts them to and from 32-bit
 * bitmaps. SetSize keeps its buffer when the new byte count fills at least half its capacity.
 * ConvertTo24 splits the pixels into chunks of 65,536 that OpenMP runs in parallel above 262,144
 * pixels. Each chunk is converted sixteen pixels at a time with SSSE3 when the processor has it,
 * and the rest one pixel at a time. AssignFrom24 rebuilds each 32-bit pixel with alpha 255.
 */
#include "engine/image/bitmap24.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace obramka {

Bitmap24::Bitmap24(int width, int height) { SetSize(width, height); }

void Bitmap24::SetSize(int width, int height) {
  CheckPictureSize(width, height);
  // A zero side empties both: 100 x 0 becomes 0 x 0.
  if (width == 0 || height == 0) width = height = 0;
  if (width == width_ && height == height_) return;
  std::size_t bytes = static_cast<std::size_t>(width) * height * 3;
  // Capacity 1,200 bytes: 20 x 15 (900 bytes) reuses and zeroes it, while 10 x 10 (300 bytes,
  // under 600) gets a new buffer. Zero bytes always take a new buffer.
  if (bytes > 0 && bytes <= buffer_.capacity() && bytes >= buffer_.capacity() / 2) {
    std::memset(buffer_.data(), 0, bytes);
  } else {
    buffer_ = PixelBuffer(bytes);
  }
  bytes_ = static_cast<std::uint8_t*>(buffer_.data());
  width_ = width;
  height_ = height;
}

namespace {

// The low byte goes first, then bits 8 to 15, then bits 16 to 23; the top byte is dropped.
void ConvertPixels24(const TColor32* s, std::uint8_t* d, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    d[3 * i] = static_cast<std::uint8_t>(s[i]);
    d[3 * i + 1] = static_cast<std::uint8_t>(s[i] >> 8);
    d[3 * i + 2] = static_cast<std::uint8_t>(s[i] >> 16);
  }
}

#if defined(__x86_64__)
// Sixteen pixels at a time: each group of four loses its alpha bytes in one shuffle, and the
// four 12-byte results are joined into three 16-byte stores that bypass the cache (the 24-bit
// copy of a large picture would only push everything else out of it).
__attribute__((target("ssse3"))) void ConvertGroups24Ssse3(const TColor32* s, std::uint8_t* d,
                                                           std::size_t groups) {
  // The mask packs bytes 0-2, 4-6, 8-10 and 12-14 into the first twelve lanes; the -1 lanes come
  // out zero, so the OR below can fill them.
  const __m128i drop_alpha = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  // d advances by 48 bytes per group, a multiple of 16, so alignment found once holds for every
  // group.
  const bool aligned = (reinterpret_cast<std::uintptr_t>(d) & 15) == 0;
  for (std::size_t g = 0; g < groups; ++g, s += 16, d += 48) {
    const auto* in = reinterpret_cast<const __m128i*>(s);
    const __m128i a = _mm_shuffle_epi8(_mm_loadu_si128(in), drop_alpha);
    const __m128i b = _mm_shuffle_epi8(_mm_loadu_si128(in + 1), drop_alpha);
    const __m128i c = _mm_shuffle_epi8(_mm_loadu_si128(in + 2), drop_alpha);
    const __m128i e = _mm_shuffle_epi8(_mm_loadu_si128(in + 3), drop_alpha);
    // The 48 bytes: a's 12 and b's first 4, then b's last 8 and c's first 8, then c's last 4 and
    // e's 12.
    const __m128i out[3] = {_mm_or_si128(a, _mm_slli_si128(b, 12)),
                            _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)),
                            _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(e, 4))};
    auto* o = reinterpret_cast<__m128i*>(d);
    for (int k = 0; k < 3; ++k) {
      if (aligned) {
        _mm_stream_si128(o + k, out[k]);
      } else {
        _mm_storeu_si128(o + k, out[k]);
      }
    }
  }
  // Orders the streaming stores before any later store.
  _mm_sfence();
}
#endif

}  // namespace

void ConvertTo24(const Bitmap32& src, Bitmap24& dst) {
  dst.SetSize(src.Width(), src.Height());
  const std::size_t n = src.PixelCount();
  const TColor32* s = src.Bits();
  std::uint8_t* d = dst.Bits();
  // 65,536 x 3 bytes is a multiple of 16, so every chunk starts with the same alignment as the
  // whole buffer.
  constexpr std::size_t kChunk = 1 << 16;  // pixels per task, a multiple of 16
  // Rounds up: 100,000 pixels give two chunks, the second of 34,464 pixels.
  const auto chunks = static_cast<std::ptrdiff_t>((n + kChunk - 1) / kChunk);
#if defined(__x86_64__)
  // Checked once, on the first call.
  static const bool ssse3 = __builtin_cpu_supports("ssse3");
#endif
#pragma omp parallel for schedule(static) if (n > (1u << 18))
  for (std::ptrdiff_t c = 0; c < chunks; ++c) {
    const std::size_t begin = static_cast<std::size_t>(c) * kChunk;
    const std::size_t count = std::min(kChunk, n - begin);
    std::size_t done = 0;
#if defined(__x86_64__)
    if (ssse3) {
      ConvertGroups24Ssse3(s + begin, d + 3 * begin, count / 16);
      // A chunk of 1,000 pixels gives 62 groups, that is 992 pixels; the last 8 go to
      // ConvertPixels24.
      done = count / 16 * 16;
    }
#endif
    ConvertPixels24(s + begin + done, d + 3 * (begin + done), count - done);
  }
}

void AssignFrom24(Bitmap32& dst, const Bitmap24& src) {
  dst.SetSize(src.Width(), src.Height());
  const std::size_t n = dst.PixelCount();
  const std::uint8_t* s = src.Bits();
  TColor32* d = dst.OverwriteBits();
#pragma omp parallel for schedule(static) if (n > (1u << 18))
  // Byte 2 goes to bits 16 to 23, byte 1 to bits 8 to 15 and byte 0 to the low byte, the reverse
  // of ConvertPixels24.
  for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(n); ++i) {
    d[i] = 0xFF000000u | (std::uint32_t{s[3 * i + 2]} << 16) | (std::uint32_t{s[3 * i + 1]} << 8) |
           s[3 * i];
  }
}

}  // namespace obramka
