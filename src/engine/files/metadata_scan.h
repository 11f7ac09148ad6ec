#pragma once

// A look at the first bytes of a picture file that tells when it cannot hold any EXIF, XMP or
// ICC profile, so that the metadata library need not be loaded to find nothing: the picture
// files without metadata (BMP, GIF, ICO, WMF, EMF) and a JPEG whose header segments, up to its
// first scan, include none of the segments that carry metadata (APP1, APP2, APP13).

#include <cstddef>

#include "engine/files/codecs/codecs.h"
#include "engine/image/resolution.h"

namespace obramka {

// How much of a file's beginning MayHoldMetadata wants to see.
inline constexpr std::size_t kMetadataScanBytes = std::size_t{64} << 10;

// False only when `start` (the first bytes of a file, or the whole file) settles that the file
// holds no metadata the metadata library would read; true for anything else, a file it does not
// settle included.
bool MayHoldMetadata(ByteSpan start);

// The density a file states in its own field: a JPEG's JFIF segment (among the segments before
// the first scan) or a PNG's pHYs chunk (among the chunks before the image data). Unknown for
// other files, or when the field gives only a proportion of the pixels.
Resolution FileDensity(ByteSpan file);

}  // namespace obramka
