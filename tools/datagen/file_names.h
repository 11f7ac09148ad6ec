#pragma once

// The file names of the catalog pictures. The program captions a catalog picture with its file
// name, so every picture is named here in Russian, all in one table. The designs keep their
// short Latin names, by which the generator refers to them.

#include <string>

namespace obramka::datagen {

// The file name, without extension, of the picture of design `design`. Throws when the table
// has no name for it.
const std::string& FileName(const std::string& design);

// Throws unless every design of the frame, mask and texture catalogs has a file name, no two
// pictures of one folder share a name, and the table names no design the catalogs lack.
void CheckFileNames();

}  // namespace obramka::datagen
