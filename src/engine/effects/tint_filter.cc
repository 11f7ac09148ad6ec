#include "engine/effects/tint_filter.h"

#include <array>
#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define OBRAMKA_TINT_AVX2 1
#endif

namespace obramka {
namespace {

// Each channel is rnd(c * sum / 765) with sum = R + G + B. Twice c * sum / 765 has an odd
// denominator, so the exact value is never halfway and lies at least 1 / 1530 from it. With the
// factor k = rnd(c * 2^20 / 765), (sum * k + 2^19) >> 20 is off the exact value by at most
// 765 * 0.5 / 2^20 < 1 / 2700 before rounding, so it rounds exactly as rnd does, in integers.
// The products stay below 2^31.
struct Factors {
  std::uint32_t blue, green, red;
};

Factors FactorsOf(WinColor colour) {
  auto factor = [](std::uint32_t c) { return (c * (1u << 21) / 765 + 1) / 2; };
  return {factor((colour >> 16) & 0xFF), factor((colour >> 8) & 0xFF), factor(colour & 0xFF)};
}

inline std::uint8_t Shade(std::uint32_t sum, std::uint32_t factor) {
  return static_cast<std::uint8_t>((sum * factor + (1u << 19)) >> 20);
}

void TintPixels(std::uint8_t* p, std::size_t count, const Factors& f) {
  for (std::size_t i = 0; i < count; ++i, p += 3) {
    const std::uint32_t sum = std::uint32_t{p[0]} + p[1] + p[2];
    p[0] = Shade(sum, f.blue);
    p[1] = Shade(sum, f.green);
    p[2] = Shade(sum, f.red);
  }
}

#ifdef OBRAMKA_TINT_AVX2
// Eight pixels at a time, one per 32-bit lane: 32 bytes are loaded for the 24 they hold, so the
// loop stops while 8 bytes of picture still follow; the rest goes pixel by pixel. A pixel's
// result depends only on its sum R + G + B, so the eight results are gathered from a table of
// the 766 possible sums (3 KiB, always in the first-level cache).
__attribute__((target("avx2"))) void TintPixelsAvx2(std::uint8_t* p, std::size_t count,
                                                    const std::uint32_t* table) {
  // Bytes 0..11 into the low half, 12..23 into the high half, then B, G, R, 0 per lane.
  const __m256i spread = _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6);
  const __m256i unpack = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                          0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                        0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  const __m256i gather = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
  const __m256i ones8 = _mm256_set1_epi8(1);
  const __m256i ones16 = _mm256_set1_epi16(1);
  const auto* shades = reinterpret_cast<const int*>(table);
  std::size_t i = 0;
  for (; i + 11 <= count; i += 8, p += 24) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i bgr = _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(v, spread), unpack);
    const __m256i sum = _mm256_madd_epi16(_mm256_maddubs_epi16(bgr, ones8), ones16);
    const __m256i out = _mm256_i32gather_epi32(shades, sum, 4);
    const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(out, pack), gather);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(packed));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p + 16), _mm256_extracti128_si256(packed, 1));
  }
  for (; i < count; ++i, p += 3) {
    const auto* entry =
        reinterpret_cast<const std::uint8_t*>(&table[std::uint32_t{p[0]} + p[1] + p[2]]);
    p[0] = entry[0];
    p[1] = entry[1];
    p[2] = entry[2];
  }
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

// B, G, R of the shade for every sum R + G + B (little-endian bytes of each entry).
std::array<std::uint32_t, 766> ShadeTable(const Factors& f) {
  std::array<std::uint32_t, 766> table{};
  for (std::uint32_t sum = 0; sum < table.size(); ++sum) {
    table[sum] = Shade(sum, f.blue) | (std::uint32_t{Shade(sum, f.green)} << 8) |
                 (std::uint32_t{Shade(sum, f.red)} << 16);
  }
  return table;
}

void TintRun(std::uint8_t* p, std::size_t count, const Factors& f,
             const std::array<std::uint32_t, 766>& table) {
#ifdef OBRAMKA_TINT_AVX2
  if (HasAvx2()) {
    TintPixelsAvx2(p, count, table.data());
    return;
  }
#endif
  TintPixels(p, count, f);
}

}  // namespace

void TintFilter(Bitmap24& bitmap, WinColor colour) {
  const Factors f = FactorsOf(colour);
  const std::array<std::uint32_t, 766> table = ShadeTable(f);
  // The rows have no padding: the picture is one run of pixels, cut into blocks for the cores.
  const std::size_t pixels = static_cast<std::size_t>(bitmap.Width()) * bitmap.Height();
  constexpr std::size_t kBlock = 1 << 16;
  const std::size_t blocks = (pixels + kBlock - 1) / kBlock;
  std::uint8_t* bits = bitmap.Bits();
#pragma omp parallel for schedule(guided) if (blocks > 1)
  for (std::size_t b = 0; b < blocks; ++b) {
    const std::size_t first = b * kBlock;
    const std::size_t count = pixels - first < kBlock ? pixels - first : kBlock;
    TintRun(bits + 3 * first, count, f, table);
  }
}

}  // namespace obramka
