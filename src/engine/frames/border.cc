#include "engine/frames/border.h"

#include <algorithm>
#include <cstdlib>

#include "engine/frames/background.h"
#include "engine/frames/photo_layer.h"
#include "engine/image/numeric.h"

namespace obramka {

BorderGeometry ComputeBorderGeometry(const BorderParams& params, int width, int height) {
  using LD = long double;
  BorderGeometry g;
  // Margins and the inner contour form the product first; the outer contour the quotient.
  g.side_margin = RoundInt(LD(params.up_down1) * width / 100);
  g.top_margin = RoundInt(LD(params.up_down4) * width / 100);
  g.inner_contour = RoundInt(LD(params.up_down2) * g.side_margin / 100);
  g.outer_contour = RoundInt(LD(params.up_down2) / 100 * g.side_margin);
  g.output_width = width + 2 * g.side_margin;
  g.output_height = height + 2 * g.top_margin;
  CheckPictureSize(g.output_width, g.output_height);
  return g;
}

int ReliefRings(int relief, int width) {
  static constexpr long double kFactor[] = {0, 1.4L, 2, 3};
  if (relief < 1 || relief > 3) return 0;
  return RoundInt(static_cast<long double>(width) / 100 * kFactor[relief]);
}

namespace {

void BlendSpan(Bitmap32& b, int x1, int x2, int y, TColor32 c) {
  if (y < 0 || y >= b.Height()) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, b.Width());
  TColor32* row = b.MutableRow(y);
  for (int x = x1; x < x2; ++x) row[x] = BlendPixel(c, row[x], 255);
}

void BlendColumn(Bitmap32& b, int x, int y1, int y2, TColor32 c) {
  if (x < 0 || x >= b.Width()) return;
  y1 = std::max(y1, 0);
  y2 = std::min(y2, b.Height());
  for (int y = y1; y < y2; ++y) {
    TColor32& p = b.MutableRow(y)[x];
    p = BlendPixel(c, p, 255);
  }
}

}  // namespace

void RaiseRect(Bitmap32& bitmap, int x1, int y1, int x2, int y2, int contrast) {
  if (contrast == 0) return;
  const int k = std::abs(contrast);
  const int light = std::min(255, k * 512 / 100);
  const int dark = std::min(255, k * 255 / 100);
  const TColor32 white = SetAlpha(0x00FFFFFF, light);
  const TColor32 black = SetAlpha(0x00000000, dark);
  const TColor32 c1 = contrast > 0 ? white : black;  // top row, left column
  const TColor32 c2 = contrast > 0 ? black : white;  // bottom row, right column
  BlendSpan(bitmap, x1, x2, y1, c1);
  BlendSpan(bitmap, x1, x2, y2 - 1, c2);
  BlendColumn(bitmap, x1, y1 + 1, y2 - 1, c1);
  BlendColumn(bitmap, x2 - 1, y1 + 1, y2 - 1, c2);
}

namespace {

// Rows [top, top + out.Height()) of the bordered picture into `out`, which is as wide as the
// picture: background, contours, `image` at (a, b) unless it is null (a photo layer covers its
// place then), relief. Every position is taken relative to `top`, and the drawing clips to the
// rows at hand, so any band of rows comes out as it does in the whole picture.
void DrawBorderRows(const BackgroundPainter& background, const BorderGeometry& g, int w, int h,
                    const Bitmap32* image, const BorderParams& params, int top, Bitmap32& out) {
  const int a = g.side_margin;
  const int b = g.top_margin - top;
  const int width = g.output_width;
  const int height = g.output_height;
  // A texture that does not exist leaves the new picture as it starts: all zero.
  if (!background.Paint(width, height, Rect{0, top, width, top + out.Height()}, out)) {
    out.Clear(0);
  }
  const TColor32 colour = Color32(params.br_color);
  if (params.c_inner && params.b_shape == 0) {
    const int m = g.inner_contour;
    out.FillRect(a - m, b - m, w + a + m, h + b + m, colour);
  }
  if (params.c_out) {
    for (int i = 0; i < g.outer_contour; ++i) {
      out.FrameRect(i, i - top, width - i, height - i - top, colour);
    }
  }
  if (image != nullptr) out.Draw(a, b, *image);
  const int rings = ReliefRings(params.cho_rel, width);
  for (int d = 0; d < rings; ++d) {
    RaiseRect(out, d, d - top, width - d, height - d - top, rings - 2 * d);
  }
}

// Gives `out` the bordered picture's size and every pixel.
void DrawBordered(const BackgroundPainter& background, const BorderGeometry& g,
                  const Bitmap32& image, const BorderParams& params, Bitmap32& out) {
  out.SetSize(g.output_width, g.output_height);
  DrawBorderRows(background, g, image.Width(), image.Height(), &image, params, 0, out);
}

}  // namespace

BorderBands::BorderBands(const BorderParams& params, const BackgroundSettings& background,
                         int width, int height)
    : params_(params),
      painter_(background),
      geometry_(ComputeBorderGeometry(params, width, height)),
      width_(width),
      height_(height) {}

void BorderBands::Draw(int top, Bitmap32& band) const {
  DrawBorderRows(painter_, geometry_, width_, height_, nullptr, params_, top, band);
}

Bitmap32 BuildBorder(const Bitmap32& image, const BorderParams& params,
                     const BackgroundSettings& background) {
  Bitmap32 out;
  DrawBordered(BackgroundPainter(background),
               ComputeBorderGeometry(params, image.Width(), image.Height()), image, params, out);
  return out;
}

void RenderBorder(const BorderParams& params, const BackgroundSettings& background, Document& doc) {
  if (!doc.HasPicture()) return;
  const BorderGeometry g =
      ComputeBorderGeometry(params, doc.BaseImage().Width(), doc.BaseImage().Height());
  const BackgroundPainter painter(background);
  FrameTarget target(doc);
  DrawBordered(painter, g, target.base(), params, target.picture());
  target.Finish(g.side_margin, g.top_margin, StretchFilter::kLinear);
}

}  // namespace obramka
