#include "engine/frames/classic_frame.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "engine/error.h"
#include "engine/files/picture_files.h"
#include "engine/frames/frame_canvas.h"
#include "engine/frames/photo_layer.h"
#include "engine/image/numeric.h"

namespace obramka {

ClassicFrameGeometry ComputeClassicFrameGeometry(const ClassicFrameParams& params, int tile_side,
                                                 int width, int height) {
  using LD = long double;
  ClassicFrameGeometry g;
  g.tile_side = tile_side;
  g.thickness = RoundInt(LD(params.frame_width_percent) / 100 * width);
  if (g.thickness <= 0) {
    throw Error(fmt::format(
        "Рамка толщиной {} % получается тоньше одного пикселя при ширине изображения {} "
        "пикселей. Увеличьте толщину рамки.",
        params.frame_width_percent, width));
  }
  if (tile_side <= 0) throw Error("Рисунок рамки пуст.");
  const int f = g.thickness;
  const std::int64_t aw = RoundHalfEven(LD(tile_side) / f * (LD(width) + 2 * f));
  const std::int64_t ah = RoundHalfEven(LD(tile_side) / f * (LD(height) + 2 * f));
  // The canvas is never held whole, but a window of it for one output row is: s / F + 3 rows
  // of the canvas's width (or columns of its height).
  const LD window = (std::max(LD(tile_side) / f, LD(1)) + 3) * std::max(aw, ah);
  if (window > kMaxPicturePixels) {
    throw Error(fmt::format(
        "Рисунок рамки ({0} x {0} пикселей) слишком велик для такой тонкой рамки. Увеличьте "
        "толщину рамки или выберите рисунок меньшего размера.",
        tile_side));
  }
  g.canvas_width = static_cast<int>(aw);
  g.canvas_height = static_cast<int>(ah);
  g.tiles_across = RoundInt(LD(g.canvas_width) / tile_side);
  g.tiles_down = RoundInt(LD(g.canvas_height) / tile_side);
  const int extra = params.gap_percent == 0 ? 0 : RoundInt(LD(params.gap_percent) / 50 * width);
  g.output_width = width + 2 * f + extra;
  g.output_height = height + 2 * f + extra;
  g.image_offset = params.gap_percent == 0 ? f : f + RoundInt(LD(params.gap_percent) / 100 * width);
  CheckPictureSize(g.output_width, g.output_height);
  return g;
}

namespace {

void CheckSquare(const Bitmap32& tile, const std::filesystem::path& file) {
  if (tile.Width() == tile.Height()) return;
  throw Error(
      fmt::format("Рисунок рамки{} должен быть квадратным, а он имеет размер {} x {} пикселей.",
                  file.empty() ? std::string() : " «" + file.filename().string() + "»",
                  tile.Width(), tile.Height()));
}

// Rows [top, top + out.Height()) of the framed picture into `out`, which is as wide as the
// picture: the stretched canvas, `image` unless it is null (a photo layer covers its place
// then; `opaque_image` says whether it covers it whole), the contour. Positions are taken
// relative to `top` and the drawing clips to the rows at hand, so any band of rows comes out as
// it does in the whole picture.
void DrawFramedRows(const FrameCanvas& canvas, const ClassicFrameGeometry& g, int w, int h,
                    const Bitmap32* image, bool opaque_image, const ClassicFrameParams& params,
                    int top, Bitmap32& out) {
  const int off = g.image_offset;
  // An image drawn opaquely covers its rectangle: the frame need not be computed there.
  const Rect hole = opaque_image ? Rect{off, off, off + w, off + h} : Rect{};
  StretchFrameCanvasRows(canvas, g.output_width, g.output_height, hole, top, out);
  if (image != nullptr) out.Draw(off, off - top, *image);
  if (params.gap_percent != 0 && params.contour) {
    using LD = long double;
    const int u = RoundInt(LD(params.contour_gap_fifths) / 500 * w);
    const int k = RoundInt(LD(params.contour_width_fifths) / 500 * w);
    const TColor32 colour = Color32(params.contour_colour);
    for (int e = u; e <= u + k; ++e) {
      out.FrameRect(off - e, off - e - top, off + w + e, off + h + e - top, colour);
    }
  }
}

// Gives `out` the output size and every pixel.
void DrawFramed(const FrameCanvas& canvas, const ClassicFrameGeometry& g, const Bitmap32& image,
                const ClassicFrameParams& params, Bitmap32& out) {
  out.SetSize(g.output_width, g.output_height);
  DrawFramedRows(canvas, g, image.Width(), image.Height(), &image,
                 image.draw_mode() == DrawMode::kOpaque, params, 0, out);
}

}  // namespace

ClassicBands::ClassicBands(const std::filesystem::path& frame_file,
                           const ClassicFrameParams& params, const BackgroundSettings& background,
                           int width, int height)
    : params_(params), width_(width), height_(height) {
  if (frame_file.empty()) throw Error("Пожалуйста, выберите рамку из каталога.");
  const Bitmap32 tile = LoadThroughPicture(frame_file);
  CheckSquare(tile, frame_file);
  geometry_ = ComputeClassicFrameGeometry(params, tile.Width(), width, height);
  canvas_ = std::make_unique<FrameCanvas>(tile, geometry_, background);
}

ClassicBands::~ClassicBands() = default;

void ClassicBands::Draw(int top, Bitmap32& band) const {
  DrawFramedRows(*canvas_, geometry_, width_, height_, nullptr, true, params_, top, band);
}

Bitmap32 BuildClassicFrame(const Bitmap32& tile, const Bitmap32& image,
                           const ClassicFrameParams& params, const BackgroundSettings& background) {
  CheckSquare(tile, {});
  const ClassicFrameGeometry g =
      ComputeClassicFrameGeometry(params, tile.Width(), image.Width(), image.Height());
  const FrameCanvas canvas(tile, g, background);
  Bitmap32 out;
  DrawFramed(canvas, g, image, params, out);
  return out;
}

void RenderClassicFrame(const ClassicFrameParams& params, const BackgroundSettings& background,
                        const std::filesystem::path& frame_file, Document& doc) {
  if (frame_file.empty()) throw Error("Пожалуйста, выберите рамку из каталога.");
  if (!doc.HasPicture()) return;
  const Bitmap32 tile = LoadThroughPicture(frame_file);
  CheckSquare(tile, frame_file);
  const ClassicFrameGeometry g = ComputeClassicFrameGeometry(
      params, tile.Width(), doc.BaseImage().Width(), doc.BaseImage().Height());
  const FrameCanvas canvas(tile, g, background);
  FrameTarget target(doc);
  DrawFramed(canvas, g, target.base(), params, target.picture());
  target.Finish(g.image_offset, g.image_offset, target.base().stretch_filter());
}

}  // namespace obramka
