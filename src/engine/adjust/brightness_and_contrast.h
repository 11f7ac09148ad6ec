#pragma once

// "Яркость / контраст": the brightness and contrast of the picture from the two gauges of its
// dialog. The two operations do not commute; the picture shows the order of the gauge
// released last: that gauge's operation first, then the other's.

#include <vector>

#include "engine/adjust/channel_tables.h"
#include "engine/params/param_spec.h"

namespace obramka {

inline constexpr const char* kBrightnessContrastCaption = "Яркость / Контраст";

enum class ReleasedLast { kBrightness = 0, kContrast = 1 };

struct BrightnessContrastParams {
  int brightness = 0;  // GaugeBar1 under "Яркость", -200 .. 200
  int contrast = 0;    // GaugeBar2 under "Контраст", -200 .. 200
  int last = 0;        // ReleasedLast: the gauge a mouse button was last released on
  friend bool operator==(const BrightnessContrastParams&,
                         const BrightnessContrastParams&) = default;
};

const std::vector<FieldSpec<BrightnessContrastParams>>& BrightnessContrastSpecs();

// Released on "Яркость": AdjustBrightness, then AdjustContrast; on "Контраст" the other way
// round. One table, the same on every channel.
ChannelTables BrightnessContrastTables(const BrightnessContrastParams& params);

}  // namespace obramka
