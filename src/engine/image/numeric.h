#pragma once

#include <cmath>
#include <cstdint>

namespace obramka {

// Nearest integer; a value exactly halfway goes to the even neighbour (76.5 -> 76, 77.5 -> 78).
// Expressions the program defines without a precision are evaluated in long double (80-bit
// extended on x86), which is why this takes long double.
inline std::int64_t RoundHalfEven(long double x) {
  long double f = std::floor(x);
  long double diff = x - f;
  auto r = static_cast<std::int64_t>(f);
  if (diff > 0.5L) return r + 1;
  if (diff < 0.5L) return r;
  return (r % 2 == 0) ? r : r + 1;
}

// Convenience for sizes and coordinates that are known to fit.
inline int RoundInt(long double x) { return static_cast<int>(RoundHalfEven(x)); }

inline std::uint8_t ClampByte(int v) {
  return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

}  // namespace obramka
