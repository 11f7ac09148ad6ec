#include "engine/frames/background.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "engine/image/numeric.h"
#include "engine/image/picture_files.h"

namespace obramka {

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

void FillRows(Bitmap32& target, const std::vector<TColor32>& row_colours) {
  for (int y = 0; y < target.Height(); ++y) {
    std::fill_n(target.Row(y), target.Width(), row_colours[static_cast<std::size_t>(y)]);
  }
}

void FillColumns(Bitmap32& target, const std::vector<TColor32>& column_colours) {
  for (int y = 0; y < target.Height(); ++y) {
    std::memcpy(target.Row(y), column_colours.data(), column_colours.size() * sizeof(TColor32));
  }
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
  std::error_code ec;
  if (file.empty() || !std::filesystem::is_regular_file(file, ec)) return false;
  const Bitmap32 picture = LoadThroughPicture(file);
  const int tw = picture.Width();
  const int th = picture.Height();
  if (tw <= 0 || th <= 0) return true;
  // Opaque tiles laid edge to edge from the top-left corner: the target pixel (x, y) is the
  // picture's pixel (x mod tw, y mod th).
  for (int y = 0; y < target.Height(); ++y) {
    const TColor32* src = picture.Row(y % th);
    TColor32* dst = target.Row(y);
    for (int x = 0; x < target.Width(); x += tw) {
      const int n = std::min(tw, target.Width() - x);
      std::memcpy(dst + x, src, static_cast<std::size_t>(n) * sizeof(TColor32));
    }
  }
  return true;
}

void FillBackground(const BackgroundSettings& background, Bitmap32& target) {
  switch (background.kind) {
    case BackgroundSettings::kSolid:
      target.Clear(Color32(background.s_color));
      break;
    case BackgroundSettings::kGradient:
      if (background.grad_type == 0) {
        FillRows(target, GradientSteps(background.gc1, background.gc2, target.Height()));
      } else {
        FillColumns(target, GradientSteps(background.gc1, background.gc2, target.Width()));
      }
      break;
    case BackgroundSettings::kTexture:
      TileTexture(background.te_name, target);
      break;
    default:
      break;
  }
}

}  // namespace obramka
