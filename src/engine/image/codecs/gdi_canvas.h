#pragma once

// The drawing surface a Windows metafile is played onto: the state of a GDI device context
// (pen, brush, font, colours, modes, window mapping, clipping, current position, saved states)
// and the GDI drawing calls, carried out with cairo into a transparent picture. Coordinates
// are logical units; the window (origin and extent) maps them onto the whole picture.
//
// Where GDI and cairo differ the picture follows GDI's geometry (rectangles exclude their right
// and bottom edge, outlines lie inside the shape) with cairo's anti-aliasing. Raster operations
// that combine bits with the screen are approximated: see DrawBitmap.

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/image/bitmap32.h"
#include "engine/image/codecs/cairo_bitmap.h"

namespace obramka {

struct GdiPen {
  int style = 0;     // PS_* with end cap and join bits
  double width = 0;  // logical units; 0 is one pixel
  TColor32 colour = kBlack32;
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
};

struct GdiPoint {
  double x = 0;
  double y = 0;
};

class GdiCanvas {
 public:
  // A transparent width x height picture whose window starts as the given one.
  GdiCanvas(int width, int height, GdiPoint window_origin, GdiPoint window_extent);
  ~GdiCanvas();
  GdiCanvas(const GdiCanvas&) = delete;
  GdiCanvas& operator=(const GdiCanvas&) = delete;

  // ---- State
  void SetWindowOrg(GdiPoint p) { state_.window_org = p; }
  void SetWindowExt(GdiPoint e);
  void OffsetWindowOrg(GdiPoint d);
  void ScaleWindowExt(double x_num, double x_denom, double y_num, double y_denom);
  void SetBkColor(TColor32 c) { state_.bk_colour = c; }
  void SetBkMode(int mode) { state_.bk_opaque = mode == 2; }
  void SetTextColor(TColor32 c) { state_.text_colour = c; }
  void SetPolyFillMode(int mode) { state_.winding = mode == 2; }
  void SetRop2(int rop) { state_.rop2 = rop; }
  void SetTextAlign(int align) { state_.text_align = align; }
  void SetTextCharExtra(double extra) { state_.char_extra = extra; }
  void SelectPen(const GdiPen& pen) { state_.pen = pen; }
  void SelectBrush(const GdiBrush& brush) { state_.brush = brush; }
  void SelectFont(const GdiFont& font) { state_.font = font; }
  void SaveDC();
  // n < 0: that many states back; n > 0: the n-th saved state.
  void RestoreDC(int n);

  void IntersectClipRect(double left, double top, double right, double bottom);
  void ExcludeClipRect(double left, double top, double right, double bottom);
  void ResetClip();

  // ---- Drawing
  void MoveTo(GdiPoint p) { state_.position = p; }
  void LineTo(GdiPoint p);
  void Polyline(const std::vector<GdiPoint>& points);
  void PolyPolygon(const std::vector<std::vector<GdiPoint>>& polygons);
  void Rectangle(double left, double top, double right, double bottom);
  void RoundRect(double left, double top, double right, double bottom, double w, double h);
  void Ellipse(double left, double top, double right, double bottom);
  enum class ArcKind { kArc, kPie, kChord };
  void Arc(ArcKind kind, double left, double top, double right, double bottom, GdiPoint start,
           GdiPoint end);
  void SetPixel(GdiPoint p, TColor32 c);
  // PATCOPY, BLACKNESS, WHITENESS fill the rectangle; other pattern operations are skipped.
  void PatBlt(double left, double top, double width, double height, std::uint32_t rop);
  // Draws the part (sx, sy, sw, sh) of `source` (top row first) stretched over the logical
  // rectangle. SRCAND treats white as transparent, SRCPAINT and SRCINVERT treat black as
  // transparent (that is what the masking tricks of old metafiles come to on a transparent
  // picture); other source operations copy.
  void DrawBitmap(double left, double top, double width, double height, const Bitmap32& source,
                  double sx, double sy, double sw, double sh, std::uint32_t rop);
  // ETO_* options; `text` in the font's character set; `dx` (logical advances) may be empty;
  // `rect` is used when options ask for clipping or an opaque background.
  void TextOut(GdiPoint p, const std::string& text, const std::vector<double>& dx, int options,
               const double rect[4]);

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
    int rop2 = 13;  // R2_COPYPEN
    int text_align = 0;
    double char_extra = 0;
    GdiPoint window_org;
    GdiPoint window_ext{1, 1};
    GdiPoint position;
  };

  double Dx(double x) const;
  double Dy(double y) const;
  GdiPoint Device(GdiPoint p) const { return {Dx(p.x), Dy(p.y)}; }
  // Device pen width in pixels (at least 1).
  double PenWidth() const;
  bool PenVisible() const;
  bool BrushVisible() const;
  // Sets the pen as cairo's source and stroke style; false when nothing would be drawn.
  bool UsePen();
  bool UseBrush();
  // Fills the current path with the brush (keeping the path), then strokes it with the pen.
  void FillAndStroke();
  // Device rectangle of a logical box, ordered, and the path for a shape inset for the pen.
  struct Box {
    double x0, y0, x1, y1;
  };
  Box DeviceBox(double left, double top, double right, double bottom) const;

  CairoBitmap surface_;
  cairo_t* cr_;
  int width_;
  int height_;
  State state_;
  std::vector<State> saved_;
};

}  // namespace obramka
