// Pixels, bitmaps and gradients on the GDI canvas: SetPixel, pattern blits, the bitmap records
// (whose destination rectangle the mapping may stretch, mirror or turn) and GradientFill.

#include <algorithm>
#include <cmath>

#include "engine/files/metafiles/gdi_cairo.h"
#include "engine/files/metafiles/gdi_canvas.h"

namespace obramka {

namespace {

// Raster-operation codes that DrawBitmap and PatBlt tell apart. DrawBitmap gives any other code
// the default BitmapRule, and PatBlt draws nothing for one.
constexpr std::uint32_t kPatCopy = 0x00F00021;
constexpr std::uint32_t kBlackness = 0x00000042;
constexpr std::uint32_t kWhiteness = 0x00FF0062;
constexpr std::uint32_t kSrcAnd = 0x008800C6;
constexpr std::uint32_t kSrcPaint = 0x00EE0086;
constexpr std::uint32_t kSrcInvert = 0x00660046;

}  // namespace

// Copies the w x h block at (x, y) of b into a new ARGB32 surface, which the caller owns. When
// cairo cannot create it, the error surface is returned, and the caller must check its status and
// destroy it.
cairo_surface_t* GdiCanvas::BitmapSurface(const Bitmap32& b, int x, int y, int w, int h,
                                          const BitmapRule& rule) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return s;
  // cairo requires a flush before its pixel data is written directly, and mark_dirty afterwards,
  // or it may keep stale cached contents.
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  // The key is compared on the colour bits only; its alpha byte is masked off, just as each
  // pixel's is at the comparison.
  const TColor32 key = rule.key == BitmapRule::Key::kWhite   ? 0x00FFFFFF
                       : rule.key == BitmapRule::Key::kBlack ? 0
                                                             : rule.key_colour & 0x00FFFFFF;
  const bool keyed = rule.key != BitmapRule::Key::kNone;
  for (int r = 0; r < h; ++r) {
    const TColor32* src = b.Row(y + r) + x;
    // Rows are addressed through the stride, which cairo may make wider than 4 * w bytes.
    auto* dst = reinterpret_cast<TColor32*>(data + static_cast<std::size_t>(r) * stride);
    for (int c = 0; c < w; ++c) {
      const TColor32 rgb = src[c] & 0x00FFFFFF;
      if (keyed && rgb == key) {
        dst[c] = 0;
      } else if (rule.source_alpha) {
        // Premultiplied already; a colour above its alpha is cut to it.
        const std::uint32_t a = AlphaOf(src[c]);
        // For example, alpha 128 with red 200 stores red 128, so the premultiplied value stays
        // valid for cairo.
        dst[c] =
            Argb(a, std::min(RedOf(rgb), a), std::min(GreenOf(rgb), a), std::min(BlueOf(rgb), a));
      } else {
        // Without source alpha, every pixel is made fully opaque whatever its alpha byte held.
        dst[c] = rgb | 0xFF000000;
      }
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

void GdiCanvas::PaintBitmap(double left, double top, double width, double height,
                            const Bitmap32& source, double sx, double sy, double sw, double sh,
                            const BitmapRule& rule, double alpha) {
  // The source part, clipped to the bitmap.
  if (!(sw > 0 && sh > 0)) return;
  // The source rectangle is widened to whole pixels and clamped to the bitmap. For example, sx 2.5
  // and sw 3 give x0 2 and x1 6.
  const int x0 = static_cast<int>(std::clamp(std::floor(sx), 0.0, 1.0 * source.Width()));
  const int y0 = static_cast<int>(std::clamp(std::floor(sy), 0.0, 1.0 * source.Height()));
  const int x1 = static_cast<int>(std::clamp(std::ceil(sx + sw), 0.0, 1.0 * source.Width()));
  const int y1 = static_cast<int>(std::clamp(std::ceil(sy + sh), 0.0, 1.0 * source.Height()));
  if (x1 <= x0 || y1 <= y0) return;
  // The destination: a corner and the images of its two sides.
  const GdiPoint o = Device({left, top}), pu = Device({left + width, top}),
                 pv = Device({left, top + height});
  // u and v are the device images of the destination's top and left sides. Through them a mirrored
  // or turned mapping carries over to the bitmap.
  const GdiPoint u{pu.x - o.x, pu.y - o.y}, v{pv.x - o.x, pv.y - o.y};
  cairo_matrix_t m;
  // The matrix sends source (sw, 0) to u and (0, sh) to v, and the source origin to o. A bitmap of
  // sw x sh pixels therefore exactly fills the destination.
  cairo_matrix_init(&m, u.x / sw, u.y / sw, v.x / sh, v.y / sh, o.x, o.y);
  // A destination of zero width or height, or one mapped to a line, has no inverse and would put
  // cairo into its error state.
  if (!Invertible(m)) return;

  cairo_surface_t* surface = BitmapSurface(source, x0, y0, x1 - x0, y1 - y0, rule);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {  // no memory: left out
    cairo_surface_destroy(surface);
    return;
  }
  // Clipping to the destination parallelogram keeps CAIRO_EXTEND_PAD from painting padded edge
  // pixels beyond it.
  cairo_save(cr_);
  cairo_new_path(cr_);
  cairo_move_to(cr_, o.x, o.y);
  cairo_line_to(cr_, o.x + u.x, o.y + u.y);
  cairo_line_to(cr_, o.x + u.x + v.x, o.y + u.y + v.y);
  cairo_line_to(cr_, o.x + v.x, o.y + v.y);
  cairo_close_path(cr_);
  cairo_clip(cr_);
  cairo_transform(cr_, &m);
  // This shifts by the fraction cut off by the floor at x0: with sx 2.5 and x0 2, the block moves
  // by -0.5, so source position sx lands on o.
  cairo_translate(cr_, x0 - sx, y0 - sy);
  // SetSourceSurface takes the surface over, so it is not destroyed here.
  SetSourceSurface(cr_, surface, CAIRO_EXTEND_PAD);
  if (alpha < 1) {
    cairo_paint_with_alpha(cr_, alpha);
  } else {
    cairo_paint(cr_);
  }
  cairo_restore(cr_);
}

void GdiCanvas::DrawBitmap(double left, double top, double width, double height,
                           const Bitmap32& source, double sx, double sy, double sw, double sh,
                           std::uint32_t rop) {
  BitmapRule rule;
  // SrcAnd leaves white pixels out, and SrcPaint and SrcInvert leave black ones out. The rest is
  // painted as a plain copy.
  if (rop == kSrcAnd) rule.key = BitmapRule::Key::kWhite;
  if (rop == kSrcPaint || rop == kSrcInvert) rule.key = BitmapRule::Key::kBlack;
  PaintBitmap(left, top, width, height, source, sx, sy, sw, sh, rule, 1);
}

void GdiCanvas::AlphaBlend(double left, double top, double width, double height,
                           const Bitmap32& source, double sx, double sy, double sw, double sh,
                           int constant_alpha, bool source_alpha) {
  BitmapRule rule;
  rule.source_alpha = source_alpha;
  // The constant alpha is clamped to 0..255 and scaled to 0..1: 128 paints at about 0.502.
  PaintBitmap(left, top, width, height, source, sx, sy, sw, sh, rule,
              std::clamp(constant_alpha, 0, 255) / 255.0);
}

void GdiCanvas::TransparentBlt(double left, double top, double width, double height,
                               const Bitmap32& source, double sx, double sy, double sw, double sh,
                               TColor32 transparent) {
  BitmapRule rule;
  rule.key = BitmapRule::Key::kColour;
  rule.key_colour = transparent;
  PaintBitmap(left, top, width, height, source, sx, sy, sw, sh, rule, 1);
}

void GdiCanvas::SetPixel(GdiPoint p, TColor32 c) {
  // The point is mapped to device space and floored, so exactly one device pixel is filled
  // whatever the mapping's scale.
  const GdiPoint d = Device(p);
  cairo_new_path(cr_);
  cairo_rectangle(cr_, std::floor(d.x), std::floor(d.y), 1, 1);
  SetSourceColour(cr_, c);
  cairo_fill(cr_);
}

void GdiCanvas::PatBlt(double left, double top, double width, double height, std::uint32_t rop) {
  // The path is built before the operation is chosen. Blackness and Whiteness ignore the brush,
  // while PatCopy fills only when UseBrush has set a visible brush as the source.
  const Shape rect = Quad(Box(left, top, left + width, top + height, 0));
  cairo_new_path(cr_);
  rect.AddTo(cr_, 0);
  if (rop == kBlackness || rop == kWhiteness) {
    SetSourceColour(cr_, rop == kBlackness ? kBlack32 : kWhite32);
    cairo_fill(cr_);
  } else if (rop == kPatCopy && UseBrush()) {
    cairo_fill(cr_);
  }
  // The path is cleared even when nothing was filled, so it cannot leak into the next drawing.
  cairo_new_path(cr_);
}

void GdiCanvas::GradientRect(GdiPoint a, GdiPoint b, TColor32 from, TColor32 to, bool vertical) {
  const Shape rect = Quad(Box(a.x, a.y, b.x, b.y, 0));
  // The gradient runs from the device image of a to that of the opposite edge, so it follows a
  // flipped or turned mapping.
  const GdiPoint start = Device(a),
                 end = Device(vertical ? GdiPoint{a.x, b.y} : GdiPoint{b.x, a.y});
  cairo_pattern_t* p = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
  cairo_pattern_add_color_stop_rgb(p, 0, RedOf(from) / 255.0, GreenOf(from) / 255.0,
                                   BlueOf(from) / 255.0);
  cairo_pattern_add_color_stop_rgb(p, 1, RedOf(to) / 255.0, GreenOf(to) / 255.0,
                                   BlueOf(to) / 255.0);
  cairo_new_path(cr_);
  rect.AddTo(cr_, 0);
  cairo_set_source(cr_, p);
  // The source keeps its own reference to the pattern, so dropping this one here does not end it
  // before the fill.
  cairo_pattern_destroy(p);
  cairo_fill(cr_);
}

void GdiCanvas::GradientTriangle(const GdiPoint (&p)[3], const TColor32 (&c)[3]) {
  GdiPoint d[3];
  // The device-space bounding box of the three corners, started from the far limits so any corner
  // narrows it.
  double x0 = kFarAway, y0 = kFarAway, x1 = -kFarAway, y1 = -kFarAway;
  for (int i = 0; i < 3; ++i) {
    d[i] = Device(p[i]);
    x0 = std::min(x0, d[i].x), y0 = std::min(y0, d[i].y);
    x1 = std::max(x1, d[i].x), y1 = std::max(y1, d[i].y);
  }
  cairo_new_path(cr_);
  cairo_move_to(cr_, d[0].x, d[0].y);
  cairo_line_to(cr_, d[1].x, d[1].y);
  cairo_line_to(cr_, d[2].x, d[2].y);
  cairo_close_path(cr_);
  // cairo shades a mesh by dividing it down to pixels, the parts outside the picture too: a
  // triangle far larger than the picture takes the mean of its colours instead.
  const double limit = 4.0 * std::max(width_, height_) + 1000;
  if (x1 - x0 > limit || y1 - y0 > limit) {
    const auto mean = [&](std::uint32_t (*channel)(TColor32)) {
      // Each channel is averaged over the three corners and scaled to 0..1.
      return (channel(c[0]) + channel(c[1]) + channel(c[2])) / (3 * 255.0);
    };
    cairo_set_source_rgb(cr_, mean(RedOf), mean(GreenOf), mean(BlueOf));
  } else {
    cairo_pattern_t* mesh = cairo_pattern_create_mesh();
    cairo_mesh_pattern_begin_patch(mesh);
    cairo_mesh_pattern_move_to(mesh, d[0].x, d[0].y);
    cairo_mesh_pattern_line_to(mesh, d[1].x, d[1].y);
    cairo_mesh_pattern_line_to(mesh, d[2].x, d[2].y);
    // Corner i of the patch is the point d[i] drawn above, so each colour stays with its own
    // vertex.
    for (unsigned i = 0; i < 3; ++i) {
      cairo_mesh_pattern_set_corner_color_rgb(mesh, i, RedOf(c[i]) / 255.0, GreenOf(c[i]) / 255.0,
                                              BlueOf(c[i]) / 255.0);
    }
    cairo_mesh_pattern_end_patch(mesh);
    cairo_set_source(cr_, mesh);
    cairo_pattern_destroy(mesh);
  }
  cairo_fill(cr_);
}

}  // namespace obramka
