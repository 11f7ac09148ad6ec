#pragma once

#include <array>
#include <cstdint>

#include "engine/image/bitmap32.h"

namespace obramka {

// Brightness and contrast on the 32-bit bitmap; red, green and blue change, alpha stays.
// k = 0 changes nothing. "/" below truncates toward zero.

// c := ClampByte(c + c * k / 255): proportional to the channel, so black stays black.
void AdjustBrightness(Bitmap32& bitmap, int k);

// m = |127 - c| * k / 255; c := ClampByte(c + m) when c > 127, else ClampByte(c - m). Positive k
// pushes channels away from 127, negative k pulls them toward it; 127 never changes.
void AdjustContrast(Bitmap32& bitmap, int k);

// What the two operations do to one channel value, as tables: the adjustment dialogs compose
// them with other channel maps into a single pass over the picture.
using ChannelTable = std::array<std::uint8_t, 256>;
ChannelTable BrightnessTable(int k);
ChannelTable ContrastTable(int k);

}  // namespace obramka
