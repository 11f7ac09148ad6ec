/*
 * Keeps the resize dialog's fields consistent as one is typed. Each *Typed method checks its
 * value, sets its field, may set the other side from ratio_, then calls Follow, which recomputes
 * the kilobytes, percentages and print lengths from width and height. The size, percent and
 * print-length handlers then put back the value typed, so that the recomputed rounding does not
 * replace it. Open must come first: the picture size and ratio it stores drive the percent, size
 * and proportion arithmetic; before it, ratio_ 0 turns proportions off and the percent and size
 * handlers refuse every value.
 */
#include "engine/adjust/resize_form.h"

#include <algorithm>
#include <cmath>

#include "engine/adjust/print_size.h"
#include "engine/image/bitmap32.h"
#include "engine/image/numeric.h"

namespace obramka {

namespace {

constexpr int kMaxPercent = 10000;
// The largest picture at 4 bytes a pixel, in kilobytes.
const int kMaxKilobytes = static_cast<int>(RoundHalfEven(kMaxPicturePixels * 4 / 1024.0L));

// Rounds halves to even and holds the side in 1..kMaxPictureSide.
int HoldSide(long double v) {
  return static_cast<int>(std::clamp<long double>(RoundHalfEven(v), 1, kMaxPictureSide));
}

int HoldPercent(long double v) {
  return static_cast<int>(std::clamp<long double>(RoundHalfEven(v), 1, kMaxPercent));
}

}  // namespace

const std::vector<FieldSpec<ResizeFields>>& ResizeFieldSpecs() {
  using P = ResizeFields;
  using K = ParamKind;
  static const std::vector<FieldSpec<P>> kTable = FieldTable<P>({
      {{"width", K::kInt, 1, kMaxPictureSide, {}, "Ширина", "Edit1"}, &P::width},
      {{"height", K::kInt, 1, kMaxPictureSide, {}, "Высота", "Edit2"}, &P::height},
      {{"size", K::kInt, 1, kMaxKilobytes, {}, "Размер", "Edit3"}, &P::size},
      {{"width-percent", K::kInt, 1, kMaxPercent, {}, "%", "WidthPercent"}, &P::width_percent},
      {{"height-percent", K::kInt, 1, kMaxPercent, {}, "%", "HeightPercent"}, &P::height_percent},
      {{"dpi", K::kInt, kMinPrintDpi, kMaxPrintDpi, {}, "Разрешение", "Dpi"}, &P::dpi},
      {{"unit", K::kChoice, 0, 1, {"cm", "inch"}, "Единицы", "PrintUnit", {"см", "дюймы"}},
       &P::unit},
      {{"keep-proportions", K::kBool, 0, 1, {}, "Сохранять пропорции", "Prop"},
       &P::keep_proportions},
      {{"filter",
        K::kChoice,
        0,
        2,
        {"nearest", "linear2", "spline"},
        "Метод ресэмплинга:",
        "Resample",
        {"Ближайший сосед", "Билинейная (оптимально)", "Сплайн (мягко)"}},
       &P::filter},
  });
  return kTable;
}

int KilobytesOf(int width, int height) {
  return static_cast<int>(RoundHalfEven(static_cast<long double>(width) * height * 4 / 1024));
}

void ResizeForm::Open(int width, int height, const Resolution& own) {
  picture_width_ = width;
  picture_height_ = height;
  // A picture with a side of 0 leaves ratio_ as an earlier opening set it.
  if (width > 0 && height > 0) ratio_ = static_cast<double>(width) / height;
  fields_.width = std::clamp(width, 1, kMaxPictureSide);
  fields_.height = std::clamp(height, 1, kMaxPictureSide);
  // A tiny picture rounds to 0 KB (10 x 10: 400 bytes -> 0.39 -> 0), held at 1.
  fields_.size = std::clamp(KilobytesOf(width, height), 1, kMaxKilobytes);
  fields_.width_percent = 100;
  fields_.height_percent = 100;
  fields_.filter = 0;
  fields_.dpi =
      own.Known() ? std::clamp(RoundInt(own.x), kMinPrintDpi, kMaxPrintDpi) : kDefaultPrintDpi;
  fields_.print_chosen = false;
  ShowPrintSize();
}

void ResizeForm::ShowPrintSize() {
  const auto unit = static_cast<PrintUnit>(fields_.unit);
  fields_.print_width = LengthForPixels(fields_.width, unit, fields_.dpi);
  fields_.print_height = LengthForPixels(fields_.height, unit, fields_.dpi);
}

bool ResizeForm::PrintWidthTyped(double length) {
  if (!(length > 0)) return false;
  // Goes through WidthTyped so proportions and Follow apply; Follow shows the length of the
  // rounded pixels (10 cm at 300 dpi: 1181 px, 9.999 cm), so the typed 10 is put back after it.
  WidthTyped(
      std::max(1, PixelsForLength(length, static_cast<PrintUnit>(fields_.unit), fields_.dpi)));
  fields_.print_width = length;
  fields_.print_chosen = true;
  return true;
}

bool ResizeForm::PrintHeightTyped(double length) {
  if (!(length > 0)) return false;
  HeightTyped(
      std::max(1, PixelsForLength(length, static_cast<PrintUnit>(fields_.unit), fields_.dpi)));
  fields_.print_height = length;
  fields_.print_chosen = true;
  return true;
}

bool ResizeForm::DpiTyped(int dpi) {
  if (dpi < kMinPrintDpi) return false;
  // Values above the range are held at kMaxPrintDpi.
  fields_.dpi = std::min(dpi, kMaxPrintDpi);
  fields_.print_chosen = true;
  ShowPrintSize();
  return true;
}

void ResizeForm::SetUnit(int unit) {
  // Any value other than 1 means centimetres.
  fields_.unit = unit == 1 ? 1 : 0;
  ShowPrintSize();
}

void ResizeForm::Follow() {
  fields_.size = std::clamp(KilobytesOf(fields_.width, fields_.height), 1, kMaxKilobytes);
  ShowPrintSize();
  if (picture_width_ > 0 && picture_height_ > 0) {
    // Example: 1500 px of a 2000 px picture: 75 per cent.
    fields_.width_percent = HoldPercent(100.0L * fields_.width / picture_width_);
    fields_.height_percent = HoldPercent(100.0L * fields_.height / picture_height_);
  }
}

bool ResizeForm::WidthTyped(int width) {
  if (width < 1) return false;
  fields_.width = std::min(width, kMaxPictureSide);
  // Example: ratio 4000 / 3000 and width 2000 give height rnd(1500) = 1500.
  if (ratio_ != 0 && fields_.keep_proportions)
    fields_.height = HoldSide(static_cast<long double>(fields_.width) / ratio_);
  Follow();
  return true;
}

bool ResizeForm::HeightTyped(int height) {
  if (height < 1) return false;
  fields_.height = std::min(height, kMaxPictureSide);
  if (ratio_ != 0 && fields_.keep_proportions)
    fields_.width = HoldSide(static_cast<long double>(fields_.height) * ratio_);
  Follow();
  return true;
}

// The size keeps the picture's own proportions whatever the check box says, and stays as typed.
bool ResizeForm::SizeTyped(int kilobytes) {
  if (kilobytes < 1 || picture_width_ < 1 || picture_height_ < 1) return false;
  fields_.size = std::min(kilobytes, kMaxKilobytes);
  // x is the linear scale factor, sqrt(own KB / wanted KB). Example: 2000 x 1500 is 11718.75 KB;
  // typed 2930 gives x ≈ 1.9999, so 1000 x 750.
  const double x =
      std::sqrt((static_cast<double>(picture_width_) * picture_height_ * 4 / 1024) / fields_.size);
  fields_.width = HoldSide(picture_width_ / static_cast<long double>(x));
  fields_.height = HoldSide(picture_height_ / static_cast<long double>(x));
  // Follow recomputes the kilobytes from the rounded sides, which can differ from what was typed,
  // so the typed value is put back after it.
  const int typed = fields_.size;
  Follow();
  fields_.size = typed;
  return true;
}

bool ResizeForm::WidthPercentTyped(int percent) {
  if (percent < 1 || picture_width_ < 1) return false;
  const int typed = std::min(percent, kMaxPercent);
  // Example: 50 per cent of 2000 gives 1000; WidthTyped may change the height too when proportions
  // are kept.
  WidthTyped(HoldSide(static_cast<long double>(picture_width_) * typed / 100));
  // Follow's percentage comes from the rounded pixels, so the typed percent is put back over it.
  fields_.width_percent = typed;
  return true;
}

bool ResizeForm::HeightPercentTyped(int percent) {
  if (percent < 1 || picture_height_ < 1) return false;
  const int typed = std::min(percent, kMaxPercent);
  HeightTyped(HoldSide(static_cast<long double>(picture_height_) * typed / 100));
  fields_.height_percent = typed;
  return true;
}

}  // namespace obramka
