// Little CMS does the colour maths. Transforms are made with cmsFLAGS_NOCACHE, which makes one
// transform safe to run from several threads at once, so a large picture is converted on every
// core; the library's error log is silenced once, on first use.

// The colour module (colour_module.h).

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>

#include "engine/error.h"
#include "engine/files/colour_module.h"

namespace obramka::modules {
namespace {

void SilenceLibraryOnce() {
  static std::once_flag once;
  std::call_once(once,
                 [] { cmsSetLogErrorHandler([](cmsContext, cmsUInt32Number, const char*) {}); });
}

struct ProfileClose {
  void operator()(void* p) const { cmsCloseProfile(p); }
};
using Profile = std::unique_ptr<void, ProfileClose>;
struct TransformDelete {
  void operator()(void* t) const { cmsDeleteTransform(t); }
};
using Transform = std::unique_ptr<void, TransformDelete>;

Profile OpenProfile(ByteSpan icc) {
  SilenceLibraryOnce();
  if (icc.empty() || icc.size() > 0x7FFFFFFF) return nullptr;
  return Profile(cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size())));
}

Profile SrgbProfile() {
  SilenceLibraryOnce();
  return Profile(cmsCreate_sRGBProfile());
}

// Pictures from cameras and phones go to the screen perceptually; for the matrix profiles they
// carry this is the colorimetric mapping with out-of-gamut colours clipped.
constexpr cmsUInt32Number kDisplayIntent = INTENT_PERCEPTUAL;
// Printers' inks are shown as a prepress program shows them: relative colorimetric with black
// point compensation, so the paper is white and the deepest black is black.
constexpr cmsUInt32Number kCmykIntent = INTENT_RELATIVE_COLORIMETRIC;

}  // namespace

bool DiffersFromSrgb(ByteSpan icc) {
  if (SpaceOfProfile(icc) != ProfileSpace::kRgb) return false;
  const Profile from = OpenProfile(icc);
  if (!from || cmsGetColorSpace(from.get()) != cmsSigRgbData) return false;
  const Profile to = SrgbProfile();
  const Transform t(cmsCreateTransform(from.get(), TYPE_RGB_8, to.get(), TYPE_RGB_8, kDisplayIntent,
                                       cmsFLAGS_NOCACHE));
  if (!t) return false;
  // A 5 x 5 x 5 grid of colours, greys and the primaries among them.
  std::array<std::uint8_t, 125 * 3> in{};
  std::size_t i = 0;
  for (int r = 0; r < 5; ++r) {
    for (int g = 0; g < 5; ++g) {
      for (int b = 0; b < 5; ++b) {
        in[i++] = static_cast<std::uint8_t>(std::min(255, r * 64));
        in[i++] = static_cast<std::uint8_t>(std::min(255, g * 64));
        in[i++] = static_cast<std::uint8_t>(std::min(255, b * 64));
      }
    }
  }
  std::array<std::uint8_t, 125 * 3> out{};
  cmsDoTransform(t.get(), in.data(), out.data(), 125);
  for (std::size_t k = 0; k < in.size(); ++k) {
    if (std::abs(int{in[k]} - int{out[k]}) > 1) return true;
  }
  return false;
}

Bitmap32 ConvertToSrgb(const Bitmap32& picture, ByteSpan icc) {
  const Profile from = OpenProfile(icc);
  if (!from || cmsGetColorSpace(from.get()) != cmsSigRgbData) {
    throw Error("Цветовой профиль изображения повреждён или не описывает цвета RGB.");
  }
  const Profile to = SrgbProfile();
  const Transform t(cmsCreateTransform(from.get(), TYPE_BGRA_8, to.get(), TYPE_BGRA_8,
                                       kDisplayIntent, cmsFLAGS_NOCACHE | cmsFLAGS_COPY_ALPHA));
  if (!t) throw Error("Цветовой профиль изображения не удалось применить.");
  Bitmap32 out(picture.Width(), picture.Height());
  out.set_properties(picture.properties());
  const int w = picture.Width();
  const int h = picture.Height();
  TColor32* bits = out.OverwriteBits();
  void* transform = t.get();
#pragma omp parallel for schedule(static) if (std::int64_t{w} * h > (1 << 18))
  for (int y = 0; y < h; ++y) {
    cmsDoTransform(transform, picture.Row(y), bits + static_cast<std::size_t>(y) * w,
                   static_cast<cmsUInt32Number>(w));
  }
  return out;
}

// ---- CMYK -----------------------------------------------------------------------------------

namespace {

// Measured colours (CIELAB, D50) of the solid inks of a coated-paper offset press, their
// overprints and the paper, from the published characterisation of such presses; a Yule-Nielsen
// modified Neugebauer model (n = 2) interpolates between them, which accounts for dot gain.
struct Lab {
  double l, a, b;
};
constexpr Lab kPaper{95, 0, -2};
// Indexed by the inks present: bit 0 cyan, bit 1 magenta, bit 2 yellow.
constexpr Lab kPrimaries[8] = {
    kPaper,          // none
    {55, -37, -50},  // C
    {48, 74, -3},    // M
    {24, 22, -46},   // C + M
    {89, -5, 93},    // Y
    {50, -65, 27},   // C + Y
    {47, 68, 48},    // M + Y
    {23, 0, 0},      // C + M + Y
};
constexpr Lab kBlack{16, 0, 0};
constexpr double kYuleNielsen = 2.0;
// Light reflected by the ink surface itself: no overprint is darker than this share of paper.
constexpr double kSurfaceReflection = 0.006;

cmsCIEXYZ XyzOf(const Lab& lab) {
  const cmsCIELab l{lab.l, lab.a, lab.b};
  cmsCIEXYZ xyz;
  cmsLab2XYZ(cmsD50_XYZ(), &xyz, &l);
  return xyz;
}

// The colour of c, m, y, k ink coverage (0..1) as CIELAB.
cmsCIELab PressColour(double c, double m, double y, double k) {
  double sum[3] = {0, 0, 0};
  for (int i = 0; i < 8; ++i) {
    const double w = ((i & 1) ? c : 1 - c) * ((i & 2) ? m : 1 - m) * ((i & 4) ? y : 1 - y);
    const cmsCIEXYZ p = XyzOf(kPrimaries[i]);
    sum[0] += w * std::pow(p.X, 1 / kYuleNielsen);
    sum[1] += w * std::pow(p.Y, 1 / kYuleNielsen);
    sum[2] += w * std::pow(p.Z, 1 / kYuleNielsen);
  }
  const cmsCIEXYZ paper = XyzOf(kPaper);
  const cmsCIEXYZ black = XyzOf(kBlack);
  const double base[3] = {std::pow(sum[0], kYuleNielsen), std::pow(sum[1], kYuleNielsen),
                          std::pow(sum[2], kYuleNielsen)};
  const double paper_v[3] = {paper.X, paper.Y, paper.Z};
  const double black_v[3] = {black.X, black.Y, black.Z};
  double out[3];
  for (int ch = 0; ch < 3; ++ch) {
    // Black printed over the colour filters it as it filters the paper.
    const double under = base[ch] * black_v[ch] / paper_v[ch] + kSurfaceReflection * paper_v[ch];
    out[ch] = std::pow(
        (1 - k) * std::pow(base[ch], 1 / kYuleNielsen) + k * std::pow(under, 1 / kYuleNielsen),
        kYuleNielsen);
  }
  const cmsCIEXYZ xyz{out[0], out[1], out[2]};
  cmsCIELab lab;
  cmsXYZ2Lab(cmsD50_XYZ(), &lab, &xyz);
  return lab;
}

int SamplePress(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
  const cmsCIELab lab =
      PressColour(in[0] / 65535.0, in[1] / 65535.0, in[2] / 65535.0, in[3] / 65535.0);
  cmsFloat2LabEncoded(out, &lab);
  return TRUE;
}

void SetText(cmsHPROFILE profile, cmsTagSignature tag, const char* text) {
  cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
  cmsMLUsetASCII(mlu, "en", "US", text);
  cmsWriteTag(profile, tag, mlu);
  cmsMLUfree(mlu);
}

Bytes BuildStandardCmykProfile() {
  SilenceLibraryOnce();
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  if (profile == nullptr) throw Error("Не удалось построить профиль CMYK: недостаточно памяти");
  const Profile owner(profile);
  cmsSetProfileVersion(profile, 4.3);
  // A profile to read inks by (the program never prints): the input class.
  cmsSetDeviceClass(profile, cmsSigInputClass);
  cmsSetColorSpace(profile, cmsSigCmykData);
  cmsSetPCS(profile, cmsSigLabData);
  cmsSetHeaderRenderingIntent(profile, INTENT_RELATIVE_COLORIMETRIC);
  SetText(profile, cmsSigProfileDescriptionTag, "Obramka coated offset press");
  SetText(profile, cmsSigCopyrightTag, "No copyright, use freely");
  cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  cmsPipeline* lut = cmsPipelineAlloc(nullptr, 4, 3);
  cmsStage* clut = cmsStageAllocCLut16bit(nullptr, 11, 4, 3, nullptr);
  // The table as the profile format stores it: identity curves on either side of the grid.
  bool made =
      lut != nullptr && clut != nullptr && cmsStageSampleCLut16bit(clut, SamplePress, nullptr, 0) &&
      cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocToneCurves(nullptr, 4, nullptr)) &&
      cmsPipelineInsertStage(lut, cmsAT_END, clut);
  if (made) {
    clut = nullptr;  // owned by the pipeline now
    made = cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr)) &&
           cmsWriteTag(profile, cmsSigAToB0Tag, lut) && cmsWriteTag(profile, cmsSigAToB1Tag, lut);
  }
  if (clut != nullptr) cmsStageFree(clut);
  if (lut != nullptr) cmsPipelineFree(lut);
  cmsUInt32Number size = 0;
  if (!made || !cmsSaveProfileToMem(profile, nullptr, &size) || size == 0) {
    throw Error("Не удалось построить профиль CMYK.");
  }
  Bytes bytes(size);
  if (!cmsSaveProfileToMem(profile, bytes.data(), &size)) {
    throw Error("Не удалось построить профиль CMYK.");
  }
  bytes.resize(size);
  return bytes;
}

}  // namespace

Bytes StandardCmykProfile() {
  static const Bytes profile = BuildStandardCmykProfile();
  return profile;
}

void* OpenCmykTransform(ByteSpan icc, bool inverted, bool* file_profile) {
  const Profile srgb = SrgbProfile();
  const cmsUInt32Number in_format = inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8;
  const auto make = [&](cmsHPROFILE from) {
    return Transform(cmsCreateTransform(from, in_format, srgb.get(), TYPE_BGRA_8, kCmykIntent,
                                        cmsFLAGS_NOCACHE | cmsFLAGS_BLACKPOINTCOMPENSATION));
  };
  Transform transform;
  if (SpaceOfProfile(icc) == ProfileSpace::kCmyk) {
    if (const Profile own = OpenProfile(icc)) {
      if (cmsGetColorSpace(own.get()) == cmsSigCmykData) transform = make(own.get());
    }
  }
  *file_profile = transform != nullptr;
  if (!transform) {
    const Bytes standard = StandardCmykProfile();
    const Profile press = OpenProfile(standard);
    if (press) transform = make(press.get());
  }
  if (!transform) throw Error("Не удалось подготовить перевод цветов CMYK в RGB.");
  return transform.release();
}

void ConvertCmyk(const void* transform, const std::uint8_t* cmyk, TColor32* out,
                 std::size_t count) {
  // In place is allowed: both layouts have four bytes a pixel, read before written.
  cmsDoTransform(const_cast<void*>(transform), cmyk, out, static_cast<cmsUInt32Number>(count));
  for (std::size_t i = 0; i < count; ++i) out[i] |= 0xFF000000u;
}

void CloseCmykTransform(void* transform) { cmsDeleteTransform(transform); }

// ---- Profiles for colour descriptions -------------------------------------------------------

Bytes ProfileFromColourDescription(int primaries, int transfer) {
  struct Primaries {
    int code;
    cmsCIExyYTRIPLE xy;
    cmsCIExyY white;
    const char* name;
  };
  constexpr cmsCIExyY kD65{0.3127, 0.3290, 1.0};
  static constexpr Primaries kTable[] = {
      {1, {{0.640, 0.330, 1}, {0.300, 0.600, 1}, {0.150, 0.060, 1}}, kD65, "BT.709"},
      {5, {{0.640, 0.330, 1}, {0.290, 0.600, 1}, {0.150, 0.060, 1}}, kD65, "BT.601 625"},
      {6, {{0.630, 0.340, 1}, {0.310, 0.595, 1}, {0.155, 0.070, 1}}, kD65, "BT.601 525"},
      {7, {{0.630, 0.340, 1}, {0.310, 0.595, 1}, {0.155, 0.070, 1}}, kD65, "SMPTE 240M"},
      {9, {{0.708, 0.292, 1}, {0.170, 0.797, 1}, {0.131, 0.046, 1}}, kD65, "Rec. 2020"},
      {11, {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}}, {0.314, 0.351, 1}, "DCI-P3"},
      {12, {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}}, kD65, "Display P3"},
  };
  const bool srgb_primaries = primaries == 1 || primaries == 2;
  const bool srgb_like_transfer = transfer == 1 || transfer == 2 || transfer == 6 ||
                                  transfer == 13 || transfer == 14 || transfer == 15;
  if (srgb_primaries && srgb_like_transfer) return {};
  const Primaries* chosen = nullptr;
  for (const Primaries& p : kTable) {
    if (p.code == (primaries == 2 ? 1 : primaries)) chosen = &p;
  }
  if (chosen == nullptr) return {};
  SilenceLibraryOnce();
  cmsToneCurve* curve = nullptr;
  switch (transfer) {
    case 2:
    case 13: {  // sRGB
      const cmsFloat64Number p[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
      curve = cmsBuildParametricToneCurve(nullptr, 4, p);
      break;
    }
    case 1:
    case 6:
    case 14:
    case 15: {  // BT.709 and its kin
      const cmsFloat64Number p[5] = {1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081};
      curve = cmsBuildParametricToneCurve(nullptr, 4, p);
      break;
    }
    case 4:
      curve = cmsBuildGamma(nullptr, 2.2);
      break;
    case 5:
      curve = cmsBuildGamma(nullptr, 2.8);
      break;
    case 8:
      curve = cmsBuildGamma(nullptr, 1.0);
      break;
    default:
      return {};  // PQ, HLG and the rest: no profile describes them for an 8-bit picture
  }
  if (curve == nullptr) return {};
  cmsToneCurve* curves[3] = {curve, curve, curve};
  const Profile profile(cmsCreateRGBProfile(&chosen->white, &chosen->xy, curves));
  cmsFreeToneCurve(curve);
  if (!profile) return {};
  SetText(profile.get(), cmsSigProfileDescriptionTag, chosen->name);
  SetText(profile.get(), cmsSigCopyrightTag, "No copyright, use freely");
  cmsUInt32Number size = 0;
  if (!cmsSaveProfileToMem(profile.get(), nullptr, &size) || size == 0) return {};
  Bytes bytes(size);
  if (!cmsSaveProfileToMem(profile.get(), bytes.data(), &size)) return {};
  bytes.resize(size);
  return bytes;
}

}  // namespace obramka::modules

extern "C" OBRAMKA_MODULE_EXPORT const obramka::ColourModule obramka_colour_module = {
    .differs_from_srgb = obramka::modules::DiffersFromSrgb,
    .convert_to_srgb = obramka::modules::ConvertToSrgb,
    .open_cmyk = obramka::modules::OpenCmykTransform,
    .convert_cmyk = obramka::modules::ConvertCmyk,
    .close_cmyk = obramka::modules::CloseCmykTransform,
    .standard_cmyk_profile = obramka::modules::StandardCmykProfile,
    .profile_from_colour_description = obramka::modules::ProfileFromColourDescription,
};
