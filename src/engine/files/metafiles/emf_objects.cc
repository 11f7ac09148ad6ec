// The enhanced metafile's object table (pens, brushes, fonts and the stock objects), and the
// records that carry bitmaps or text.

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/files/codecs/dib.h"
#include "engine/files/metafiles/emf_player.h"

namespace obramka {

namespace {

constexpr std::size_t kMaxObjects = 65536;
constexpr std::uint32_t kStockBit = 0x80000000;
constexpr std::uint32_t kDibPalColors = 1;   // colour table of palette indexes
constexpr std::uint32_t kDibPalIndices = 2;  // no colour table: a monochrome brush
constexpr std::uint32_t kBiJpeg = 4;
constexpr std::uint32_t kBiPng = 5;
constexpr int kPsNull = 5;
constexpr int kPsUserStyle = 7;
constexpr int kBsNull = 1;
constexpr int kBsHatched = 2;
constexpr int kBsDibPattern = 5;
constexpr std::uint32_t kSrcCopy = 0x00CC0020;
constexpr std::uint32_t kPatCopy = 0x00F00021;
constexpr std::uint32_t kBlackness = 0x00000042;
constexpr std::uint32_t kWhiteness = 0x00FF0062;
constexpr std::uint32_t kEtoNoRect = 0x100;
constexpr std::uint32_t kEtoPdy = 0x2000;
// Pattern brushes are tiles; one beyond this is no tile anyone drew.
constexpr std::int64_t kMaxPatternPixels = 1 << 20;

TColor32 ColourRef(std::uint32_t v) { return Color32(v & 0x00FFFFFF); }

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// UTF-16 (little-endian) to UTF-8 up to an embedded zero; an unpaired surrogate becomes
// U+FFFD. `unit_dx` (one advance per UTF-16 unit, or none) becomes one advance per character.
std::string Utf16ToUtf8(ByteSpan bytes, const std::vector<double>& unit_dx,
                        std::vector<double>* dx) {
  std::string out;
  const std::size_t units = bytes.size() / 2;
  auto unit = [&](std::size_t i) { return static_cast<char32_t>(LoadU16(&bytes[2 * i])); };
  for (std::size_t i = 0; i < units;) {
    char32_t c = unit(i);
    std::size_t taken = 1;
    if (c == 0) break;
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units && unit(i + 1) >= 0xDC00 &&
        unit(i + 1) < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
      taken = 2;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    AppendUtf8(c, out);
    if (dx != nullptr && unit_dx.size() == units) {
      dx->push_back(unit_dx[i] + (taken == 2 ? unit_dx[i + 1] : 0));
    }
    i += taken;
  }
  return out;
}

GdiPen StockPen(TColor32 colour, int style) {
  GdiPen pen;
  pen.style = style;
  pen.colour = colour;
  return pen;
}

}  // namespace

// ---- The object table ----------------------------------------------------------------------

void EmfPlayer::Store(std::uint32_t index, Object object) {
  // Index 0 is the metafile itself, and stock objects cannot be replaced.
  if (index == 0 || (index & kStockBit) != 0) return;
  if (objects_.size() >= kMaxObjects && !objects_.contains(index)) return;
  objects_[index] = std::move(object);
}

std::optional<EmfPlayer::Object> EmfPlayer::ObjectAt(std::uint32_t index) const {
  if ((index & kStockBit) == 0) {
    const auto found = objects_.find(index);
    if (found == objects_.end()) return std::nullopt;
    return found->second;
  }
  auto brush = [](int style, TColor32 colour) { return GdiBrush{style, colour, 0, nullptr}; };
  switch (index & ~kStockBit) {
    case 0:   // WHITE_BRUSH
    case 18:  // DC_BRUSH
      return brush(0, kWhite32);
    case 1:
      return brush(0, 0xFFC0C0C0);
    case 2:
      return brush(0, 0xFF808080);
    case 3:
      return brush(0, 0xFF404040);
    case 4:
      return brush(0, kBlack32);
    case 5:
      return brush(kBsNull, kBlack32);
    case 6:
      return StockPen(kWhite32, 0);
    case 7:   // BLACK_PEN
    case 19:  // DC_PEN
      return StockPen(kBlack32, 0);
    case 8:
      return StockPen(kBlack32, kPsNull);
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 16:
    case 17:
      return GdiFont{};  // the system fonts: the canvas's default face and size
    default:
      return std::nullopt;
  }
}

void EmfPlayer::Select(std::uint32_t index) {
  const std::optional<Object> object = ObjectAt(index);
  if (!object) return;
  if (const auto* pen = std::get_if<GdiPen>(&*object)) canvas_.SelectPen(*pen);
  if (const auto* brush = std::get_if<GdiBrush>(&*object)) canvas_.SelectBrush(*brush);
  if (const auto* font = std::get_if<GdiFont>(&*object)) canvas_.SelectFont(*font);
}

// Index, style, width (a point whose x counts), colour.
void EmfPlayer::CreatePen(const EmfRecord& r) {
  GdiPen pen;
  pen.style = static_cast<int>(r.U32(12) & 0xFFFF);
  pen.width = std::abs(1.0 * r.I32(16));
  pen.colour = ColourRef(r.U32(24));
  Store(r.U32(8), std::move(pen));
}

// Index, a bitmap for pattern pens (not used: they draw in their colour), style, width, brush
// style, colour, hatch, the user style's dash and gap lengths.
void EmfPlayer::ExtCreatePen(const EmfRecord& r) {
  const std::uint32_t style = r.U32(28);
  GdiPen pen;
  pen.style = static_cast<int>(style & 0xFFFF);
  pen.cosmetic = (style & 0x000F0000) == 0;  // not PS_GEOMETRIC
  pen.width = r.U32(32);
  if (r.U32(36) == kBsNull) pen.style = (pen.style & ~0x0F) | kPsNull;
  pen.colour = ColourRef(r.U32(40));
  if ((style & 0x0F) == kPsUserStyle) {
    const std::uint32_t count = r.U32(48);
    r.NeedItems(52, count, 4);
    for (std::uint32_t i = 0; i < std::min<std::uint32_t>(count, 16); ++i) {
      pen.dashes.push_back(r.U32(52 + 4 * i));
    }
  }
  Store(r.U32(8), std::move(pen));
}

// Index, style, colour, hatch.
void EmfPlayer::CreateBrush(const EmfRecord& r) {
  const std::uint32_t style = r.U32(12);
  const int kept = style == kBsNull || style == kBsHatched ? static_cast<int>(style) : 0;
  Store(r.U32(8), GdiBrush{kept, ColourRef(r.U32(16)), static_cast<int>(r.U32(20)), nullptr});
}

// Index, colour usage, the bitmap. A monochrome brush draws black and white: GDI would take
// the text and background colours of the moment it paints.
void EmfPlayer::CreatePatternBrush(const EmfRecord& r) {
  GdiBrush brush;
  brush.style = kBsDibPattern;
  std::optional<Bitmap32> pattern = Dib(r, 16, r.U32(12), nullptr, 0, kMaxPatternPixels);
  if (pattern) {
    brush.pattern = std::make_shared<const Bitmap32>(std::move(*pattern));
  } else {
    brush.style = kBsNull;  // a pattern we cannot colour: hollow
  }
  Store(r.U32(8), std::move(brush));
}

// Index, then LOGFONTW: height, width, escapement, orientation, weight, italic, underline,
// strike-out, character set, four more bytes, 32 UTF-16 units of face name.
void EmfPlayer::CreateFont(const EmfRecord& r) {
  GdiFont f;
  f.height = r.I32(12);
  f.escapement = r.I32(20);
  f.weight = r.I32(28);
  f.italic = r.U8(32) != 0;
  f.underline = r.U8(33) != 0;
  f.strikeout = r.U8(34) != 0;
  f.charset = r.U8(35);
  f.face = Utf16ToUtf8(r.Span(40, 64), {}, nullptr);
  f.face_is_utf8 = true;
  Store(r.U32(8), std::move(f));
}

// ---- Bitmaps -------------------------------------------------------------------------------

std::optional<Bitmap32> EmfPlayer::Dib(const EmfRecord& r, std::size_t at, std::uint32_t usage,
                                       bool* top_down, std::uint32_t scans,
                                       std::int64_t max_pixels) const {
  const std::uint32_t bmi_at = r.U32(at), bmi_size = r.U32(at + 4);
  const std::uint32_t bits_at = r.U32(at + 8), bits_size = r.U32(at + 12);
  if (bmi_size == 0 || usage == kDibPalColors) return std::nullopt;
  const ByteSpan info = r.Span(bmi_at, bmi_size);
  const ByteSpan bits = r.Span(bits_at, bits_size);
  // JPEG and PNG inside a bitmap are for printers; such records are left out.
  if (bmi_size >= 20 && LoadU32(&info[0]) >= 40) {
    const std::uint32_t compression = LoadU32(&info[16]);
    if (compression == kBiJpeg || compression == kBiPng) return std::nullopt;
  }
  // The decoder reads the header, colour table and bits as one piece. They usually are: the
  // bits follow the information in the record. Otherwise (and for a monochrome brush, which
  // is given a black and white table) the piece is put together.
  Bytes joined;
  ByteSpan piece;
  std::size_t header_at = 0, pixels_at = 0;
  if (usage != kDibPalIndices && std::uint64_t{bmi_at} + bmi_size <= bits_at) {
    piece = r.Span(0, std::size_t{bits_at} + bits_size);
    header_at = bmi_at;
    pixels_at = bits_at;
  } else {
    if (usage == kDibPalIndices) {
      const std::size_t header =
          info.size() >= 4 ? std::min<std::size_t>(LoadU32(&info[0]), info.size()) : 0;
      joined.assign(info.begin(), info.begin() + static_cast<std::ptrdiff_t>(header));
      const std::size_t entry = header == 12 ? 3 : 4;
      joined.insert(joined.end(), entry, 0);
      joined.insert(joined.end(), 3, 255);
      if (entry == 4) joined.push_back(0);
    } else {
      joined.assign(info.begin(), info.end());
    }
    pixels_at = joined.size();
    joined.insert(joined.end(), bits.begin(), bits.end());
    piece = joined;
  }
  const ByteReader in(piece, r.damaged());
  DibHeader h = ReadDibHeader(in, header_at);
  if (std::int64_t{h.width} * h.height > max_pixels) return std::nullopt;
  if (scans > 0 && scans < static_cast<std::uint32_t>(h.height)) h.height = static_cast<int>(scans);
  if (top_down != nullptr) *top_down = h.top_down;
  return DecodeDib(in, h, header_at, pixels_at);
}

// BitBlt, StretchBlt, AlphaBlend, TransparentBlt: bounds, destination x, y, width, height,
// operation (or blend function, or transparent colour), source x, y, source transform,
// background colour, colour usage, the bitmap; the three last add source width and height.
void EmfPlayer::Blit(const EmfRecord& r) {
  const bool stretch = r.type() != kEmrBitBlt;
  r.Need(0, stretch ? 108 : 100);
  const double x = r.I32(24), y = r.I32(28), w = r.I32(32), h = r.I32(36);
  const std::uint32_t rop = r.U32(40);
  const double sx = r.I32(44), sy = r.I32(48);
  const double sw = stretch ? r.I32(100) : std::abs(w), sh = stretch ? r.I32(104) : std::abs(h);
  const bool pattern_only = rop == kPatCopy || rop == kBlackness || rop == kWhiteness;
  if ((r.U32(88) == 0 || pattern_only) && (r.type() == kEmrBitBlt || r.type() == kEmrStretchBlt)) {
    canvas_.PatBlt(x, y, w, h, rop);
    return;
  }
  const std::optional<Bitmap32> bitmap = Dib(r, 84, r.U32(80));
  if (!bitmap) return;
  if (r.type() == kEmrAlphaBlend) {
    canvas_.AlphaBlend(x, y, w, h, *bitmap, sx, sy, sw, sh, (rop >> 16) & 0xFF,
                       ((rop >> 24) & 1) != 0);
  } else if (r.type() == kEmrTransparentBlt) {
    canvas_.TransparentBlt(x, y, w, h, *bitmap, sx, sy, sw, sh, ColourRef(rop));
  } else {
    canvas_.DrawBitmap(x, y, w, h, *bitmap, sx, sy, sw, sh, rop);
  }
}

// Bounds, destination x, y, source x, y, width, height, the bitmap, colour usage, operation,
// destination width, height. Source rows count from the bottom of a bottom-up bitmap.
void EmfPlayer::StretchDib(const EmfRecord& r) {
  r.Need(0, 80);
  const double x = r.I32(24), y = r.I32(28), w = r.I32(72), h = r.I32(76);
  const double sx = r.I32(32), sy = r.I32(36), sw = r.I32(40), sh = r.I32(44);
  const std::uint32_t rop = r.U32(68);
  if (rop == kPatCopy || rop == kBlackness || rop == kWhiteness) {
    canvas_.PatBlt(x, y, w, h, rop);
    return;
  }
  bool top_down = false;
  const std::optional<Bitmap32> bitmap = Dib(r, 48, r.U32(64), &top_down);
  if (!bitmap) return;
  const double top = top_down ? sy : bitmap->Height() - sy - sh;
  canvas_.DrawBitmap(x, y, w, h, *bitmap, sx, top, sw, sh, rop);
}

// Bounds, destination x, y, source x, y, width, height, the bitmap, colour usage, first scan
// line and number of scan lines carried (counted from the bottom).
void EmfPlayer::SetDibToDevice(const EmfRecord& r) {
  r.Need(0, 76);
  const double x = r.I32(24), y = r.I32(28), sx = r.I32(32), sw = r.I32(40), sh = r.I32(44);
  bool top_down = false;
  const std::optional<Bitmap32> bitmap = Dib(r, 48, r.U32(64), &top_down, r.U32(72));
  if (!bitmap) return;
  const double sy = r.I32(36) - (top_down ? 0.0 : r.U32(68));
  const double top = top_down ? sy : bitmap->Height() - sy - sh;
  canvas_.DrawBitmap(x, y, sw, sh, *bitmap, sx, top, sw, sh, kSrcCopy);
}

// ---- Text ----------------------------------------------------------------------------------

// Bounds, graphics mode, two scales, then the text: reference point, character count, string
// offset, options, clipping rectangle (absent with ETO_NO_RECT), advances offset.
void EmfPlayer::Text(const EmfRecord& r, bool wide) {
  const GdiPoint at = r.Point(36);
  const std::uint32_t count = r.U32(44), string_at = r.U32(48), options = r.U32(52);
  const bool has_rect = (options & kEtoNoRect) == 0;
  double rect[4] = {};
  if (has_rect) {
    const GdiRect b = r.Rect(56);
    rect[0] = b.left, rect[1] = b.top, rect[2] = b.right, rect[3] = b.bottom;
  }
  const std::uint32_t dx_at = r.U32(has_rect ? 72 : 56);
  if (count == 0) return;
  r.NeedItems(string_at, count, wide ? 2 : 1);
  const ByteSpan text = r.Span(string_at, std::size_t{count} * (wide ? 2 : 1));
  // Advances, one per character (x and y pairs with ETO_PDY); none when not given.
  std::vector<double> dx;
  if (dx_at != 0) {
    const std::size_t step = (options & kEtoPdy) != 0 ? 8 : 4;
    r.NeedItems(dx_at, count, step);
    dx.resize(count);
    for (std::size_t i = 0; i < count; ++i) dx[i] = r.I32(dx_at + i * step);
  }
  const int eto = static_cast<int>(options & 0xFFFF);
  if (wide) {
    std::vector<double> char_dx;
    const std::string utf8 = Utf16ToUtf8(text, dx, &char_dx);
    canvas_.TextOutUtf8(at, utf8, char_dx, eto, has_rect ? rect : nullptr);
  } else {
    canvas_.TextOut(at, std::string(text.begin(), text.end()), dx, eto, has_rect ? rect : nullptr);
  }
}

}  // namespace obramka
