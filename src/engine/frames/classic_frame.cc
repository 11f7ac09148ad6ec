#include "engine/frames/classic_frame.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "engine/error.h"
#include "engine/frames/frame_canvas.h"
#include "engine/frames/photo_layer.h"
#include "engine/image/numeric.h"
#include "engine/image/picture_files.h"

namespace obramka {

ClassicFrameGeometry ComputeClassicFrameGeometry(const ClassicFrameParams& params, int tile_side,
                                                 int width, int height) {
  using LD = long double;
  ClassicFrameGeometry g;
  g.tile_side = tile_side;
  g.thickness = RoundInt(LD(params.frame_width) / 100 * width);
  if (g.thickness <= 0) {
    throw Error(fmt::format(
        "Рамка толщиной {} % получается тоньше одного пикселя при ширине изображения {} "
        "пикселей. Увеличьте толщину рамки.",
        params.frame_width, width));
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
  const int extra = params.dal == 0 ? 0 : RoundInt(LD(params.dal) / 50 * width);
  g.output_width = width + 2 * f + extra;
  g.output_height = height + 2 * f + extra;
  g.image_offset = params.dal == 0 ? f : f + RoundInt(LD(params.dal) / 100 * width);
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

// Gives `out` the output size and every pixel: the stretched canvas, the image, the contour.
void DrawFramed(const FrameCanvas& canvas, const ClassicFrameGeometry& g, const Bitmap32& image,
                const ClassicFrameParams& params, Bitmap32& out) {
  const int w = image.Width();
  const int h = image.Height();
  const int off = g.image_offset;
  out.SetSize(g.output_width, g.output_height);
  // An image drawn opaquely covers its rectangle: the frame need not be computed there.
  const Rect hole =
      image.draw_mode() == DrawMode::kOpaque ? Rect{off, off, off + w, off + h} : Rect{};
  StretchFrameCanvas(canvas, hole, out);
  out.Draw(off, off, image);
  if (params.dal != 0 && params.vk) {
    using LD = long double;
    const int u = RoundInt(LD(params.cont_ud) / 500 * w);
    const int k = RoundInt(LD(params.con_width) / 500 * w);
    const TColor32 colour = Color32(params.ud_cont);
    for (int e = u; e <= u + k; ++e) {
      out.FrameRect(off - e, off - e, off + w + e, off + h + e, colour);
    }
  }
}

}  // namespace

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
  doc.SetCurrentFrame("FRAME");
  doc.SetLastFrameKind("FRAME");
  doc.ClearUndoRedo();
}

}  // namespace obramka
