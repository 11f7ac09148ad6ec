#pragma once

// "Отразить": the edit target mirrored left to right ("Зеркально") or top to bottom
// ("Вертикально"). A frame stays: with a photo layer selected only the photograph turns over.

#include "engine/document/document.h"
#include "engine/image/bitmap32.h"

namespace obramka {

enum class MirrorAxis {
  kLeftRight = 0,  // "Зеркально": (x, y) := (W - 1 - x, y)
  kTopBottom = 1,  // "Вертикально": (x, y) := (x, H - 1 - y)
};

// In place; alpha moves with the pixel.
void MirrorBitmap(Bitmap32& bitmap, MirrorAxis axis);

// The command: one undo step of kind "effect" for the edit target, the target mirrored, and,
// only while no frame is marked on the picture, the base image := the target. Nothing happens
// without a picture.
void MirrorPicture(Document& document, MirrorAxis axis);

}  // namespace obramka
