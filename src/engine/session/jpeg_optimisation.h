#pragma once

// "Оптимизация JPEG": the settings its controls hold and the sizes it shows. The picture is
// compressed in memory, with the photo's metadata, and decoded back (CompressAndDecodeJpeg);
// saving writes those very bytes, so the size shown is the size of the file.

#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "engine/files/codecs/codecs.h"
#include "engine/params/param_spec.h"

namespace obramka {

inline constexpr const char* kJpegOptimisationCaption = "JPEG - оптимизация";

// Fields are named after the controls that hold them; the initial values are the controls'
// values at start.
struct JpegOptimisationParams {
  int quality = 80;             // 1 .. 100
  int smoothing = 0;            // the smoothing factor, 0 .. 100
  bool optimal_coding = false;  // Huffman tables computed for the picture
  friend bool operator==(const JpegOptimisationParams&, const JpegOptimisationParams&) = default;
};
const std::vector<FieldSpec<JpegOptimisationParams>>& JpegOptimisationSpecs();

JpegOptions JpegOptionsOf(const JpegOptimisationParams& params);

// One press of "Просмотр": the settings, the file they give and what the file shows.
struct JpegTrial {
  JpegOptimisationParams params;
  Bytes file;        // exactly what "Сохранить" writes
  Bitmap32 decoded;  // the file read back
};
// Compresses the picture in memory with the settings, and the photo's EXIF, XMP and ICC
// profile when given (see MetadataForOutput), and decodes it back; nothing once `stop` is
// requested. May run on any thread.
std::optional<JpegTrial> TryToSave(const Bitmap32& picture, const JpegOptimisationParams& params,
                                   std::stop_token stop = {},
                                   const PictureMetadata* metadata = nullptr);

// "Размер 3840 Kb": the picture at 24 bits per pixel, in KiB rounded half to even.
std::string SourceSizeText(int width, int height);
// "Размер 210 Kb при качестве 80%": the file's size in KiB rounded half to even.
std::string CompressedSizeText(std::size_t file_bytes, int quality);

}  // namespace obramka
