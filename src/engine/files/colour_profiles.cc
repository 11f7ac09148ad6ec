// Colour profiles: the header is read here; the colour maths is the colour module's
// (colour_lcms.cc), loaded on first use.

#include "engine/files/colour_profiles.h"

#include <cstring>

#include "engine/files/colour_module.h"

namespace obramka {

namespace {

// The static reference is set on the first call only; every later call reuses that one table.
const ColourModule& Colour() {
  static const ColourModule& table = OBRAMKA_MODULE_TABLE(ColourModule, colour);
  return table;
}

}  // namespace

// An ICC header is 128 bytes and names its colour space in the four bytes at offset 16, compared
// exactly, so a shorter span gives kNone.
ProfileSpace SpaceOfProfile(ByteSpan icc) {
  if (icc.size() < 128) return ProfileSpace::kNone;
  const auto is = [&](const char* sig) { return std::memcmp(icc.data() + 16, sig, 4) == 0; };
  if (is("RGB ")) return ProfileSpace::kRgb;
  if (is("GRAY")) return ProfileSpace::kGray;
  if (is("CMYK")) return ProfileSpace::kCmyk;
  return ProfileSpace::kOther;
}

bool DiffersFromSrgb(ByteSpan icc) { return Colour().differs_from_srgb(icc); }

Bitmap32 ConvertToSrgb(const Bitmap32& picture, ByteSpan icc) {
  return Colour().convert_to_srgb(picture, icc);
}

// If open_cmyk throws, this state is destroyed while transform is still null, so close_cmyk is not
// called on it.
struct CmykToRgb::State {
  void* transform = nullptr;
  bool file_profile = false;
  ~State() {
    if (transform != nullptr) Colour().close_cmyk(transform);
  }
};

// The state is made before open_cmyk runs so that file_profile exists to be written through the
// pointer.
CmykToRgb::CmykToRgb(ByteSpan icc, bool inverted) : state_(std::make_unique<State>()) {
  state_->transform = Colour().open_cmyk(icc, inverted, &state_->file_profile);
}

// Defaulted here, where State is complete, so the unique_ptr can delete it.
CmykToRgb::~CmykToRgb() = default;

bool CmykToRgb::UsesFileProfile() const { return state_->file_profile; }

void CmykToRgb::Convert(const std::uint8_t* cmyk, TColor32* out, std::size_t count) const {
  Colour().convert_cmyk(state_->transform, cmyk, out, count);
}

Bytes StandardCmykProfile() { return Colour().standard_cmyk_profile(); }

Bytes ProfileFromColourDescription(int primaries, int transfer) {
  return Colour().profile_from_colour_description(primaries, transfer);
}

}  // namespace obramka
