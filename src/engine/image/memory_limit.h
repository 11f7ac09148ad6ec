#pragma once

// The memory limit of pixels. All pixel memory of the process together (every PixelBuffer,
// kept ones included) stays within a limit, so that a picture too large for the machine is
// refused with a message instead of the system ending the program. The limit is three
// quarters of the machine's memory, or OBRAMKA_MEMORY_LIMIT_MB megabytes when that is set.
// A PixelBuffer that would pass it throws Error, after dropping the buffers kept for reuse;
// CheckPictureSize checks a picture's bytes before anything is allocated.

#include <cstddef>
#include <string>

namespace obramka {

std::size_t PixelMemoryLimit();
// Sets the limit (0: back to the default); returns the one it replaces. For tests.
std::size_t SetPixelMemoryLimit(std::size_t bytes);
// The pixel memory in use, kept buffers included.
std::size_t PixelMemoryInUse();
// Throws Error unless `bytes` more fit within the limit now (kept buffers count as free).
// `what` names the picture in the message, in the genitive ("изображения 100 x 200 пикселей").
void CheckPixelMemory(std::size_t bytes, const std::string& what);

}  // namespace obramka
