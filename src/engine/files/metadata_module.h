#pragma once

// The photo metadata's module (engine/process/modules.h): everything done with exiv2. Each entry
// does what the function of metadata.h it serves says; metadata.cc answers without the module
// where the answer is plain (no metadata to read, no EXIF to rewrite).

#include <filesystem>

#include "engine/files/metadata.h"
#include "engine/process/modules.h"

namespace obramka {

struct MetadataModule {
  PictureMetadata (*read_file)(const std::filesystem::path& file);
  PictureMetadata (*read_bytes)(ByteSpan file);
  PictureMetadata (*camera_metadata)(ByteSpan raw_file);
  // The orientation a non-empty EXIF holds.
  int (*exif_orientation)(const Bytes& exif);
  // The resolution a non-empty EXIF states (see ExifResolution).
  Resolution (*exif_resolution)(const Bytes& exif);
  // A non-empty EXIF rewritten for the output (see MetadataForOutput) with `resolution` when it
  // is known; empty when it cannot be.
  Bytes (*exif_for_output)(const Bytes& exif, int width, int height, bool upright,
                           Resolution resolution);
  void (*add_to_tiff)(const PictureMetadata& metadata, Bytes& file);
};

}  // namespace obramka

extern "C" {
extern const obramka::MetadataModule obramka_metadata_module;
}
