#pragma once

// The program's layered project file (.kdr):
//   the layer bitmaps as complete 32-bit BMP file images, in layer order;
//   the working image as a 32-bit BMP file image;
//   when there are layers: one 108-byte record per layer;
//   the size list: the byte sizes of those parts in order, decimal, one per line, CR LF;
//   a trailer: signed 32-bit little-endian, the byte size of the size list + 4.
//
// A framed picture also keeps its photo without frame, so that the frame can be taken off or
// changed after the project is opened again: the photo as a BMP file image before everything
// else, its size the first line of the list, and a record of the kind "photo" after the
// layers' records (the frame's family in its byte 94). Readers that know only layer records
// skip a record of another kind and find every other part from the end, as before, so such a
// file stays readable by them, without the photo.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/files/codecs/codecs.h"
#include "engine/image/layer.h"

namespace obramka {

inline constexpr std::size_t kLayerRecordSize = 108;

struct Project {
  Bitmap32 work_image;
  std::vector<BitmapLayer> layers;  // bottom first
  int selection = -1;               // index into layers, -1 for none
  // The photo without frame and the family of the frame on it (1 + the frame panel's tab
  // index; 0: none), kept for a framed picture.
  std::optional<Bitmap32> photo = std::nullopt;
  std::uint8_t frame = 0;
};

// The 108-byte record of one layer.
void EncodeLayerRecord(const BitmapLayer& layer, std::uint8_t* record);

void EncodeProject(const Project& project, Bytes& out);
void EncodeProject(const Bitmap32& work_image, const std::vector<BitmapLayer>& layers, Bytes& out);
// Throws Error when the trailer, the size list or a record does not describe the file.
Project DecodeProject(ByteSpan bytes);

}  // namespace obramka
