#pragma once

// The one way the effect commands change the picture: the edit target's colours are filtered
// as a 24-bit picture and taken back.

#include <functional>

#include "engine/document/document.h"
#include "engine/effects/random_source.h"
#include "engine/image/bitmap24.h"

namespace obramka {

// What the effect commands borrow from the session: the program's one random source and a
// 24-bit work bitmap kept from one command to the next, because fresh memory for a large
// picture costs more than most filters do.
struct EffectTools {
  RandomSource& random;
  Bitmap24& scratch;
};

using Filter24 = std::function<void(Bitmap24&)>;

// One effect run within the command's edit: the edit target's blue, green and red bytes go into
// `scratch`, the filter runs there, and the target takes them back. The working image becomes
// opaque; a selected layer keeps its alpha exactly, so a photo shaped by its frame keeps its
// shape.
void RunEffect(Document::Edit& edit, Bitmap24& scratch, const Filter24& filter);

// As RunEffect, but every pixel of the target becomes opaque, a selected layer's too: how the
// effects catalog applies its 24-bit effects.
void RunOpaqueEffect(Document::Edit& edit, Bitmap24& scratch, const Filter24& filter);

}  // namespace obramka
