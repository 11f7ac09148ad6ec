#include "engine/effects/tone_filters.h"

#include <cstddef>
#include <cstring>

#include "engine/image/numeric.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define OBRAMKA_GRAY_SSSE3 1
#endif

namespace obramka {
namespace {

// The key 30 R + 59 G + 11 B is 100 times the exact weighted sum. The extended-precision sum
// is within 1e-15 of it, so the key alone decides the rounding unless the sum lies halfway
// between two integers (key % 100 == 50); only then does the long double expression decide.

// key = 100 m + 50: the long double sum lies at, just below or just above m + 0.5. Comparing
// with m + 0.5 gives what rounding it half to even gives, without a float-to-int conversion.
inline std::uint8_t HalfwayGrayLevel(int red, int green, int blue, int m) {
  const long double sum = 0.30L * red + 0.59L * green + 0.11L * blue;
  const long double half = m + 0.5L;
  if (sum < half) return static_cast<std::uint8_t>(m);
  if (sum > half) return static_cast<std::uint8_t>(m + 1);
  return static_cast<std::uint8_t>(m + (m & 1));
}

inline std::uint8_t FastGrayLevel(int red, int green, int blue) {
  const int key = 30 * red + 59 * green + 11 * blue;
  const int q = key / 100;
  const int rest = key - 100 * q;
  if (rest != 50) return static_cast<std::uint8_t>(q + (rest > 50 ? 1 : 0));
  return HalfwayGrayLevel(red, green, blue, q);
}

void GrayPixels(std::uint8_t* p, int count) {
  for (int x = 0; x < count; ++x, p += 3) p[0] = p[1] = p[2] = FastGrayLevel(p[2], p[1], p[0]);
}

// The same for 32-bit pixels, from `in` into `out` (which may be `in`), made opaque.
void GrayPixels32(const TColor32* in, int count, TColor32* out) {
  for (int x = 0; x < count; ++x) {
    const TColor32 c = in[x];
    out[x] = 0xFF000000u |
             TColor32{FastGrayLevel((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF)} * 0x010101u;
  }
}

#ifdef OBRAMKA_GRAY_SSSE3
// 16 pixels (48 bytes) at a time: the key from byte pairs multiplied and added in one step,
// rounding by (key + 50) / 100 as a multiply-high, and the halfway pixels (remainder 0) redone
// one by one.
__attribute__((target("ssse3"))) void GrayRowSsse3(std::uint8_t* p, int width) {
  // Blue-green pairs and red-zero pairs of pixels 0..7 (bytes 0..23) and 8..15 (bytes 24..47).
  const __m128i bg0 = _mm_setr_epi8(0, 1, 3, 4, 6, 7, 9, 10, 12, 13, 15, -1, -1, -1, -1, -1);
  const __m128i bg1 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 2, 3, 5, 6);
  const __m128i r0 = _mm_setr_epi8(2, -1, 5, -1, 8, -1, 11, -1, 14, -1, -1, -1, -1, -1, -1, -1);
  const __m128i r1 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, -1, 4, -1, 7, -1);
  const __m128i bg2 = _mm_setr_epi8(8, 9, 11, 12, 14, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i bg3 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, 1, 2, 4, 5, 7, 8, 10, 11, 13, 14);
  const __m128i r2 = _mm_setr_epi8(10, -1, 13, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i r3 = _mm_setr_epi8(-1, -1, -1, -1, 0, -1, 3, -1, 6, -1, 9, -1, 12, -1, 15, -1);
  const __m128i weights_bg = _mm_set1_epi16(11 | (59 << 8));
  const __m128i weights_r = _mm_set1_epi16(30);
  // Output byte j is pixel j / 3.
  const __m128i out0 = _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
  const __m128i out1 = _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
  const __m128i out2 =
      _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
  const __m128i fifty = _mm_set1_epi16(50);
  const __m128i hundred = _mm_set1_epi16(100);
  const __m128i reciprocal = _mm_set1_epi16(5243);  // (n * 5243) >> 19 == n / 100 for n < 43699
  const __m128i zero = _mm_setzero_si128();

  int x = 0;
  for (; x + 16 <= width; x += 16, p += 48) {
    const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    const __m128i key_lo = _mm_add_epi16(
        _mm_maddubs_epi16(_mm_or_si128(_mm_shuffle_epi8(v0, bg0), _mm_shuffle_epi8(v1, bg1)),
                          weights_bg),
        _mm_maddubs_epi16(_mm_or_si128(_mm_shuffle_epi8(v0, r0), _mm_shuffle_epi8(v1, r1)),
                          weights_r));
    const __m128i key_hi = _mm_add_epi16(
        _mm_maddubs_epi16(_mm_or_si128(_mm_shuffle_epi8(v1, bg2), _mm_shuffle_epi8(v2, bg3)),
                          weights_bg),
        _mm_maddubs_epi16(_mm_or_si128(_mm_shuffle_epi8(v1, r2), _mm_shuffle_epi8(v2, r3)),
                          weights_r));
    const __m128i n_lo = _mm_add_epi16(key_lo, fifty);
    const __m128i n_hi = _mm_add_epi16(key_hi, fifty);
    const __m128i q_lo = _mm_srli_epi16(_mm_mulhi_epu16(n_lo, reciprocal), 3);
    const __m128i q_hi = _mm_srli_epi16(_mm_mulhi_epu16(n_hi, reciprocal), 3);
    const __m128i half_lo =
        _mm_cmpeq_epi16(_mm_sub_epi16(n_lo, _mm_mullo_epi16(q_lo, hundred)), zero);
    const __m128i half_hi =
        _mm_cmpeq_epi16(_mm_sub_epi16(n_hi, _mm_mullo_epi16(q_hi, hundred)), zero);
    const int halfway = _mm_movemask_epi8(_mm_packs_epi16(half_lo, half_hi));
    alignas(16) std::uint8_t original[48];
    if (halfway != 0) {
      _mm_store_si128(reinterpret_cast<__m128i*>(original), v0);
      _mm_store_si128(reinterpret_cast<__m128i*>(original + 16), v1);
      _mm_store_si128(reinterpret_cast<__m128i*>(original + 32), v2);
    }
    const __m128i grey = _mm_packus_epi16(q_lo, q_hi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_shuffle_epi8(grey, out0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16), _mm_shuffle_epi8(grey, out1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 32), _mm_shuffle_epi8(grey, out2));
    for (int bits = halfway; bits != 0; bits &= bits - 1) {
      const int i = __builtin_ctz(static_cast<unsigned>(bits));
      const std::uint8_t* o = original + 3 * i;
      // Here (key + 50) / 100 = m + 1.
      const std::uint8_t m = static_cast<std::uint8_t>(p[3 * i] - 1);
      p[3 * i] = p[3 * i + 1] = p[3 * i + 2] = HalfwayGrayLevel(o[2], o[1], o[0], m);
    }
  }
  GrayPixels(p, width - x);
}

// The same on 32-bit pixels, 8 at a time: the key from (B, G) and (R, A) byte pairs, the
// pairs added, the rounding as above, the grey written to B, G and R under an opaque alpha.
__attribute__((target("ssse3"))) void GrayRow32Ssse3(const TColor32* in, int width, TColor32* out) {
  const __m128i weights = _mm_set1_epi32(11 | (59 << 8) | (30 << 16));
  const __m128i ones = _mm_set1_epi16(1);
  const __m128i fifty = _mm_set1_epi16(50);
  const __m128i hundred = _mm_set1_epi16(100);
  const __m128i reciprocal = _mm_set1_epi16(5243);
  const __m128i zero = _mm_setzero_si128();
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  // Grey bytes 0..7 (the low byte of each 16-bit lane) spread to pixels 0..3 and 4..7.
  const __m128i spread_lo = _mm_setr_epi8(0, 0, 0, -1, 2, 2, 2, -1, 4, 4, 4, -1, 6, 6, 6, -1);
  const __m128i spread_hi =
      _mm_setr_epi8(8, 8, 8, -1, 10, 10, 10, -1, 12, 12, 12, -1, 14, 14, 14, -1);
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x + 4));
    const __m128i key = _mm_packs_epi32(_mm_madd_epi16(_mm_maddubs_epi16(a, weights), ones),
                                        _mm_madd_epi16(_mm_maddubs_epi16(b, weights), ones));
    const __m128i n = _mm_add_epi16(key, fifty);
    const __m128i q = _mm_srli_epi16(_mm_mulhi_epu16(n, reciprocal), 3);
    const __m128i half = _mm_cmpeq_epi16(_mm_sub_epi16(n, _mm_mullo_epi16(q, hundred)), zero);
    const int halfway = _mm_movemask_epi8(half);
    alignas(16) TColor32 original[8];  // `out` may be `in`
    if (halfway != 0) {
      _mm_store_si128(reinterpret_cast<__m128i*>(original), a);
      _mm_store_si128(reinterpret_cast<__m128i*>(original + 4), b);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                     _mm_or_si128(_mm_shuffle_epi8(q, spread_lo), opaque));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4),
                     _mm_or_si128(_mm_shuffle_epi8(q, spread_hi), opaque));
    // Two mask bits per 16-bit lane: pixel i has bits 2i and 2i + 1.
    for (unsigned bits = static_cast<unsigned>(halfway); bits != 0;) {
      const int i = __builtin_ctz(bits) / 2;
      bits &= ~(3u << (2 * i));
      const TColor32 c = original[i];
      const int m = static_cast<std::uint8_t>(out[x + i]) - 1;  // (key + 50) / 100 = m + 1
      const std::uint8_t g = HalfwayGrayLevel((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, m);
      out[x + i] = 0xFF000000u | TColor32{g} * 0x010101u;
    }
  }
  GrayPixels32(in + x, width - x, out + x);
}

bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}
#endif

void GrayRow(std::uint8_t* p, int width) {
#ifdef OBRAMKA_GRAY_SSSE3
  if (HasSsse3()) {
    GrayRowSsse3(p, width);
    return;
  }
#endif
  GrayPixels(p, width);
}

}  // namespace

std::uint8_t GrayLevel(int red, int green, int blue) {
  return static_cast<std::uint8_t>(RoundHalfEven(0.30L * red + 0.59L * green + 0.11L * blue));
}

void GrayScaleRow(std::uint8_t* pixels, int width) { GrayRow(pixels, width); }

void GrayScaleRow(const TColor32* in, int width, TColor32* out) {
#ifdef OBRAMKA_GRAY_SSSE3
  if (HasSsse3()) {
    GrayRow32Ssse3(in, width, out);
    return;
  }
#endif
  GrayPixels32(in, width, out);
}

void GrayScaleFilter(Bitmap24& bitmap) {
  const int w = bitmap.Width();
  const int h = bitmap.Height();
  // Guided chunks: a thread that loses its core to another program does not hold up the rest.
#pragma omp parallel for schedule(guided) if (std::size_t{1} * w * h > (1u << 16))
  for (int y = 0; y < h; ++y) GrayRow(bitmap.Row(y), w);
}

void InvertFilter(Bitmap24& bitmap) {
  // The rows have no padding: the whole picture is one run of bytes, inverted 8 at a time.
  const std::size_t bytes = bitmap.Stride() * static_cast<std::size_t>(bitmap.Height());
  std::uint8_t* bits = bitmap.Bits();
  const std::size_t words = bytes / 8;
#pragma omp parallel for schedule(guided, 4096) if (bytes > (1u << 18))
  for (std::size_t i = 0; i < words; ++i) {
    std::uint64_t v;
    std::memcpy(&v, bits + 8 * i, 8);
    v = ~v;
    std::memcpy(bits + 8 * i, &v, 8);
  }
  for (std::size_t i = 8 * words; i < bytes; ++i) bits[i] = static_cast<std::uint8_t>(~bits[i]);
}

}  // namespace obramka
