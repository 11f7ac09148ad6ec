#include "ui/widgets/qimage_adapter.h"

#include <cstring>

namespace obramka {

QImage ImageOver(const Bitmap32& bitmap, bool opaque) {
  if (bitmap.Empty()) return {};
  const auto* bits = reinterpret_cast<const uchar*>(bitmap.Bits());
  return QImage(bits, bitmap.Width(), bitmap.Height(), static_cast<qsizetype>(bitmap.Width()) * 4,
                opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
}

Bitmap32 BitmapFromImage(const QImage& image) {
  if (image.isNull()) return {};
  CheckPictureSize(image.width(), image.height());
  const QImage argb =
      image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  Bitmap32 bitmap(argb.width(), argb.height());
  const std::size_t row_bytes = static_cast<std::size_t>(argb.width()) * 4;
  const bool opaque = !image.hasAlphaChannel();
  for (int y = 0; y < argb.height(); ++y) {
    std::memcpy(bitmap.MutableRow(y), argb.constScanLine(y), row_bytes);
  }
  // An RGB32 image's alpha byte is meant to be 0xFF but is not always so (a grabbed screen
  // keeps whatever was drawn there): without an alpha channel the picture is opaque.
  if (opaque) bitmap.ResetAlpha();
  return bitmap;
}

}  // namespace obramka
