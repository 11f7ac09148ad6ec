// The JPEG reader row by row, and with rows passed over, as a photo turned by its EXIF is
// decoded in two halves: a bad file must end in obramka::Error, never in anything a sanitizer
// reports, and the rows after a skip must be the rows read in turn.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/error.h"
#include "engine/files/codecs/codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const obramka::ByteSpan bytes(data, size);
  try {
    obramka::JpegRowReader whole(bytes);
    const int w = whole.Width();
    const int h = whole.Height();
    if (std::int64_t{w} * h > (std::int64_t{1} << 22)) return 0;  // large pictures take too long
    std::vector<obramka::TColor32> all(static_cast<std::size_t>(w) * h);
    whole.Read(all.data(), h);
    obramka::JpegRowReader skipping(bytes);
    const int half = h / 2;
    skipping.Skip(half);
    std::vector<obramka::TColor32> lower(static_cast<std::size_t>(w) * (h - half));
    skipping.Read(lower.data(), h - half);
    if (!std::equal(lower.begin(), lower.end(),
                    all.begin() + static_cast<std::ptrdiff_t>(w) * half)) {
      __builtin_trap();  // the rows after a skip differ from the rows read in turn
    }
  } catch (const obramka::Error&) {
  }
  return 0;
}
