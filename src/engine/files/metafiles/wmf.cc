// Windows metafiles, played record by record onto a GDI canvas (gdi_canvas.h). libwmf is not
// used: its raster driver leaves ellipses unfilled and its SVG driver rounds colours to
// colour names, while the records themselves are few and simple.
//
// The picture's size: a placeable file's bounding box at 96 dpi (its "inch" gives the units);
// any other file's first window extent, one unit to a pixel. The window set by the records
// fills the picture; viewport and mapping-mode records are ignored, as a metafile played into
// a rectangle has them set by the player.

#include <cmath>
#include <optional>
#include <variant>
#include <vector>

#include "engine/files/codecs/byte_reader.h"
#include "engine/files/codecs/codec_modules.h"
#include "engine/files/codecs/dib.h"
#include "engine/files/metafiles/gdi_canvas.h"

namespace obramka::modules {

namespace {

// Plays a Windows metafile onto a GdiCanvas and returns the drawn bitmap. ReadWmf checks the
// optional placeable header and the standard header. It sizes the picture from the placeable
// bounding box or from the first nonzero window extent, then walks the records again with
// ForEachRecord, handing each function and its bounds-checked Params to Player::Play. Player keeps
// GDI's object table: create records fill slots, and select and delete records name them by index,
// so records must be played in file order. Damaged or truncated data ends reading through
// ByteReader::Fail.
constexpr std::string_view kDamaged = "Файл WMF повреждён";
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableSize = 22;
constexpr std::size_t kHeaderSize = 18;
constexpr double kScreenDpi = 96.0;
constexpr std::size_t kMaxObjects = 65535;

// Record functions.
enum Function : std::uint16_t {
  kEof = 0x0000,
  kSaveDc = 0x001E,
  kCreatePalette = 0x00F7,
  kSetBkMode = 0x0102,
  kSetRop2 = 0x0104,
  kSetPolyFillMode = 0x0106,
  kSetTextCharExtra = 0x0108,
  kRestoreDc = 0x0127,
  kPaintRegion = 0x012B,
  kSelectClipRegion = 0x012C,
  kSelectObject = 0x012D,
  kSetTextAlign = 0x012E,
  kDibCreatePatternBrush = 0x0142,
  kDeleteObject = 0x01F0,
  kCreatePatternBrush = 0x01F9,
  kSetBkColor = 0x0201,
  kSetTextColor = 0x0209,
  kSetWindowOrg = 0x020B,
  kSetWindowExt = 0x020C,
  kOffsetWindowOrg = 0x020F,
  kLineTo = 0x0213,
  kMoveTo = 0x0214,
  kFillRegion = 0x0228,
  kCreatePenIndirect = 0x02FA,
  kCreateFontIndirect = 0x02FB,
  kCreateBrushIndirect = 0x02FC,
  kPolygon = 0x0324,
  kPolyline = 0x0325,
  kScaleWindowExt = 0x0410,
  kExcludeClipRect = 0x0415,
  kIntersectClipRect = 0x0416,
  kEllipse = 0x0418,
  kRectangle = 0x041B,
  kSetPixel = 0x041F,
  kTextOut = 0x0521,
  kPolyPolygon = 0x0538,
  kRoundRect = 0x061C,
  kPatBlt = 0x061D,
  kCreateRegion = 0x06FF,
  kArc = 0x0817,
  kPie = 0x081A,
  kChord = 0x0830,
  kDibBitBlt = 0x0940,
  kExtTextOut = 0x0A32,
  kDibStretchBlt = 0x0B41,
  kSetDibToDev = 0x0D33,
  kStretchDib = 0x0F43,
};

constexpr std::uint32_t kPatCopy = 0x00F00021;
constexpr std::uint32_t kBlackness = 0x00000042;
constexpr std::uint32_t kWhiteness = 0x00FF0062;

// The parameters of one record: 16-bit words, read with bounds checks.
class Params {
 public:
  // Views size_ bytes of `in` from offset_, which are the record's parameters after its six-byte
  // size and function. The reader is held by reference and must outlive the Params.
  Params(const ByteReader& in, std::size_t offset, std::size_t size)
      : in_(in), offset_(offset), size_(size) {}
  std::size_t size() const { return size_; }
  // Most parameter words are signed 16-bit coordinates, and the cast reinterprets the unsigned
  // word, so 0xFFFF reads as -1.
  std::int16_t I(std::size_t word) const { return static_cast<std::int16_t>(U(word)); }
  std::uint16_t U(std::size_t word) const {
    // Every word read goes through Need, so a record shorter than its function expects fails
    // instead of reading into the next record.
    Need(2 * word, 2);
    return in_.U16(offset_ + 2 * word);
  }
  // The low word comes first: words 0x5678 then 0x1234 give 0x12345678. Colour references and
  // raster operations are read this way.
  std::uint32_t U32(std::size_t word) const { return U(word) | (std::uint32_t{U(word + 1)} << 16); }
  // Records store a point's y before its x, so word `word` is y and the word after it is x.
  GdiPoint PointYX(std::size_t word) const { return {1.0 * I(word + 1), 1.0 * I(word)}; }
  ByteSpan Span(std::size_t byte, std::size_t count) const {
    Need(byte, count);
    return in_.Sub(offset_ + byte, count);
  }
  // Testing count > size_ - byte only after byte <= size_ means the sum byte + count is never
  // formed, so it cannot wrap.
  void Need(std::size_t byte, std::size_t count) const {
    if (byte > size_ || count > size_ - byte) in_.Fail("запись обрезана");
  }
  const ByteReader& file() const { return in_; }

 private:
  const ByteReader& in_;
  std::size_t offset_;
  std::size_t size_;
};

TColor32 ColourRef(std::uint32_t v) { return Color32(v & 0x00FFFFFF); }

struct Region {
  double left, top, right, bottom;
};
struct OtherObject {};  // palettes and the like: they take a slot and draw nothing
using Object = std::variant<OtherObject, GdiPen, GdiBrush, GdiFont, Region>;

// GDI's object table: a new object takes the lowest free slot.
class ObjectTable {
 public:
  // Reusing the lowest empty slot keeps indices in step with the file's select and delete records,
  // which name objects by slot. Once kMaxObjects slots are in use and none is free, a new object
  // is not stored.
  void Add(Object object) {
    for (auto& slot : slots_) {
      if (!slot) {
        slot = std::move(object);
        return;
      }
    }
    if (slots_.size() < kMaxObjects) slots_.emplace_back(std::move(object));
  }
  // Returns null for an index past the table or for an emptied slot, so records naming deleted or
  // never-created objects are ignored by the callers.
  const Object* Get(std::size_t index) const {
    return index < slots_.size() && slots_[index] ? &*slots_[index] : nullptr;
  }
  void Remove(std::size_t index) {
    if (index < slots_.size()) slots_[index].reset();
  }

 private:
  std::vector<std::optional<Object>> slots_;
};

// A DIB carried inside a record from byte `at` on, decoded top row first; *top_down tells how
// the file counts source rows. Nothing for a DIB that indexes the logical palette.
std::optional<Bitmap32> RecordDib(const Params& p, std::size_t at, bool palette_indices,
                                  bool* top_down) {
  if (palette_indices) return std::nullopt;
  // Need with a zero count checks that at is within the record before p.size() - at is formed, so
  // the subtraction cannot wrap.
  p.Need(at, 0);
  // The DIB reader sees only the rest of this record, so a damaged DIB cannot read into the
  // records that follow.
  const ByteReader dib(p.Span(at, p.size() - at), kDamaged);
  const DibHeader h = ReadDibHeader(dib, 0);
  if (top_down != nullptr) *top_down = h.top_down;
  // Pixel data starts right after the colour table, whose end the header gives.
  return DecodeDib(dib, h, 0, h.ColourTableEnd());
}

class Player {
 public:
  explicit Player(GdiCanvas& canvas) : canvas_(canvas) {}
  void Play(std::uint16_t function, const Params& p);

 private:
  void Select(std::size_t index);
  void Blit(const Params& p, std::size_t dib_at, bool palette_indices, std::uint32_t rop, double x,
            double y, double w, double h, double sx, double sy, double sw, double sh);
  void Text(const Params& p, bool extended);
  std::vector<GdiPoint> Points(const Params& p, std::size_t word, std::size_t count) const;
  void FillRegion(const Object* region, const GdiBrush* brush);

  GdiCanvas& canvas_;
  ObjectTable objects_;
  // Kept beside the canvas because PaintRegion fills with the selected brush, and the canvas's
  // selection is not read back here.
  GdiBrush brush_;  // the selected brush, for region fills
};

// Reads count points as x,y pairs of signed words from word `word` on, which is the reverse of
// PointYX's order. The single Need on 4*count bytes rejects a count the record cannot hold before
// the vector is sized.
std::vector<GdiPoint> Player::Points(const Params& p, std::size_t word, std::size_t count) const {
  p.Need(2 * word, 4 * count);
  std::vector<GdiPoint> points(count);
  for (std::size_t i = 0; i < count; ++i) {
    points[i] = {1.0 * p.I(word + 2 * i), 1.0 * p.I(word + 2 * i + 1)};
  }
  return points;
}

// Each kind of object goes to its own canvas selection. Selecting a region replaces the clip with
// its rectangle rather than narrowing the current clip. A palette slot or an unknown index changes
// nothing.
void Player::Select(std::size_t index) {
  const Object* object = objects_.Get(index);
  if (object == nullptr) return;
  if (const auto* pen = std::get_if<GdiPen>(object)) canvas_.SelectPen(*pen);
  if (const auto* brush = std::get_if<GdiBrush>(object)) {
    canvas_.SelectBrush(*brush);
    brush_ = *brush;
  }
  if (const auto* font = std::get_if<GdiFont>(object)) canvas_.SelectFont(*font);
  if (const auto* region = std::get_if<Region>(object)) {
    canvas_.ResetClip();
    canvas_.IntersectClipRect(region->left, region->top, region->right, region->bottom);
  }
}

// Regions are kept as their bounding boxes.
void Player::FillRegion(const Object* region, const GdiBrush* brush) {
  const auto* r = region != nullptr ? std::get_if<Region>(region) : nullptr;
  if (r == nullptr || brush == nullptr) return;
  // SaveDC and RestoreDC(-1) bracket the fill so the temporary brush selection does not outlast
  // it.
  canvas_.SaveDC();
  canvas_.SelectBrush(*brush);
  // Width and height come from the box. A region from (10,20) to (30,50) is pattern-copied as 20
  // by 30 at (10,20).
  canvas_.PatBlt(r->left, r->top, r->right - r->left, r->bottom - r->top, kPatCopy);
  canvas_.RestoreDC(-1);
}

void Player::Blit(const Params& p, std::size_t dib_at, bool palette_indices, std::uint32_t rop,
                  double x, double y, double w, double h, double sx, double sy, double sw,
                  double sh) {
  // These three operations use no source pixels, so no DIB is decoded for them.
  if (rop == kPatCopy || rop == kBlackness || rop == kWhiteness) {
    canvas_.PatBlt(x, y, w, h, rop);
    return;
  }
  bool top_down = false;
  // top_down is filled in from the DIB header, and the decoded bitmap is always top row first.
  const std::optional<Bitmap32> bitmap = RecordDib(p, dib_at, palette_indices, &top_down);
  if (!bitmap) return;
  // Source rows count from the bottom of a bottom-up DIB.
  const double top = top_down ? sy : bitmap->Height() - sy - sh;
  // For example, a 100-row bottom-up DIB with sy 10 and sh 20 is drawn from row 70 of the decoded
  // bitmap.
  canvas_.DrawBitmap(x, y, w, h, *bitmap, sx, top, sw, sh, rop);
}

// TextOut carries the length, the string, then y and x. ExtTextOut carries y, x, length, options,
// an optional four-word rectangle, the string, and then optional per-character advances. In both,
// the string is padded to a whole word.
void Player::Text(const Params& p, bool extended) {
  GdiPoint at;
  std::size_t length = 0, text_byte = 0;
  int options = 0;
  double rect[4] = {};
  if (extended) {
    at = p.PointYX(0);
    // The length is taken as an unsigned word, so it can reach 65535 bytes; Span then checks it
    // against the record.
    length = static_cast<std::uint16_t>(p.I(2));
    options = p.U(3);
    text_byte = 8;
    if (options & 0x06) {  // ETO_OPAQUE or ETO_CLIPPED: a rectangle follows
      for (int i = 0; i < 4; ++i) rect[i] = p.I(4 + i);
      text_byte = 16;
    }
  } else {
    length = static_cast<std::uint16_t>(p.I(0));
    text_byte = 2;
  }
  const ByteSpan bytes = p.Span(text_byte, length);
  const std::string text(bytes.begin(), bytes.end());
  // For example, text_byte 8 and length 5 give word 7 (byte 14), past one padding byte.
  const std::size_t after = (text_byte + length + 1) / 2;  // word after the padded string
  std::vector<double> dx;
  if (extended) {
    // Advances are taken only when the record holds one word per text byte after the string.
    // Otherwise dx stays empty.
    if (p.size() / 2 >= after + length) {
      for (std::size_t i = 0; i < length; ++i) dx.push_back(p.I(after + i));
    }
  } else {
    at = p.PointYX(after);
  }
  canvas_.TextOut(at, text, dx, options, rect);
}

void Player::Play(std::uint16_t function, const Params& p) {
  switch (function) {
    case kSaveDc:
      canvas_.SaveDC();
      break;
    case kRestoreDc:
      canvas_.RestoreDC(p.I(0));
      break;
    case kSetBkMode:
      canvas_.SetBkMode(p.U(0));
      break;
    case kSetRop2:
      canvas_.SetRop2(p.U(0));
      break;
    case kSetPolyFillMode:
      canvas_.SetPolyFillMode(p.U(0));
      break;
    case kSetTextCharExtra:
      canvas_.SetTextCharExtra(p.I(0));
      break;
    case kSetTextAlign:
      canvas_.SetTextAlign(p.U(0));
      break;
    case kSetBkColor:
      canvas_.SetBkColor(ColourRef(p.U32(0)));
      break;
    case kSetTextColor:
      canvas_.SetTextColor(ColourRef(p.U32(0)));
      break;
    case kSetWindowOrg:
      canvas_.SetWindowOrg(p.PointYX(0));
      break;
    case kSetWindowExt:
      canvas_.SetWindowExt(p.PointYX(0));
      break;
    case kOffsetWindowOrg:
      canvas_.OffsetWindowOrg(p.PointYX(0));
      break;
    case kScaleWindowExt:
      // These parameters are stored in reverse, last argument first, so word 3 is the first
      // argument. The clip rectangle and shape records below read the same way.
      canvas_.ScaleWindowExt(p.I(3), p.I(2), p.I(1), p.I(0));
      break;
    case kIntersectClipRect:
      canvas_.IntersectClipRect(p.I(3), p.I(2), p.I(1), p.I(0));
      break;
    case kExcludeClipRect:
      canvas_.ExcludeClipRect(p.I(3), p.I(2), p.I(1), p.I(0));
      break;
    case kSelectClipRegion: {
      // An empty slot, or one holding something other than a region, clears the clip instead.
      const Object* region = objects_.Get(p.U(0));
      if (region != nullptr && std::holds_alternative<Region>(*region)) {
        Select(p.U(0));
      } else {
        canvas_.ResetClip();
      }
      break;
    }
    case kSelectObject:
      Select(p.U(0));
      break;
    case kDeleteObject:
      objects_.Remove(p.U(0));
      break;
    case kCreatePenIndirect:
      // Word 0 is the style and word 1 the width. Word 2 is skipped, and words 3-4 hold the
      // colour.
      objects_.Add(GdiPen{p.U(0), 1.0 * p.I(1), ColourRef(p.U32(3))});
      break;
    case kCreateBrushIndirect: {
      // Any style other than 1 or 2 is stored as 0. Word 3 is passed on as the brush's third
      // field.
      const int style = p.U(0);
      objects_.Add(
          GdiBrush{style == 1 || style == 2 ? style : 0, ColourRef(p.U32(1)), p.U(3), nullptr});
      break;
    }
    case kCreateFontIndirect: {
      GdiFont f;
      f.height = p.I(0);
      f.escapement = p.I(2);
      f.weight = p.I(4);
      // These four single bytes at byte 10 follow words 0-4, of which only 0, 2 and 4 are read.
      const ByteSpan flags = p.Span(10, 4);
      f.italic = flags[0] != 0;
      f.underline = flags[1] != 0;
      f.strikeout = flags[2] != 0;
      f.charset = flags[3];
      // The face name may be shorter than 32 bytes or absent. Need with a zero count makes sure
      // byte 18 lies within the record before the length is computed, and the name stops at its
      // first zero byte.
      p.Need(18, 0);
      const ByteSpan face = p.Span(18, std::min<std::size_t>(32, p.size() - 18));
      for (std::uint8_t c : face) {
        if (c == 0) break;
        f.face += static_cast<char>(c);
      }
      objects_.Add(std::move(f));
      break;
    }
    case kDibCreatePatternBrush: {
      GdiBrush brush;
      brush.style = 3;
      // The DIB starts after two words. A usage word of 1 marks palette indices, which RecordDib
      // does not decode.
      const std::optional<Bitmap32> pattern = RecordDib(p, 4, p.U(1) == 1, nullptr);
      if (pattern) {
        brush.pattern = std::make_shared<const Bitmap32>(*pattern);
      } else {
        brush.style = 1;  // a palette pattern we cannot colour: hollow
      }
      objects_.Add(std::move(brush));
      break;
    }
    case kCreatePatternBrush:
      // A bitmap pattern brush is stored as style 1 with black and no pattern.
      objects_.Add(GdiBrush{1, kBlack32, 0, nullptr});
      break;
    case kCreateRegion:
      // Words 7-10 hold the region's bounding box; the data after them is not read.
      objects_.Add(Region{1.0 * p.I(7), 1.0 * p.I(8), 1.0 * p.I(9), 1.0 * p.I(10)});
      break;
    case kCreatePalette:
      objects_.Add(OtherObject{});
      break;
    case kFillRegion: {
      // Word 1 names the brush and word 0 the region. If either is missing or of the wrong kind,
      // the record has no effect.
      const Object* brush = objects_.Get(p.U(1));
      FillRegion(objects_.Get(p.U(0)), brush ? std::get_if<GdiBrush>(brush) : nullptr);
      break;
    }
    case kPaintRegion:
      FillRegion(objects_.Get(p.U(0)), &brush_);
      break;
    case kMoveTo:
      canvas_.MoveTo(p.PointYX(0));
      break;
    case kLineTo:
      canvas_.LineTo(p.PointYX(0));
      break;
    case kPolyline:
    case kPolygon: {
      // A negative count is refused here, and a count too large for the record is refused by
      // Points' bounds check.
      const int count = p.I(0);
      if (count < 0) p.file().Fail("неверное число точек");
      std::vector<GdiPoint> points = Points(p, 1, count);
      if (function == kPolyline) {
        canvas_.Polyline(points);
      } else {
        canvas_.PolyPolygon({std::move(points)});
      }
      break;
    }
    case kPolyPolygon: {
      const std::size_t polygons = p.U(0);
      std::vector<std::vector<GdiPoint>> all;
      // Point data follows the list of per-polygon counts. With two polygons of 3 and 4 points,
      // the counts sit at words 1-2, the first polygon at word 3 and the second at word 9.
      std::size_t word = 1 + polygons;
      for (std::size_t i = 0; i < polygons; ++i) {
        const std::size_t count = p.U(1 + i);
        all.push_back(Points(p, word, count));
        word += 2 * count;
      }
      canvas_.PolyPolygon(all);
      break;
    }
    case kRectangle:
      canvas_.Rectangle(p.I(3), p.I(2), p.I(1), p.I(0));
      break;
    case kEllipse:
      canvas_.Ellipse(p.I(3), p.I(2), p.I(1), p.I(0));
      break;
    case kRoundRect:
      canvas_.RoundRect(p.I(5), p.I(4), p.I(3), p.I(2), p.I(1), p.I(0));
      break;
    case kArc:
    case kPie:
    case kChord: {
      const auto kind = function == kArc   ? GdiCanvas::ArcKind::kArc
                        : function == kPie ? GdiCanvas::ArcKind::kPie
                                           : GdiCanvas::ArcKind::kChord;
      // The bounding box is read from words 7 down to 4. The points at words 2-3 and 0-1 are
      // passed in that order.
      canvas_.Arc(kind, p.I(7), p.I(6), p.I(5), p.I(4), p.PointYX(2), p.PointYX(0));
      break;
    }
    case kSetPixel:
      canvas_.SetPixel(p.PointYX(2), ColourRef(p.U32(0)));
      break;
    case kPatBlt:
      canvas_.PatBlt(p.I(5), p.I(4), p.I(3), p.I(2), p.U32(0));
      break;
    case kTextOut:
      Text(p, false);
      break;
    case kExtTextOut:
      Text(p, true);
      break;
    case kStretchDib:
      // The DIB begins at byte 22, after the two-word raster operation, the usage word and eight
      // coordinate words.
      Blit(p, 22, p.U(2) == 1, p.U32(0), p.I(10), p.I(9), p.I(8), p.I(7), p.I(6), p.I(5), p.I(4),
           p.I(3));
      break;
    case kDibStretchBlt:
      if (p.size() == 22) {  // no bitmap: a pattern operation
        canvas_.PatBlt(p.I(10), p.I(9), p.I(8), p.I(7), p.U32(0));
      } else {
        // With a bitmap, the DIB follows ten words: the raster operation, then eight coordinates
        // from word 2 on.
        Blit(p, 20, false, p.U32(0), p.I(9), p.I(8), p.I(7), p.I(6), p.I(5), p.I(4), p.I(3),
             p.I(2));
      }
      break;
    case kDibBitBlt:
      // An 18-byte record carries no bitmap, so only a pattern operation is done. Otherwise the
      // source size is the destination's width and height.
      if (p.size() == 18) {
        canvas_.PatBlt(p.I(8), p.I(7), p.I(6), p.I(5), p.U32(0));
      } else {
        Blit(p, 16, false, p.U32(0), p.I(7), p.I(6), p.I(5), p.I(4), p.I(3), p.I(2), p.I(5),
             p.I(4));
      }
      break;
    case kSetDibToDev:
      // The DIB follows nine words. The source width and height equal the destination's, and a
      // fixed raster operation is passed to DrawBitmap.
      Blit(p, 18, p.U(0) == 1, 0x00CC0020, p.I(8), p.I(7), p.I(6), p.I(5), p.I(4), p.I(3), p.I(6),
           p.I(5));
      break;
    default:
      break;  // records without a visible effect here
  }
}

struct Frame {
  int width = 0;
  int height = 0;
  GdiPoint origin;
  GdiPoint extent;
};

// Walks the records from `start`, calling visit(function, params) for each until the end
// record; returns normally at the end of the bytes too.
template <typename Visit>
void ForEachRecord(const ByteReader& in, std::size_t start, Visit visit) {
  // Six bytes are needed for the size and the function. Fewer trailing bytes end the walk without
  // an error.
  for (std::size_t pos = start; in.Has(pos, 6);) {
    // The size counts 16-bit words. Widening to 64 bits keeps a huge size from wrapping when it is
    // doubled.
    const std::uint64_t bytes = 2 * std::uint64_t{in.U32(pos)};
    const std::uint16_t function = in.U16(pos + 4);
    // A size below six would not move pos past the record's own header; a size of zero would
    // repeat the same record forever.
    if (bytes < 6) in.Fail("неверный размер записи");
    if (!in.Has(pos, bytes)) in.Fail("запись выходит за конец файла");
    if (function == kEof) return;
    // A visitor that returns false stops the walk early.
    if (!visit(function, Params(in, pos + 6, bytes - 6))) return;
    pos += bytes;
  }
}

Frame MeasurePlaceable(const ByteReader& in) {
  // The bounding box words sit at bytes 6-13, and the units per inch at byte 14.
  const double left = in.I16(6), top = in.I16(8), right = in.I16(10), bottom = in.I16(12);
  const double inch = in.U16(14);
  if (inch == 0) in.Fail("не указан масштаб");
  Frame f;
  f.origin = {left, top};
  // The extent is negative when the box runs right to left or bottom up. The canvas gets it
  // signed, while the pixel size uses its absolute value.
  f.extent = {right - left, bottom - top};
  if (f.extent.x == 0 || f.extent.y == 0) in.Fail("размер рисунка равен нулю");
  // For example, a box 2880 units wide with inch 1440 is two inches, which is 192 pixels.
  const double w = std::round(std::abs(f.extent.x) * kScreenDpi / inch);
  const double h = std::round(std::abs(f.extent.y) * kScreenDpi / inch);
  CheckPictureSize(static_cast<std::int64_t>(w), static_cast<std::int64_t>(h));
  f.width = static_cast<int>(w);
  f.height = static_cast<int>(h);
  return f;
}

// A file without a placeable header is as large as its first window, in pixels.
Frame MeasureByWindow(const ByteReader& in, std::size_t records) {
  Frame f;
  bool found = false;
  ForEachRecord(in, records, [&](std::uint16_t function, const Params& p) {
    if (function == kSetWindowOrg) f.origin = p.PointYX(0);
    if (function == kSetWindowExt) {
      f.extent = p.PointYX(0);
      found = f.extent.x != 0 && f.extent.y != 0;
    }
    // Returning false once an extent is nonzero stops the walk, so only the first usable window
    // counts. Zero extents are passed over, and the origin kept is the last one set before that
    // window.
    return !found;
  });
  if (!found) in.Fail("размер рисунка не указан");
  CheckPictureSize(static_cast<std::int64_t>(std::abs(f.extent.x)),
                   static_cast<std::int64_t>(std::abs(f.extent.y)));
  // For example, an extent of (-800, 600) gives an 800 by 600 picture.
  f.width = static_cast<int>(std::abs(f.extent.x));
  f.height = static_cast<int>(std::abs(f.extent.y));
  return f;
}

}  // namespace

Bitmap32 ReadWmf(ByteSpan bytes) {
  const ByteReader in(bytes, kDamaged);
  // A placeable file begins with its key and a 22-byte header before the standard one.
  const bool placeable = in.Has(0, 4) && in.U32(0) == kPlaceableKey;
  const std::size_t header = placeable ? kPlaceableSize : 0;
  in.Need(header, kHeaderSize, "заголовок обрезан");
  const std::uint16_t type = in.U16(header);
  // The standard header's type must be 1 or 2, and its header-size word must be 9.
  if ((type != 1 && type != 2) || in.U16(header + 2) != 9) in.Fail("нет заголовка WMF");
  const std::size_t records = header + kHeaderSize;

  const Frame frame = placeable ? MeasurePlaceable(in) : MeasureByWindow(in, records);
  // A placeable box smaller than half a pixel rounds to zero here. For example, one unit at inch
  // 1440 gives 0.07 pixels.
  if (frame.width == 0 || frame.height == 0) in.Fail("размер рисунка равен нулю");
  GdiCanvas canvas(frame.width, frame.height, frame.origin, frame.extent);
  Player player(canvas);
  // This second walk draws the records, and it stops at the end record or at the end of the bytes.
  ForEachRecord(in, records, [&](std::uint16_t function, const Params& p) {
    player.Play(function, p);
    return true;
  });
  return canvas.Finish();
}

}  // namespace obramka::modules
