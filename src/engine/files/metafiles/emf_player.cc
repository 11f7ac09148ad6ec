// The records of an enhanced metafile, one case each: state, mapping, clipping, lines, shapes,
// paths and regions here; objects, bitmaps and text in emf_objects.cc. Offsets are those of
// the record layouts, counted from the record's type word.

#include "engine/files/metafiles/emf_player.h"

#include <algorithm>

namespace obramka {

namespace {

// This raster operation paints with the selected brush alone. FillRegion uses it to paint each
// rectangle of a region.
constexpr std::uint32_t kPatCopy = 0x00F00021;
// This is the size of RGNDATA's fixed header; the 16-byte rectangles start right after it.
constexpr std::size_t kRegionHeaderSize = 32;

// Only the three colour bytes of a COLORREF are kept, and its top byte is dropped before Color32
// builds the colour.
TColor32 ColourRef(std::uint32_t v) { return Color32(v & 0x00FFFFFF); }

// Six consecutive 32-bit floats, the XFORM's matrix and then its translation, are passed to
// GdiXform in the order they appear in the file.
GdiXform Xform(const EmfRecord& r, std::size_t at) {
  return {r.F32(at), r.F32(at + 4), r.F32(at + 8), r.F32(at + 12), r.F32(at + 16), r.F32(at + 20)};
}

}  // namespace

std::vector<GdiPoint> EmfPlayer::Points(const EmfRecord& r, std::size_t at, std::uint32_t count,
                                        bool sixteen) const {
  // A point is two 32-bit coordinates (8 bytes), or two 16-bit ones (4 bytes) in the 16 forms.
  // NeedItems is called with the file's count before the vector is sized by it.
  const std::size_t item = sixteen ? 4 : 8;
  r.NeedItems(at, count, item);
  std::vector<GdiPoint> points(count);
  for (std::size_t i = 0; i < count; ++i) {
    points[i] = sixteen ? r.Point16(at + i * item) : r.Point(at + i * item);
  }
  return points;
}

// Bounds (16 bytes), the number of points, the points.
void EmfPlayer::Poly(const EmfRecord& r, bool sixteen) {
  // The count sits at 24, after the type, size and 16-byte bounds, so the points start at 28.
  std::vector<GdiPoint> points = Points(r, 28, r.U32(24), sixteen);
  switch (r.type()) {
    case kEmrPolygon:
    case kEmrPolygon16:
      // A single polygon is passed to the canvas as a PolyPolygon with one figure.
      canvas_.PolyPolygon({std::move(points)});
      break;
    case kEmrPolyline:
    case kEmrPolyline16:
      canvas_.Polyline(points);
      break;
    case kEmrPolylineTo:
    case kEmrPolylineTo16:
      canvas_.PolylineTo(points);
      break;
    case kEmrPolyBezier:
    case kEmrPolyBezier16:
      canvas_.PolyBezier(points);
      break;
    // Play sends only five kinds, each with its 16-bit form, so only PolyBezierTo and
    // PolyBezierTo16 reach this default case.
    default:
      canvas_.PolyBezierTo(points);
      break;
  }
}

// Bounds, the number of figures, the number of points in all, each figure's count, the points.
void EmfPlayer::PolyPoly(const EmfRecord& r, bool sixteen) {
  const std::uint32_t figures = r.U32(24);
  const std::uint32_t total = r.U32(28);
  r.NeedItems(32, figures, 4);
  // The per-figure counts, 4 bytes each, come before the points. With 2 figures, for example, the
  // points start at 32 + 8 = 40.
  const std::size_t points_at = 32 + std::size_t{figures} * 4;
  const std::vector<GdiPoint> points = Points(r, points_at, total, sixteen);
  std::vector<std::vector<GdiPoint>> all(figures);
  std::size_t next = 0;
  for (std::uint32_t i = 0; i < figures; ++i) {
    const std::uint32_t count = r.U32(32 + 4 * std::size_t{i});
    // Comparing against the points still left avoids overflow in next + count. Counts that add up
    // to less than total simply leave the remaining points unused.
    if (count > points.size() - next) r.Fail("неверное число точек");
    all[i].assign(points.begin() + static_cast<std::ptrdiff_t>(next),
                  points.begin() + static_cast<std::ptrdiff_t>(next + count));
    next += count;
  }
  if (r.type() == kEmrPolyPolygon || r.type() == kEmrPolyPolygon16) {
    canvas_.PolyPolygon(all);
  } else {
    canvas_.PolyPolyline(all);
  }
}

// Bounds, the number of points, the points, one type byte per point.
void EmfPlayer::PolyDraw(const EmfRecord& r, bool sixteen) {
  const std::uint32_t count = r.U32(24);
  const std::vector<GdiPoint> points = Points(r, 28, count, sixteen);
  // The type bytes follow the last point. For example, 3 points of 32 bits put them at 28 + 3 * 8
  // = 52.
  const ByteSpan types = r.Span(28 + std::size_t{count} * (sixteen ? 4 : 8), count);
  canvas_.PolyDraw(points, {types.begin(), types.end()});
}

// RGNDATA: a 32-byte header (its size, type, rectangle count, ...) and the rectangles. No data
// at all is no region (RGN_COPY with it clears the clipping).
std::vector<GdiRect> EmfPlayer::Region(const EmfRecord& r, std::size_t at,
                                       std::uint32_t size) const {
  if (size == 0) return {};
  r.Need(at, size);
  if (size < kRegionHeaderSize) r.Fail("область обрезана");
  const std::uint32_t count = r.U32(at + 8);
  // The check divides rather than multiplying count by 16, so it cannot overflow. A size of 64,
  // for example, allows (64 - 32) / 16 = 2 rectangles at most.
  if (count > (size - kRegionHeaderSize) / 16) r.Fail("область обрезана");
  std::vector<GdiRect> rects(count);
  for (std::size_t i = 0; i < count; ++i) rects[i] = r.Rect(at + kRegionHeaderSize + 16 * i);
  return rects;
}

void EmfPlayer::FillRegion(const std::vector<GdiRect>& rects, const GdiBrush& brush) {
  // The current brush is saved and restored because FillRgn paints with its own brush and must
  // leave the selected one unchanged for later records.
  const GdiBrush selected = canvas_.brush();
  canvas_.SelectBrush(brush);
  for (const GdiRect& rect : rects) {
    canvas_.PatBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, kPatCopy);
  }
  canvas_.SelectBrush(selected);
}

// Bounds, the numbers of vertices and of shapes, the mode, the vertices (x, y, and 16-bit red,
// green, blue, alpha), then per shape the indexes of its two or three vertices.
void EmfPlayer::GradientFill(const EmfRecord& r) {
  constexpr std::uint32_t kRectH = 0, kRectV = 1, kTriangle = 2;
  const std::uint32_t vertices = r.U32(24), shapes = r.U32(28), mode = r.U32(32);
  // An unknown mode draws nothing instead of failing the file, unlike a bad vertex index below.
  if (mode != kRectH && mode != kRectV && mode != kTriangle) return;
  // Each vertex takes 16 bytes: x and y as 32-bit values, then four 16-bit channels.
  r.NeedItems(36, vertices, 16);
  const std::size_t corners = mode == kTriangle ? 3 : 2;
  const std::size_t shapes_at = 36 + std::size_t{vertices} * 16;
  // A rectangle names two vertices and a triangle three, with 4 bytes per index, so shape s,
  // corner i is read at shapes_at + (s * corners + i) * 4.
  r.NeedItems(shapes_at, shapes, 4 * corners);
  GdiPoint points[3];
  TColor32 colours[3];
  for (std::size_t s = 0; s < shapes; ++s) {
    for (std::size_t i = 0; i < corners; ++i) {
      const std::uint32_t v = r.U32(shapes_at + (s * corners + i) * 4);
      if (v >= vertices) r.Fail("неверный номер вершины");
      const std::size_t at = 36 + std::size_t{v} * 16;
      points[i] = r.Point(at);
      // Each 16-bit channel keeps only its high byte, so 0xFF00 becomes 255. The alpha at at + 14
      // is not read, and every vertex colour is opaque.
      colours[i] = Argb(255, r.U16(at + 8) >> 8, r.U16(at + 10) >> 8, r.U16(at + 12) >> 8);
    }
    if (mode == kTriangle) {
      canvas_.GradientTriangle(points, colours);
    } else {
      // The two vertices are passed as the rectangle's corners, and the last argument is true only
      // for kRectV.
      canvas_.GradientRect(points[0], points[1], colours[0], colours[1], mode == kRectV);
    }
  }
}

// ForEachRecord hands over every record from the header up to, but not including, the end record,
// each with a size already checked to lie inside the file.
void EmfPlayer::Play(const EmfRecord& r) {
  switch (r.type()) {
    // ---- Lines and shapes
    case kEmrPolyBezier:
    case kEmrPolygon:
    case kEmrPolyline:
    case kEmrPolyBezierTo:
    case kEmrPolylineTo:
      Poly(r, false);
      break;
    case kEmrPolyBezier16:
    case kEmrPolygon16:
    case kEmrPolyline16:
    case kEmrPolyBezierTo16:
    case kEmrPolylineTo16:
      Poly(r, true);
      break;
    case kEmrPolyPolyline:
    case kEmrPolyPolygon:
      PolyPoly(r, false);
      break;
    case kEmrPolyPolyline16:
    case kEmrPolyPolygon16:
      PolyPoly(r, true);
      break;
    case kEmrPolyDraw:
    case kEmrPolyDraw16:
      // One function serves both forms, and the record type alone decides the width of each point.
      PolyDraw(r, r.type() == kEmrPolyDraw16);
      break;
    case kEmrSetPixelV:
      canvas_.SetPixel(r.Point(8), ColourRef(r.U32(16)));
      break;
    case kEmrMoveToEx:
      canvas_.MoveTo(r.Point(8));
      break;
    case kEmrLineTo:
      canvas_.LineTo(r.Point(8));
      break;
    case kEmrAngleArc:
      // AngleArc reads the centre at 8, the radius as an unsigned 32-bit value at 16, then the
      // start and sweep angles as floats.
      canvas_.AngleArc(r.Point(8), r.U32(16), r.F32(20), r.F32(24));
      break;
    case kEmrEllipse:
    case kEmrRectangle: {
      const GdiRect b = r.Rect(8);
      if (r.type() == kEmrEllipse) {
        canvas_.Ellipse(b.left, b.top, b.right, b.bottom);
      } else {
        canvas_.Rectangle(b.left, b.top, b.right, b.bottom);
      }
      break;
    }
    case kEmrRoundRect: {
      const GdiRect b = r.Rect(8);
      // The point at 24 carries the width and height of the ellipse that rounds the corners.
      const GdiPoint corner = r.Point(24);
      canvas_.RoundRect(b.left, b.top, b.right, b.bottom, corner.x, corner.y);
      break;
    }
    case kEmrArc:
    case kEmrChord:
    case kEmrPie:
    case kEmrArcTo: {
      const GdiRect b = r.Rect(8);
      // After Arc, Chord and Pie have been tested, ArcTo is the only type left that can reach this
      // case.
      const auto kind = r.type() == kEmrArc     ? GdiCanvas::ArcKind::kArc
                        : r.type() == kEmrChord ? GdiCanvas::ArcKind::kChord
                        : r.type() == kEmrPie   ? GdiCanvas::ArcKind::kPie
                                                : GdiCanvas::ArcKind::kArcTo;
      // The points at 24 and 32 are the arc's start and end radials.
      canvas_.Arc(kind, b.left, b.top, b.right, b.bottom, r.Point(24), r.Point(32));
      break;
    }

    // ---- Paths
    case kEmrBeginPath:
      canvas_.BeginPath();
      break;
    case kEmrEndPath:
      canvas_.EndPath();
      break;
    case kEmrAbortPath:
      canvas_.AbortPath();
      break;
    case kEmrCloseFigure:
      canvas_.CloseFigure();
      break;
    case kEmrFillPath:
      canvas_.FillPath();
      break;
    case kEmrStrokePath:
      canvas_.StrokePath();
      break;
    case kEmrStrokeAndFillPath:
      canvas_.StrokeAndFillPath();
      break;
    case kEmrSelectClipPath:
      canvas_.SelectClipPath(r.I32(8));
      break;

    // ---- Clipping and regions
    case kEmrIntersectClipRect:
    case kEmrExcludeClipRect: {
      const GdiRect b = r.Rect(8);
      if (r.type() == kEmrIntersectClipRect) {
        canvas_.IntersectClipRect(b.left, b.top, b.right, b.bottom);
      } else {
        canvas_.ExcludeClipRect(b.left, b.top, b.right, b.bottom);
      }
      break;
    }
    case kEmrExtSelectClipRgn:  // data size, mode, region (device units)
      // ExtSelectClipRgn has the data size at 8, the mode at 12 and the region from 16. A zero
      // size gives an empty list.
      canvas_.SelectClipRegion(Region(r, 16, r.U32(8)), r.I32(12));
      break;
    case kEmrFillRgn: {  // bounds, data size, brush, region
      const std::vector<GdiRect> rects = Region(r, 32, r.U32(24));
      // ObjectAt also resolves stock indexes. An unknown index, or one that holds a pen or a font,
      // leaves get_if null, and nothing is filled.
      const std::optional<Object> object = ObjectAt(r.U32(28));
      const GdiBrush* brush = object ? std::get_if<GdiBrush>(&*object) : nullptr;
      if (brush != nullptr) FillRegion(rects, *brush);
      break;
    }
    case kEmrPaintRgn: {  // bounds, data size, region
      // A copy of the selected brush is passed, so FillRegion's own SelectBrush calls cannot
      // change it while the rectangles are painted.
      const GdiBrush brush = canvas_.brush();
      FillRegion(Region(r, 28, r.U32(24)), brush);
      break;
    }

    // ---- Mapping and state
    case kEmrSetMapMode:
      canvas_.SetMapMode(r.I32(8));
      break;
    case kEmrSetWindowExtEx:
      canvas_.SetWindowExt(r.Point(8));
      break;
    case kEmrSetWindowOrgEx:
      canvas_.SetWindowOrg(r.Point(8));
      break;
    case kEmrSetViewportExtEx:
      canvas_.SetViewportExt(r.Point(8));
      break;
    case kEmrSetViewportOrgEx:
      canvas_.SetViewportOrg(r.Point(8));
      break;
    case kEmrScaleWindowExtEx:
    case kEmrScaleViewportExtEx: {
      const double x_num = r.I32(8), x_denom = r.I32(12), y_num = r.I32(16), y_denom = r.I32(20);
      if (r.type() == kEmrScaleWindowExtEx) {
        canvas_.ScaleWindowExt(x_num, x_denom, y_num, y_denom);
      } else {
        canvas_.ScaleViewportExt(x_num, x_denom, y_num, y_denom);
      }
      break;
    }
    case kEmrSetWorldTransform:
      canvas_.SetWorldTransform(Xform(r, 8));
      break;
    case kEmrModifyWorldTransform:
      // The XFORM at 8 takes 24 bytes, so the mode follows it at 32.
      canvas_.ModifyWorldTransform(Xform(r, 8), r.I32(32));
      break;
    case kEmrSaveDc:
      canvas_.SaveDC();
      break;
    case kEmrRestoreDc:
      // The value is signed because GDI reads a negative count as relative to the current saved
      // state.
      canvas_.RestoreDC(r.I32(8));
      break;
    case kEmrSetBkMode:
      canvas_.SetBkMode(r.I32(8));
      break;
    case kEmrSetPolyFillMode:
      canvas_.SetPolyFillMode(r.I32(8));
      break;
    case kEmrSetRop2:
      canvas_.SetRop2(r.I32(8));
      break;
    case kEmrSetTextAlign:
      canvas_.SetTextAlign(r.I32(8));
      break;
    case kEmrSetTextColor:
      canvas_.SetTextColor(ColourRef(r.U32(8)));
      break;
    case kEmrSetBkColor:
      canvas_.SetBkColor(ColourRef(r.U32(8)));
      break;
    case kEmrSetArcDirection:
      canvas_.SetArcDirection(r.I32(8));
      break;

    // ---- Objects
    case kEmrSelectObject:
      // Select goes through ObjectAt, so stock indexes with the top bit set work as well as stored
      // ones.
      Select(r.U32(8));
      break;
    case kEmrDeleteObject:
      // Only stored objects are erased. Store never keys a stock index or index 0, so deleting
      // those changes nothing.
      objects_.erase(r.U32(8));
      break;
    case kEmrCreatePen:
      CreatePen(r);
      break;
    case kEmrExtCreatePen:
      ExtCreatePen(r);
      break;
    case kEmrCreateBrushIndirect:
      CreateBrush(r);
      break;
    case kEmrCreateMonoBrush:
    case kEmrCreateDibPatternBrushPt:
      CreatePatternBrush(r);
      break;
    case kEmrExtCreateFontIndirectW:
      CreateFont(r);
      break;
    case kEmrCreatePalette:
      // A palette only takes up its index. Selecting it later matches no pen, brush or font and
      // draws nothing, but it still counts toward the object limit.
      Store(r.U32(8), OtherObject{});
      break;

    // ---- Bitmaps and text
    case kEmrBitBlt:
    case kEmrStretchBlt:
    case kEmrAlphaBlend:
    case kEmrTransparentBlt:
      Blit(r);
      break;
    case kEmrStretchDiBits:
      StretchDib(r);
      break;
    case kEmrSetDiBitsToDevice:
      SetDibToDevice(r);
      break;
    case kEmrGradientFill:
      GradientFill(r);
      break;
    case kEmrExtTextOutA:
    case kEmrExtTextOutW:
      // The W form carries UTF-16 text and the A form one byte per character.
      Text(r, r.type() == kEmrExtTextOutW);
      break;
    default:
      // The header record, which ForEachRecord visits first, ends up here with every other
      // unhandled type.
      break;  // records without a visible effect here
  }
}

}  // namespace obramka
