// The EMF player record by record: each case writes a small file with libuemf and probes the
// pixels the records must (and must not) have drawn.

#include <gtest/gtest.h>
#include <uemf.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "emf_builder.h"
#include "engine/files/codecs/codecs.h"
#include "engine/files/dib_builder.h"
#include "support/test_support.h"

namespace obramka {
namespace {

using testing::Append;
using testing::Hex;
using testing::MakeEmf;
using testing::SelectBrush;

constexpr TColor32 kTransparent = 0x00000000;
constexpr TColor32 kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

// A pixel of the 48 x 48 output and what ReadEmf must leave there. Opaque colours are compared
// exactly, through Hex. For kTransparent only the alpha byte is checked, so the RGB of an undrawn
// pixel may be anything.
struct Probe {
  int x, y;
  TColor32 colour;  // kTransparent: alpha 0, colour ignored
};

// One case: the name goes into SCOPED_TRACE so that a failing probe shows which file it came from.
struct EmfCase {
  const char* name;
  Bytes file;
  std::vector<Probe> probes;
};

// Red brush, null pen.
void Red(EMFTRACK* et, EMFHANDLES* eht) { SelectBrush(255, 0, 0, et, eht); }

// Emits a rectangle record in logical coordinates with whatever brush and pen are selected. The
// mapping and transform cases pass the same kind of numbers and expect them to land at different
// pixels.
void Rect(int l, int t, int r, int b, EMFTRACK* et) {
  Append(U_EMRRECTANGLE_set(U_RECTL{l, t, r, b}), et);
}

// A geometric pen of the width and colour, selected, with the null brush.
void SelectPen(int width, U_COLORREF colour, EMFTRACK* et, EMFHANDLES* eht) {
  // Geometric with flat end caps, so a line of width w covers about w pixels across its length and
  // does not run past its end points.
  PU_EXTLOGPEN elp = extlogpen_set(U_PS_GEOMETRIC | U_PS_SOLID | U_PS_ENDCAP_FLAT, width,
                                   U_BS_SOLID, colour, 0, 0, nullptr);
  std::uint32_t pen = 0;
  Append(extcreatepen_set(&pen, eht, nullptr, 0, nullptr, elp), et);
  std::free(elp);
  Append(selectobject_set(pen, eht), et);
  Append(selectobject_set(U_NULL_BRUSH, eht), et);
}

// A 32-bit DIB, rows given top row first as $AARRGGBB, stored bottom-up unless top_down.
struct Dib {
  // Rows are reordered for bottom-up storage. With width 2 and {R, G, B, W}, height is 2, r = 0
  // takes row 1 (B, W) and r = 1 takes row 0 (R, G), so pixels hold B, W, R, G.
  Dib(int width, std::vector<std::uint32_t> rows, bool top_down = false) {
    // Height is the count divided by the width, so a count that is not a multiple of the width
    // loses its last partial row.
    const int height = static_cast<int>(rows.size()) / width;
    for (int r = 0; r < height; ++r) {
      const int row = top_down ? r : height - 1 - r;
      pixels.insert(pixels.end(), rows.begin() + row * width, rows.begin() + (row + 1) * width);
    }
    // A top-down DIB gets a negative height, as in the BMP convention. The image size field is
    // four bytes per pixel, the same figure bytes() reports.
    info =
        bitmapinfo_set(bitmapinfoheader_set(width, top_down ? -height : height, 1, 32, U_BI_RGB,
                                            static_cast<uint32_t>(pixels.size() * 4), 0, 0, 0, 0),
                       nullptr);
  }
  ~Dib() { std::free(info); }
  uint32_t bytes() const { return static_cast<uint32_t>(pixels.size() * 4); }
  char* bits() { return reinterpret_cast<char*>(pixels.data()); }
  std::vector<std::uint32_t> pixels;
  PU_BITMAPINFO info;
};

// Builds every 48 x 48 case. Each draw lambda is captured by value and runs inside MakeEmf when
// add is called, so all files exist before any probe is checked.
std::vector<EmfCase> Cases() {
  std::vector<EmfCase> cases;
  auto add = [&](const char* name, testing::EmfDraw draw, std::vector<Probe> probes) {
    cases.push_back({name, MakeEmf(48, 48, draw), std::move(probes)});
  };
  // The whole frame, used as the bounds field of the records that need one.
  const U_RECTL kBounds{0, 0, 47, 47};
  // Used for the transform field of the blit records and to reset the world transform.
  const U_XFORM kIdentity = xform_set(1, 0, 0, 1, 0, 0);

  // ---- Fills and outlines
  for (const int mode : {U_ALTERNATE, U_WINDING}) {
    // The five points are visited in star order. The inner pentagon, where (24, 26) lies, is
    // enclosed twice: alternate fill leaves it empty and winding fill paints it. The top tip (24,
    // 6) is filled in both modes, and (3, 40) lies between the lower legs.
    add(mode == U_ALTERNATE ? "16-bit star, alternate fill" : "16-bit star, winding fill",
        [=](EMFTRACK* et, EMFHANDLES* eht) {
          Red(et, eht);
          Append(U_EMRSETPOLYFILLMODE_set(mode), et);
          const U_POINT16 star[5] = {{24, 0}, {38, 44}, {1, 17}, {47, 17}, {10, 44}};
          Append(U_EMRPOLYGON16_set(kBounds, 5, star), et);
        },
        {{24, 26, mode == U_ALTERNATE ? kTransparent : kRed},
         {24, 6, kRed},
         {3, 40, kTransparent}});
  }
  // Outer square 0..40 and inner square 10..30 in one record with counts {4, 4}. Under the default
  // alternate mode the inner square is a hole. (44, 20) lies beyond the outer edge.
  add("poly-polygon with a hole",
      [=](EMFTRACK* et, EMFHANDLES* eht) {
        Red(et, eht);
        const U_POINTL points[8] = {{0, 0},   {40, 0},  {40, 40}, {0, 40},
                                    {10, 10}, {30, 10}, {30, 30}, {10, 30}};
        const uint32_t counts[2] = {4, 4};
        Append(U_EMRPOLYPOLYGON_set(kBounds, 2, counts, 8, points), et);
      },
      {{5, 5, kRed}, {20, 20, kTransparent}, {35, 35, kRed}, {44, 20, kTransparent}});
  // A one-pixel pen: the probes check the line lies exactly on row 10 and column 40, with row 12
  // and column 30 left clear.
  add("16-bit polyline, one pixel wide",
      [=](EMFTRACK* et, EMFHANDLES* eht) {
        std::uint32_t pen = 0;
        Append(createpen_set(&pen, eht, logpen_set(U_PS_SOLID, U_POINT{1, 0}, U_RGB(0, 0, 255))),
               et);
        Append(selectobject_set(pen, eht), et);
        const U_POINT16 line[3] = {{5, 10}, {40, 10}, {40, 40}};
        Append(U_EMRPOLYLINE16_set(kBounds, 3, line), et);
      },
      {{20, 10, kBlue}, {40, 25, kBlue}, {20, 12, kTransparent}, {30, 25, kTransparent}});
  // A cubic Bezier at t = 1/2 is (P0 + 3 P1 + 3 P2 + P3) / 8: x = (4 + 12 + 132 + 44) / 8 = 24 and
  // y = (40 + 0 + 0 + 40) / 8 = 10. (4, 36) is near the start, under the 4-pixel pen.
  add("Bezier curve under a thick pen",
      [=](EMFTRACK* et, EMFHANDLES* eht) {
        SelectPen(4, U_RGB(0, 255, 0), et, eht);
        // Halfway along, the curve passes (24, 10).
        const U_POINT16 curve[4] = {{4, 40}, {4, 0}, {44, 0}, {44, 40}};
        Append(U_EMRPOLYBEZIER16_set(kBounds, 4, curve), et);
      },
      {{24, 10, kGreen}, {24, 30, kTransparent}, {4, 36, kGreen}});
  // Stock objects are selected by their reserved indices, with no create record before them, so
  // the player must know them itself.
  add("stock black brush",
      [=](EMFTRACK* et, EMFHANDLES* eht) {
        Append(selectobject_set(U_BLACK_BRUSH, eht), et);
        Append(selectobject_set(U_NULL_PEN, eht), et);
        Rect(0, 0, 20, 20, et);
      },
      {{10, 10, kBlack32}, {30, 30, kTransparent}});
  // Ellipse box 0..40, centre (20, 20). The sweep starts at the radial toward (40, 20) and ends at
  // the one toward (20, 0). The default counter-clockwise direction leaves only the top-right
  // quadrant, where (30, 10) is.
  add("pie counter-clockwise from three to twelve o'clock",
      [=](EMFTRACK* et, EMFHANDLES* eht) {
        Red(et, eht);
        Append(U_EMRPIE_set(U_RECTL{0, 0, 40, 40}, U_POINTL{40, 20}, U_POINTL{20, 0}), et);
      },
      {{30, 10, kRed}, {10, 10, kTransparent}, {10, 30, kTransparent}, {30, 30, kTransparent}});
  add("pie clockwise",
      [=](EMFTRACK* et, EMFHANDLES* eht) {
        Red(et, eht);
        // Clockwise, the sweep runs from 3 o'clock down through 6 and 9 to 12. It covers the other
        // three quadrants, so every probe flips.
        Append(U_EMRSETARCDIRECTION_set(U_AD_CLOCKWISE), et);
        Append(U_EMRPIE_set(U_RECTL{0, 0, 40, 40}, U_POINTL{40, 20}, U_POINTL{20, 0}), et);
      },
      {{30, 10, kTransparent}, {10, 10, kRed}, {10, 30, kRed}, {30, 30, kRed}});
  add("round rectangle",
      [=](EMFTRACK* et, EMFHANDLES* eht) {
        Red(et, eht);
        // Corner ellipses of 20 x 20 give a radius of 10. (1, 1) and (38, 38) lie outside the
        // rounded corners, while (20, 1) is on the straight top edge.
        Append(U_EMRROUNDRECT_set(U_RECTL{0, 0, 40, 40}, U_SIZEL{20, 20}), et);
      },
      {{1, 1, kTransparent}, {20, 1, kRed}, {20, 20, kRed}, {38, 38, kTransparent}});
  add("angle arc from the current position",
      [=](EMFTRACK* et, EMFHANDLES* eht) {
        SelectPen(3, U_RGB(0, 0, 255), et, eht);
        Append(U_EMRMOVETOEX_set(U_POINTL{20, 20}), et);
        // Angles run counter-clockwise, which is upward on screen. A line is drawn from the
        // current position, the centre, to the arc start (30, 20), which is where (25, 20) lies.
        // At 45 degrees the arc passes (20 + 7.07, 20 - 7.07), about (27, 13). (13, 27) is the
        // opposite point.
        Append(U_EMRANGLEARC_set(U_POINTL{20, 20}, 10, 0, 90), et);  // up from 3 o'clock
      },
      {{25, 20, kBlue}, {27, 13, kBlue}, {13, 27, kTransparent}});
  add("hatched brush on a transparent background",
      [=](EMFTRACK* et, EMFHANDLES* eht) {
        std::uint32_t brush = 0;
        Append(createbrushindirect_set(&brush, eht,
                                       U_LOGBRUSH{U_BS_HATCHED, U_RGB(0, 0, 255), U_HS_CROSS}),
               et);
        Append(selectobject_set(brush, eht), et);
        Append(selectobject_set(U_NULL_PEN, eht), et);
        // With a transparent background only the cross-hatch lines are painted: column 7 and row 7
        // here. The gaps, such as (3, 3), keep alpha 0 instead of taking the background colour.
        Append(U_EMRSETBKMODE_set(U_TRANSPARENT), et);
        Rect(0, 0, 16, 16, et);
      },
      {{7, 3, kBlue}, {3, 7, kBlue}, {3, 3, kTransparent}});

  // ---- Mapping and transforms
  add("anisotropic window onto a viewport",
      [=](EMFTRACK* et, EMFHANDLES* eht) {
        Red(et, eht);
        Append(U_EMRSETMAPMODE_set(U_MM_ANISOTROPIC), et);
        // A window of 1000 x 1000 onto a viewport of 40 x 20 scales x by 0.04 and y by 0.02, each
        // on its own.
        Append(U_EMRSETWINDOWEXTEX_set(U_SIZEL{1000, 1000}), et);
        Append(U_EMRSETVIEWPORTEXTEX_set(U_SIZEL{40, 20}), et);
        Rect(0, 0, 500, 500, et);  // 20 x 10 pixels
      },
      {{10, 5, kRed}, {25, 5, kTransparent}, {10, 15, kTransparent}});
  add("window and viewport origins",
      [=](EMFTRACK* et, EMFHANDLES* eht) {
        Red(et, eht);
        // Device = logical - window origin + viewport origin, so (100, 100) maps to (10, 0) and
        // (120, 120) maps to (30, 20).
        Append(U_EMRSETWINDOWORGEX_set(U_POINTL{100, 100}), et);
        Append(U_EMRSETVIEWPORTORGEX_set(U_POINTL{10, 0}), et);
        Rect(100, 100, 120, 120, et);  // (10, 0) to (30, 20)
      },
      {{20, 10, kRed}, {5, 10, kTransparent}, {20, 25, kTransparent}});
  add("metric mapping with y upwards",
      [=](EMFTRACK* et, EMFHANDLES* eht) {
        Red(et, eht);
        Append(U_EMRSETMAPMODE_set(U_MM_LOMETRIC), et);
        // At the 96 dpi MakeEmf sets up, 64 tenths of a millimetre is 6.4 mm, or 24.19 pixels, and
        // -32 is 12.09 pixels downward, because y points up in this mode.
        Rect(0, 0, 64, -32, et);  // tenths of a millimetre: 24 x 12 pixels
      },
      {{12, 6, kRed}, {12, 18, kTransparent}, {30, 6, kTransparent}});
  add("world transform that scales and moves",
      [=](EMFTRACK* et, EMFHANDLES* eht) {
        Red(et, eht);
        // x' = 2x + 10 and y' = 2y + 5.
        Append(U_EMRSETWORLDTRANSFORM_set(xform_set(2, 0, 0, 2, 10, 5)), et);
        Rect(0, 0, 10, 10, et);  // (10, 5) to (30, 25)
      },
      {{20, 15, kRed}, {5, 15, kTransparent}, {35, 15, kTransparent}, {20, 2, kTransparent}});
  for (const int mode : {U_MWT_LEFTMULTIPLY, U_MWT_RIGHTMULTIPLY}) {
    // Scaling by 2, then moving by 10 (right) or moving first (left).
    add(mode == U_MWT_LEFTMULTIPLY ? "world transform multiplied on the left"
                                   : "world transform multiplied on the right",
        [=](EMFTRACK* et, EMFHANDLES* eht) {
          Red(et, eht);
          Append(U_EMRSETWORLDTRANSFORM_set(xform_set(2, 0, 0, 2, 0, 0)), et);
          // Left multiplication puts the translation before the scale: x' = 2(x + 10), so the
          // rectangle spans 20..40. Right multiplication gives x' = 2x + 10, so it spans 10..30.
          Append(U_EMRMODIFYWORLDTRANSFORM_set(xform_set(1, 0, 0, 1, 10, 0), mode), et);
          Rect(0, 0, 10, 10, et);
        },
        {{15, 10, mode == U_MWT_LEFTMULTIPLY ? kTransparent : kRed},
         {35, 10, mode == U_MWT_LEFTMULTIPLY ? kRed : kTransparent}});
  }
  add("a quarter turn stands a bar upright and an ellipse too",
      [=](EMFTRACK* et, EMFHANDLES* eht) {
        Red(et, eht);
        // x' = 20 - y, y' = x.
        Append(U_EMRSETWORLDTRANSFORM_set(xform_set(0, 1, -1, 0, 20, 0)), et);
        Rect(0, 0, 40, 10, et);  // x 10..20, y 0..40
        // The same quarter turn shifted by 40 puts the ellipse in x 30..40. (31, 1) is in its
        // bounding box but outside the curve.
        Append(U_EMRSETWORLDTRANSFORM_set(xform_set(0, 1, -1, 0, 40, 0)), et);
        Append(U_EMRELLIPSE_set(U_RECTL{0, 0, 40, 10}), et);  // x 30..40, y 0..40
        Append(U_EMRSETWORLDTRANSFORM_set(kIdentity), et);
      },
      {{15, 20, kRed}, {30, 5, kTransparent}, {35, 20, kRed}, {31, 1, kTransparent}});

  // ---- Paths and clipping
  add("filled path; its lines are not drawn",
      [=](EMFTRACK* et, EMFHANDLES* eht) {
        SelectBrush(0, 255, 0, et, eht);
        std::uint32_t pen = 0;
        // The red pen is selected, but FillPath fills without stroking, so no red pixel may
        // appear. The triangle (4, 4), (40, 4), (4, 40) is filled green, and (35, 35) lies beyond
        // its long side.
        Append(createpen_set(&pen, eht, logpen_set(U_PS_SOLID, U_POINT{1, 0}, U_RGB(255, 0, 0))),
               et);
        Append(selectobject_set(pen, eht), et);
        Append(U_EMRBEGINPATH_set(), et);
        Append(U_EMRMOVETOEX_set(U_POINTL{4, 4}), et);
        Append(U_EMRLINETO_set(U_POINTL{40, 4}), et);
        Append(U_EMRLINETO_set(U_POINTL{4, 40}), et);
        Append(U_EMRCLOSEFIGURE_set(), et);
        Append(U_EMRMOVETOEX_set(U_POINTL{30, 44}), et);  // an open figure: nothing to fill
        Append(U_EMRLINETO_set(U_POINTL{46, 44}), et);
        Append(U_EMRENDPATH_set(), et);
        Append(U_EMRFILLPATH_set(kBounds), et);
      },
      {{12, 12, kGreen}, {35, 35, kTransparent}, {38, 44, kTransparent}});
  add("stroked path with a 6-pixel geometric pen",
      [=](EMFTRACK* et, EMFHANDLES* eht) {
        // A 6-pixel pen centred on row 20 covers about rows 17 to 22, so rows 18 and 22 are blue
        // while rows 14 and 26 are not.
        SelectPen(6, U_RGB(0, 0, 255), et, eht);
        Append(U_EMRBEGINPATH_set(), et);
        Append(U_EMRMOVETOEX_set(U_POINTL{4, 20}), et);
        Append(U_EMRLINETO_set(U_POINTL{44, 20}), et);
        Append(U_EMRENDPATH_set(), et);
        Append(U_EMRSTROKEPATH_set(kBounds), et);
      },
      {{24, 18, kBlue}, {24, 22, kBlue}, {24, 26, kTransparent}, {24, 14, kTransparent}});
  add("clip rectangles, and RestoreDC taking the clip back",
      [=](EMFTRACK* et, EMFHANDLES* eht) {
        Red(et, eht);
        // The first rectangle is clipped to the top-left 20 x 20. RestoreDC(-1) goes back to the
        // state saved here, which has no clip. Excluding x 0..30 then leaves only the part of the
        // second rectangle right of x = 30.
        Append(U_EMRSAVEDC_set(), et);
        Append(U_EMRINTERSECTCLIPRECT_set(U_RECTL{0, 0, 20, 20}), et);
        Rect(0, 0, 40, 40, et);
        Append(U_EMRRESTOREDC_set(-1), et);
        Append(U_EMREXCLUDECLIPRECT_set(U_RECTL{0, 0, 30, 40}), et);
        Rect(0, 30, 40, 40, et);
      },
      {{10, 10, kRed}, {25, 10, kTransparent}, {10, 35, kTransparent}, {35, 35, kRed}});
  add("ellipse path as the clip",
      [=](EMFTRACK* et, EMFHANDLES* eht) {
        Red(et, eht);
        Append(U_EMRBEGINPATH_set(), et);
        Append(U_EMRELLIPSE_set(U_RECTL{0, 0, 40, 40}), et);
        Append(U_EMRENDPATH_set(), et);
        // The ellipse path becomes the clip, so the rectangle's corners such as (2, 2) and (38,
        // 38) stay clear.
        Append(U_EMRSELECTCLIPPATH_set(U_RGN_COPY), et);
        Rect(0, 0, 40, 40, et);
      },
      {{20, 20, kRed}, {20, 3, kRed}, {2, 2, kTransparent}, {38, 38, kTransparent}});
  add("clip region of two rectangles",
      [=](EMFTRACK* et, EMFHANDLES* eht) {
        Red(et, eht);
        // Two bands, x 0..10 and x 30..40. The gap between them, where (20, 20) is, must stay
        // clear.
        U_RECTL rects[2] = {{0, 0, 10, 40}, {30, 0, 40, 40}};
        PU_RGNDATA data = rgndata_set(rgndataheader_set(2, U_RECTL{0, 0, 40, 40}), rects);
        Append(U_EMREXTSELECTCLIPRGN_set(U_RGN_COPY, data), et);
        std::free(data);
        Rect(0, 0, 40, 40, et);
      },
      {{5, 20, kRed}, {20, 20, kTransparent}, {35, 20, kRed}});
  add("clip region cleared by RGN_COPY without a region",
      [=](EMFTRACK* et, EMFHANDLES* eht) {
        Red(et, eht);
        U_RECTL rect{0, 0, 10, 10};
        PU_RGNDATA data = rgndata_set(rgndataheader_set(1, rect), &rect);
        Append(U_EMREXTSELECTCLIPRGN_set(U_RGN_COPY, data), et);
        std::free(data);
        Bytes clear;
        // The record's four words: type, size in bytes (16, the four words themselves), region
        // data size 0, and the mode. With no region the clip must be reset, so (20, 20), outside
        // the earlier 0..10 clip, is drawn.
        for (const std::uint32_t word : {75u, 16u, 0u, 5u}) {  // no data, RGN_COPY
          testing::Put32(clear, word);
        }
        testing::AppendBytes(clear, et);
        Rect(0, 0, 40, 40, et);
      },
      {{5, 5, kRed}, {20, 20, kRed}});
  add("region filled with its own brush",
      [=](EMFTRACK* et, EMFHANDLES* eht) {
        std::uint32_t brush = 0;
        Append(createbrushindirect_set(&brush, eht, U_LOGBRUSH{U_BS_SOLID, U_RGB(0, 255, 0), 0}),
               et);
        U_RECTL rect{5, 5, 15, 15};
        PU_RGNDATA data = rgndata_set(rgndataheader_set(1, rect), &rect);
        // The brush is only created and never selected. The record names it by index, so the
        // player must take the brush from the record.
        Append(U_EMRFILLRGN_set(rect, brush, data), et);
        std::free(data);
      },
      {{10, 10, kGreen}, {20, 20, kTransparent}});

  // ---- Bitmaps
  add("bottom-up bitmap stretched",
      [=](EMFTRACK* et, EMFHANDLES*) {
        Dib dib(2, {kRed, kGreen, kBlue, kWhite32});
        // 2 x 2 pixels stretched onto 40 x 40 at (4, 4), 20 pixels per source pixel. Red, given
        // first, is the top row after the bottom-up storage, so it lands at (10, 10). (2, 2) is
        // outside the destination.
        Append(U_EMRSTRETCHDIBITS_set(kBounds, U_POINTL{4, 4}, U_POINTL{40, 40}, U_POINTL{0, 0},
                                      U_POINTL{2, 2}, U_DIB_RGB_COLORS, U_SRCCOPY, dib.info,
                                      dib.bytes(), dib.bits()),
               et);
      },
      {{10, 10, kRed},
       {38, 10, kGreen},
       {10, 38, kBlue},
       {38, 38, kWhite32},
       {2, 2, kTransparent}});
  add("top-down bitmap copied, from its second column",
      [=](EMFTRACK* et, EMFHANDLES*) {
        Dib dib(2, {kRed, kGreen, kBlue, kWhite32}, true);
        // A destination of 1 x 2 at (10, 10), taken from source column 1 of the top-down DIB:
        // green on row 0 and white on row 1. (9, 10) and (11, 10) fall outside that one-pixel-wide
        // column.
        Append(U_EMRBITBLT_set(kBounds, U_POINTL{10, 10}, U_POINTL{1, 2}, U_POINTL{1, 0}, kIdentity,
                               U_RGB(0, 0, 0), U_DIB_RGB_COLORS, U_SRCCOPY, dib.info, dib.bytes(),
                               dib.bits()),
               et);
      },
      {{10, 10, kGreen}, {10, 11, kWhite32}, {11, 10, kTransparent}, {9, 10, kTransparent}});
  add("transparent colour left out",
      [=](EMFTRACK* et, EMFHANDLES*) {
        Dib dib(2, {kWhite32, kRed});
        // The colour key matches the white source pixel, so (10, 10) stays transparent while the
        // red beside it is drawn.
        Append(U_EMRTRANSPARENTBLT_set(kBounds, U_POINTL{10, 10}, U_POINTL{2, 1}, U_POINTL{0, 0},
                                       U_POINTL{2, 1}, kIdentity, U_RGB(0, 0, 0), U_DIB_RGB_COLORS,
                                       0x00FFFFFF, dib.info, dib.bytes(), dib.bits()),
               et);
      },
      {{10, 10, kTransparent}, {11, 10, kRed}});
  add("pattern brush from a bitmap",
      [=](EMFTRACK* et, EMFHANDLES* eht) {
        // A checkerboard of red and blue tiled from the origin. (6, 7) repeats the pattern at (0,
        // 1), which is blue. The rectangle ends before (9, 9).
        Dib dib(2, {kRed, kBlue, kBlue, kRed});
        std::uint32_t brush = 0;
        Append(createdibpatternbrushpt_set(&brush, eht, U_DIB_RGB_COLORS, dib.info, dib.bytes(),
                                           dib.bits()),
               et);
        Append(selectobject_set(brush, eht), et);
        Append(selectobject_set(U_NULL_PEN, eht), et);
        Rect(0, 0, 8, 8, et);
      },
      {{0, 0, kRed}, {1, 0, kBlue}, {1, 1, kRed}, {6, 7, kBlue}, {9, 9, kTransparent}});

  // ---- Records the player does not know
  add("unknown record skipped",
      [=](EMFTRACK* et, EMFHANDLES* eht) {
        Bytes record;
        // An unknown type with size 16 and two filler words. The player must skip it by its size
        // word and still draw the red rectangle that follows.
        testing::Put32(record, 200);
        testing::Put32(record, 16);
        testing::Put32(record, 0xDEADBEEF);
        testing::Put32(record, 0xFFFFFFFF);
        testing::AppendBytes(record, et);
        Red(et, eht);
        Rect(0, 0, 20, 20, et);
      },
      {{10, 10, kRed}});
  return cases;
}

// ASSERT leaves the whole test body, so a case that throws or has the wrong size ends the loop,
// and the cases after it are not probed.
TEST(ReadEmf, PlaysEachRecordKind) {
  for (const EmfCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    Bitmap32 b;
    ASSERT_NO_THROW(b = ReadEmf(c.file));
    ASSERT_EQ(b.Width(), 48);
    ASSERT_EQ(b.Height(), 48);
    for (const Probe& p : c.probes) {
      SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
      if (p.colour == kTransparent) {
        EXPECT_EQ(AlphaOf(b.Pixel(p.x, p.y)), 0u);
      } else {
        EXPECT_EQ(Hex(b.Pixel(p.x, p.y)), Hex(p.colour));
      }
    }
  }
}

// AlphaBlend with a constant alpha: half of the source's strength, colour kept.
TEST(ReadEmf, AlphaBlendDrawsAtItsConstantAlpha) {
  const Bitmap32 b = ReadEmf(MakeEmf(24, 24, [](EMFTRACK* et, EMFHANDLES*) {
    Dib dib(1, {kRed});
    // A constant alpha of 128 with no per-pixel alpha flag. Over the transparent frame the result
    // has alpha about 128 and keeps pure red in its RGB. (15, 15) is outside the 10 x 10
    // destination.
    const U_BLEND blend{0, 0, 128, 0};
    Append(
        U_EMRALPHABLEND_set(U_RECTL{0, 0, 23, 23}, U_POINTL{0, 0}, U_POINTL{10, 10}, U_POINTL{0, 0},
                            U_POINTL{1, 1}, xform_set(1, 0, 0, 1, 0, 0), U_RGB(0, 0, 0),
                            U_DIB_RGB_COLORS, blend, dib.info, dib.bytes(), dib.bits()),
        et);
  }));
  const TColor32 c = b.Pixel(5, 5);
  EXPECT_NEAR(AlphaOf(c), 128, 2);
  EXPECT_EQ(c & 0x00FFFFFF, 0x00FF0000u);
  EXPECT_EQ(AlphaOf(b.Pixel(15, 15)), 0u);
}

// GradientFill: a rectangle shaded across from red to blue, and a triangle whose corners are
// red, green and blue.
TEST(ReadEmf, GradientFillShadesRectanglesAndTriangles) {
  const Bitmap32 b = ReadEmf(MakeEmf(48, 48, [](EMFTRACK* et, EMFHANDLES*) {
    // Each vertex is x, y, then 16-bit red, green, blue and alpha, where 0xFF00 is full strength.
    // The rectangle runs from red at x 0 to blue at x 48, so x 24 is about half of each, 0x80.
    U_TRIVERTEX v[5] = {{0, 0, 0xFF00, 0, 0, 0},
                        {48, 20, 0, 0, 0xFF00, 0},
                        {0, 47, 0xFF00, 0, 0, 0},
                        {47, 47, 0, 0xFF00, 0, 0},
                        {0, 24, 0, 0, 0xFF00, 0}};
    // The indices are relative to the array given to each record: the triangle's {0, 1, 2} is v +
    // 2, that is red (0, 47), green (47, 47) and blue (0, 24).
    const uint32_t rect[2] = {0, 1}, triangle[3] = {0, 1, 2};
    Append(U_EMRGRADIENTFILL_set(U_RECTL{0, 0, 47, 47}, 2, 1, U_GRADIENT_FILL_RECT_H, v, rect), et);
    Append(U_EMRGRADIENTFILL_set(U_RECTL{0, 0, 47, 47}, 3, 1, U_GRADIENT_FILL_TRIANGLE, v + 2,
                                 triangle),
           et);
  }));
  // A tolerance of 40 per channel allows for the rounding of interpolated shades.
  auto near = [&](int x, int y, TColor32 expected) {
    SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
    const TColor32 c = b.Pixel(x, y);
    EXPECT_EQ(AlphaOf(c), 255u);
    EXPECT_NEAR(RedOf(c), RedOf(expected), 40);
    EXPECT_NEAR(GreenOf(c), GreenOf(expected), 40);
    EXPECT_NEAR(BlueOf(c), BlueOf(expected), 40);
  };
  near(0, 10, kRed);
  near(47, 10, kBlue);
  near(24, 10, 0xFF800080);
  near(1, 45, kRed);
  near(40, 46, kGreen);
  near(1, 26, kBlue);
  // At x 40 the triangle's upper edge from (0, 24) to (47, 47) is at about y 43.6, so (40, 28)
  // lies above it and is not drawn.
  EXPECT_EQ(AlphaOf(b.Pixel(40, 28)), 0u);  // beside the triangle
}

}  // namespace
}  // namespace obramka
