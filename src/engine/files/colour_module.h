#pragma once

// The colour module (engine/process/modules.h): everything done with Little CMS. Each entry does
// what the function of colour_profiles.h it serves says.

#include <cstddef>
#include <cstdint>

#include "engine/files/colour_profiles.h"
#include "engine/process/modules.h"

namespace obramka {

struct ColourModule {
  bool (*differs_from_srgb)(ByteSpan icc);
  Bitmap32 (*convert_to_srgb)(const Bitmap32& picture, ByteSpan icc);
  // CmykToRgb: a transform made (Error when none can be), run on rows, and deleted.
  void* (*open_cmyk)(ByteSpan icc, bool inverted, bool* uses_file_profile);
  void (*convert_cmyk)(const void* transform, const std::uint8_t* cmyk, TColor32* out,
                       std::size_t count);
  void (*close_cmyk)(void* transform);
  Bytes (*standard_cmyk_profile)();
  Bytes (*profile_from_colour_description)(int primaries, int transfer);
};

}  // namespace obramka

extern "C" {
extern const obramka::ColourModule obramka_colour_module;
}
