/*
 * Holds the static table of print formats and the conversions between formats, orientations,
 * lengths and pixels. Sides are stored short first and SidesOf orders them for an orientation;
 * LargestCentredRect and PrintPixels both build on the sides SidesOf gives. Lookup by key
 * normalises the key before matching it against the table.
 */
#include "engine/adjust/print_size.h"

#include <algorithm>
#include <cctype>

#include "engine/image/numeric.h"

namespace obramka {

const std::vector<PrintFormat>& PrintFormats() {
  // The order is kept by SizedPrintFormats, so PrintFitControls' default format 1 is the second
  // sized entry, 10 × 15. Entries with has_size false hold parts, not centimetres.
  static const std::vector<PrintFormat> kFormats = {
      {"9 × 13", "9x13", 9, 13, true},    {"10 × 15", "10x15", 10, 15, true},
      {"13 × 18", "13x18", 13, 18, true}, {"15 × 21", "15x21", 15, 21, true},
      {"20 × 30", "20x30", 20, 30, true}, {"30 × 40", "30x40", 30, 40, true},
      {"30 × 45", "30x45", 30, 45, true}, {"A4", "a4", 21, 29.7, true},
      {"A3", "a3", 29.7, 42, true},       {"1 : 1", "1x1", 1, 1, false},
      {"4 : 3", "4x3", 3, 4, false},      {"3 : 2", "3x2", 2, 3, false},
      {"16 : 9", "16x9", 9, 16, false},
  };
  return kFormats;
}

const PrintFormat* FindPrintFormat(std::string_view key) {
  std::string wanted;
  for (char c : key) {
    // Colons become 'x' and letters are lowered, so "16:9" matches "16x9" and "A4" matches "a4".
    wanted += c == ':' ? 'x' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  for (const PrintFormat& f : PrintFormats()) {
    if (wanted == f.key) return &f;
  }
  return nullptr;
}

std::string PrintFormatKeys() {
  std::string keys;
  for (const PrintFormat& f : PrintFormats())
    keys += (keys.empty() ? "" : ", ") + std::string(f.key);
  return keys;
}

std::optional<PrintOrientation> ParsePrintOrientation(std::string_view text) {
  if (text == "portrait") return PrintOrientation::kPortrait;
  if (text == "landscape") return PrintOrientation::kLandscape;
  if (text == "auto") return PrintOrientation::kAuto;
  return std::nullopt;
}

PrintOrientation OrientationFor(int width, int height, PrintOrientation wanted) {
  if (wanted != PrintOrientation::kAuto) return wanted;
  // Equal sides fall to portrait.
  return width > height ? PrintOrientation::kLandscape : PrintOrientation::kPortrait;
}

FormatSides SidesOf(const PrintFormat& format, PrintOrientation orientation) {
  if (orientation == PrintOrientation::kLandscape) return {format.long_side, format.short_side};
  return {format.short_side, format.long_side};
}

Rect LargestCentredRect(int picture_width, int picture_height, double width, double height) {
  // Written as !(x > 0) so that NaN is rejected as well as zero and negatives.
  if (picture_width < 1 || picture_height < 1 || !(width > 0) || !(height > 0)) return {};
  using LD = long double;
  int w = picture_width;
  int h = picture_height;
  // Which side fills the picture is decided exactly, in whole products where the parts are
  // whole, so that a picture of the very proportion is taken whole.
  if (LD(picture_width) * height > LD(picture_height) * width) {
    // The clamp keeps the computed side between 1 and the picture's own side.
    w = std::clamp(RoundInt(LD(picture_height) * width / height), 1, picture_width);
  } else {
    h = std::clamp(RoundInt(LD(picture_width) * height / width), 1, picture_height);
  }
  const int left = (picture_width - w) / 2;
  const int top = (picture_height - h) / 2;
  return Rect{left, top, left + w, top + h};
}

const char* PrintUnitName(PrintUnit unit) { return unit == PrintUnit::kInch ? "дюймы" : "см"; }

int PixelsForLength(double length, PrintUnit unit, double dpi) {
  using LD = long double;
  const LD inches = unit == PrintUnit::kInch ? LD(length) : LD(length) / LD(kCmPerInch);
  return RoundInt(inches * dpi);
}

double LengthForPixels(int pixels, PrintUnit unit, double dpi) {
  // A resolution of zero, below zero or NaN gives 0 instead of a division.
  if (!(dpi > 0)) return 0;
  const double inches = pixels / dpi;
  return unit == PrintUnit::kInch ? inches : inches * kCmPerInch;
}

PixelSize PrintPixels(const PrintFormat& format, PrintOrientation orientation, double dpi) {
  const FormatSides sides = SidesOf(format, orientation);
  // Example: A4 portrait at 300 dpi: 21 / 2.54 * 300 = 2480.3 -> 2480 and 29.7 / 2.54 * 300 =
  // 3507.9 -> 3508.
  return {PixelsForLength(sides.width, PrintUnit::kCentimetre, dpi),
          PixelsForLength(sides.height, PrintUnit::kCentimetre, dpi)};
}

}  // namespace obramka
