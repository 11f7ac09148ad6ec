#pragma once

#include <cstdint>

namespace obramka {

// The program's one random sequence. The 32-bit seed is 0 at start-up and never taken from
// the clock, so the same commands on the same picture after a fresh start give the same
// result. The session owns the single instance and lends it to everything that draws, in the
// order the draws are made; copying is forbidden so that a sequence can never fork.
class RandomSource {
 public:
  RandomSource() = default;
  RandomSource(const RandomSource&) = delete;
  RandomSource& operator=(const RandomSource&) = delete;

  // Advances the seed (seed * 134775813 + 1, modulo 2^32) and returns the upper 32 bits of
  // seed * n: a number in 0 .. n - 1. n <= 0 gives 0 and still advances the seed.
  int Random(int n) {
    seed_ = seed_ * 134775813u + 1u;
    if (n <= 0) return 0;
    return static_cast<int>((std::uint64_t{seed_} * static_cast<std::uint32_t>(n)) >> 32);
  }

  std::uint32_t seed() const { return seed_; }
  // A command run on a copy of the picture elsewhere draws from a source started at this one's
  // seed; when its result is taken, this one continues where that one stopped.
  explicit RandomSource(std::uint32_t seed) : seed_(seed) {}
  void ContinueFrom(const RandomSource& other) { seed_ = other.seed_; }

 private:
  std::uint32_t seed_ = 0;
};

}  // namespace obramka
