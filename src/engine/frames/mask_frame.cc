/*
 * Builds the mask frame. A painted background is cut by a prepared mask picture into a
 * semitransparent layer, with an optional contour layer placed beneath it, and both replace the
 * document's layers in one edit. RenderMaskFrame sets the order of the steps: PrepareMask inverts
 * the mask and runs its effect, CutByMask writes the mask's intensity into the background's alpha,
 * and BuildMaskContour builds the contour from the same prepared mask.
 */
#include "engine/frames/mask_frame.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/effects/brightness_contrast.h"
#include "engine/effects/geometric_filters.h"
#include "engine/effects/neighbour_filters.h"
#include "engine/effects/noise_filters.h"
#include "engine/error.h"
#include "engine/files/picture_files.h"
#include "engine/frames/background.h"
#include "engine/frames/photo_layer.h"
#include "engine/image/resample.h"

namespace obramka {

void RunMaskEffect(int effect, Bitmap24& mask, RandomSource& random) {
  switch (effect) {
    case 1:
      RepeatedDiagonalBlur(mask, 2);
      break;
    case 2:
      RepeatedDiagonalBlur(mask, 7);
      break;
    case 3:
      DiagonalBlur(mask, 9);
      break;
    case 4:
      SprayFilter(mask, 19, random);
      break;
    case 5:
      MosaicFilter(mask, 6);
      break;
    case 6:
      RippleFilter(mask, 16);
      break;
    case 7:
      WaveFilter(mask, 30, 15, 1);
      break;
    default:
      break;
  }
}

Bitmap32 PrepareMask(const Bitmap32& picture, const MaskFrameParams& params, RandomSource& random) {
  Bitmap32 mask(picture.Width(), picture.Height());
  TColor32* bits = mask.OverwriteBits();
  for (std::size_t i = 0; i < picture.PixelCount(); ++i) {
    // Inverting the colour channels makes white stand for the background, so its intensity can
    // later become the background's alpha; the alpha is forced opaque whatever the file held.
    bits[i] = (picture.Bits()[i] ^ 0x00FFFFFFu) | 0xFF000000u;
  }
  if (params.mask_effect != 0) {
    Bitmap24 copy;
    ConvertTo24(mask, copy);
    RunMaskEffect(params.mask_effect, copy, random);
    AssignFrom24(mask, copy);
  }
  // Opacity 60 gives a brightness of -80 and opacity 0 gives -200, so a lower opacity darkens the
  // mask and lowers the alpha it later yields.
  if (params.opacity_percent < 100) AdjustBrightness(mask, 2 * params.opacity_percent - 200);
  return mask;
}

void CutByMask(const Bitmap32& mask, Bitmap32& background) {
  const int w = background.Width();
  const int h = background.Height();
  // An empty background needs no mask. An empty mask over a nonempty background cannot be
  // stretched, so it throws.
  if (background.Empty()) return;
  if (mask.Empty()) throw Error("Маска не содержит ни одного пикселя.");
  // The intensities of the small mask once, then gathered at the picture's size.
  std::vector<std::uint8_t> level(mask.PixelCount());
  for (std::size_t i = 0; i < level.size(); ++i) {
    level[i] = static_cast<std::uint8_t>(Intensity(mask.Bits()[i]));
  }
  // Nearest-pixel taps map each background column and row to a mask column and row, stretching the
  // small mask over the whole background.
  const AxisTaps xt = ComputeAxisTaps(StretchFilter::kNearest, mask.Width(), w, 0, w);
  const AxisTaps yt = ComputeAxisTaps(StretchFilter::kNearest, mask.Height(), h, 0, h);
  const int* xs = xt.source.data();
  TColor32* background_bits = background.MutableBits();
#pragma omp parallel for schedule(static) if (std::int64_t{w} * h > (1 << 18))
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* m =
        level.data() + static_cast<std::size_t>(yt.source[static_cast<std::size_t>(y)]) *
                           static_cast<std::size_t>(mask.Width());
    TColor32* d = background_bits + static_cast<std::size_t>(y) * w;
    // Only the alpha byte changes: a mask level of 200 keeps the pixel's colour and sets its alpha
    // to 200.
    for (int x = 0; x < w; ++x) d[x] = (d[x] & 0x00FFFFFFu) | (TColor32{m[xs[x]]} << 24);
  }
}

Bitmap32 BuildMaskContour(const Bitmap32& mask, int width, WinColor colour) {
  Bitmap32 shrunk(mask.Width(), mask.Height());
  shrunk.Clear(kWhite32);
  // With width 10 and a 100 x 80 mask, the mask goes into 10,10 .. 90,70. A width of half a side
  // or more leaves this rectangle empty and the picture all white.
  const Rect inside{width, width, mask.Width() - width, mask.Height() - width};
  if (!inside.IsEmpty()) shrunk.Draw(inside, mask);
  Bitmap32 contour(mask.Width(), mask.Height());
  contour.Clear(Color32(colour));
  IntensityToAlpha(contour, shrunk);
  return contour;
}

namespace {

// The layer blends over the photo and is stretched linearly over the base image's w x h, whatever
// size its bitmap has.
BitmapLayer OverThePicture(Bitmap32 bitmap, int width, int height) {
  BitmapLayer layer;
  layer.bitmap = std::move(bitmap);
  layer.bitmap.set_draw_mode(DrawMode::kBlend);
  layer.bitmap.set_stretch_filter(StretchFilter::kLinear);
  layer.location = FloatRect{0, 0, static_cast<float>(width), static_cast<float>(height)};
  layer.scaled = true;
  return layer;
}

}  // namespace

void RenderMaskFrame(const MaskFrameParams& params, const BackgroundSettings& background,
                     const std::filesystem::path& mask_file, RandomSource& random, Document& doc,
                     const FrameProgress& progress) {
  // A missing mask choice throws even when there is no picture. Without a picture, nothing else
  // happens.
  if (mask_file.empty()) throw Error("Пожалуйста, выберите маску из каталога");
  if (!doc.HasPicture()) return;
  ProgressSteps steps(progress, kMaskProgressMax);
  steps.Start();
  // Everything that can fail is read first, so that a failure changes nothing.
  const BackgroundPainter painter(background);
  const Bitmap32 picture = LoadThroughPicture(mask_file);
  if (picture.Empty()) {
    throw Error(
        fmt::format("Маска «{}» не содержит ни одного пикселя.", mask_file.filename().string()));
  }
  const int w = doc.BaseImage().Width();
  const int h = doc.BaseImage().Height();
  // The background takes the size the working image has now: after another frame that made
  // the picture larger, the layer stretches it over the picture.
  const int bw = doc.WorkImage().Width();
  const int bh = doc.WorkImage().Height();

  // One edit: the picture is announced once, done.
  Document::Edit edit(doc);
  BitmapLayer back;
  BitmapLayer contour;
  {
    // memory.Done() is reached only when nothing in this block has thrown.
    LayerMemory memory(doc, bw, bh);
    Bitmap32 b = memory.Take();
    b.SetSize(bw, bh);
    // A texture that does not exist paints nothing: the new bitmap stays all zero.
    if (!painter.Paint(bw, bh, b.BoundsRect(), b)) b.Clear(0);
    steps.Advance();

    const Bitmap32 mask = PrepareMask(picture, params, random);
    steps.Advance();
    CutByMask(mask, b);
    back = OverThePicture(std::move(b), w, h);
    steps.Advance();
    if (params.contour) {
      // The contour is built from the prepared mask, so the effect and the opacity darkening shape
      // it too.
      contour =
          OverThePicture(BuildMaskContour(mask, params.contour_width, params.contour_colour), w, h);
    }
    memory.Done();
  }

  // The old layers are removed only once both new bitmaps exist.
  edit.RemoveAllLayers();
  edit.ResetWorkImageToBase();
  if (params.contour) edit.AddLayer(std::move(contour));  // beneath the background
  edit.AddLayer(std::move(back));
  edit.SetSelection(-1);
  // This last step brings the bar to 4, its maximum.
  steps.Advance();
}

}  // namespace obramka
