// The GDI canvas's state: mapping, saved states, clipping, and how pens and brushes become
// cairo's source and stroke style. Shapes and paths are in gdi_shapes.cc, bitmaps in
// gdi_bitmap.cc, text in gdi_text.cc.

#include "engine/files/metafiles/gdi_canvas.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/files/metafiles/gdi_cairo.h"

namespace obramka {

namespace {

// GDI constants used below.
constexpr int kPsNull = 5;
// GDI constants, compared with the pen and brush styles, raster modes, map modes and region modes
// kept in the state.
constexpr int kPsUserStyle = 7;
constexpr int kPsAlternate = 8;
constexpr int kBsSolid = 0;
constexpr int kBsNull = 1;
constexpr int kBsHatched = 2;
constexpr int kR2Black = 1;
constexpr int kR2Not = 6;
constexpr int kR2Nop = 11;
constexpr int kR2White = 16;
constexpr int kMmText = 1;
constexpr int kMmTwips = 6;
constexpr int kMmIsotropic = 7;
constexpr int kMmAnisotropic = 8;
constexpr int kRgnAnd = 1;
constexpr int kRgnOr = 2;
constexpr int kRgnXor = 3;
constexpr int kRgnDiff = 4;
constexpr int kRgnCopy = 5;

// The cap on SaveDC's depth; beyond it SaveDC does nothing, so a file cannot grow saved_ without
// bound.
constexpr int kMaxSavedStates = 4096;
// Millimetres per logical unit of MM_LOMETRIC .. MM_TWIPS.
constexpr std::array<double, 5> kMetricUnits = {0.1, 0.01, 0.254, 0.0254, 25.4 / 1440};

// The 8 x 8 hatch patterns: lines in the brush colour over the background colour when the
// background mode is opaque.
cairo_surface_t* HatchSurface(int hatch, TColor32 colour, TColor32 background, bool opaque) {
  // An error surface is returned as it is when cairo cannot create the 8 x 8 image.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return s;
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < 8; ++y) {
    auto* row = reinterpret_cast<TColor32*>(data + static_cast<std::size_t>(y) * stride);
    for (int x = 0; x < 8; ++x) {
      // Bottom row, right column and the two diagonals of the 8 x 8 cell. Hatch 4 joins the first
      // two, and any value outside 0..4 gets both diagonals.
      const bool horizontal = y == 7, vertical = x == 7;
      const bool fdiag = x == y, bdiag = x + y == 7;
      bool on = false;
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
      // Pixels off the hatch are left fully transparent in transparent background mode, so
      // whatever lies beneath shows through.
      row[x] = on ? (colour | 0xFF000000) : (opaque ? (background | 0xFF000000) : 0);
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

cairo_matrix_t Identity() {
  cairo_matrix_t m;
  cairo_matrix_init_identity(&m);
  return m;
}

}  // namespace

// The window-only form: wmf_ makes UpdateMapping stretch the window extent over the whole canvas,
// whatever the map mode.
GdiCanvas::GdiCanvas(int width, int height, GdiPoint window_origin, GdiPoint window_extent)
    : surface_(width, height), cr_(surface_.context()), width_(width), height_(height), wmf_(true) {
  state_.window_org = window_origin;
  state_.window_ext = window_extent;
  UpdateMapping();
}

// The device form: the map mode, window, viewport and world transform in state_ are composed with
// device_'s scale and offset.
GdiCanvas::GdiCanvas(int width, int height, const GdiDevice& device)
    : surface_(width, height),
      cr_(surface_.context()),
      width_(width),
      height_(height),
      device_(device),
      wmf_(false) {
  UpdateMapping();
}

GdiCanvas::~GdiCanvas() = default;

// ---- Mapping -------------------------------------------------------------------------------

void GdiCanvas::UpdateMapping() {
  const State& s = state_;
  // Page to device: device = (page - window origin) * scale + viewport origin.
  GdiPoint scale{1, 1};
  GdiPoint viewport_org = s.viewport_org;
  if (wmf_) {
    // For example, an 800-wide canvas with a window extent of 400 gives an x scale of 2.
    scale = {width_ / s.window_ext.x, height_ / s.window_ext.y};
    viewport_org = {};
  } else if (s.map_mode >= kMmIsotropic) {
    scale = {s.viewport_ext.x / s.window_ext.x, s.viewport_ext.y / s.window_ext.y};
    if (s.map_mode == kMmIsotropic) {  // one unit is as long across as it is down
      // Both axes take the smaller magnitude and keep their signs: (2, -3) becomes (2, -2).
      const double m = std::min(std::abs(scale.x), std::abs(scale.y));
      scale = {std::copysign(m, scale.x), std::copysign(m, scale.y)};
    }
  } else if (s.map_mode > kMmText) {  // metric modes: y grows upwards
    // Index 0 gives 0.1 mm per unit, multiplied by the device's pixels per mm. The y scale is
    // negated so page y grows upwards.
    const double mm = kMetricUnits[s.map_mode - 2];
    scale = {mm * device_.pixels_per_mm.x, -mm * device_.pixels_per_mm.y};
  }
  cairo_matrix_t page;
  cairo_matrix_init(
      &page, scale.x * device_.scale.x, 0, 0, scale.y * device_.scale.y,
      ((viewport_org.x - s.window_org.x * scale.x) * device_.scale.x) + device_.offset.x,
      ((viewport_org.y - s.window_org.y * scale.y) * device_.scale.y) + device_.offset.y);
  // cairo applies the first matrix first, so a point goes through the world transform, then window
  // to viewport, then the device's scale and offset.
  cairo_matrix_multiply(&to_picture_, &s.world, &page);
}

GdiPoint GdiCanvas::Device(GdiPoint p) const {
  const cairo_matrix_t& m = to_picture_;
  // Both coordinates are clamped to within kFarAway, and a NaN lands on -kFarAway through
  // ClampFar.
  return {ClampFar(m.xx * p.x + m.xy * p.y + m.x0), ClampFar(m.yx * p.x + m.yy * p.y + m.y0)};
}

double GdiCanvas::ScaleX() const {
  // The length of the image of one page unit along x, used for pen widths and user dashes; an
  // infinite value becomes kFarAway.
  const double s = std::hypot(to_picture_.xx, to_picture_.yx);
  return std::isfinite(s) ? s : kFarAway;
}

void GdiCanvas::SetMapMode(int mode) {
  // Modes outside kMmText..kMmAnisotropic are ignored and leave the mapping unchanged.
  if (mode < kMmText || mode > kMmAnisotropic) return;
  // Entering a scalable mode from a fixed one keeps the scale the fixed mode had.
  if (mode >= kMmIsotropic && state_.map_mode < kMmIsotropic) {
    state_.window_ext = {1, 1};
    state_.viewport_ext = {1, 1};
    // From a metric mode, a window of 1 and a viewport of mm * pixels per mm give the same scale
    // the metric branch of UpdateMapping gave. From kMmText, both extents of 1 keep a scale of 1.
    if (state_.map_mode > kMmText && state_.map_mode <= kMmTwips) {
      const double mm = kMetricUnits[state_.map_mode - 2];
      state_.viewport_ext = {mm * device_.pixels_per_mm.x, -mm * device_.pixels_per_mm.y};
    }
  }
  state_.map_mode = mode;
  UpdateMapping();
}

void GdiCanvas::SetWindowOrg(GdiPoint p) {
  state_.window_org = p;
  UpdateMapping();
}

void GdiCanvas::SetWindowExt(GdiPoint e) {
  // GDI refuses a zero extent, and takes extents only in the scalable modes.
  if (e.x == 0 || e.y == 0 || !(wmf_ || state_.map_mode >= kMmIsotropic)) return;
  state_.window_ext = e;
  UpdateMapping();
}

void GdiCanvas::OffsetWindowOrg(GdiPoint d) {
  SetWindowOrg({state_.window_org.x + d.x, state_.window_org.y + d.y});
}

void GdiCanvas::ScaleWindowExt(double x_num, double x_denom, double y_num, double y_denom) {
  if (x_denom == 0 || y_denom == 0) return;
  // The scaled extents are truncated: 100 * 2 / 3 gives 66. A result of 0 is then refused by
  // SetWindowExt.
  SetWindowExt({std::trunc(state_.window_ext.x * x_num / x_denom),
                std::trunc(state_.window_ext.y * y_num / y_denom)});
}

void GdiCanvas::SetViewportOrg(GdiPoint p) {
  state_.viewport_org = p;
  UpdateMapping();
}

void GdiCanvas::SetViewportExt(GdiPoint e) {
  if (e.x == 0 || e.y == 0 || state_.map_mode < kMmIsotropic) return;
  state_.viewport_ext = e;
  UpdateMapping();
}

void GdiCanvas::OffsetViewportOrg(GdiPoint d) {
  SetViewportOrg({state_.viewport_org.x + d.x, state_.viewport_org.y + d.y});
}

void GdiCanvas::ScaleViewportExt(double x_num, double x_denom, double y_num, double y_denom) {
  if (x_denom == 0 || y_denom == 0) return;
  SetViewportExt({std::trunc(state_.viewport_ext.x * x_num / x_denom),
                  std::trunc(state_.viewport_ext.y * y_num / y_denom)});
}

// Transforms that are not finite, that flatten the plane, or that enlarge beyond any use are
// refused: nothing sensible could be drawn through them.
void GdiCanvas::SetWorldTransform(const GdiXform& x) {
  cairo_matrix_t m;
  cairo_matrix_init(&m, x.m11, x.m12, x.m21, x.m22, x.dx, x.dy);
  // Comparing with < means a NaN in any entry fails as well as a huge one.
  const double largest = std::max({std::abs(m.xx), std::abs(m.yx), std::abs(m.xy), std::abs(m.yy),
                                   std::abs(m.x0), std::abs(m.y0)});
  if (!Invertible(m) || !(largest < 1e12)) return;
  state_.world = m;
  UpdateMapping();
}

void GdiCanvas::ModifyWorldTransform(const GdiXform& x, int mode) {
  // The values of the mode argument; any other mode is ignored.
  constexpr int kIdentity = 1, kLeftMultiply = 2, kRightMultiply = 3, kSet = 4;
  if (mode == kIdentity) {
    state_.world = Identity();
    UpdateMapping();
    return;
  }
  if (mode == kSet) return SetWorldTransform(x);
  if (mode != kLeftMultiply && mode != kRightMultiply) return;
  cairo_matrix_t m, product;
  cairo_matrix_init(&m, x.m11, x.m12, x.m21, x.m22, x.dx, x.dy);
  // Left multiplication applies the new transform first, right multiplication last.
  if (mode == kLeftMultiply) {
    // cairo applies its first argument first, so left multiplication puts m before the current
    // world transform.
    cairo_matrix_multiply(&product, &m, &state_.world);
  } else {
    cairo_matrix_multiply(&product, &state_.world, &m);
  }
  // The product goes through SetWorldTransform's checks, so a product that fails them leaves the
  // world transform unchanged.
  SetWorldTransform({product.xx, product.yx, product.xy, product.yy, product.x0, product.y0});
}

// ---- Saved states and clipping -------------------------------------------------------------

void GdiCanvas::SaveDC() {
  if (saved_.size() >= kMaxSavedStates) return;
  // Both the canvas state and cairo's state, including its clip, are pushed, so RestoreDC can pop
  // them in step.
  saved_.push_back(state_);
  cairo_save(cr_);
}

void GdiCanvas::RestoreDC(int n) {
  const long count = static_cast<long>(saved_.size());
  // A negative n pops -n states. A positive n returns to the nth saved state: with 5 saved, n 2
  // pops 4 and leaves 1. Counts that reach past the stack, or pop none, are ignored.
  const long pops = n < 0 ? -static_cast<long>(n) : count - (n - 1);
  if (n == 0 || pops <= 0 || pops > count) return;
  for (long i = 0; i < pops; ++i) {
    state_ = saved_.back();
    saved_.pop_back();
    cairo_restore(cr_);
  }
  // The restored state carries its own map mode, extents and world transform, so the matrix is
  // rebuilt once after the pops.
  UpdateMapping();
}

void GdiCanvas::IntersectClipRect(double left, double top, double right, double bottom) {
  Clip(Quad(Box(left, top, right, bottom, 0)), kRgnAnd, true);
}

void GdiCanvas::ExcludeClipRect(double left, double top, double right, double bottom) {
  Clip(Quad(Box(left, top, right, bottom, 0)), kRgnDiff, true);
}

void GdiCanvas::ResetClip() { cairo_reset_clip(cr_); }

void GdiCanvas::SelectClipRegion(const std::vector<GdiRect>& device_rects, int mode) {
  // An empty region with kRgnCopy removes the clip entirely rather than clipping everything away.
  if (mode == kRgnCopy && device_rects.empty()) return ResetClip();
  Shape region;
  // Region rectangles are in device units: only the device's scale and offset map them, not the
  // window, viewport or world transform.
  const GdiPoint s = device_.scale, o = device_.offset;
  for (const GdiRect& r : device_rects) {
    // Each rectangle the same way round, so that overlapping ones join under winding.
    const double x0 = ClampFar(std::min(r.left, r.right) * s.x + o.x);
    const double x1 = ClampFar(std::max(r.left, r.right) * s.x + o.x);
    const double y0 = ClampFar(std::min(r.top, r.bottom) * s.y + o.y);
    const double y1 = ClampFar(std::max(r.top, r.bottom) * s.y + o.y);
    region.MoveTo({std::min(x0, x1), std::min(y0, y1)});
    region.LineTo({std::max(x0, x1), std::min(y0, y1)});
    region.LineTo({std::max(x0, x1), std::max(y0, y1)});
    region.LineTo({std::min(x0, x1), std::max(y0, y1)});
    region.Close();
  }
  Clip(region, mode, true);
}

void GdiCanvas::Clip(const Shape& shape, int mode, bool winding) {
  // Region modes outside kRgnAnd..kRgnCopy are ignored.
  if (mode < kRgnAnd || mode > kRgnCopy) return;
  cairo_new_path(cr_);
  if (mode == kRgnOr || mode == kRgnXor) {
    // cairo can only narrow a clip. A union (or the symmetric difference, which lies within
    // it) is taken as the bounding box of the old clip and the new shape.
    double x0, y0, x1, y1, cx0, cy0, cx1, cy1;
    shape.AddTo(cr_, 0);
    // Both extents are read before the clip is reset; after the reset the old clip's extent would
    // be lost.
    cairo_path_extents(cr_, &x0, &y0, &x1, &y1);
    cairo_clip_extents(cr_, &cx0, &cy0, &cx1, &cy1);
    cairo_new_path(cr_);
    cairo_reset_clip(cr_);
    // An empty shape adds nothing, so the box is just the old clip's extent.
    if (shape.Empty()) {
      x0 = cx0, y0 = cy0, x1 = cx1, y1 = cy1;
    } else {
      x0 = std::min(x0, cx0), y0 = std::min(y0, cy0), x1 = std::max(x1, cx1);
      y1 = std::max(y1, cy1);
    }
    cairo_rectangle(cr_, x0, y0, x1 - x0, y1 - y0);
    cairo_clip(cr_);
    return;
  }
  if (mode == kRgnCopy) cairo_reset_clip(cr_);
  if (mode == kRgnDiff) {
    // Under even-odd, the far square around everything, together with the shape, leaves the area
    // outside the shape. Intersecting with it cuts the shape out of the clip.
    cairo_rectangle(cr_, -kFarAway, -kFarAway, 2 * kFarAway, 2 * kFarAway);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
  } else {
    cairo_set_fill_rule(cr_, winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  }
  shape.AddTo(cr_, 0);
  cairo_clip(cr_);
}

// ---- Pens and brushes ----------------------------------------------------------------------

double GdiCanvas::PenWidth() const {
  // A cosmetic pen is always one device pixel. A geometric pen scales with the mapping and is
  // never thinner than 1: width 3 at scale 0.25 gives 0.75, so 1.
  if (state_.pen.cosmetic) return 1;
  const double w = std::abs(state_.pen.width) * ScaleX();
  return w < 1 ? 1 : std::min(w, kFarAway);  // NaN lands on 1
}

bool GdiCanvas::PenVisible() const {
  // Only the low four bits of the style give the line kind; the cap and join bits above are read
  // in UsePen.
  return (state_.pen.style & 0x0F) != kPsNull && state_.rop2 != kR2Nop && state_.rop2 != kR2Not;
}

bool GdiCanvas::BrushVisible() const {
  return state_.brush.style != kBsNull && state_.rop2 != kR2Nop && state_.rop2 != kR2Not;
}

bool GdiCanvas::UsePen() {
  if (!PenVisible()) return false;
  const int rop = state_.rop2;
  // The black and white raster modes override the pen colour; any other mode keeps it.
  SetSourceColour(cr_, rop == kR2Black ? kBlack32 : rop == kR2White ? kWhite32 : state_.pen.colour);
  const double width = PenWidth();
  cairo_set_line_width(cr_, width);
  const int style = state_.pen.style;
  // Pens up to 1.5 pixels wide always get butt caps and miter joins, whatever cap and join bits
  // the style carries.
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
  // Styled lines exist for thin pens only, as in GDI, except the pen's own dashes. A path far
  // larger than the picture, or dashes shorter than a pixel, are drawn solid: dashing them
  // would cost millions of invisible dashes.
  static constexpr std::array<std::array<double, 6>, 5> kDashes = {
      {{18, 6}, {3, 3}, {9, 6, 3, 6}, {9, 3, 3, 3, 3, 3}, {}}};
  static constexpr std::array<int, 5> kDashCount = {2, 2, 4, 6, 0};
  const int kind = style & 0x0F;
  std::array<double, 16> dashes{};
  int count = 0;
  if (kind == kPsUserStyle) {
    // User dashes are in page units for a geometric pen and in pixels for a cosmetic one. At most
    // 16 are taken.
    const double unit = state_.pen.cosmetic ? 1 : ScaleX();
    for (double d : state_.pen.dashes) {
      if (count == static_cast<int>(dashes.size())) break;
      dashes[count++] = std::clamp(std::abs(d) * unit, 0.0, kFarAway);  // NaN stays NaN
    }
  } else if (kind == kPsAlternate) {
    dashes[count++] = 1;
    dashes[count++] = 1;
  } else if (width <= 1.5 && kind >= 1 && kind <= 4) {
    std::copy_n(kDashes[kind - 1].begin(), kDashCount[kind - 1], dashes.begin());
    count = kDashCount[kind - 1];
  }
  double total = 0;
  for (int i = 0; i < count; ++i) total += dashes[i];
  double x0, y0, x1, y1;
  // The extents are of the current path, so UsePen must be called after the shape has been added
  // to cr_, as Stroke does.
  cairo_path_extents(cr_, &x0, &y0, &x1, &y1);
  const double limit = 4.0 * std::max(width_, height_) + 1000;
  // For example, user dashes of 0.3 and 0.3 pixels total 0.6 and are drawn solid. A NaN total
  // fails both tests and is drawn solid too.
  if (total >= 2 && total < kFarAway && x1 - x0 < limit && y1 - y0 < limit) {
    cairo_set_dash(cr_, dashes.data(), count, 0);
  } else {
    cairo_set_dash(cr_, nullptr, 0, 0);
  }
  return true;
}

bool GdiCanvas::UseBrush() {
  if (!BrushVisible()) return false;
  const GdiBrush& brush = state_.brush;
  const int rop = state_.rop2;
  // The fill rule follows the state's polygon fill mode on every use, since Clip may have left
  // cairo's rule changed.
  cairo_set_fill_rule(cr_, state_.winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  if (rop == kR2Black || rop == kR2White) {
    SetSourceColour(cr_, rop == kR2Black ? kBlack32 : kWhite32);
  } else if (brush.style == kBsHatched) {
    SetSourceSurface(cr_,
                     HatchSurface(brush.hatch, brush.colour, state_.bk_colour, state_.bk_opaque),
                     CAIRO_EXTEND_REPEAT);
  } else if (brush.style != kBsSolid && brush.pattern && !brush.pattern->Empty()) {
    const Bitmap32& p = *brush.pattern;
    cairo_surface_t* surface = BitmapSurface(p, 0, 0, p.Width(), p.Height(), {});
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
      SetSourceSurface(cr_, surface, CAIRO_EXTEND_REPEAT);
    } else {  // no memory for the pattern: its brush colour instead
      cairo_surface_destroy(surface);
      SetSourceColour(cr_, brush.colour);
    }
  } else {
    SetSourceColour(cr_, brush.colour);
  }
  return true;
}

// ---- Drawing shapes ------------------------------------------------------------------------

void GdiCanvas::Fill(const Shape& shape) {
  cairo_new_path(cr_);
  shape.AddTo(cr_, 0);
  // The path is added before UseBrush is asked; an invisible brush leaves it unfilled, and the
  // path is then cleared.
  if (UseBrush()) cairo_fill(cr_);
  cairo_new_path(cr_);
}

void GdiCanvas::Stroke(const Shape& shape, double offset) {
  cairo_new_path(cr_);
  shape.AddTo(cr_, offset);
  if (UsePen()) cairo_stroke(cr_);
  cairo_new_path(cr_);
}

// Empty shapes are dropped before recording, so they neither reach path_ nor change figure_open_.
void GdiCanvas::Draw(const Shape& shape, bool closed, double stroke_offset, bool continues) {
  if (shape.Empty()) return;
  if (recording_) {
    // A path holds the figures as the shapes give them; a continuing shape leaves out its
    // move to the current position when a figure is open there.
    constexpr std::size_t kMaxPathElements = std::size_t{1} << 22;
    if (path_.Size() + shape.Size() > kMaxPathElements) return;
    path_.Append(shape, continues && figure_open_ ? 2 : 0);
    // A figure stays open after an unclosed shape, so the next continuing shape can join it.
    figure_open_ = !closed;
    return;
  }
  // A closed shape is filled before it is stroked, so the outline lies over the fill.
  if (closed) Fill(shape);
  Stroke(shape, stroke_offset);
}

}  // namespace obramka
