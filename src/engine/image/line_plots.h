#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/image/bitmap32.h"

namespace obramka {

// The blends of a run of anti-aliased lines, noted down as they are drawn so that the same run
// can be drawn again without working out anew where each sample of each line falls. The oval and
// shaped frames draw the same lines over the same canvas several times so that their edges build
// up, and for lines a pixel or two long that working out costs more than the blends themselves.
//
// The notes go into memory the caller lends (say, a picture-sized buffer that is not needed
// until the lines are done). When it is full, or a line goes to another bitmap, noting stops —
// the lines are still drawn — and Complete() tells the caller to draw the next run itself.
//
// The bands of a canvas drawn on several cores each take notes of their own: a LinePlots keeps
// to a cache line of its own, so that neighbours in an array do not slow each other down.
class alignas(64) LinePlots {
 public:
  LinePlots() = default;  // no memory: notes nothing
  LinePlots(void* memory, std::size_t bytes);

  // DrawLineClipped, with its blends noted.
  void DrawAndNote(Bitmap32& bitmap, const Rect& clip, float from_x, float from_y, float x, float y,
                   TColor32 pen);
  // Whether every line drawn through DrawAndNote is noted (so that Replay draws them all).
  bool Complete() const { return complete_; }
  // Blends the noted blends into `bitmap`, in the order they were drawn: the same pixels as
  // drawing the lines again. The bitmap must have the size the lines were drawn on.
  void Replay(Bitmap32& bitmap) const;

  // One blend: the pen's colour bits, with kFourPixels set for the 2 x 2 pixels whose top left
  // one is at `offset` (their alphas a byte each, top left in the lowest), else the one pixel
  // at `offset` at alpha `shares`.
  struct Note {
    std::uint32_t offset;
    std::uint32_t pen;
    std::uint32_t shares;
  };
  static constexpr std::uint32_t kFourPixels = 0x01000000u;

 private:
  Note* begin_ = nullptr;
  Note* end_ = nullptr;
  Note* limit_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  bool complete_ = true;
};

}  // namespace obramka
