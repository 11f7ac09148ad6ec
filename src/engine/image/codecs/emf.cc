// Enhanced metafiles: libemf2svg turns the records into SVG, librsvg draws that with cairo.
// libemf2svg trusts record sizes and counts more than a reader of outside files may, so the
// record chain is checked here first (sizes, bounds, the end record, every record's own counts
// through libuemf), and only the checked records up to the end record are handed over.

#include <emf2svg.h>
#include <librsvg/rsvg.h>
#include <uemf.h>
#include <uemf_safe.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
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

struct Rect32 {
  double left, top, right, bottom;
  double Width() const { return right - left; }
  double Height() const { return bottom - top; }
};

Rect32 ReadRect(const ByteReader& in, std::size_t at) {
  return {static_cast<double>(in.I32(at)), static_cast<double>(in.I32(at + 4)),
          static_cast<double>(in.I32(at + 8)), static_cast<double>(in.I32(at + 12))};
}

// Record types libuemf has no check for; libemf2svg ignores them as well.
bool UncheckedType(std::uint32_t type) {
  switch (type) {
    case 69:
    case 96:
    case 97:
    case 102:
    case 103:
    case 105:
    case 106:
    case 107:
    case 109:
    case 110:
    case 111:
    case 112:
    case 113:
    case 117:
    case 119:
    case 120:
    case 121:
      return true;
    default:
      return type > U_EMR_MAX;
  }
}

// Walks the records; returns the offset just past the end-of-file record.
std::size_t CheckRecords(const ByteReader& in) {
  std::size_t offset = 0;
  for (;;) {
    in.Need(offset, 8, "записи обрезаны");
    const std::uint32_t type = in.U32(offset);
    const std::uint32_t size = in.U32(offset + 4);
    if (size < 8 || size % 4 != 0 || !in.Has(offset, size)) in.Fail("неверный размер записи");
    if ((type == kEmrHeader) != (offset == 0)) in.Fail("заголовок не на своём месте");
    const char* record = reinterpret_cast<const char*>(in.bytes().data() + offset);
    if (!UncheckedType(type) && U_emf_record_safe(record) == 0) {
      in.Fail("запись с неверными размерами данных");
    }
    offset += size;
    if (type == kEmrEof) return offset;
  }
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
  const std::size_t length = CheckRecords(in);

  std::vector<char> records(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
  generatorOptions options{};
  options.svgDelimiter = true;
  char* svg_text = nullptr;
  std::size_t svg_length = 0;
  const int converted = emf2svg(records.data(), records.size(), &svg_text, &svg_length, &options);
  const std::unique_ptr<char, FreeDeleter> svg(svg_text);
  if (converted == 0 || svg == nullptr) in.Fail("записи не удалось разобрать");

  GError* error = nullptr;
  const std::unique_ptr<RsvgHandle, GObjectDeleter> handle(
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.get()), svg_length, &error));
  if (handle == nullptr) {
    g_clear_error(&error);
    in.Fail("записи не удалось разобрать");
  }
  // The SVG is in device units with the bounds' corner at its origin; the frame fills the
  // picture.
  gdouble svg_w = 0, svg_h = 0;
  rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &svg_w, &svg_h);
  CairoBitmap canvas(g.width, g.height);
  cairo_t* cr = canvas.context();
  const Rect32& f = g.frame_device;
  if (f.Width() > 0 && f.Height() > 0) {
    cairo_scale(cr, g.width / f.Width(), g.height / f.Height());
    cairo_translate(cr, g.bounds.left - f.left, g.bounds.top - f.top);
  }
  const RsvgRectangle viewport{0, 0, svg_w > 0 ? svg_w : g.width, svg_h > 0 ? svg_h : g.height};
  if (!rsvg_handle_render_document(handle.get(), cr, &viewport, &error)) {
    g_clear_error(&error);
    in.Fail("рисунок не удалось нарисовать");
  }
  return canvas.Finish();
}

}  // namespace obramka
