/*
 * Converts between a zoom scale and the zoom list's percentage text, reads a typed percentage,
 * steps the scale by the wheel within fixed limits and works out the fit-to-window scale. The
 * functions keep no state; ZoomFromText falls back on PercentOf when the typed text is rejected.
 */
#include "ui/window/zoom_rules.h"

#include <charconv>

#include "engine/image/numeric.h"

namespace obramka {

int PercentOf(double scale) { return RoundInt(static_cast<long double>(scale) * 100); }

std::string PercentText(int percent) { return std::to_string(percent) + "%"; }

std::optional<TypedZoom> ZoomFromText(const std::string& text, float current) {
  std::string digits;
  for (char c : text) {
    if (c != '%' && c != ' ') digits += c;
  }
  if (digits.empty()) return std::nullopt;
  int n = -1;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // from_chars stops at anything that is not a digit, so "12a" or "1.5" leave characters over, and
  // an out-of-range number sets ec; either way n becomes -1 and the current scale is kept.
  if (ec != std::errc() || end != digits.data() + digits.size()) n = -1;
  if (n <= 0 || n > kMaxTypedPercent) return TypedZoom{current, PercentOf(current)};
  return TypedZoom{static_cast<float>(n) / 100.0f, n};
}

float WheelZoom(float scale, bool towards_user) {
  if (towards_user) {
    float s = scale * kWheelStep;
    return s > kMaxWheelScale ? kMaxWheelScale : s;
  }
  float s = scale / kWheelStep;
  return s < kMinWheelScale ? kMinWheelScale : s;
}

float FitScale(int width, int height, int client_width, int client_height) {
  const double w = width, h = height, cw = client_width, ch = client_height;
  // A picture at least as wide, for its height, as the client fits by width, otherwise by height:
  // 400 x 200 in 800 x 800 gives 2 >= 1, so 800 / 400 = 2, returned as 2 / 1.1 ≈ 1.818.
  double scale = (w / h >= cw / ch) ? cw / w : ch / h;
  return static_cast<float>(scale / kWheelStep);
}

}  // namespace obramka
