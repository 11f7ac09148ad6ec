#pragma once

// "Повернуть": the working image turned by a quarter or half turn. A picture with a frame on is
// never turned with it: the frame is removed first, if the user agrees.

#include <functional>

#include "engine/document/document.h"
#include "engine/image/bitmap32.h"

namespace obramka {

enum class Turn {
  kRight = 0,  // "На 90° вправо": clockwise
  kLeft = 1,   // "На 90° влево": counter-clockwise
  kHalf = 2,   // "На 180°"
};

// The question asked before a turn while a frame is on.
inline constexpr const char* kTurnRemovesFrameQuestion =
    "Для поворота рамка будет снята. Продолжить?";

// `source` turned, every pixel moved with its alpha: clockwise (x, y) goes to (H - 1 - y, x),
// counter-clockwise to (y, W - 1 - x), the half turn to (W - 1 - x, H - 1 - y). The result
// keeps source's drawing settings.
Bitmap32 TurnBitmap(const Bitmap32& source, Turn turn);

// Whether a frame is on the picture as far as a turn is concerned: a frame marker, or any
// layer over the picture. The border and complex frames set no marker but leave their photo
// layer, which a turn of the working image alone would leave behind unturned.
bool TurnNeedsFrameRemoved(const Document& document);

// The command. With a frame on, `remove_frame` is asked first: false (No or Cancel) changes
// nothing and records nothing; true removes the frame as "Снять рамку" does. Then one undo
// step of kind "holst", the working image turned, and the base image := the working image.
// Returns whether the picture was turned; nothing happens without a picture.
bool TurnPicture(Document& document, Turn turn, const std::function<bool()>& remove_frame);

}  // namespace obramka
