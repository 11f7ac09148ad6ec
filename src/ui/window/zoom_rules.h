#pragma once

// The arithmetic of the zoom commands, apart from any widget.

#include <optional>
#include <string>

namespace obramka {

inline constexpr float kWheelStep = 1.1f;
inline constexpr float kMinWheelScale = 0.2f;
inline constexpr float kMaxWheelScale = 20.0f;
inline constexpr int kMaxTypedPercent = 2000;

// The scale as the zoom list shows it: round(scale x 100), halves to even.
int PercentOf(double scale);
std::string PercentText(int percent);  // "150%"

// What the zoom list does with its text: every '%' and blank removed; nothing left means
// nothing to do (nullopt). Otherwise the new scale and the percentage to show: a whole number
// from 1 to 2000 becomes the scale, anything else keeps `current` and shows its percentage.
struct TypedZoom {
  float scale;
  int percent;
};
std::optional<TypedZoom> ZoomFromText(const std::string& text, float current);

// One wheel step away from the user (zoom out) or towards the user (zoom in), in single
// precision, held within 20 % .. 2000 %.
float WheelZoom(float scale, bool towards_user);

// "Уместить в окне": the scale that fits a width x height picture into a client of cw x ch,
// less a margin of one wheel step.
float FitScale(int width, int height, int client_width, int client_height);

}  // namespace obramka
