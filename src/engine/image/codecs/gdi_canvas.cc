/*
 * Replays GDI-style drawing calls onto the cairo surface the canvas owns, mapping logical
 * coordinates to device pixels through the window origin and extent in state_ (Dx, Dy, DeviceBox,
 * all clamped to ±1e6). state_ also holds the pen, brush, binary raster operation, background and
 * current position. SaveDC and RestoreDC push and pop it together with cairo's own state
 * (transform, clip), so the two stacks always have the same height. A shape method first builds a
 * cairo path, then UseBrush and UsePen set the source, fill rule, width and dashes from state_ and
 * report whether anything should be drawn. FillAndStroke fills first so the outline lands over the
 * fill. Bitmap draws copy pixels into an opaque cairo surface, keying out white or black for some
 * raster operations.
 */
#include "engine/image/codecs/gdi_canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace obramka {

namespace {

// GDI constants used below.
constexpr int kPsNull = 5;
constexpr int kBsSolid = 0;
constexpr int kBsNull = 1;
constexpr int kBsHatched = 2;
constexpr int kR2Black = 1;
constexpr int kR2Not = 6;
constexpr int kR2Nop = 11;
constexpr int kR2White = 16;
constexpr std::uint32_t kPatCopy = 0x00F00021;
constexpr std::uint32_t kBlackness = 0x00000042;
constexpr std::uint32_t kWhiteness = 0x00FF0062;
constexpr std::uint32_t kSrcAnd = 0x008800C6;
constexpr std::uint32_t kSrcPaint = 0x00EE0086;
constexpr std::uint32_t kSrcInvert = 0x00660046;

// Device coordinates far outside the picture are pulled in so that cairo's fixed-point
// arithmetic stays exact; nothing that far out is visible anyway.
constexpr double kFarAway = 1e6;
// SaveDC beyond this depth is ignored: neither state_ nor cairo is pushed, so the two stacks never
// get out of step.
constexpr int kMaxSavedStates = 4096;

// Only red, green and blue are used; cairo_set_source_rgb gives an opaque source whatever the
// colour's alpha.
void SetSourceColour(cairo_t* cr, TColor32 c) {
  cairo_set_source_rgb(cr, RedOf(c) / 255.0, GreenOf(c) / 255.0, BlueOf(c) / 255.0);
}

// Pulls a device coordinate into ±kFarAway, e.g. 2e9 becomes 1e6 and NaN becomes -1e6.
double Clamp(double v) {
  if (!(v > -kFarAway)) return -kFarAway;  // NaN lands here too
  return v < kFarAway ? v : kFarAway;
}

// An opaque cairo copy of (part of) a bitmap; `key` pixels become transparent.
enum class ColourKey { kNone, kWhite, kBlack };
// Reads columns x..x+w-1 of rows y..y+h-1, so the caller keeps that inside the bitmap. A surface
// that failed to create is returned without being written.
cairo_surface_t* OpaqueSurface(const Bitmap32& b, int x, int y, int w, int h, ColourKey key) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return s;
  // Direct writes into a cairo image surface go between cairo_surface_flush and
  // cairo_surface_mark_dirty, as cairo requires.
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int r = 0; r < h; ++r) {
    const TColor32* src = b.Row(y + r) + x;
    auto* dst = reinterpret_cast<TColor32*>(data + static_cast<std::size_t>(r) * stride);
    for (int c = 0; c < w; ++c) {
      const TColor32 rgb = src[c] & 0x00FFFFFF;
      const bool hidden =
          (key == ColourKey::kWhite && rgb == 0x00FFFFFF) || (key == ColourKey::kBlack && rgb == 0);
      // Every kept pixel gets alpha 255; a keyed one becomes all zero, which is fully transparent
      // in cairo's premultiplied ARGB32.
      dst[c] = hidden ? 0 : (rgb | 0xFF000000);
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

// The 8 x 8 hatch patterns: lines in the brush colour over the background colour when the
// background mode is opaque.
cairo_surface_t* HatchSurface(int hatch, TColor32 colour, TColor32 background, bool opaque) {
  // Same creation, flush and mark-dirty protocol as OpaqueSurface, for one 8 x 8 tile that the
  // caller repeats.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return s;
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < 8; ++y) {
    auto* row = reinterpret_cast<TColor32*>(data + static_cast<std::size_t>(y) * stride);
    for (int x = 0; x < 8; ++x) {
      const bool horizontal = y == 7, vertical = x == 7;
      const bool fdiag = x == y, bdiag = x + y == 7;
      bool on = false;
      // Hatch 0 is the bottom row, 1 the right column, 2 and 3 the two diagonals, 4 both lines
      // crossed; any other value gives the diagonal cross.
      switch (hatch) {
        case 0:
          on = horizontal;
          break;
        case 1:
          on = vertical;
          break;
        case 2:
          on = fdiag;
          break;
        case 3:
          on = bdiag;
          break;
        case 4:
          on = horizontal || vertical;
          break;
        default:
          on = fdiag || bdiag;
          break;
      }
      row[x] = on ? (colour | 0xFF000000) : (opaque ? (background | 0xFF000000) : 0);
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

// Takes over the caller's reference to `surface`, so callers pass a surface just created and do
// not touch it afterwards.
void SetSourceSurface(cairo_t* cr, cairo_surface_t* surface, cairo_extend_t extend) {
  cairo_pattern_t* p = cairo_pattern_create_for_surface(surface);
  cairo_pattern_set_extend(p, extend);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  cairo_surface_destroy(surface);  // the pattern holds it
}

}  // namespace

GdiCanvas::GdiCanvas(int width, int height, GdiPoint window_origin, GdiPoint window_extent)
    : surface_(width, height), cr_(surface_.context()), width_(width), height_(height) {
  state_.window_org = window_origin;
  state_.window_ext = window_extent;
}

GdiCanvas::~GdiCanvas() = default;

// ---- State ---------------------------------------------------------------------------------

void GdiCanvas::SetWindowExt(GdiPoint e) {
  if (e.x != 0 && e.y != 0) state_.window_ext = e;  // GDI refuses a zero extent
}

void GdiCanvas::OffsetWindowOrg(GdiPoint d) {
  state_.window_org.x += d.x;
  state_.window_org.y += d.y;
}

// A zero denominator is ignored, and the result is truncated: an extent of 1000 scaled by 1/3
// becomes 333. A result of 0 is refused by SetWindowExt.
void GdiCanvas::ScaleWindowExt(double x_num, double x_denom, double y_num, double y_denom) {
  if (x_denom == 0 || y_denom == 0) return;
  SetWindowExt({std::trunc(state_.window_ext.x * x_num / x_denom),
                std::trunc(state_.window_ext.y * y_num / y_denom)});
}

void GdiCanvas::SaveDC() {
  if (saved_.size() >= kMaxSavedStates) return;
  saved_.push_back(state_);
  cairo_save(cr_);
}

// A negative n pops |n| states. A positive n returns to the n-th saved state counting from 1: with
// 5 saved, n = 2 pops 4 and leaves one. n = 0, or more pops than there are saves, does nothing.
void GdiCanvas::RestoreDC(int n) {
  const long count = static_cast<long>(saved_.size());
  const long pops = n < 0 ? -static_cast<long>(n) : count - (n - 1);
  if (n == 0 || pops <= 0 || pops > count) return;
  for (long i = 0; i < pops; ++i) {
    state_ = saved_.back();
    saved_.pop_back();
    cairo_restore(cr_);
  }
}

// With origin 0, extent 1000 and width 500, x = 200 maps to 100. A negative extent mirrors the
// axis.
double GdiCanvas::Dx(double x) const {
  return Clamp((x - state_.window_org.x) * width_ / state_.window_ext.x);
}

double GdiCanvas::Dy(double y) const {
  return Clamp((y - state_.window_org.y) * height_ / state_.window_ext.y);
}

// A mirrored window can swap the corners, so they are put back in order with x0 <= x1 and y0 <=
// y1.
GdiCanvas::Box GdiCanvas::DeviceBox(double left, double top, double right, double bottom) const {
  Box b{Dx(left), Dy(top), Dx(right), Dy(bottom)};
  if (b.x0 > b.x1) std::swap(b.x0, b.x1);
  if (b.y0 > b.y1) std::swap(b.y0, b.y1);
  return b;
}

// cairo_clip intersects with the current clip, and that clip is part of the cairo state SaveDC and
// RestoreDC save and restore.
void GdiCanvas::IntersectClipRect(double left, double top, double right, double bottom) {
  const Box b = DeviceBox(left, top, right, bottom);
  cairo_new_path(cr_);
  cairo_rectangle(cr_, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
  cairo_clip(cr_);
}

// A huge rectangle with the box as a hole, under the even-odd rule, leaves everything except the
// box. UseBrush sets the fill rule again before each fill.
void GdiCanvas::ExcludeClipRect(double left, double top, double right, double bottom) {
  const Box b = DeviceBox(left, top, right, bottom);
  cairo_new_path(cr_);
  cairo_rectangle(cr_, -kFarAway, -kFarAway, 2 * kFarAway, 2 * kFarAway);
  cairo_rectangle(cr_, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_clip(cr_);
}

void GdiCanvas::ResetClip() { cairo_reset_clip(cr_); }

// ---- Pens and brushes ----------------------------------------------------------------------

double GdiCanvas::PenWidth() const {
  // Only the horizontal scale is applied. The result is at least one pixel, so a GDI width of 0
  // draws one pixel wide.
  const double w = std::abs(state_.pen.width * width_ / state_.window_ext.x);
  return std::clamp(w, 1.0, kFarAway);
}

// The low four bits of the pen style are its kind. R2_NOP and R2_NOT both make the pen draw
// nothing here.
bool GdiCanvas::PenVisible() const {
  return (state_.pen.style & 0x0F) != kPsNull && state_.rop2 != kR2Nop && state_.rop2 != kR2Not;
}

bool GdiCanvas::BrushVisible() const {
  return state_.brush.style != kBsNull && state_.rop2 != kR2Nop && state_.rop2 != kR2Not;
}

bool GdiCanvas::UsePen() {
  if (!PenVisible()) return false;
  const int rop = state_.rop2;
  // R2_BLACK and R2_WHITE replace the pen colour; any other rop2 that reaches here draws in the
  // pen colour.
  SetSourceColour(cr_, rop == kR2Black ? kBlack32 : rop == kR2White ? kWhite32 : state_.pen.colour);
  const double width = PenWidth();
  cairo_set_line_width(cr_, width);
  const int style = state_.pen.style;
  // Pens up to 1.5 pixels ignore the cap and join bits and get butt caps with miter joins.
  if (width <= 1.5) {
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
  } else {
    const int cap = style & 0x0F00, join = style & 0xF000;
    cairo_set_line_cap(cr_, cap == 0x0100   ? CAIRO_LINE_CAP_SQUARE
                            : cap == 0x0200 ? CAIRO_LINE_CAP_BUTT
                                            : CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr_, join == 0x1000   ? CAIRO_LINE_JOIN_BEVEL
                             : join == 0x2000 ? CAIRO_LINE_JOIN_MITER
                                              : CAIRO_LINE_JOIN_ROUND);
  }
  // Styled lines exist for thin pens only, as in GDI. A path far larger than the picture
  // is drawn solid: dashing it would cost millions of invisible dashes.
  static constexpr std::array<std::array<double, 6>, 5> kDashes = {
      {{18, 6}, {3, 3}, {9, 6, 3, 6}, {9, 3, 3, 3, 3, 3}, {}}};
  static constexpr std::array<int, 5> kDashCount = {2, 2, 4, 6, 0};
  // Styles 1 to 4 select a row of kDashes: style 2 gives kind 1, dashes {3, 3}. Style 0 (solid)
  // gives -1 and a plain line.
  const int kind = (style & 0x0F) - 1;
  double x0, y0, x1, y1;
  // The extents are those of the path already built, so every caller calls UsePen after building
  // its path. For a 500 x 300 picture the limit is 3000 pixels.
  cairo_path_extents(cr_, &x0, &y0, &x1, &y1);
  const double limit = 4.0 * std::max(width_, height_) + 1000;
  if (width <= 1.5 && kind >= 0 && kind < 4 && x1 - x0 < limit && y1 - y0 < limit) {
    cairo_set_dash(cr_, kDashes[kind].data(), kDashCount[kind], 0);
  } else {
    cairo_set_dash(cr_, nullptr, 0, 0);
  }
  return true;
}

// The fill rule is set from state_.winding on every call, which also clears the even-odd rule
// ExcludeClipRect leaves behind.
bool GdiCanvas::UseBrush() {
  if (!BrushVisible()) return false;
  const GdiBrush& brush = state_.brush;
  const int rop = state_.rop2;
  cairo_set_fill_rule(cr_, state_.winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  if (rop == kR2Black || rop == kR2White) {
    SetSourceColour(cr_, rop == kR2Black ? kBlack32 : kWhite32);
  } else if (brush.style == kBsHatched) {
    SetSourceSurface(cr_,
                     HatchSurface(brush.hatch, brush.colour, state_.bk_colour, state_.bk_opaque),
                     CAIRO_EXTEND_REPEAT);
  } else if (brush.style != kBsSolid && brush.pattern && !brush.pattern->Empty()) {
    // Any brush style other than solid, null or hatched with a non-empty pattern tiles the pattern
    // opaquely. Without a pattern it falls back to the solid brush colour.
    const Bitmap32& p = *brush.pattern;
    SetSourceSurface(cr_, OpaqueSurface(p, 0, 0, p.Width(), p.Height(), ColourKey::kNone),
                     CAIRO_EXTEND_REPEAT);
  } else {
    SetSourceColour(cr_, brush.colour);
  }
  return true;
}

// ---- Shapes --------------------------------------------------------------------------------

void GdiCanvas::FillAndStroke() {
  // The fill keeps the path so the stroke can use the same outline; the path is cleared only at
  // the end.
  if (UseBrush()) cairo_fill_preserve(cr_);
  if (UsePen()) cairo_stroke_preserve(cr_);
  cairo_new_path(cr_);
}

// The half-pixel offset puts a thin line on pixel centres. The current position moves even when
// the pen draws nothing.
void GdiCanvas::LineTo(GdiPoint p) {
  const GdiPoint a = Device(state_.position), b = Device(p);
  state_.position = p;
  cairo_new_path(cr_);
  cairo_move_to(cr_, a.x + 0.5, a.y + 0.5);
  cairo_line_to(cr_, b.x + 0.5, b.y + 0.5);
  if (UsePen()) cairo_stroke(cr_);
  cairo_new_path(cr_);
}

void GdiCanvas::Polyline(const std::vector<GdiPoint>& points) {
  // With no current point, cairo treats the first cairo_line_to as a move, so the loop needs no
  // separate start.
  if (points.size() < 2) return;
  cairo_new_path(cr_);
  for (const GdiPoint& p : points) {
    const GdiPoint d = Device(p);
    cairo_line_to(cr_, d.x + 0.5, d.y + 0.5);
  }
  if (UsePen()) cairo_stroke(cr_);
  cairo_new_path(cr_);
}

void GdiCanvas::PolyPolygon(const std::vector<std::vector<GdiPoint>>& polygons) {
  // Fill on the pixel grid, outline through pixel centres.
  for (const double offset : {0.0, 0.5}) {
    cairo_new_path(cr_);
    for (const auto& polygon : polygons) {
      if (polygon.size() < 2) continue;
      cairo_new_sub_path(cr_);
      for (const GdiPoint& p : polygon) {
        const GdiPoint d = Device(p);
        cairo_line_to(cr_, d.x + offset, d.y + offset);
      }
      cairo_close_path(cr_);
    }
    if (offset == 0.0) {
      if (UseBrush()) cairo_fill(cr_);
    } else if (UsePen()) {
      cairo_stroke(cr_);
    }
  }
  cairo_new_path(cr_);
}

// Shapes in a box keep their outline inside the box: the path runs half a pen inside it.
namespace {
struct Inset {
  double x, y, w, h;
};
// Half the pen is capped at half the box, so a box narrower than the pen shrinks to its centre
// line. A box from 0 to 10 with pen 4 gives x = 2 and w = 6.
Inset InsetBox(double x0, double y0, double x1, double y1, double pen) {
  const double half_w = std::min(pen / 2, (x1 - x0) / 2), half_h = std::min(pen / 2, (y1 - y0) / 2);
  return {x0 + half_w, y0 + half_h, x1 - x0 - 2 * half_w, y1 - y0 - 2 * half_h};
}
}  // namespace

void GdiCanvas::Rectangle(double left, double top, double right, double bottom) {
  const Box b = DeviceBox(left, top, right, bottom);
  const Inset r = InsetBox(b.x0, b.y0, b.x1, b.y1, PenVisible() ? PenWidth() : 0);
  cairo_new_path(cr_);
  cairo_rectangle(cr_, r.x, r.y, r.w, r.h);
  FillAndStroke();
}

void GdiCanvas::RoundRect(double left, double top, double right, double bottom, double w,
                          double h) {
  const Box b = DeviceBox(left, top, right, bottom);
  const Inset r = InsetBox(b.x0, b.y0, b.x1, b.y1, PenVisible() ? PenWidth() : 0);
  // w and h are the full corner ellipse in logical units: they are halved, scaled to device pixels
  // and capped at half the inset box.
  const double rx = std::min(std::abs(w * width_ / state_.window_ext.x) / 2, r.w / 2);
  const double ry = std::min(std::abs(h * height_ / state_.window_ext.y) / 2, r.h / 2);
  cairo_new_path(cr_);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr_, r.x, r.y, r.w, r.h);
  } else {
    constexpr double kPi = std::numbers::pi;
    // The scale makes the unit arc elliptical; save and restore undo it, while the path points
    // already added stay in device space.
    auto corner = [&](double cx, double cy, double from) {
      cairo_save(cr_);
      cairo_translate(cr_, cx, cy);
      cairo_scale(cr_, rx, ry);
      cairo_arc(cr_, 0, 0, 1, from, from + kPi / 2);
      cairo_restore(cr_);
    };
    // The corners run top-right, bottom-right, bottom-left, top-left, so each quarter arc
    // continues where the previous one ends.
    corner(r.x + r.w - rx, r.y + ry, -kPi / 2);
    corner(r.x + r.w - rx, r.y + r.h - ry, 0);
    corner(r.x + rx, r.y + r.h - ry, kPi / 2);
    corner(r.x + rx, r.y + ry, kPi);
    cairo_close_path(cr_);
  }
  FillAndStroke();
}

void GdiCanvas::Ellipse(double left, double top, double right, double bottom) {
  const Box b = DeviceBox(left, top, right, bottom);
  const Inset r = InsetBox(b.x0, b.y0, b.x1, b.y1, PenVisible() ? PenWidth() : 0);
  if (r.w <= 0 || r.h <= 0) return;
  cairo_new_path(cr_);
  cairo_save(cr_);
  cairo_translate(cr_, r.x + r.w / 2, r.y + r.h / 2);
  cairo_scale(cr_, r.w / 2, r.h / 2);
  cairo_arc(cr_, 0, 0, 1, 0, 2 * std::numbers::pi);
  cairo_restore(cr_);
  cairo_close_path(cr_);
  FillAndStroke();
}

void GdiCanvas::Arc(ArcKind kind, double left, double top, double right, double bottom,
                    GdiPoint start, GdiPoint end) {
  const Box b = DeviceBox(left, top, right, bottom);
  const Inset r = InsetBox(b.x0, b.y0, b.x1, b.y1, PenVisible() ? PenWidth() : 0);
  if (r.w <= 0 || r.h <= 0) return;
  const double cx = r.x + r.w / 2, cy = r.y + r.h / 2, rx = r.w / 2, ry = r.h / 2;
  // The radials through the start and end points give the angles.
  const GdiPoint s = Device(start), e = Device(end);
  // The angles are taken on the unit circle after dividing by the radii, so on an ellipse the arc
  // starts and ends on the radials through the given points.
  const double a0 = std::atan2((s.y - cy) / ry, (s.x - cx) / rx);
  const double a1 = std::atan2((e.y - cy) / ry, (e.x - cx) / rx);
  // GDI draws counter-clockwise in logical space; a mirrored window turns that round.
  const bool mirrored = (state_.window_ext.x < 0) != (state_.window_ext.y < 0);
  cairo_new_path(cr_);
  if (kind == ArcKind::kPie) cairo_move_to(cr_, cx, cy);
  cairo_save(cr_);
  cairo_translate(cr_, cx, cy);
  cairo_scale(cr_, rx, ry);
  // The end angle is moved by a full turn when needed, so the arc always runs one way. Equal
  // angles give a whole ellipse: cairo_arc_negative from a0 to a0 - 2π.
  if (mirrored) {
    cairo_arc(cr_, 0, 0, 1, a0, a1 > a0 ? a1 : a1 + 2 * std::numbers::pi);
  } else {
    cairo_arc_negative(cr_, 0, 0, 1, a0, a1 < a0 ? a1 : a1 - 2 * std::numbers::pi);
  }
  cairo_restore(cr_);
  // A plain arc is only stroked. A pie was started at the centre, so closing adds both radii; a
  // chord closes with the straight line from end to start.
  if (kind == ArcKind::kArc) {
    if (UsePen()) cairo_stroke(cr_);
    cairo_new_path(cr_);
    return;
  }
  cairo_close_path(cr_);
  FillAndStroke();
}

void GdiCanvas::SetPixel(GdiPoint p, TColor32 c) {
  const GdiPoint d = Device(p);
  cairo_new_path(cr_);
  // Fills the one-pixel cell that contains the device point.
  cairo_rectangle(cr_, std::floor(d.x), std::floor(d.y), 1, 1);
  SetSourceColour(cr_, c);
  cairo_fill(cr_);
}

void GdiCanvas::PatBlt(double left, double top, double width, double height, std::uint32_t rop) {
  const Box b = DeviceBox(left, top, left + width, top + height);
  cairo_new_path(cr_);
  cairo_rectangle(cr_, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
  // BLACKNESS and WHITENESS fill whatever the brush is, PATCOPY fills with the brush, and any
  // other rop draws nothing.
  if (rop == kBlackness || rop == kWhiteness) {
    SetSourceColour(cr_, rop == kBlackness ? kBlack32 : kWhite32);
    cairo_fill(cr_);
  } else if (rop == kPatCopy && UseBrush()) {
    cairo_fill(cr_);
  }
  cairo_new_path(cr_);
}

void GdiCanvas::DrawBitmap(double left, double top, double width, double height,
                           const Bitmap32& source, double sx, double sy, double sw, double sh,
                           std::uint32_t rop) {
  // The source part, clipped to the bitmap.
  const int x0 = static_cast<int>(std::clamp(std::floor(sx), 0.0, 1.0 * source.Width()));
  // The source rectangle is rounded outwards to whole pixels and clamped to the bitmap, so a part
  // lying wholly outside it ends up empty.
  const int y0 = static_cast<int>(std::clamp(std::floor(sy), 0.0, 1.0 * source.Height()));
  const int x1 = static_cast<int>(std::clamp(std::ceil(sx + sw), 0.0, 1.0 * source.Width()));
  const int y1 = static_cast<int>(std::clamp(std::ceil(sy + sh), 0.0, 1.0 * source.Height()));
  if (x1 <= x0 || y1 <= y0 || sw <= 0 || sh <= 0) return;
  const double dx0 = Dx(left), dy0 = Dy(top), dx1 = Dx(left + width), dy1 = Dy(top + height);
  if (dx0 == dx1 || dy0 == dy1) return;

  // SRCAND keys out white pixels; SRCPAINT and SRCINVERT key out black ones; every other rop
  // copies the part opaquely.
  const ColourKey key = rop == kSrcAnd                            ? ColourKey::kWhite
                        : (rop == kSrcPaint || rop == kSrcInvert) ? ColourKey::kBlack
                                                                  : ColourKey::kNone;
  cairo_surface_t* surface = OpaqueSurface(source, x0, y0, x1 - x0, y1 - y0, key);
  cairo_save(cr_);
  cairo_new_path(cr_);
  cairo_rectangle(cr_, std::min(dx0, dx1), std::min(dy0, dy1), std::abs(dx1 - dx0),
                  std::abs(dy1 - dy0));
  cairo_clip(cr_);
  // Source point (sx, sy) lands on (dx0, dy0), and sw source pixels span dx1 - dx0 device pixels,
  // with a negative span flipping. The last translate allows for the surface starting at x0, not
  // sx.
  cairo_translate(cr_, dx0, dy0);
  cairo_scale(cr_, (dx1 - dx0) / sw, (dy1 - dy0) / sh);
  cairo_translate(cr_, x0 - sx, y0 - sy);
  // PAD repeats the edge pixels so a scaled image does not fade into transparency at its border
  // inside the clip.
  SetSourceSurface(cr_, surface, CAIRO_EXTEND_PAD);
  cairo_paint(cr_);
  cairo_restore(cr_);
}

}  // namespace obramka
