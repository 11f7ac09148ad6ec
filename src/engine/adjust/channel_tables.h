#pragma once

// The colour adjustments are maps of each channel value to another; whatever chain of them a
// dialog asks for becomes one table per channel, and the picture is passed over once.

#include "engine/effects/brightness_contrast.h"
#include "engine/image/bitmap32.h"

namespace obramka {

struct ChannelTables {
  ChannelTable red;
  ChannelTable green;
  ChannelTable blue;
};

// Every value maps to itself.
ChannelTable IdentityTable();
ChannelTables IdentityTables();
// `first`, then `then`: then[first[c]].
ChannelTable Compose(const ChannelTable& first, const ChannelTable& then);
// The same table on all three channels.
ChannelTables SameOnEveryChannel(const ChannelTable& table);

// dst := src with red, green and blue looked up in their tables; alpha stays. dst takes src's
// size (its memory is reused when the size is the same) and may be src itself.
void ApplyChannelTables(const Bitmap32& src, const ChannelTables& tables, Bitmap32& dst);

}  // namespace obramka
