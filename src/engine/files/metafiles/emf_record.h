/*
 * Wraps one record of an enhanced metafile as a window into the file's ByteReader. The record
 * holds the reader by reference, together with the record's offset, type and size. Each typed read
 * first checks a record-relative position against the record's size, then adds the record's offset
 * and reads from the file. Point, Point16 and Rect are built from I32 and I16, so they are checked
 * the same way. A read that does not fit goes to Fail, which passes the reason to the reader's own
 * Fail and does not return.
 */
#pragma once

// One record of an enhanced metafile: its type and its bytes (the type and size words
// included, so offsets are those of the record layouts), every read checked against the
// record's own size. A read beyond the record is a damaged file.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/files/codecs/byte_reader.h"
#include "engine/files/metafiles/gdi_canvas.h"

namespace obramka {

// Record types the player reads.
enum EmfType : std::uint32_t {
  kEmrHeader = 1,
  kEmrPolyBezier = 2,
  kEmrPolygon = 3,
  kEmrPolyline = 4,
  kEmrPolyBezierTo = 5,
  kEmrPolylineTo = 6,
  kEmrPolyPolyline = 7,
  kEmrPolyPolygon = 8,
  kEmrSetWindowExtEx = 9,
  kEmrSetWindowOrgEx = 10,
  kEmrSetViewportExtEx = 11,
  kEmrSetViewportOrgEx = 12,
  kEmrEof = 14,
  kEmrSetPixelV = 15,
  kEmrSetMapMode = 17,
  kEmrSetBkMode = 18,
  kEmrSetPolyFillMode = 19,
  kEmrSetRop2 = 20,
  kEmrSetTextAlign = 22,
  kEmrSetTextColor = 24,
  kEmrSetBkColor = 25,
  kEmrMoveToEx = 27,
  kEmrExcludeClipRect = 29,
  kEmrIntersectClipRect = 30,
  kEmrScaleViewportExtEx = 31,
  kEmrScaleWindowExtEx = 32,
  kEmrSaveDc = 33,
  kEmrRestoreDc = 34,
  kEmrSetWorldTransform = 35,
  kEmrModifyWorldTransform = 36,
  kEmrSelectObject = 37,
  kEmrCreatePen = 38,
  kEmrCreateBrushIndirect = 39,
  kEmrDeleteObject = 40,
  kEmrAngleArc = 41,
  kEmrEllipse = 42,
  kEmrRectangle = 43,
  kEmrRoundRect = 44,
  kEmrArc = 45,
  kEmrChord = 46,
  kEmrPie = 47,
  kEmrCreatePalette = 49,
  kEmrLineTo = 54,
  kEmrArcTo = 55,
  kEmrPolyDraw = 56,
  kEmrSetArcDirection = 57,
  kEmrBeginPath = 59,
  kEmrEndPath = 60,
  kEmrCloseFigure = 61,
  kEmrFillPath = 62,
  kEmrStrokeAndFillPath = 63,
  kEmrStrokePath = 64,
  kEmrSelectClipPath = 67,
  kEmrAbortPath = 68,
  kEmrFillRgn = 71,
  kEmrPaintRgn = 74,
  kEmrExtSelectClipRgn = 75,
  kEmrBitBlt = 76,
  kEmrStretchBlt = 77,
  kEmrSetDiBitsToDevice = 80,
  kEmrStretchDiBits = 81,
  kEmrExtCreateFontIndirectW = 82,
  kEmrExtTextOutA = 83,
  kEmrExtTextOutW = 84,
  kEmrPolyBezier16 = 85,
  kEmrPolygon16 = 86,
  kEmrPolyline16 = 87,
  kEmrPolyBezierTo16 = 88,
  kEmrPolylineTo16 = 89,
  kEmrPolyPolyline16 = 90,
  kEmrPolyPolygon16 = 91,
  kEmrPolyDraw16 = 92,
  kEmrCreateMonoBrush = 93,
  kEmrCreateDibPatternBrushPt = 94,
  kEmrExtCreatePen = 95,
  kEmrAlphaBlend = 114,
  kEmrTransparentBlt = 116,
  kEmrGradientFill = 118,
};

class EmfRecord {
 public:
  // The reader is held by reference, so it must outlive every record made from it; offset and size
  // are in bytes from the start of the file.
  EmfRecord(const ByteReader& file, std::size_t offset, std::uint32_t type, std::size_t size)
      : file_(file), offset_(offset), type_(type), size_(size) {}

  std::uint32_t type() const { return type_; }
  std::size_t size() const { return size_; }

  // Every read runs Need before touching file_, so a position that fits the file but not the
  // record still fails.
  std::uint8_t U8(std::size_t at) const {
    Need(at, 1);
    return file_.U8(offset_ + at);
  }
  std::uint16_t U16(std::size_t at) const {
    Need(at, 2);
    return file_.U16(offset_ + at);
  }
  std::uint32_t U32(std::size_t at) const {
    Need(at, 4);
    return file_.U32(offset_ + at);
  }
  // The signed reads reinterpret the same bits: 0xFFFF read by I16 gives -1.
  std::int16_t I16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
  std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
  // The four bytes are taken as an IEEE float bit for bit, with no conversion from an integer.
  float F32(std::size_t at) const { return std::bit_cast<float>(U32(at)); }
  // Two consecutive 32-bit signed values, x then y, so a point takes 8 bytes; Point16 takes 4
  // bytes.
  GdiPoint Point(std::size_t at) const { return {1.0 * I32(at), 1.0 * I32(at + 4)}; }
  GdiPoint Point16(std::size_t at) const { return {1.0 * I16(at), 1.0 * I16(at + 2)}; }
  // A RECTL: left, top, right, bottom.
  GdiRect Rect(std::size_t at) const {
    return {1.0 * I32(at), 1.0 * I32(at + 4), 1.0 * I32(at + 8), 1.0 * I32(at + 12)};
  }

  // The bytes [at, at + count) of the record.
  ByteSpan Span(std::size_t at, std::size_t count) const {
    Need(at, count);
    return file_.Sub(offset_ + at, count);
  }
  void Need(std::size_t at, std::size_t count) const {
    // at is tested first, so size_ - at cannot wrap. For example, with size 16, at 12 and count 8,
    // 8 > 4 fails; with at 20, the first test fails.
    if (at > size_ || count > size_ - at) Fail("запись обрезана");
  }
  // `count` items of `item` bytes each from `at` on, counted without overflow.
  void NeedItems(std::size_t at, std::uint64_t count, std::size_t item) const {
    // Dividing instead of multiplying keeps a huge count from wrapping. For example, with size
    // 100, at 20 and 8-byte items, 80 / 8 = 10, so a count of 11 fails.
    if (at > size_ || count > (size_ - at) / item) Fail("запись обрезана");
  }
  [[noreturn]] void Fail(std::string_view reason) const { file_.Fail(reason); }
  std::string_view damaged() const { return file_.damaged(); }

 private:
  const ByteReader& file_;
  std::size_t offset_;
  std::uint32_t type_;
  std::size_t size_;
};

}  // namespace obramka
