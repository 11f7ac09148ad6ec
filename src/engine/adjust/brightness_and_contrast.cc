/*
 * Declares the brightness/contrast dialog's keys as a table and turns its parameters into one
 * lookup table used alike on red, green and blue.
 */
#include "engine/adjust/brightness_and_contrast.h"

namespace obramka {

const std::vector<FieldSpec<BrightnessContrastParams>>& BrightnessContrastSpecs() {
  using P = BrightnessContrastParams;
  using K = ParamKind;
  static const std::vector<FieldSpec<P>> kTable = FieldTable<P>({
      {{"brightness", K::kInt, -200, 200, {}, "Яркость", "GaugeBar1"}, &P::brightness},
      {{"contrast", K::kInt, -200, 200, {}, "Контраст", "GaugeBar2"}, &P::contrast},
      {{.key = "last",
        .kind = K::kChoice,
        .min = 0,
        .max = 1,
        .choices = {"brightness", "contrast"}},
       &P::last},
  });
  return kTable;
}

ChannelTables BrightnessContrastTables(const BrightnessContrastParams& p) {
  const ChannelTable brightness = BrightnessTable(p.brightness);
  const ChannelTable contrast = ContrastTable(p.contrast);
  // Compose(first, then) looks up first before then, so last = 1 (contrast released last) runs
  // contrast's table first; any other value of last runs brightness first.
  if (p.last == static_cast<int>(ReleasedLast::kContrast)) {
    return SameOnEveryChannel(Compose(contrast, brightness));
  }
  return SameOnEveryChannel(Compose(brightness, contrast));
}

}  // namespace obramka
