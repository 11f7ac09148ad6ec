// Enhanced metafiles: libemf2svg turns the records into SVG, librsvg draws that with cairo.
// libemf2svg trusts record sizes and counts more than a reader of outside files may, so the
// record chain is checked here first (sizes, bounds, the end record, every record's own counts
// through libuemf), and only the checked records up to the end record are handed over, minus
// the kinds that are known to bring it (or what it calls) down.

#include <emf2svg.h>
#include <fmt/format.h>
#include <librsvg/rsvg.h>
#include <uemf.h>
#include <uemf_safe.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/image/codecs/byte_reader.h"
#include "engine/image/codecs/cairo_bitmap.h"
#include "engine/image/codecs/codecs.h"

namespace obramka {

namespace {

constexpr std::uint32_t kEmrHeader = 1;
constexpr std::uint32_t kEmrEof = 14;
constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr std::size_t kHeaderSize = 88;
constexpr double kScreenDpi = 96.0;
constexpr double kMaxFontPixels = 10000;   // drawn
constexpr double kMaxFontRequest = 40000;  // font size x scale^2, see ReadEmf

struct Rect32 {
  double left, top, right, bottom;
  double Width() const { return right - left; }
  double Height() const { return bottom - top; }
};

Rect32 ReadRect(const ByteReader& in, std::size_t at) {
  return {static_cast<double>(in.I32(at)), static_cast<double>(in.I32(at + 4)),
          static_cast<double>(in.I32(at + 8)), static_cast<double>(in.I32(at + 12))};
}

// Record types libuemf has no check for; libemf2svg draws nothing for them either.
bool UncheckedType(std::uint32_t type) {
  static constexpr std::uint32_t kUnchecked[] = {69,  96,  97,  102, 103, 105, 106, 107, 109,
                                                 110, 111, 112, 113, 117, 119, 120, 121};
  return type == 0 || type > U_EMR_MAX ||
         std::find(std::begin(kUnchecked), std::end(kUnchecked), type) != std::end(kUnchecked);
}

// Text given as glyph indexes sends libemf2svg to fontconfig, which it then shuts down
// (FcFini) under the feet of cairo and pango: the next text anywhere in the program aborts.
// Such text is left out.
bool GlyphIndexText(const ByteReader& in, std::size_t offset, std::uint32_t type) {
  constexpr std::uint32_t kEtoGlyphIndex = 0x10;
  if (type == U_EMR_EXTTEXTOUTA || type == U_EMR_EXTTEXTOUTW) {
    return (in.U32(offset + 52) & kEtoGlyphIndex) != 0;
  }
  if (type == U_EMR_SMALLTEXTOUT) return (in.U32(offset + 20) & kEtoGlyphIndex) != 0;
  return false;
}

// The records up to the end record, each checked (size, place, its own counts through
// libuemf); records libemf2svg cannot take safely are left out. Zero bytes follow the copy
// (not counted in its length) so that a text without its terminating zero ends there.
std::vector<char> CheckedRecords(const ByteReader& in, std::size_t* length) {
  std::vector<char> out;
  for (std::size_t offset = 0;;) {
    in.Need(offset, 8, "записи обрезаны");
    const std::uint32_t type = in.U32(offset);
    const std::uint32_t size = in.U32(offset + 4);
    if (size < 8 || size % 4 != 0 || !in.Has(offset, size)) in.Fail("неверный размер записи");
    if ((type == kEmrHeader) != (offset == 0)) in.Fail("заголовок не на своём месте");
    const char* record = reinterpret_cast<const char*>(in.bytes().data() + offset);
    const bool checked = !UncheckedType(type);
    if (checked && U_emf_record_safe(record) == 0) in.Fail("запись с неверными размерами данных");
    if (checked && !GlyphIndexText(in, offset, type)) out.insert(out.end(), record, record + size);
    offset += size;
    if (type == kEmrEof) break;
  }
  *length = out.size();
  out.resize(out.size() + 16, 0);
  return out;
}

struct PictureGeometry {
  int width = 0;
  int height = 0;
  // Device units (libemf2svg's SVG units) of the picture frame.
  Rect32 frame_device{};
  Rect32 bounds{};
};

// The picture's size comes from its frame (hundredths of a millimetre) shown at 96 dpi, as
// Windows programs size a metafile on screen; a file without a frame falls back to its bounds
// (device pixels, inclusive).
PictureGeometry Measure(const ByteReader& in) {
  PictureGeometry g;
  g.bounds = ReadRect(in, 8);
  g.bounds.right += 1;
  g.bounds.bottom += 1;
  const Rect32 frame = ReadRect(in, 24);
  const double device_w = in.I32(72), device_h = in.I32(76);
  const double mm_w = in.I32(80), mm_h = in.I32(84);
  if (frame.Width() > 0 && frame.Height() > 0) {
    const double w = std::round(frame.Width() * kScreenDpi / 2540.0);
    const double h = std::round(frame.Height() * kScreenDpi / 2540.0);
    CheckPictureSize(static_cast<std::int64_t>(w), static_cast<std::int64_t>(h));
    g.width = static_cast<int>(w);
    g.height = static_cast<int>(h);
    // Device pixels per hundredth of a millimetre on the reference device.
    const double sx = device_w > 0 && mm_w > 0 ? device_w / (mm_w * 100) : kScreenDpi / 2540.0;
    const double sy = device_h > 0 && mm_h > 0 ? device_h / (mm_h * 100) : kScreenDpi / 2540.0;
    g.frame_device = {frame.left * sx, frame.top * sy, frame.right * sx, frame.bottom * sy};
  } else {
    const double w = g.bounds.Width(), h = g.bounds.Height();
    if (!(w > 0 && h > 0)) in.Fail("размер рисунка не указан");
    CheckPictureSize(static_cast<std::int64_t>(w), static_cast<std::int64_t>(h));
    g.width = static_cast<int>(w);
    g.height = static_cast<int>(h);
    g.frame_device = g.bounds;
  }
  if (g.width == 0 || g.height == 0) in.Fail("размер рисунка равен нулю");
  return g;
}

// The largest factor by which the SVG's matrix transforms (the metafile's world transforms)
// enlarge anything.
double LargestMatrixScale(std::string_view svg) {
  double largest = 1;
  constexpr std::string_view kKey = "matrix(";
  for (std::size_t at = svg.find(kKey); at != std::string_view::npos; at = svg.find(kKey, at + 1)) {
    const std::string numbers(svg.substr(at + kKey.size(), 160));
    double m[4] = {};
    if (std::sscanf(numbers.c_str(), "%lf %lf %lf %lf", &m[0], &m[1], &m[2], &m[3]) != 4) continue;
    const double scale = std::max(std::hypot(m[0], m[1]), std::hypot(m[2], m[3]));
    if (!(scale <= 1e300)) return 1e300;  // NaN or infinite
    largest = std::max(largest, scale);
  }
  return largest;
}

// librsvg aborts the process on text that FreeType cannot size (millions of pixels), and
// libemf2svg writes whatever size the records ask for: sizes above `limit` are cut to it.
std::string LimitFontSizes(std::string_view svg, double limit) {
  std::string out;
  out.reserve(svg.size());
  constexpr std::string_view kKey = "font-size";
  std::size_t pos = 0;
  for (std::size_t at; (at = svg.find(kKey, pos)) != std::string_view::npos;) {
    std::size_t value = at + kKey.size();
    while (value < svg.size() && (svg[value] == '=' || svg[value] == '"' || svg[value] == ':' ||
                                  svg[value] == ' ' || svg[value] == '\'')) {
      ++value;
    }
    std::size_t end = value;
    while (end < svg.size() && std::strchr("\"'; >", svg[end]) == nullptr) ++end;
    out.append(svg.substr(pos, value - pos));
    const std::string number(svg.substr(value, end - value));  // "nan" and "inf" included
    const double size = std::strtod(number.c_str(), nullptr);
    if (!number.empty() && !(size >= 0 && size <= limit)) {
      out += fmt::format("{:.4f}", size > limit ? limit : 0.0);
    } else {
      out += number;
    }
    pos = end;
  }
  out.append(svg.substr(pos));
  return out;
}

struct FreeDeleter {
  void operator()(char* p) const { std::free(p); }
};
struct GObjectDeleter {
  void operator()(RsvgHandle* h) const { g_object_unref(h); }
};

}  // namespace

Bitmap32 ReadEmf(ByteSpan bytes) {
  const ByteReader in(bytes, "Файл EMF повреждён");
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    in.Fail("файл слишком велик");
  }
  in.Need(0, kHeaderSize, "заголовок обрезан");
  if (in.U32(0) != kEmrHeader || in.U32(40) != kEmfSignature) in.Fail("нет заголовка EMF");
  const PictureGeometry g = Measure(in);
  std::size_t length = 0;
  std::vector<char> records = CheckedRecords(in, &length);
  generatorOptions options{};
  options.svgDelimiter = true;
  char* svg_text = nullptr;
  std::size_t svg_length = 0;
  const int converted = emf2svg(records.data(), length, &svg_text, &svg_length, &options);
  const std::unique_ptr<char, FreeDeleter> svg(svg_text);
  if (converted == 0 || svg == nullptr) in.Fail("записи не удалось разобрать");

  // The SVG is in device units with the bounds' corner at its origin; the frame fills the
  // picture. A frame too odd to scale by (beyond sane factors, or distorting more than the
  // reference devices of real files do: FreeType refuses such glyphs) falls back to fitting
  // the bounds into the picture without distortion.
  const Rect32& f = g.frame_device;
  double scale_x = g.width / f.Width(), scale_y = g.height / f.Height();
  double shift_x = g.bounds.left - f.left, shift_y = g.bounds.top - f.top;
  const auto sane = [](double s) { return s > 1e-4 && s < 1e4; };
  if (!sane(scale_x) || !sane(scale_y) || scale_x > 16 * scale_y || scale_y > 16 * scale_x) {
    scale_x = scale_y = std::min(g.width / std::max(1.0, g.bounds.Width()),
                                 g.height / std::max(1.0, g.bounds.Height()));
    shift_x = shift_y = 0;
  }
  // Pango asks FreeType for the font size times the square of the drawing scale (FreeType
  // refuses beyond 65535): keep both that and the drawn size within bounds.
  const double scale = std::max(scale_x, scale_y) * LargestMatrixScale({svg.get(), svg_length});
  const std::string text = LimitFontSizes(
      {svg.get(), svg_length}, std::min(kMaxFontPixels / scale, kMaxFontRequest / (scale * scale)));

  GError* error = nullptr;
  const std::unique_ptr<RsvgHandle, GObjectDeleter> handle(
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error));
  if (handle == nullptr) {
    g_clear_error(&error);
    in.Fail("записи не удалось разобрать");
  }
  gdouble svg_w = 0, svg_h = 0;
  rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &svg_w, &svg_h);
  CairoBitmap canvas(g.width, g.height);
  cairo_t* cr = canvas.context();
  cairo_scale(cr, scale_x, scale_y);
  cairo_translate(cr, shift_x, shift_y);
  const RsvgRectangle viewport{0, 0, svg_w > 0 ? svg_w : g.width, svg_h > 0 ? svg_h : g.height};
  if (!rsvg_handle_render_document(handle.get(), cr, &viewport, &error)) {
    g_clear_error(&error);
    in.Fail("рисунок не удалось нарисовать");
  }
  return canvas.Finish();
}

}  // namespace obramka
