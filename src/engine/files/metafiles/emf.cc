// Enhanced metafiles, played record by record onto a GDI canvas (gdi_canvas.h) by our own
// player (emf_player.h). Libraries that turn EMF into SVG were tried: they trusted record
// contents and could take the whole program down on a bad file, while a picture reader must
// only ever fail with an error.
//
// The picture's size: the header's frame (hundredths of a millimetre) at 96 dpi, as Windows
// programs size a metafile on screen; a file without a frame falls back to its bounds (device
// pixels, inclusive). The frame fills the picture.

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/files/codecs/byte_reader.h"
#include "engine/files/codecs/codec_modules.h"
#include "engine/files/metafiles/emf_player.h"
#include "engine/files/metafiles/gdi_canvas.h"

namespace obramka::modules {

namespace {

constexpr std::string_view kDamaged = "Файл EMF повреждён";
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

// Calls visit(offset, type, size) for every record from the header to the end record, each
// checked for a sane size that stays inside the file; the header must come first and only
// there, and the end record must be there.
template <typename Visit>
void ForEachRecord(const ByteReader& in, Visit visit) {
  for (std::size_t offset = 0;;) {
    in.Need(offset, 8, "записи обрезаны");
    const std::uint32_t type = in.U32(offset);
    const std::uint32_t size = in.U32(offset + 4);
    if (size < 8 || size % 4 != 0 || !in.Has(offset, size)) in.Fail("неверный размер записи");
    if ((type == kEmrHeader) != (offset == 0)) in.Fail("заголовок не на своём месте");
    if (type == kEmrEof) return;
    visit(offset, type, size);
    offset += size;
  }
}

struct Placement {
  int width = 0;
  int height = 0;
  GdiDevice device;
};

Placement Measure(const ByteReader& in) {
  Rect32 bounds = ReadRect(in, 8);
  bounds.right += 1;
  bounds.bottom += 1;
  const Rect32 frame = ReadRect(in, 24);
  const double device_w = in.I32(72), device_h = in.I32(76);
  const double mm_w = in.I32(80), mm_h = in.I32(84);
  Placement p;
  // The reference device's pixels per millimetre.
  p.device.pixels_per_mm = {device_w > 0 && mm_w > 0 ? device_w / mm_w : kScreenDpi / 25.4,
                            device_h > 0 && mm_h > 0 ? device_h / mm_h : kScreenDpi / 25.4};
  Rect32 frame_device = bounds;
  if (frame.Width() > 0 && frame.Height() > 0) {
    const double w = std::round(frame.Width() * kScreenDpi / 2540.0);
    const double h = std::round(frame.Height() * kScreenDpi / 2540.0);
    CheckPictureSize(static_cast<std::int64_t>(w), static_cast<std::int64_t>(h));
    p.width = static_cast<int>(w);
    p.height = static_cast<int>(h);
    const double sx = p.device.pixels_per_mm.x / 100, sy = p.device.pixels_per_mm.y / 100;
    frame_device = {frame.left * sx, frame.top * sy, frame.right * sx, frame.bottom * sy};
  } else {
    const double w = bounds.Width(), h = bounds.Height();
    if (!(w > 0 && h > 0)) in.Fail("размер рисунка не указан");
    CheckPictureSize(static_cast<std::int64_t>(w), static_cast<std::int64_t>(h));
    p.width = static_cast<int>(w);
    p.height = static_cast<int>(h);
  }
  if (p.width == 0 || p.height == 0) in.Fail("размер рисунка равен нулю");

  // The frame fills the picture. A frame too odd to scale by (beyond sane factors, or
  // distorting more than the reference devices of real files do) falls back to fitting the
  // bounds into the picture without distortion.
  double scale_x = p.width / frame_device.Width(), scale_y = p.height / frame_device.Height();
  Rect32 origin = frame_device;
  const auto sane = [](double s) { return s > 1e-4 && s < 1e4; };
  if (!sane(scale_x) || !sane(scale_y) || scale_x > 16 * scale_y || scale_y > 16 * scale_x) {
    scale_x = scale_y = std::min(p.width / std::max(1.0, bounds.Width()),
                                 p.height / std::max(1.0, bounds.Height()));
    origin = bounds;
  }
  p.device.scale = {scale_x, scale_y};
  p.device.offset = {-origin.left * scale_x, -origin.top * scale_y};
  return p;
}

}  // namespace

Bitmap32 ReadEmf(ByteSpan bytes) {
  const ByteReader in(bytes, kDamaged);
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    in.Fail("файл слишком велик");
  }
  in.Need(0, kHeaderSize, "заголовок обрезан");
  if (in.U32(0) != kEmrHeader || in.U32(40) != kEmfSignature) in.Fail("нет заголовка EMF");
  if (in.U32(4) < kHeaderSize) in.Fail("заголовок обрезан");
  // The whole chain is checked before anything is drawn, so a damaged file fails at once.
  ForEachRecord(in, [](std::size_t, std::uint32_t, std::uint32_t) {});

  const Placement p = Measure(in);
  GdiCanvas canvas(p.width, p.height, p.device);
  EmfPlayer player(canvas);
  ForEachRecord(in, [&](std::size_t offset, std::uint32_t type, std::uint32_t size) {
    player.Play(EmfRecord(in, offset, type, size));
  });
  return canvas.Finish();
}

}  // namespace obramka::modules

namespace obramka::modules {
Bitmap32 ReadWmf(ByteSpan bytes);  // wmf.cc
}  // namespace obramka::modules

extern "C" OBRAMKA_MODULE_EXPORT const obramka::MetafileModule obramka_metafiles_module = {
    .read_wmf = obramka::modules::ReadWmf,
    .read_emf = obramka::modules::ReadEmf,
};
