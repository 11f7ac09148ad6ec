#pragma once

// Pictures that show the catalogs and the program's filters at work: the illustrations of the
// help and the framed examples of the documentation. No window is drawn: every picture is a
// photograph as the program would output it.

#include <filesystem>

namespace obramka::datagen {

// The help: pages and style sheet copied from `sources` into data/Help, pictures drawn into
// data/Help/img unless `pictures` is false. The oval, mask and shaped frames of the pictures
// are rendered from the catalog files already written into `data`.
void WriteHelp(const std::filesystem::path& sources, const std::filesystem::path& data,
               bool pictures);

// docs/framed_examples.png: one photograph framed with three different tiles.
void WriteFramedExamples(const std::filesystem::path& docs);

}  // namespace obramka::datagen
