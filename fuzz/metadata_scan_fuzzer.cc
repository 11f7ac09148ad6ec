// The look at a file's first bytes for metadata and for its density field (JPEG's JFIF
// segment, PNG's pHYs chunk) under libFuzzer: it walks outside bytes before any library does,
// so every input must end in an answer, and a density found must be a finite, positive number
// of dots per inch in both directions, or none.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/files/metadata_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const obramka::ByteSpan file(data, size);
  (void)obramka::MayHoldMetadata(file.first(std::min(size, obramka::kMetadataScanBytes)));
  const obramka::Resolution r = obramka::FileDensity(file);
  const bool none = r.x == 0 && r.y == 0;
  const bool real = std::isfinite(r.x) && std::isfinite(r.y) && r.Known();
  if (!none && !real) std::abort();
  return 0;
}
