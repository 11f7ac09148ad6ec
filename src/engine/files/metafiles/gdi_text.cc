// Text output of the GDI canvas: the metafile's 8-bit text in its font's character set (or
// UTF-8 made from an enhanced metafile's UTF-16), positioned by GDI's alignment rules and drawn
// as outlines with cairo's font selection (fontconfig finds the nearest installed face for a
// Windows face name).

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/files/metafiles/gdi_cairo.h"
#include "engine/files/metafiles/gdi_canvas.h"

namespace obramka {

namespace {

constexpr int kEtoOpaque = 0x02;
constexpr int kEtoClipped = 0x04;
constexpr int kEtoGlyphIndex = 0x10;
constexpr int kTaUpdateCp = 0x01;
constexpr int kTaRight = 0x02;
constexpr int kTaCenter = 0x06;
constexpr int kTaBottom = 0x08;
constexpr int kTaBaseline = 0x18;
constexpr double kDefaultSize = 16;  // 12 points at 96 dpi
constexpr double kMaxSize = 20000;
// Characters of one call beyond this lie far outside any picture.
constexpr std::size_t kMaxCharacters = 65536;

// Windows code page of a LOGFONT character set. DEFAULT_CHARSET means the system's own code
// page, which for this program's users is Windows-1251.
const char* CodePage(int charset) {
  switch (charset) {
    case 1:
    case 204:
      return "CP1251";
    case 77:
      return "MACINTOSH";
    case 128:
      return "CP932";
    case 129:
      return "CP949";
    case 134:
      return "CP936";
    case 136:
      return "CP950";
    case 161:
      return "CP1253";
    case 162:
      return "CP1254";
    case 163:
      return "CP1258";
    case 177:
      return "CP1255";
    case 178:
      return "CP1256";
    case 186:
      return "CP1257";
    case 222:
      return "CP874";
    case 238:
      return "CP1250";
    case 255:
      return "CP866";
    default:
      return "CP1252";
  }
}

// Bytes that do not convert are dropped.
std::string ToUtf8(const std::string& text, int charset) {
  iconv_t cd = iconv_open("UTF-8", CodePage(charset));
  if (cd == reinterpret_cast<iconv_t>(-1)) cd = iconv_open("UTF-8", "CP1252");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string out(text.size() * 4 + 4, '\0');
  char* in_ptr = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  char* out_ptr = out.data();
  std::size_t out_left = out.size();
  while (in_left > 0) {
    if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) break;
    ++in_ptr;  // an invalid or incomplete sequence: skip a byte
    --in_left;
  }
  iconv_close(cd);
  out.resize(out.size() - out_left);
  return out;
}

// One string per character, at most kMaxCharacters; an embedded zero ends the text as it ends
// a C string.
std::vector<std::string> SplitCharacters(const std::string& utf8) {
  std::vector<std::string> chars;
  for (std::size_t i = 0; i < utf8.size() && utf8[i] != '\0' && chars.size() < kMaxCharacters;) {
    std::size_t n = 1;
    while (i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80) ++n;
    chars.push_back(utf8.substr(i, n));
    i += n;
  }
  return chars;
}

}  // namespace

void GdiCanvas::TextOut(GdiPoint p, const std::string& text, const std::vector<double>& dx,
                        int options, const double rect[4]) {
  TextOutUtf8(p, ToUtf8(text, state_.font.charset), dx, options, rect);
}

void GdiCanvas::TextOutUtf8(GdiPoint p, const std::string& text, const std::vector<double>& dx,
                            int options, const double rect[4]) {
  if (recording_) return;  // outlines of text in a path are not kept
  const GdiFont& font = state_.font;
  // The baseline runs along the image of the logical x axis and the glyphs stand upright on
  // it, never mirrored, as tall as the mapping makes the font across the baseline. A
  // transform that shears draws them unsheared.
  const cairo_matrix_t& m = to_picture_;
  const double scale_x = ScaleX();
  const double area = std::abs(m.xx * m.yy - m.xy * m.yx);
  const double scale_y = scale_x > 0 ? std::min(area / scale_x, kFarAway) : 0;
  const bool turned = std::abs(m.yx) + std::abs(m.xy) > 1e-9 * (std::abs(m.xx) + std::abs(m.yy));
  const double angle = turned ? std::atan2(m.yx, m.xx) : 0;
  cairo_save(cr_);
  if (rect != nullptr && (options & (kEtoOpaque | kEtoClipped)) != 0) {
    const Shape box = Quad(Box(rect[0], rect[1], rect[2], rect[3], 0));
    if (options & kEtoOpaque) {
      cairo_new_path(cr_);
      box.AddTo(cr_, 0);
      SetSourceColour(cr_, state_.bk_colour);
      cairo_fill(cr_);
    }
    if (options & kEtoClipped) {
      cairo_new_path(cr_);
      box.AddTo(cr_, 0);
      cairo_clip(cr_);
    }
  }
  const std::vector<std::string> chars = SplitCharacters(text);
  double size = font.height == 0 ? kDefaultSize : std::abs(font.height) * scale_y;
  if (chars.empty() || (options & kEtoGlyphIndex) != 0 || !(size >= 0.5)) {
    cairo_restore(cr_);
    return;
  }

  const std::string face = font.face_is_utf8 ? font.face : ToUtf8(font.face, font.charset);
  cairo_select_font_face(cr_, face.empty() ? "sans-serif" : face.c_str(),
                         font.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         font.weight >= 600 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr_, std::min(size, kMaxSize));
  cairo_font_extents_t fe;
  cairo_font_extents(cr_, &fe);
  if (font.height > 0 && fe.ascent + fe.descent > 0) {  // a cell height: scale the em to fit
    size *= size / (fe.ascent + fe.descent);
    cairo_set_font_size(cr_, std::min(size, kMaxSize));
    cairo_font_extents(cr_, &fe);
  }

  // Advances: the file's own when it gives one per character, else the font's.
  const bool file_advances = dx.size() == chars.size();
  std::vector<double> advances(chars.size());
  double total = 0;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (file_advances) {
      advances[i] = dx[i] * scale_x;
    } else {
      cairo_text_extents_t te;
      cairo_text_extents(cr_, chars[i].c_str(), &te);
      advances[i] = te.x_advance + state_.char_extra * scale_x;
    }
    advances[i] = std::clamp(advances[i], -kFarAway, kFarAway);
    total = std::clamp(total + advances[i], -kFarAway, kFarAway);
  }

  const int align = state_.text_align;
  const GdiPoint origin = Device((align & kTaUpdateCp) ? state_.position : p);
  cairo_translate(cr_, origin.x, origin.y);
  cairo_rotate(cr_, angle - font.escapement / 10.0 * std::numbers::pi / 180.0);
  const double start = (align & kTaCenter) == kTaCenter ? -total / 2
                       : (align & kTaRight) != 0        ? -total
                                                        : 0;
  const double baseline = (align & kTaBaseline) == kTaBaseline ? 0
                          : (align & kTaBottom) != 0           ? -fe.descent
                                                               : fe.ascent;
  if (state_.bk_opaque && (options & kEtoOpaque) == 0) {
    cairo_new_path(cr_);
    cairo_rectangle(cr_, start, baseline - fe.ascent, total, fe.ascent + fe.descent);
    SetSourceColour(cr_, state_.bk_colour);
    cairo_fill(cr_);
  }

  cairo_new_path(cr_);
  double x = start;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (std::abs(x) < kFarAway) {
      cairo_move_to(cr_, x, baseline);
      cairo_text_path(cr_, chars[i].c_str());
    }
    x += advances[i];
  }
  const double line = std::max(1.0, size / 14);
  if (font.underline) cairo_rectangle(cr_, start, baseline + size / 10, total, line);
  if (font.strikeout) cairo_rectangle(cr_, start, baseline - fe.ascent * 0.3, total, line);
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
  SetSourceColour(cr_, state_.text_colour);
  cairo_fill(cr_);
  cairo_restore(cr_);

  // The current position moves along the logical x axis by the text's length.
  const double per_unit = turned ? scale_x : m.xx;
  if ((align & kTaUpdateCp) && per_unit != 0) state_.position.x += total / per_unit;
}

}  // namespace obramka
