/*
 * Fills a background with a solid colour, a top-to-bottom or left-to-right gradient, or a tiled
 * texture picture. GradientSteps gives one opaque colour per row or column, and both the 24-bit
 * gradient fillers and BackgroundPainter use it. BackgroundPainter loads its texture once when
 * built, so Paint can fill many windows of one width × height area. The target passed to Paint
 * holds just the window. FillBackground paints a whole bitmap in one call.
 */
#include "engine/frames/background.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "engine/files/picture_files.h"
#include "engine/image/numeric.h"

namespace obramka {

// Step i is colour1 minus i/length of the difference, rounded and clamped per channel, so step 0
// is colour1 and colour2 itself is never reached. For example, red 0 to 200 over length 4 gives 0,
// 50, 100, 150. A length of zero or less gives an empty list.
std::vector<TColor32> GradientSteps(WinColor colour1, WinColor colour2, int length) {
  std::vector<TColor32> steps(static_cast<std::size_t>(std::max(length, 0)));
  const TColor32 c1 = Color32(colour1);
  const TColor32 c2 = Color32(colour2);
  const int r1 = static_cast<int>(RedOf(c1));
  const int g1 = static_cast<int>(GreenOf(c1));
  const int b1 = static_cast<int>(BlueOf(c1));
  const int dr = r1 - static_cast<int>(RedOf(c2));
  const int dg = g1 - static_cast<int>(GreenOf(c2));
  const int db = b1 - static_cast<int>(BlueOf(c2));
  for (int i = 0; i < length; ++i) {
    // The fraction first, then the product, as the gradient has always been computed.
    const long double q = static_cast<long double>(i) / length;
    steps[static_cast<std::size_t>(i)] =
        Argb(0xFF, ClampByte(r1 - RoundInt(q * dr)), ClampByte(g1 - RoundInt(q * dg)),
             ClampByte(b1 - RoundInt(q * db)));
  }
  return steps;
}

namespace {

void PutBgr(std::uint8_t* p, TColor32 c) {
  p[0] = static_cast<std::uint8_t>(BlueOf(c));
  p[1] = static_cast<std::uint8_t>(GreenOf(c));
  p[2] = static_cast<std::uint8_t>(RedOf(c));
}

// Opaque tiles laid edge to edge from the area's top-left corner: the area's pixel (x, y) is
// the picture's pixel (x mod tw, y mod th). `target` holds the window from (left, top) on.
void PaintTiles(const Bitmap32& picture, int left, int top, Bitmap32& target) {
  const int tw = picture.Width();
  const int th = picture.Height();
  if (tw <= 0 || th <= 0) return;
  for (int y = 0; y < target.Height(); ++y) {
    const TColor32* src = picture.Row((top + y) % th);
    TColor32* dst = target.MutableRow(y);
    int x = 0;
    // Only a row's first run starts partway into the tile; later runs start at its left edge. With
    // tw 10, left 7 and width 25, the runs are 3, 10, 10 and 2 pixels.
    int tx = left % tw;
    while (x < target.Width()) {
      const int n = std::min(tw - tx, target.Width() - x);
      std::memcpy(dst + x, src + tx, static_cast<std::size_t>(n) * sizeof(TColor32));
      x += n;
      tx = 0;
    }
  }
}

bool TextureExists(const std::filesystem::path& file) {
  std::error_code ec;
  // The error_code overload does not throw, so a missing or unreadable file counts as absent, and
  // an empty name is refused before the check.
  return !file.empty() && std::filesystem::is_regular_file(file, ec);
}

}  // namespace

void GradientDown(WinColor colour1, WinColor colour2, Bitmap24& bitmap) {
  const std::vector<TColor32> steps = GradientSteps(colour1, colour2, bitmap.Height());
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::uint8_t* row = bitmap.Row(y);
    for (int x = 0; x < bitmap.Width(); ++x) PutBgr(row + 3 * x, steps[y]);
  }
}

void GradientRight(WinColor colour1, WinColor colour2, Bitmap24& bitmap) {
  const std::vector<TColor32> steps = GradientSteps(colour1, colour2, bitmap.Width());
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::uint8_t* row = bitmap.Row(y);
    for (int x = 0; x < bitmap.Width(); ++x) PutBgr(row + 3 * x, steps[x]);
  }
}

bool TileTexture(const std::filesystem::path& file, Bitmap32& target) {
  // Without a texture file the target is left untouched and false tells the caller so.
  if (!TextureExists(file)) return false;
  PaintTiles(LoadThroughPicture(file), 0, 0, target);
  return true;
}

BackgroundPainter::BackgroundPainter(const BackgroundSettings& background) : settings_(background) {
  // A missing texture leaves has_texture_ false, and every later Paint of this kind then returns
  // false.
  if (settings_.kind == BackgroundSettings::kTexture && TextureExists(settings_.texture_name)) {
    texture_ = LoadThroughPicture(settings_.texture_name);
    has_texture_ = true;
  }
}

bool BackgroundPainter::Paint(int width, int height, const Rect& window, Bitmap32& target) const {
  const BackgroundSettings& b = settings_;
  switch (b.kind) {
    case BackgroundSettings::kSolid:
      target.Clear(Color32(b.solid_colour));
      return true;
    case BackgroundSettings::kGradient:
      if (b.gradient_direction == 0) {
        const std::vector<TColor32> steps = GradientSteps(b.gradient_from, b.gradient_to, height);
        for (int y = 0; y < target.Height(); ++y) {
          // Rows are looked up by their place in the whole area, so window.top plus the target's
          // height must stay within height.
          std::fill_n(target.MutableRow(y), target.Width(), steps[window.top + y]);
        }
      } else {
        const std::vector<TColor32> steps = GradientSteps(b.gradient_from, b.gradient_to, width);
        for (int y = 0; y < target.Height(); ++y) {
          // Likewise window.left plus the target's width must stay within width, since the copy
          // runs that many steps from window.left.
          std::memcpy(target.MutableRow(y), steps.data() + window.left,
                      static_cast<std::size_t>(target.Width()) * sizeof(TColor32));
        }
      }
      return true;
    case BackgroundSettings::kTexture:
      if (!has_texture_) return false;
      PaintTiles(texture_, window.left, window.top, target);
      return true;
    default:
      return false;
  }
}

void FillBackground(const BackgroundSettings& background, Bitmap32& target) {
  // The bitmap is both the area and its window. The result is dropped, so a missing texture leaves
  // the bitmap as it was.
  BackgroundPainter(background).Paint(target.Width(), target.Height(), target.BoundsRect(), target);
}

}  // namespace obramka
