#pragma once

// Colour profiles and the conversions between them, done with Little CMS. A picture is composed
// and saved in its photo's own colour space; these functions turn printers' inks into screen
// colours when a CMYK photo is read, and any tagged picture into sRGB for the screen. Nothing of
// the library shows here, so that it can be loaded on first use.

#include <cstdint>
#include <memory>

#include "engine/files/codecs/codecs.h"
#include "engine/image/bitmap32.h"

namespace obramka {

// The colour space a profile describes, from its header; kNone for bytes too short to be one.
enum class ProfileSpace { kNone, kRgb, kGray, kCmyk, kOther };
ProfileSpace SpaceOfProfile(ByteSpan icc);

// Whether pixels tagged with `icc` look visibly different when shown as sRGB: false for an
// sRGB-like profile (every test colour within one step), for an empty one and for one that is
// not an RGB profile the library can use.
bool DiffersFromSrgb(ByteSpan icc);

// `picture` converted from the RGB profile `icc` to sRGB for the screen (alpha kept), on every
// core for a large picture. Throws Error for a profile the library cannot use.
Bitmap32 ConvertToSrgb(const Bitmap32& picture, ByteSpan icc);

// Turns C, M, Y, K samples into screen colours through a CMYK profile: the file's own, or the
// program's standard press profile when the file has none (or an unusable one).
class CmykToRgb {
 public:
  // `inverted`: the samples store 255 for no ink, as Adobe's CMYK files do.
  CmykToRgb(ByteSpan icc, bool inverted);
  ~CmykToRgb();
  CmykToRgb(const CmykToRgb&) = delete;
  CmykToRgb& operator=(const CmykToRgb&) = delete;
  // `count` pixels of four bytes each into B, G, R, 255; `cmyk` and `out` may be the same row.
  void Convert(const std::uint8_t* cmyk, TColor32* out, std::size_t count) const;
  // Whether the file's own profile is used (false: the standard one).
  bool UsesFileProfile() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The program's standard CMYK profile: a coated-paper offset press modelled from the measured
// colours of its solid inks and their overprints, built when first asked for.
Bytes StandardCmykProfile();

// An ICC profile for the colour description of a HEIF or AVIF file (its primaries and transfer
// characteristics, numbered as in ITU-T H.273). Empty for sRGB, for unspecified values and for
// descriptions a profile cannot express (PQ and HLG).
Bytes ProfileFromColourDescription(int primaries, int transfer);

}  // namespace obramka
