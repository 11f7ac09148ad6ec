/*
 * Wraps a Bitmap32 in a cairo image surface and context that draw straight into the bitmap's pixel
 * memory. Callers draw through context() and then call Finish(), which hands the bitmap back with
 * straight alpha. The destructor releases whatever Finish() has not.
 */
#include "engine/files/metafiles/cairo_bitmap.h"

#include <array>
#include <utility>

#include "engine/error.h"

namespace obramka {

CairoBitmap::CairoBitmap(int width, int height) : bitmap_(width, height) {
  // The stride is width * 4, which matches the packed rows that Unpremultiply also assumes. Cairo
  // draws in place, so bitmap_ must outlive surface_, and being declared first it does.
  surface_ =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(bitmap_.MutableBits()),
                                          CAIRO_FORMAT_ARGB32, width, height, width * 4);
  cr_ = cairo_create(surface_);
  // A failed cairo_create returns a context in an error state rather than null. The destructor
  // does not run after a throw from a constructor, so both objects are released here.
  if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
    throw Error("Недостаточно памяти для рисования.");
  }
}

CairoBitmap::~CairoBitmap() {
  if (cr_ != nullptr) cairo_destroy(cr_);
  if (surface_ != nullptr) cairo_surface_destroy(surface_);
}

Bitmap32 CairoBitmap::Finish() {
  // The context is destroyed before the surface because it holds the surface. The flush makes sure
  // cairo has finished writing into the bitmap's memory before Unpremultiply reads it.
  cairo_destroy(std::exchange(cr_, nullptr));
  cairo_surface_flush(surface_);
  cairo_surface_destroy(std::exchange(surface_, nullptr));
  Unpremultiply(bitmap_);
  return std::move(bitmap_);
}

void Unpremultiply(Bitmap32& bitmap) {
  // 255 * 255 / a for every alpha, in 16.16 fixed point.
  static const std::array<std::uint32_t, 256> kScale = [] {
    std::array<std::uint32_t, 256> t{};
    // Adding a / 2 rounds the division. For example, a = 128 gives (16711680 + 64) / 128 = 130560,
    // about 1.992 in 16.16 fixed point.
    for (std::uint32_t a = 1; a < 256; ++a) t[a] = (255u * 65536u + a / 2) / a;
    return t;
  }();
  const int width = bitmap.Width();
  TColor32* bits = bitmap.MutableBits();
#pragma omp parallel for schedule(static) if (bitmap.PixelCount() > (1 << 20))
  for (int y = 0; y < bitmap.Height(); ++y) {
    TColor32* row = bits + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      const TColor32 c = row[x];
      const std::uint32_t a = c >> 24;
      // Opaque pixels are already straight, and fully transparent ones keep whatever colour they
      // have, so kScale[0] is never read.
      if (a == 255 || a == 0) continue;
      const std::uint32_t s = kScale[a];
      auto channel = [s](std::uint32_t v) {
        // Adding 32768 rounds to nearest. For example, a = 128 and v = 64 gives (8355840 + 32768)
        // >> 16 = 128. A channel larger than its alpha would exceed 255, so it is clamped.
        const std::uint32_t straight = (v * s + 32768) >> 16;
        return straight > 255 ? 255u : straight;
      };
      row[x] = Argb(a, channel(RedOf(c)), channel(GreenOf(c)), channel(BlueOf(c)));
    }
  }
}

}  // namespace obramka
