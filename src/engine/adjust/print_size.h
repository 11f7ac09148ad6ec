#pragma once

// Print formats and print sizes: the photo-print and paper formats a picture is framed for,
// the plain proportions beside them, and the arithmetic between a printed length, a
// resolution and pixels. The crop dialog, the size dialog, the batch and the command line all
// take their formats and numbers from here.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/image/bitmap32.h"

namespace obramka {

inline constexpr double kCmPerInch = 2.54;
// The resolution a print size is turned into pixels at unless another is given.
inline constexpr int kDefaultPrintDpi = 300;
// Below this a print shows its pixels.
inline constexpr int kLowPrintDpi = 150;
// The range of the resolution fields and keys.
inline constexpr int kMinPrintDpi = 1;
inline constexpr int kMaxPrintDpi = 10000;

// A print format ("10 × 15", "A4": sides in centimetres) or a plain proportion ("4 : 3": the
// sides in parts, no size). The sides are given short first, whatever the orientation.
struct PrintFormat {
  const char* name;  // as the lists show it
  const char* key;   // on the command line: "10x15", "a4", "4x3"
  double short_side;
  double long_side;
  bool has_size;  // the sides are centimetres
};

// The formats in the order the lists show them (after "Свободно", which is no format):
// 9 × 13, 10 × 15, 13 × 18, 15 × 21, 20 × 30, 30 × 40, 30 × 45, A4, A3, then 1 : 1, 4 : 3,
// 3 : 2, 16 : 9.
const std::vector<PrintFormat>& PrintFormats();
// The caption of the first list entry, the dialog as it always was.
inline constexpr const char* kFreeProportion = "Свободно";

// The format of a command-line key, any letter case; "4:3" is taken for "4x3" and "1x1" for
// "1:1". Nothing for a key no format has.
const PrintFormat* FindPrintFormat(std::string_view key);
// "9x13, 10x15, ..., 16x9", for messages.
std::string PrintFormatKeys();

enum class PrintOrientation { kPortrait, kLandscape, kAuto };
// "portrait", "landscape", "auto" on the command line.
std::optional<PrintOrientation> ParsePrintOrientation(std::string_view text);
// What kAuto means for a width x height picture: landscape when it is wider than high, else
// portrait (a square picture takes the portrait form, as the print preview turns its page).
PrintOrientation OrientationFor(int width, int height, PrintOrientation wanted);

// A format's sides in the orientation: width and height (centimetres or parts).
struct FormatSides {
  double width = 0;
  double height = 0;
};
FormatSides SidesOf(const PrintFormat& format, PrintOrientation orientation);

// The largest rectangle of the proportion width : height on a picture_width x picture_height
// picture, centred: the side that fills the picture is whole, the other is rnd(side * ratio)
// (halves to even), and the margin before it is half of what is left, truncated. At least
// 1 x 1; an empty picture or proportion gives an empty rectangle.
Rect LargestCentredRect(int picture_width, int picture_height, double width, double height);

// ---- lengths on paper ----

enum class PrintUnit { kCentimetre, kInch };
// "см", "дюймы".
const char* PrintUnitName(PrintUnit unit);

// pixels = rnd(length in inches * dpi), halves to even (10 cm at 300 dpi: 1181.10 -> 1181;
// 15 cm: 1771.65 -> 1772). Lengths in centimetres are divided by 2.54 first. Computed in long
// double, as the program's other sizes are.
int PixelsForLength(double length, PrintUnit unit, double dpi);
// The printed length of `pixels` at `dpi`, in the unit: pixels / dpi (* 2.54 for centimetres),
// unrounded.
double LengthForPixels(int pixels, PrintUnit unit, double dpi);

// The pixels a print format takes at `dpi` in the orientation (only for a format with a size).
struct PixelSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};
PixelSize PrintPixels(const PrintFormat& format, PrintOrientation orientation, double dpi);

}  // namespace obramka
