#pragma once

// Writing the generated pictures in the formats the catalogs use.

#include <filesystem>
#include <string>

#include "engine/image/bitmap32.h"

namespace obramka::datagen {

enum class FileFormat { kBmp, kJpeg, kPng, kGif };

const char* Extension(FileFormat format);  // ".bmp", ".jpg", ".png", ".gif"

// Writes folder/name + extension; BMP as 24 bits, JPEG at quality 93 with optimised tables.
// Returns the path written.
std::filesystem::path SavePicture(const Bitmap32& picture, const std::filesystem::path& folder,
                                  const std::string& name, FileFormat format);

// Writes a text file exactly as given (bytes).
void SaveText(const std::filesystem::path& file, const std::string& bytes);

}  // namespace obramka::datagen
