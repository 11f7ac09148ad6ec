// Lines, curves and shapes of the GDI canvas, and the path they are recorded into between
// BeginPath and EndPath. Every shape is built in picture coordinates from its logical points,
// so world transforms that rotate or shear reach ellipses and arcs too: a box becomes the
// parallelogram the transform makes of it, and curves are Beziers, which an affine map keeps.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/files/metafiles/gdi_cairo.h"
#include "engine/files/metafiles/gdi_canvas.h"

namespace obramka {

namespace {

constexpr double kPi = std::numbers::pi;

// The header's length counts the header element itself plus the points after it (2 for a move or
// line, 4 for a curve, 1 for a close), and cairo steps through the data by these lengths.
cairo_path_data_t Header(cairo_path_data_type_t type, int length) {
  cairo_path_data_t d;
  d.header.type = type;
  d.header.length = length;
  return d;
}

cairo_path_data_t Point(GdiPoint p) {
  cairo_path_data_t d;
  d.point.x = p.x;
  d.point.y = p.y;
  return d;
}

double Length(GdiPoint v) { return std::hypot(v.x, v.y); }

}  // namespace

// ---- Shapes as cairo path data ---------------------------------------------------------------

void GdiCanvas::Shape::MoveTo(GdiPoint p) {
  data_.push_back(Header(CAIRO_PATH_MOVE_TO, 2));
  data_.push_back(Point(p));
}

void GdiCanvas::Shape::LineTo(GdiPoint p) {
  data_.push_back(Header(CAIRO_PATH_LINE_TO, 2));
  data_.push_back(Point(p));
}

void GdiCanvas::Shape::CurveTo(GdiPoint a, GdiPoint b, GdiPoint c) {
  data_.push_back(Header(CAIRO_PATH_CURVE_TO, 4));
  data_.push_back(Point(a));
  data_.push_back(Point(b));
  data_.push_back(Point(c));
}

void GdiCanvas::Shape::Close() { data_.push_back(Header(CAIRO_PATH_CLOSE_PATH, 1)); }

void GdiCanvas::Shape::Append(const Shape& other, std::size_t from) {
  // A `from` at or past the end of `other` appends nothing.
  if (from >= other.data_.size()) return;
  data_.insert(data_.end(), other.data_.begin() + static_cast<std::ptrdiff_t>(from),
               other.data_.end());
}

void GdiCanvas::Shape::AddTo(cairo_t* cr, double offset) const {
  if (data_.empty()) return;
  // The vector is wrapped without copying; cairo_append_path only reads the data, which is why the
  // const_cast is enough.
  cairo_path_t path{CAIRO_STATUS_SUCCESS, const_cast<cairo_path_data_t*>(data_.data()),
                    static_cast<int>(data_.size())};
  if (offset == 0) {
    cairo_append_path(cr, &path);
    return;
  }
  cairo_save(cr);
  // cairo maps a path's points through the current matrix as they are appended, so the translation
  // is built into the points. For example, an offset of 0.5 puts a one-pixel line through pixel
  // centres.
  cairo_translate(cr, offset, offset);
  cairo_append_path(cr, &path);  // the path keeps the offset; the matrix goes back
  cairo_restore(cr);
}

// ---- Boxes and arcs ------------------------------------------------------------------------

GdiCanvas::BoxFrame GdiCanvas::Box(double left, double top, double right, double bottom,
                                   double inset) const {
  // Only three corners are mapped, because an affine map sends the box to a parallelogram. For
  // example, with an identity mapping, box (0, 0, 10, 4) and inset 1, the half-axes (5, 0) and (0,
  // 2) shrink to (4, 0) and (0, 1) around centre (5, 2).
  const GdiPoint p0 = Device({left, top}), px = Device({right, top}), py = Device({left, bottom});
  BoxFrame f;
  f.half_x = {(px.x - p0.x) / 2, (px.y - p0.y) / 2};
  f.half_y = {(py.x - p0.x) / 2, (py.y - p0.y) / 2};
  f.centre = {p0.x + f.half_x.x + f.half_y.x, p0.y + f.half_x.y + f.half_y.y};
  // The outline keeps inside the box: each half-axis loses half a pen, down to nothing.
  for (GdiPoint* half : {&f.half_x, &f.half_y}) {
    const double length = Length(*half);
    if (length > 0) {
      const double k = std::max(0.0, length - inset) / length;
      *half = {half->x * k, half->y * k};
    }
  }
  return f;
}

GdiCanvas::Shape GdiCanvas::Quad(const BoxFrame& b) {
  Shape s;
  // Corners run top-left, top-right, bottom-right, bottom-left in (u, v), and the figure is
  // closed.
  s.MoveTo(b.At(-1, -1));
  s.LineTo(b.At(1, -1));
  s.LineTo(b.At(1, 1));
  s.LineTo(b.At(-1, 1));
  s.Close();
  return s;
}

void GdiCanvas::AddArc(Shape& shape, const BoxFrame& frame, double cx, double cy, double rx,
                       double ry, double t0, double t1, bool join) {
  const double sweep = t1 - t0;
  // A sweep beyond two turns, or one that is not finite, adds nothing to the shape, not even its
  // start point.
  if (!std::isfinite(sweep) || std::abs(sweep) > 4 * kPi) return;
  // Eighths of a turn keep the curves within a hundredth of a pixel of a 10000-pixel ellipse.
  const int n = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (kPi / 4) - 1e-9)));
  const double step = sweep / n;
  // 4/3 tan(step/4) is the handle length that makes a cubic Bezier follow a circular arc of angle
  // `step`. It is applied to the derivative, so it also holds after the frame stretches the circle
  // into an ellipse.
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  const GdiPoint origin = frame.At(0, 0);
  auto point = [&](double t) { return frame.At(cx + rx * std::cos(t), cy + ry * std::sin(t)); };
  auto tangent = [&](double t) {
    // frame.At is affine, so subtracting the image of (0, 0) keeps only its linear part: the
    // picture-space derivative of `point` at t.
    const GdiPoint d = frame.At(-rx * std::sin(t), ry * std::cos(t));
    return GdiPoint{d.x - origin.x, d.y - origin.y};
  };
  const GdiPoint start = point(t0);
  join ? shape.LineTo(start) : shape.MoveTo(start);
  for (int i = 0; i < n; ++i) {
    const double a = t0 + i * step, b = a + step;
    const GdiPoint p0 = point(a), p3 = point(b), d0 = tangent(a), d3 = tangent(b);
    shape.CurveTo({p0.x + k * d0.x, p0.y + k * d0.y}, {p3.x - k * d3.x, p3.y - k * d3.y}, p3);
  }
}

// ---- Lines and curves ----------------------------------------------------------------------

void GdiCanvas::MoveTo(GdiPoint p) {
  state_.position = p;
  figure_open_ = false;  // a path's next figure starts here
}

void GdiCanvas::LineTo(GdiPoint p) {
  Shape s;
  // The segment starts at the old current position. The position moves before Draw, and
  // `continues` lets a recorded path extend its open figure.
  s.MoveTo(Device(state_.position));
  s.LineTo(Device(p));
  state_.position = p;
  Draw(s, false, 0.5, true);
}

void GdiCanvas::Polyline(const std::vector<GdiPoint>& points) {
  // Unlike the ...To calls, Polyline neither uses nor moves the current position, and fewer than
  // two points draw nothing.
  if (points.size() < 2) return;
  Shape s;
  s.MoveTo(Device(points[0]));
  for (std::size_t i = 1; i < points.size(); ++i) s.LineTo(Device(points[i]));
  Draw(s, false, 0.5);
}

void GdiCanvas::PolylineTo(const std::vector<GdiPoint>& points) {
  if (points.empty()) return;
  Shape s;
  s.MoveTo(Device(state_.position));
  for (const GdiPoint& p : points) s.LineTo(Device(p));
  state_.position = points.back();
  Draw(s, false, 0.5, true);
}

void GdiCanvas::PolyBezier(const std::vector<GdiPoint>& points) {
  if (points.size() < 4) return;
  Shape s;
  s.MoveTo(Device(points[0]));
  // Only whole curves are used: with 6 points one curve is drawn and points 4 and 5 are ignored.
  for (std::size_t i = 1; i + 3 <= points.size(); i += 3) {
    s.CurveTo(Device(points[i]), Device(points[i + 1]), Device(points[i + 2]));
  }
  Draw(s, false, 0.5);
}

void GdiCanvas::PolyBezierTo(const std::vector<GdiPoint>& points) {
  if (points.size() < 3) return;
  Shape s;
  s.MoveTo(Device(state_.position));
  std::size_t i = 0;
  for (; i + 3 <= points.size(); i += 3) {
    s.CurveTo(Device(points[i]), Device(points[i + 1]), Device(points[i + 2]));
  }
  // At least one curve was added, so i is at least 3. With 5 points the position becomes
  // points[2], the end of the last whole curve.
  state_.position = points[i - 1];
  Draw(s, false, 0.5, true);
}

void GdiCanvas::PolyDraw(const std::vector<GdiPoint>& points,
                         const std::vector<std::uint8_t>& types) {
  constexpr int kClose = 1, kLine = 2, kBezier = 4, kMove = 6;
  Shape s;
  s.MoveTo(Device(state_.position));
  GdiPoint figure_start = state_.position;
  const std::size_t n = std::min(points.size(), types.size());
  for (std::size_t i = 0; i < n; ++i) {
    // The close bit is masked off to find the kind. On a move it has no effect, because the move
    // branch continues before the close check.
    const int type = types[i] & ~kClose;
    if (type == kMove) {
      s.MoveTo(Device(points[i]));
      state_.position = figure_start = points[i];
      continue;
    }
    if (type == kLine) {
      s.LineTo(Device(points[i]));
    } else if (type == kBezier && i + 2 < n && (types[i + 1] & ~kClose) == kBezier &&
               (types[i + 2] & ~kClose) == kBezier) {
      s.CurveTo(Device(points[i]), Device(points[i + 1]), Device(points[i + 2]));
      i += 2;
    } else {
      break;
    }
    state_.position = points[i];
    // After a curve, i points at its end point, so the close bit is read from the curve's third
    // point. Closing returns the position to the last move, or to where the call started.
    if (types[i] & kClose) {
      s.Close();
      state_.position = figure_start;
    }
  }
  Draw(s, false, 0.5, true);
}

void GdiCanvas::PolyPolyline(const std::vector<std::vector<GdiPoint>>& polylines) {
  Shape s;
  for (const auto& line : polylines) {
    // Polylines with fewer than two points are skipped. The current position is neither used nor
    // moved.
    if (line.size() < 2) continue;
    s.MoveTo(Device(line[0]));
    for (std::size_t i = 1; i < line.size(); ++i) s.LineTo(Device(line[i]));
  }
  Draw(s, false, 0.5);
}

void GdiCanvas::PolyPolygon(const std::vector<std::vector<GdiPoint>>& polygons) {
  Shape s;
  for (const auto& polygon : polygons) {
    // Each polygon becomes its own closed figure of one shape, so all of them are filled in a
    // single call.
    if (polygon.size() < 2) continue;
    s.MoveTo(Device(polygon[0]));
    for (std::size_t i = 1; i < polygon.size(); ++i) s.LineTo(Device(polygon[i]));
    s.Close();
  }
  Draw(s, true, 0.5);  // filled on the pixel grid, outlined through pixel centres
}

// ---- Shapes in a box -----------------------------------------------------------------------

void GdiCanvas::Rectangle(double left, double top, double right, double bottom) {
  // Half the pen is taken off each side so the outline stays inside the box, which is why the
  // stroke offset is 0. In a recorded path, or with no pen, the box is exact.
  const double inset = recording_ || !PenVisible() ? 0 : PenWidth() / 2;
  Draw(Quad(Box(left, top, right, bottom, inset)), true, 0);
}

void GdiCanvas::RoundRect(double left, double top, double right, double bottom, double w,
                          double h) {
  const double inset = recording_ || !PenVisible() ? 0 : PenWidth() / 2;
  const BoxFrame b = Box(left, top, right, bottom, inset);
  const double lx = Length(b.half_x), ly = Length(b.half_y);
  // The corners' radii as fractions of the half-axes.
  const double scale_y = std::hypot(to_picture_.xy, to_picture_.yy);
  // For example, a half-width of 50 pixels and w = 20 at a scale of 1 give ru = 0.2. The clamp to
  // 1 keeps a corner from overrunning the box.
  const double ru = lx > 0 ? std::min(std::abs(w) * ScaleX() / 2 / lx, 1.0) : 0;
  const double rv = ly > 0 ? std::min(std::abs(h) * scale_y / 2 / ly, 1.0) : 0;
  // Zero or NaN radii fall back to a plain rectangle.
  if (!(ru > 0 && rv > 0)) return Draw(Quad(b), true, 0);
  Shape s;
  // Corner arcs run from the top of the top-right corner through right, bottom and left; each
  // later arc is joined to the previous one by a straight edge.
  AddArc(s, b, 1 - ru, -1 + rv, ru, rv, -kPi / 2, 0, false);
  AddArc(s, b, 1 - ru, 1 - rv, ru, rv, 0, kPi / 2, true);
  AddArc(s, b, -1 + ru, 1 - rv, ru, rv, kPi / 2, kPi, true);
  AddArc(s, b, -1 + ru, -1 + rv, ru, rv, kPi, 3 * kPi / 2, true);
  s.Close();
  Draw(s, true, 0);
}

void GdiCanvas::Ellipse(double left, double top, double right, double bottom) {
  const double inset = recording_ || !PenVisible() ? 0 : PenWidth() / 2;
  const BoxFrame b = Box(left, top, right, bottom, inset);
  // A box that is flat, or that the inset has used up, draws nothing.
  if (Length(b.half_x) <= 0 || Length(b.half_y) <= 0) return;
  Shape s;
  AddArc(s, b, 0, 0, 1, 1, 0, 2 * kPi, false);
  s.Close();
  Draw(s, true, 0);
}

void GdiCanvas::Arc(ArcKind kind, double left, double top, double right, double bottom,
                    GdiPoint start, GdiPoint end) {
  // The radii are signed: they are negative when the box is given right to left or bottom to top.
  const double rx = (right - left) / 2, ry = (bottom - top) / 2;
  const double cx = left + rx, cy = top + ry;
  if (rx == 0 || ry == 0) return;
  const double inset = recording_ || !PenVisible() ? 0 : PenWidth() / 2;
  const BoxFrame b = Box(left, top, right, bottom, inset);
  if (Length(b.half_x) <= 0 || Length(b.half_y) <= 0) return;
  // The radials through the start and end points give the angles, on the unit circle the box
  // is made from.
  const double a0 = std::atan2((start.y - cy) / ry, (start.x - cx) / rx);
  double a1 = std::atan2((end.y - cy) / ry, (end.x - cx) / rx);
  // GDI's counter-clockwise is seen in logical space with y downwards, where the unit circle
  // turns the other way round when the box is given back to front.
  if ((rx * ry > 0) != state_.clockwise) {
    if (a1 >= a0) a1 -= 2 * kPi;
  } else if (a1 <= a0) {
    a1 += 2 * kPi;
  }
  Shape s;
  // A pie starts at the centre and an ArcTo at the current position, so AddArc joins its start to
  // that point with a line.
  if (kind == ArcKind::kPie) s.MoveTo(b.centre);
  if (kind == ArcKind::kArcTo) s.MoveTo(Device(state_.position));
  AddArc(s, b, 0, 0, 1, 1, a0, a1, kind == ArcKind::kPie || kind == ArcKind::kArcTo);
  if (kind == ArcKind::kArcTo) {
    // The position ends on the ellipse at the end angle, not at the `end` point that was passed
    // in.
    state_.position = {cx + rx * std::cos(a1), cy + ry * std::sin(a1)};
    return Draw(s, false, 0, true);
  }
  if (kind == ArcKind::kArc) return Draw(s, false, 0);
  // Closing joins the arc's ends straight for a chord, and back through the centre for a pie.
  s.Close();
  Draw(s, true, 0);
}

void GdiCanvas::AngleArc(GdiPoint centre, double radius, double start, double sweep) {
  if (!(radius > 0) || !std::isfinite(start) || !std::isfinite(sweep)) return;
  // Angles grow counter-clockwise with y downwards: on the unit circle they are negated.
  const double t0 = -start * kPi / 180, t1 = -(start + sweep) * kPi / 180;
  // Only the drawn sweep is clamped; the new position uses the unclamped t1.
  const double drawn = std::clamp(t1 - t0, -2 * kPi, 2 * kPi);  // more turns look the same
  const BoxFrame b =
      Box(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius, 0);
  Shape s;
  s.MoveTo(Device(state_.position));
  AddArc(s, b, 0, 0, 1, 1, t0, t0 + drawn, true);
  state_.position = {centre.x + radius * std::cos(t1), centre.y + radius * std::sin(t1)};
  Draw(s, false, 0.5, true);
}

// ---- Paths ---------------------------------------------------------------------------------

void GdiCanvas::BeginPath() {
  // Any earlier path that was never filled or stroked is discarded.
  path_.Clear();
  recording_ = true;
  figure_open_ = false;
}

void GdiCanvas::AbortPath() {
  path_.Clear();
  recording_ = false;
  figure_open_ = false;
}

void GdiCanvas::CloseFigure() {
  // Closing is ignored outside recording, or when no figure is open.
  if (!recording_ || !figure_open_) return;
  path_.Close();
  figure_open_ = false;
}

void GdiCanvas::FillPath() {
  if (recording_) return;  // GDI needs the path ended first
  Fill(path_);
  path_.Clear();
}

void GdiCanvas::StrokePath() {
  if (recording_) return;
  Stroke(path_, 0.5);
  path_.Clear();
}

void GdiCanvas::StrokeAndFillPath() {
  if (recording_) return;
  // The fill comes first so that the outline lies over it.
  Fill(path_);
  Stroke(path_, 0.5);
  path_.Clear();
}

void GdiCanvas::SelectClipPath(int mode) {
  if (recording_) return;
  // The path is combined using the current polygon fill mode, and it is used up as with filling.
  Clip(path_, mode, state_.winding);
  path_.Clear();
}

}  // namespace obramka
