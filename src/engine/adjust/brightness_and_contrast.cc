#include "engine/adjust/brightness_and_contrast.h"

namespace obramka {

const std::vector<FieldSpec<BrightnessContrastParams>>& BrightnessContrastSpecs() {
  using P = BrightnessContrastParams;
  using K = ParamKind;
  static const std::vector<FieldSpec<P>> kTable = {
      {{"brightness", K::kInt, -200, 200, 0, {}, "Яркость", "GaugeBar1"}, &P::brightness},
      {{"contrast", K::kInt, -200, 200, 0, {}, "Контраст", "GaugeBar2"}, &P::contrast},
      {{"last", K::kChoice, 0, 1, 0, {"brightness", "contrast"}}, &P::last},
  };
  return kTable;
}

ChannelTables BrightnessContrastTables(const BrightnessContrastParams& p) {
  const ChannelTable brightness = BrightnessTable(p.brightness);
  const ChannelTable contrast = ContrastTable(p.contrast);
  if (p.last == static_cast<int>(ReleasedLast::kContrast)) {
    return SameOnEveryChannel(Compose(contrast, brightness));
  }
  return SameOnEveryChannel(Compose(brightness, contrast));
}

}  // namespace obramka
