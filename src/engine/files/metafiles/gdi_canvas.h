#pragma once

// The drawing surface a Windows metafile is played onto: the state of a GDI device context
// (pen, brush, font, colours, modes, mapping, world transform, clipping, current position, the
// path being recorded, saved states) and the GDI drawing calls, carried out with cairo into a
// transparent picture.
//
// Coordinates go the way GDI takes them: logical units through the world transform to page
// units, through the window and viewport (or a fixed mapping mode) to the reference device's
// units, and from there onto the picture. A WMF canvas skips the viewport: its window fills
// the whole picture.
//
// Where GDI and cairo differ the picture follows GDI's geometry (rectangles exclude their right
// and bottom edge, outlines lie inside the shape) with cairo's anti-aliasing. Raster operations
// that combine bits with the screen are approximated: see DrawBitmap.

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/metafiles/cairo_bitmap.h"
#include "engine/image/bitmap32.h"

namespace obramka {

struct GdiPen {
  int style = 0;     // PS_* with end cap and join bits
  double width = 0;  // logical units; 0 is one pixel
  TColor32 colour = kBlack32;
  bool cosmetic = false;         // one pixel wide whatever the width and the mapping
  std::vector<double> dashes{};  // PS_USERSTYLE: dash and gap lengths in the pen's units
};

struct GdiBrush {
  int style = 0;  // BS_SOLID, BS_NULL, BS_HATCHED, BS_PATTERN/BS_DIBPATTERN
  TColor32 colour = kWhite32;
  int hatch = 0;                            // HS_*
  std::shared_ptr<const Bitmap32> pattern;  // for pattern brushes
};

struct GdiFont {
  double height = 0;      // logical; negative: character height, positive: cell height
  double escapement = 0;  // tenths of a degree, counter-clockwise
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
  int charset = 0;
  std::string face;
  bool face_is_utf8 = false;  // else `face` is in the character set, as WMF fonts store it
};

struct GdiPoint {
  double x = 0;
  double y = 0;
};

// GDI's XFORM: x' = x * m11 + y * m21 + dx, y' = x * m12 + y * m22 + dy.
struct GdiXform {
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
};

// Where the reference device of an enhanced metafile lands on the picture
// (picture = device * scale + offset), and its resolution for the metric mapping modes.
struct GdiDevice {
  GdiPoint scale{1, 1};
  GdiPoint offset{};
  GdiPoint pixels_per_mm{96 / 25.4, 96 / 25.4};
};

// Left, top, right, bottom (regions are lists of them, in device units).
struct GdiRect {
  double left = 0, top = 0, right = 0, bottom = 0;
};

class GdiCanvas {
 public:
  // A WMF canvas: a transparent width x height picture whose window starts as the given one
  // and always fills the picture.
  GdiCanvas(int width, int height, GdiPoint window_origin, GdiPoint window_extent);
  // An EMF canvas: mapping mode MM_TEXT, the device placed as `device` says.
  GdiCanvas(int width, int height, const GdiDevice& device);
  ~GdiCanvas();
  GdiCanvas(const GdiCanvas&) = delete;
  GdiCanvas& operator=(const GdiCanvas&) = delete;

  // ---- Mapping
  void SetMapMode(int mode);  // MM_*
  void SetWindowOrg(GdiPoint p);
  void SetWindowExt(GdiPoint e);
  void OffsetWindowOrg(GdiPoint d);
  void ScaleWindowExt(double x_num, double x_denom, double y_num, double y_denom);
  void SetViewportOrg(GdiPoint p);
  void SetViewportExt(GdiPoint e);
  void OffsetViewportOrg(GdiPoint d);
  void ScaleViewportExt(double x_num, double x_denom, double y_num, double y_denom);
  // Transforms that are not finite, flatten the plane or enlarge beyond any use are refused.
  void SetWorldTransform(const GdiXform& x);
  // MWT_IDENTITY (1), MWT_LEFTMULTIPLY (2), MWT_RIGHTMULTIPLY (3), MWT_SET (4).
  void ModifyWorldTransform(const GdiXform& x, int mode);

  // ---- State
  void SetBkColor(TColor32 c) { state_.bk_colour = c; }
  void SetBkMode(int mode) { state_.bk_opaque = mode == 2; }
  void SetTextColor(TColor32 c) { state_.text_colour = c; }
  void SetPolyFillMode(int mode) { state_.winding = mode == 2; }
  void SetRop2(int rop) { state_.rop2 = rop; }
  void SetTextAlign(int align) { state_.text_align = align; }
  void SetTextCharExtra(double extra) { state_.char_extra = extra; }
  void SetArcDirection(int direction) { state_.clockwise = direction == 2; }
  void SelectPen(const GdiPen& pen) { state_.pen = pen; }
  void SelectBrush(const GdiBrush& brush) { state_.brush = brush; }
  void SelectFont(const GdiFont& font) { state_.font = font; }
  const GdiBrush& brush() const { return state_.brush; }
  void SaveDC();
  // n < 0: that many states back; n > 0: the n-th saved state.
  void RestoreDC(int n);

  // ---- Clipping (logical rectangles; region rectangles in device units)
  void IntersectClipRect(double left, double top, double right, double bottom);
  void ExcludeClipRect(double left, double top, double right, double bottom);
  void ResetClip();
  // RGN_AND (1), RGN_OR (2), RGN_XOR (3), RGN_DIFF (4), RGN_COPY (5) with the union of the
  // rectangles; RGN_COPY with none clears the clipping. cairo can only narrow a clip, so RGN_OR
  // and RGN_XOR clip to the bounding box of the old clip and the new region.
  void SelectClipRegion(const std::vector<GdiRect>& device_rects, int mode);

  // ---- Drawing
  void MoveTo(GdiPoint p);
  void LineTo(GdiPoint p);
  void Polyline(const std::vector<GdiPoint>& points);
  // From the current position on; the position moves to the last point.
  void PolylineTo(const std::vector<GdiPoint>& points);
  // A start point and three points (two controls, an end) per curve; extra points are unused.
  void PolyBezier(const std::vector<GdiPoint>& points);
  // Three points per curve from the current position on.
  void PolyBezierTo(const std::vector<GdiPoint>& points);
  // Points by PT_MOVETO (6), PT_LINETO (2) and PT_BEZIERTO (4, three in a row), each of the
  // last two with PT_CLOSEFIGURE (1) closing its figure; from the current position on, which
  // follows. Drawing stops at a type it does not know.
  void PolyDraw(const std::vector<GdiPoint>& points, const std::vector<std::uint8_t>& types);
  void PolyPolyline(const std::vector<std::vector<GdiPoint>>& polylines);
  void PolyPolygon(const std::vector<std::vector<GdiPoint>>& polygons);
  void Rectangle(double left, double top, double right, double bottom);
  void RoundRect(double left, double top, double right, double bottom, double w, double h);
  void Ellipse(double left, double top, double right, double bottom);
  enum class ArcKind { kArc, kPie, kChord, kArcTo };
  void Arc(ArcKind kind, double left, double top, double right, double bottom, GdiPoint start,
           GdiPoint end);
  // Line from the current position to the arc's start, then the arc; angles in degrees,
  // counter-clockwise.
  void AngleArc(GdiPoint centre, double radius, double start, double sweep);
  void SetPixel(GdiPoint p, TColor32 c);
  // PATCOPY, BLACKNESS, WHITENESS fill the rectangle; other pattern operations are skipped.
  void PatBlt(double left, double top, double width, double height, std::uint32_t rop);
  // Draws the part (sx, sy, sw, sh) of `source` (top row first) stretched over the logical
  // rectangle. SRCAND treats white as transparent, SRCPAINT and SRCINVERT treat black as
  // transparent (that is what the masking tricks of old metafiles come to on a transparent
  // picture); other source operations copy.
  void DrawBitmap(double left, double top, double width, double height, const Bitmap32& source,
                  double sx, double sy, double sw, double sh, std::uint32_t rop);
  // AlphaBlend: `source` colours are premultiplied by their alpha when `source_alpha`; the
  // whole is drawn at constant_alpha / 255.
  void AlphaBlend(double left, double top, double width, double height, const Bitmap32& source,
                  double sx, double sy, double sw, double sh, int constant_alpha,
                  bool source_alpha);
  // TransparentBlt: pixels of the colour `transparent` are left out.
  void TransparentBlt(double left, double top, double width, double height, const Bitmap32& source,
                      double sx, double sy, double sw, double sh, TColor32 transparent);
  // GradientFill: a rectangle from corner `a` to corner `b` shaded from `from` to `to` across
  // (or down), and a triangle shaded between its corners' colours.
  void GradientRect(GdiPoint a, GdiPoint b, TColor32 from, TColor32 to, bool vertical);
  void GradientTriangle(const GdiPoint (&p)[3], const TColor32 (&c)[3]);
  // ETO_* options; `text` in the font's character set; `dx` (logical advances) may be empty;
  // `rect` is used when options ask for clipping or an opaque background.
  void TextOut(GdiPoint p, const std::string& text, const std::vector<double>& dx, int options,
               const double rect[4]);
  // The same with UTF-8 text.
  void TextOutUtf8(GdiPoint p, const std::string& text, const std::vector<double>& dx, int options,
                   const double rect[4]);

  // ---- Paths: between BeginPath and EndPath the drawing calls above (text excepted) add
  // figures to the path instead of drawing.
  void BeginPath();
  void EndPath() { recording_ = false; }
  void AbortPath();
  void CloseFigure();
  void FillPath();
  void StrokePath();
  void StrokeAndFillPath();
  // The path combined with the clipping by the RGN_* mode, as SelectClipRegion does.
  void SelectClipPath(int mode);

  Bitmap32 Finish() { return surface_.Finish(); }

 private:
  struct State {
    GdiPen pen;
    GdiBrush brush;
    GdiFont font;
    TColor32 text_colour = kBlack32;
    TColor32 bk_colour = kWhite32;
    bool bk_opaque = true;
    bool winding = false;
    bool clockwise = false;
    int rop2 = 13;  // R2_COPYPEN
    int text_align = 0;
    double char_extra = 0;
    int map_mode = 1;  // MM_TEXT
    GdiPoint window_org;
    GdiPoint window_ext{1, 1};
    GdiPoint viewport_org;
    GdiPoint viewport_ext{1, 1};
    cairo_matrix_t world{1, 0, 0, 1, 0, 0};
    GdiPoint position;
  };

  // A shape as cairo path elements in picture coordinates, so that it reaches cairo in one
  // call and can be kept in the path being recorded.
  class Shape {
   public:
    void MoveTo(GdiPoint p);
    void LineTo(GdiPoint p);
    void CurveTo(GdiPoint a, GdiPoint b, GdiPoint c);
    void Close();
    bool Empty() const { return data_.empty(); }
    std::size_t Size() const { return data_.size(); }
    void Clear() { data_.clear(); }
    // Appends `other`, from its element `from` on.
    void Append(const Shape& other, std::size_t from = 0);
    // Adds the shape to cairo's current path, moved by (offset, offset).
    void AddTo(cairo_t* cr, double offset) const;

   private:
    std::vector<cairo_path_data_t> data_;
  };

  // A logical box as the picture sees it: centre and the two half-axes (the images of half
  // the box's width and half its height), shrunk by `inset` pixels on every side.
  struct BoxFrame {
    GdiPoint centre, half_x, half_y;
    GdiPoint At(double u, double v) const {
      return {centre.x + u * half_x.x + v * half_y.x, centre.y + u * half_x.y + v * half_y.y};
    }
  };
  BoxFrame Box(double left, double top, double right, double bottom, double inset) const;
  // Adds the arc of the ellipse (cx + rx cos t, cy + ry sin t) in the frame's (u, v) space from
  // t0 to t1 as Bezier curves; `join` draws a line to its start instead of moving there.
  static void AddArc(Shape& shape, const BoxFrame& frame, double cx, double cy, double rx,
                     double ry, double t0, double t1, bool join);

  void UpdateMapping();
  GdiPoint Device(GdiPoint p) const;
  // The picture length of a logical length along x (pens, corner sizes, text advances).
  double ScaleX() const;
  // Device pen width in pixels (at least 1).
  double PenWidth() const;
  bool PenVisible() const;
  bool BrushVisible() const;
  // Sets the pen as cairo's source and stroke style; false when nothing would be drawn.
  bool UsePen();
  bool UseBrush();
  // Draws a shape, or adds it to the recorded path. A closed shape is filled with the brush
  // on the pixel grid, then outlined with the pen moved by `stroke_offset` (lines run through
  // pixel centres; shapes built in a box are already inset for the pen). A `continues` shape
  // starts at the current position and extends the path's open figure.
  void Draw(const Shape& shape, bool closed, double stroke_offset, bool continues = false);
  void Stroke(const Shape& shape, double offset);
  void Fill(const Shape& shape);
  static Shape Quad(const BoxFrame& b);
  // Clips to `shape` combined by an RGN_* mode.
  void Clip(const Shape& shape, int mode, bool winding);
  // How a bitmap's pixels become a cairo source: opaque, or premultiplied alpha as AlphaBlend
  // takes it; pixels of a key colour left out.
  struct BitmapRule {
    enum class Key { kNone, kWhite, kBlack, kColour } key = Key::kNone;
    TColor32 key_colour = 0;
    bool source_alpha = false;
  };
  static cairo_surface_t* BitmapSurface(const Bitmap32& b, int x, int y, int w, int h,
                                        const BitmapRule& rule);
  void PaintBitmap(double left, double top, double width, double height, const Bitmap32& source,
                   double sx, double sy, double sw, double sh, const BitmapRule& rule,
                   double alpha);

  CairoBitmap surface_;
  cairo_t* cr_;
  int width_;
  int height_;
  GdiDevice device_;
  bool wmf_;  // the window fills the picture, viewport and mapping modes do not apply
  State state_;
  std::vector<State> saved_;
  cairo_matrix_t to_picture_;  // logical to picture coordinates, from state_
  // The path being recorded (picture coordinates).
  Shape path_;
  bool recording_ = false;
  bool figure_open_ = false;
};

}  // namespace obramka
