#include "engine/frames/classic_frame.h"

#include <fmt/format.h>

#include <cstring>
#include <utility>

#include "engine/error.h"
#include "engine/frames/background.h"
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
  if (aw > kMaxPictureSide || ah > kMaxPictureSide || aw * ah > kMaxPicturePixels) {
    throw Error(fmt::format(
        "Рисунок рамки ({0} x {0} пикселей) слишком велик для такой тонкой рамки: её основа "
        "заняла бы {1} x {2} пикселей. Увеличьте толщину рамки или выберите рисунок меньшего "
        "размера.",
        tile_side, aw, ah));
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

// The tile turned for each side so that the frame's outer edge faces outwards.
struct OrientedTiles {
  Bitmap32 top, bottom, right, left;
};

OrientedTiles OrientTiles(const Bitmap32& t) {
  const int s = t.Width();
  OrientedTiles o{t, Bitmap32(s, s), Bitmap32(s, s), Bitmap32(s, s)};
  for (int y = 0; y < s; ++y) {
    std::memcpy(o.bottom.Row(y), t.Row(s - 1 - y), static_cast<std::size_t>(s) * sizeof(TColor32));
    TColor32* r = o.right.Row(y);
    TColor32* l = o.left.Row(y);
    for (int x = 0; x < s; ++x) {
      r[x] = t.Pixel(y, s - 1 - x);  // a quarter turn clockwise
      l[x] = t.Pixel(s - 1 - y, x);  // a quarter turn counter-clockwise
    }
  }
  return o;
}

// `count` copies of `tile` side by side (across) or stacked (down), for a stretched draw.
Bitmap32 TileStrip(const Bitmap32& tile, int count, bool across) {
  const int s = tile.Width();
  Bitmap32 strip(across ? count * s : s, across ? s : count * s);
  for (int y = 0; y < strip.Height(); ++y) {
    const TColor32* src = tile.Row(y % s);
    TColor32* dst = strip.Row(y);
    for (int x = 0; x < strip.Width(); x += s) {
      std::memcpy(dst + x, src, static_cast<std::size_t>(s) * sizeof(TColor32));
    }
  }
  strip.set_stretch_filter(StretchFilter::kNearest);
  return strip;
}

// Copies pixel (x, y) of the s x s corner at (left, top) from `first` where `take_first(x, y)`
// holds and from `second` elsewhere; both tiles are read at the corner's local coordinates.
template <typename Rule>
void DrawCorner(Bitmap32& canvas, int left, int top, const Bitmap32& first, const Bitmap32& second,
                Rule take_first) {
  const int s = first.Width();
  for (int y = 0; y < s; ++y) {
    TColor32* d = canvas.Row(top + y) + left;
    const TColor32* a = first.Row(y);
    const TColor32* b = second.Row(y);
    for (int x = 0; x < s; ++x) d[x] = take_first(x, y) ? a[x] : b[x];
  }
}

// The whole frame at the tile's own scale, bands s pixels thick, background in the middle.
Bitmap32 BuildFrameCanvas(const Bitmap32& tile, const ClassicFrameGeometry& g,
                          const BackgroundSettings& background) {
  const int s = g.tile_side;
  const int aw = g.canvas_width;
  const int ah = g.canvas_height;
  Bitmap32 canvas(aw, ah);
  FillBackground(background, canvas);
  const OrientedTiles t = OrientTiles(tile);
  canvas.Draw(Rect{s, 0, aw - s, s}, TileStrip(t.top, g.tiles_across, true));
  canvas.Draw(Rect{s, ah - s, aw - s, ah}, TileStrip(t.bottom, g.tiles_across, true));
  canvas.Draw(Rect{aw - s, s, aw, ah - s}, TileStrip(t.right, g.tiles_down, false));
  canvas.Draw(Rect{0, s, s, ah - s}, TileStrip(t.left, g.tiles_down, false));
  // Mitres along the diagonal through the outer and the inner corner.
  DrawCorner(canvas, 0, 0, t.top, t.left, [](int x, int y) { return x >= y; });
  DrawCorner(canvas, aw - s, 0, t.top, t.right, [s](int x, int y) { return x + y <= s - 1; });
  DrawCorner(canvas, aw - s, ah - s, t.right, t.bottom, [](int x, int y) { return x >= y; });
  DrawCorner(canvas, 0, ah - s, t.left, t.bottom, [s](int x, int y) { return x + y <= s - 1; });
  return canvas;
}

// Draws the whole of `canvas` stretched over the whole of `out`, except inside `hole`, which the
// caller covers afterwards. Each part is computed with the mapping of the whole draw, so the
// pixels are those of one stretched draw.
void StretchAround(const Bitmap32& canvas, Bitmap32& out, const Rect& hole) {
  const int w = out.Width();
  const int h = out.Height();
  const Rect parts[] = {{0, 0, w, hole.top},
                        {0, hole.bottom, w, h},
                        {0, hole.top, hole.left, hole.bottom},
                        {hole.right, hole.top, w, hole.bottom}};
  for (const Rect& part : parts) {
    if (part.IsEmpty()) continue;
    Bitmap32 piece(part.Width(), part.Height());
    piece.Draw(Rect{-part.left, -part.top, w - part.left, h - part.top}, canvas);
    for (int y = 0; y < piece.Height(); ++y) {
      std::memcpy(out.Row(part.top + y) + part.left, piece.Row(y),
                  static_cast<std::size_t>(piece.Width()) * sizeof(TColor32));
    }
  }
}

}  // namespace

Bitmap32 BuildClassicFrame(const Bitmap32& tile, const Bitmap32& image,
                           const ClassicFrameParams& params, const BackgroundSettings& background) {
  if (tile.Width() != tile.Height()) {
    throw Error(
        fmt::format("Рисунок рамки должен быть квадратным, а этот имеет размер {} x {} пикселей.",
                    tile.Width(), tile.Height()));
  }
  const int w = image.Width();
  const int h = image.Height();
  const ClassicFrameGeometry g = ComputeClassicFrameGeometry(params, tile.Width(), w, h);
  Bitmap32 canvas = BuildFrameCanvas(tile, g, background);
  canvas.set_stretch_filter(StretchFilter::kLinear);
  canvas.set_draw_mode(DrawMode::kOpaque);

  Bitmap32 out(g.output_width, g.output_height);
  const int off = g.image_offset;
  const Rect image_rect{off, off, off + w, off + h};
  if (image.draw_mode() == DrawMode::kOpaque) {
    StretchAround(canvas, out, image_rect);  // the image covers the rest
  } else {
    out.Draw(out.BoundsRect(), canvas);
  }
  canvas.Free();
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
  return out;
}

void RenderClassicFrame(const ClassicFrameParams& params, const BackgroundSettings& background,
                        const std::filesystem::path& frame_file, Document& doc) {
  if (frame_file.empty()) throw Error("Пожалуйста, выберите рамку из каталога.");
  if (!doc.HasPicture()) return;
  const Bitmap32 tile = LoadThroughPicture(frame_file);
  if (tile.Width() != tile.Height()) {
    throw Error(fmt::format(
        "Рисунок рамки «{}» должен быть квадратным, а он имеет размер {} x {} пикселей.",
        frame_file.filename().string(), tile.Width(), tile.Height()));
  }
  const Bitmap32& base = doc.BaseImage();
  Bitmap32 framed = BuildClassicFrame(tile, base, params, background);
  const int off =
      ComputeClassicFrameGeometry(params, tile.Width(), base.Width(), base.Height()).image_offset;
  BitmapLayer photo = MakePhotoLayer(base, off, off, base.stretch_filter());
  PutFramedPicture(doc, std::move(framed), std::move(photo));
  doc.SetCurrentFrame("FRAME");
  doc.SetLastFrameKind("FRAME");
  doc.ClearUndoRedo();
  doc.NotifyChanged();
}

}  // namespace obramka
