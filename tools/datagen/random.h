#pragma once

// Seeded randomness for the generator: the same name always gives the same numbers, and nothing
// is taken from the clock.

#include <cstdint>
#include <string_view>

namespace obramka::datagen {

// FNV-1a of a name: the seed of everything drawn for that item.
constexpr std::uint32_t HashName(std::string_view name) {
  std::uint32_t h = 2166136261u;
  for (char c : name) {
    h ^= static_cast<std::uint8_t>(c);
    h *= 16777619u;
  }
  return h;
}

// Integer hash of a lattice point (MurmurHash3's finaliser over a mix of the inputs).
constexpr std::uint32_t HashInts(std::int32_t x, std::int32_t y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8DA6B343u ^
                    static_cast<std::uint32_t>(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return h;
}

// 0 <= value < 1 from a hash.
constexpr double HashUnit(std::uint32_t h) { return (h >> 8) * (1.0 / 16777216.0); }

// SplitMix64: a small, well-mixed sequence for drawing positions and sizes.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 <= value < 1.
  double Unit() { return (Next() >> 11) * (1.0 / 9007199254740992.0); }
  double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
  int Below(int n) { return static_cast<int>(Unit() * n); }

 private:
  std::uint64_t state_;
};

}  // namespace obramka::datagen
