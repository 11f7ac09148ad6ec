#pragma once

namespace obramka {

// The five families of frames, in the order of the frame panel's tabs.
enum class FrameKind { kClassic = 0, kOval = 1, kMask = 2, kBorder = 3, kComplex = 4 };

}  // namespace obramka
