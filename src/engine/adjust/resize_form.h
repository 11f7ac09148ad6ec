#pragma once

// The arithmetic of the dialog "Размер изображения": width and height in pixels and in
// per cent of the picture, and the memory size of the new picture in kilobytes, each following
// the others as one is typed. A field set by another's reaction does not react itself, so a
// change never cascades back. The front end shows these values; the command-line tool runs
// the same arithmetic, so both arrive at the same size. A third way to give the size is the
// print size in centimetres or inches at a resolution: typed, it gives the pixels; the pixels
// typed or the resolution changed, it shows what they print at.

#include <vector>

#include "engine/image/resolution.h"
#include "engine/params/param_spec.h"

namespace obramka {

inline constexpr const char* kResizeDialogCaption = "Размер изображения";

// The resampling filters of the list `Resample`, in its order.
enum class ResizeFilter { kNearest = 0, kLinear2 = 1, kSpline = 2 };

// What the dialog's controls hold.
struct ResizeFields {
  int width = 1;                 // Edit1, "Ширина", pixels
  int height = 1;                // Edit2, "Высота", pixels
  int size = 1;                  // Edit3, "Размер", kilobytes at 4 bytes a pixel
  int width_percent = 100;       // WidthPercent: the width in per cent of the picture's
  int height_percent = 100;      // HeightPercent
  bool keep_proportions = true;  // Prop, "Сохранять пропорции": kept between openings
  int filter = 0;                // Resample: ResizeFilter, back to the first item at opening
  int dpi = 300;                 // Dpi, "Разрешение": dots per inch of the print size
  int unit = 0;             // PrintUnit: PrintUnit (centimetres, inches), kept between openings
  double print_width = 0;   // PrintWidth: the width printed at `dpi`, in `unit`
  double print_height = 0;  // PrintHeight
  // The print size or the resolution was given: OK sets the picture's resolution to `dpi`.
  // Otherwise the picture keeps the resolution it had.
  bool print_chosen = false;
  friend bool operator==(const ResizeFields&, const ResizeFields&) = default;
};

// Every control of the dialog with its range (the two print lengths, numbers with decimals, are
// outside the table: see kPrintLength*). The fields reach as far as the largest picture
// the program holds, so a large picture shows its true size.
const std::vector<FieldSpec<ResizeFields>>& ResizeFieldSpecs();
// The captions after the width, height and size fields.
inline constexpr const char* kPixelsUnit = "точек";
inline constexpr const char* kKilobytesUnit = "КБайт";
inline constexpr const char* kDpiUnit = "точек на дюйм";
// The print lengths: their captions, ranges and the decimals shown.
inline constexpr const char* kPrintWidthLabel = "Ширина отпечатка";
inline constexpr const char* kPrintHeightLabel = "Высота отпечатка";
inline constexpr double kMinPrintLength = 0.01;
inline constexpr double kMaxPrintLength = 100000;
inline constexpr int kPrintLengthDecimals = 2;

// KB(w, h) = rnd(w * h * 4 / 1024), halves to even.
int KilobytesOf(int width, int height);

class ResizeForm {
 public:
  // The dialog opens on a width x height picture: the fields show its own values, the filter
  // list its first item; "Сохранять пропорции" and the unit stay as they were. The resolution
  // is the picture's own (rnd) when it has one, else 300 dpi; the print size follows it.
  void Open(int width, int height, const Resolution& own = {});

  // A value typed into one field. A value below 1 (what an empty or unfinished field reads
  // as) is refused: nothing changes and false is returned. Values past a field's range are
  // held at its end, as the up-down fields hold them.
  bool WidthTyped(int width);
  bool HeightTyped(int height);
  bool SizeTyped(int kilobytes);
  bool WidthPercentTyped(int percent);
  bool HeightPercentTyped(int percent);
  // A print length typed in the unit: the pixels it gives at the resolution, rnd (halves to
  // even), go into the width or height as if typed there (the other side follows when the
  // proportions are kept); the length typed stays as typed. A length of 0 or less is refused.
  bool PrintWidthTyped(double length);
  bool PrintHeightTyped(double length);
  // The resolution changed: the pixels stay and the print size shows what they print at.
  bool DpiTyped(int dpi);
  // The unit chosen: the print size is shown in it.
  void SetUnit(int unit);
  void SetKeepProportions(bool keep) { fields_.keep_proportions = keep; }
  void SetFilter(int filter) { fields_.filter = filter; }

  const ResizeFields& fields() const { return fields_; }

 private:
  // The fields after width and height have their new values.
  void Follow();
  // The print lengths of the pixels at the resolution, in the unit.
  void ShowPrintSize();

  ResizeFields fields_;
  int picture_width_ = 0;
  int picture_height_ = 0;
  double ratio_ = 0;  // the picture's width / height, 0 before the first opening
};

}  // namespace obramka
