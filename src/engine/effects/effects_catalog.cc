/*
 * Builds and applies the nine catalog effects with fixed settings. The Position values are indexes
 * into CatalogFileNames and into the preview vector, so both orders must change together.
 * MakeCatalogPreviews derives every preview from one small sample of the edit target.
 * ApplyCatalogEffect and AcceptCatalog run the same effects on the document inside one undoable
 * edit. Contrast and invert work on the 32-bit bitmap. The other seven go through Filter24At.
 */
#include "engine/effects/effects_catalog.h"

#include <algorithm>
#include <utility>

#include "engine/effects/brightness_contrast.h"
#include "engine/effects/geometric_filters.h"
#include "engine/effects/neighbour_filters.h"
#include "engine/effects/noise_filters.h"
#include "engine/effects/tone_filters.h"
#include "engine/image/numeric.h"

namespace obramka {

namespace {

enum Position {
  kBlur = 0,
  kColorNoise = 1,
  kContrast = 2,
  kGrayScale = 3,
  kInvert = 4,
  kMonoNoise = 5,
  kMosaic = 6,
  kSpray = 7,
  kWave = 8,
};

constexpr int kContrastAmount = 90;
constexpr int kNoiseAmount = 70;
constexpr int kSprayAmount = 7;
constexpr int kMosaicSize = 5;
constexpr int kPreviewWaveAmplitude = 7;  // the applied wave is stronger than its preview
constexpr int kAppliedWaveAmplitude = 27;
constexpr int kWaveFrequency = 20;
constexpr int kWaveMode = 1;

// The 24-bit effect at a position (not contrast or invert), with the wave's amplitude.
Filter24 Filter24At(int index, int wave_amplitude, RandomSource& random) {
  // The noise and spray lambdas capture `random` by reference, so the returned filter must be
  // called while that RandomSource is still alive.
  switch (index) {
    case kBlur:
      return [](Bitmap24& b) { DiagonalBlur(b, 1); };
    case kColorNoise:
      return [&random](Bitmap24& b) { ColorNoise(b, kNoiseAmount, random); };
    case kGrayScale:
      return [](Bitmap24& b) { GrayScaleFilter(b); };
    case kMonoNoise:
      return [&random](Bitmap24& b) { MonoNoise(b, kNoiseAmount, random); };
    case kMosaic:
      return [](Bitmap24& b) { MosaicFilter(b, kMosaicSize); };
    case kSpray:
      return [&random](Bitmap24& b) { SprayFilter(b, kSprayAmount, random); };
    case kWave:
      return [wave_amplitude](Bitmap24& b) {
        WaveFilter(b, wave_amplitude, kWaveFrequency, kWaveMode);
      };
    default:  // contrast and invert work on the 32-bit picture
      return [](Bitmap24&) {};
  }
}

}  // namespace

const std::array<const char*, kCatalogSize>& CatalogFileNames() {
  static const std::array<const char*, kCatalogSize> kNames = {
      "Blur.bmp",       "Color Noise.bmp", "Contrast.bmp", "GrayScale.bmp", "Invert.bmp",
      "Mono Noise.bmp", "Mosaic.bmp",      "Spray.bmp",    "Wave.bmp"};
  return kNames;
}

Rect CatalogPreviewSize(int width, int height) {
  if (width <= 0 || height <= 0) return Rect{};
  // A worked case: a 400 x 300 picture gives 300 / 400 * 100 = 75, so the previews are 100 x 75.
  const long double h = static_cast<long double>(height) / width * kCatalogPreviewWidth;
  return Rect{0, 0, kCatalogPreviewWidth,
              static_cast<int>(std::min<std::int64_t>(RoundHalfEven(h), kMaxPictureSide))};
}

std::vector<Bitmap32> MakeCatalogPreviews(const Document& document, RandomSource& random) {
  if (!document.HasPicture()) return {};
  const Bitmap32& source = document.EditTarget();
  const Rect size = CatalogPreviewSize(source.Width(), source.Height());
  Bitmap32 sample(size.Width(), size.Height());
  sample.Draw(size, source);

  // The contrast preview copies the sample before any other preview is made, so it keeps the
  // sample's alpha.
  std::vector<Bitmap32> previews(kCatalogSize);
  previews[kContrast] = sample;
  AdjustContrast(previews[kContrast], kContrastAmount);
  // The order of the 24-bit previews fixes the order of the random draws.
  Bitmap24 work;
  // Each pass converts from the unchanged sample. Only spray, colour noise and mono noise draw
  // from `random`, so reordering this list changes which numbers each of them gets.
  for (int index : {kBlur, kSpray, kMosaic, kColorNoise, kMonoNoise, kGrayScale, kWave}) {
    ConvertTo24(sample, work);
    Filter24At(index, kPreviewWaveAmplitude, random)(work);
    AssignFrom24(previews[index], work);
  }
  // Invert runs last and in place, because it consumes the sample that the earlier previews still
  // needed.
  InvertRGB(sample, sample);
  previews[kInvert] = std::move(sample);
  return previews;
}

bool ApplyCatalogEffect(Document& document, EffectTools tools, int index) {
  if (index < 0 || index >= kCatalogSize || !document.HasPicture()) return false;
  Document::Edit edit(document);
  // The undo step is recorded before the target is touched, so undo restores the picture as it was
  // before the effect.
  edit.RecordUndo(UndoKind::kEffect);
  if (index == kContrast) {
    AdjustContrast(edit.EditTarget(), kContrastAmount);
  } else if (index == kInvert) {
    Bitmap32& target = edit.EditTarget();
    InvertRGB(target, target);
  } else {
    RunOpaqueEffect(edit, tools.scratch, Filter24At(index, kAppliedWaveAmplitude, tools.random));
  }
  return true;
}

void AcceptCatalog(Document& document, EffectTools tools, std::optional<int> index) {
  // The bool result is dropped: an out-of-range index or a missing picture simply leaves the
  // document unchanged.
  if (index) ApplyCatalogEffect(document, tools, *index);
}

}  // namespace obramka
