#include <bit>
#include <cstdint>
#include <vector>

#include "engine/files/codecs/codecs.h"

namespace obramka {

// One bit per possible 24-bit colour (2 MiB, which stays in cache), set for every pixel and
// counted at the end.
std::size_t CountColours(const Bitmap32& bitmap) {
  std::vector<std::uint64_t> seen(std::size_t{1} << 18);
  std::uint64_t* bits = seen.data();
  for (int y = 0; y < bitmap.Height(); ++y) {
    const TColor32* row = bitmap.Row(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      const std::uint32_t c = row[x] & 0xFFFFFF;
      bits[c >> 6] |= std::uint64_t{1} << (c & 63);
    }
  }
  std::size_t count = 0;
  for (std::uint64_t word : seen) count += static_cast<std::size_t>(std::popcount(word));
  return count;
}

}  // namespace obramka
