#pragma once

// The program's layered project file (.kdr):
//   the layer bitmaps as complete 32-bit BMP file images, in layer order;
//   the working image as a 32-bit BMP file image;
//   when there are layers: one 108-byte record per layer;
//   the size list: the byte sizes of those parts in order, decimal, one per line, CR LF;
//   a trailer: signed 32-bit little-endian, the byte size of the size list + 4.

#include <cstdint>
#include <vector>

#include "engine/image/codecs/codecs.h"
#include "engine/image/layer.h"

namespace obramka {

inline constexpr std::size_t kLayerRecordSize = 108;

struct Project {
  Bitmap32 work_image;
  std::vector<BitmapLayer> layers;  // bottom first
  int selection = -1;               // index into layers, -1 for none
};

// The 108-byte record of one layer.
void EncodeLayerRecord(const BitmapLayer& layer, std::uint8_t* record);

void EncodeProject(const Bitmap32& work_image, const std::vector<BitmapLayer>& layers,
                   Bytes& out);
// Throws Error when the trailer, the size list or a record does not describe the file.
Project DecodeProject(ByteSpan bytes);

}  // namespace obramka
