#pragma once

// Photographs framed by the program's own renderers from the catalog pictures as installed in
// the data folder: the file is read as the program reads it, rendered into a picture state as
// the commands render, and flattened as saving flattens. The help shows what the user gets.

#include <filesystem>
#include <string>

#include "engine/frames/frame_params.h"
#include "engine/image/bitmap32.h"

namespace obramka::datagen {

class InstalledCatalogs {
 public:
  // `data`: a data folder the catalogs have been written into.
  explicit InstalledCatalogs(std::filesystem::path data) : data_(std::move(data)) {}

  // The installed file of a frame tile, a mask or a texture, by its design name. Throws when
  // no design has that name.
  std::filesystem::path Tile(const std::string& design) const;
  std::filesystem::path Mask(const std::string& design) const;
  std::filesystem::path Texture(const std::string& design) const;

  // A texture of the catalog as the background of the background dialog.
  BackgroundSettings TextureBackground(const std::string& design) const;

 private:
  std::filesystem::path data_;
};

// "Применить" on "Овальные", "Маски" and "Сложные" on `photo`, flattened.
Bitmap32 OvalFramed(const Bitmap32& photo, const std::filesystem::path& tile,
                    const OvalFrameParams& params);
Bitmap32 MaskFramed(const Bitmap32& photo, const std::filesystem::path& mask,
                    const MaskFrameParams& params, const BackgroundSettings& background);
Bitmap32 ComplexFramed(const Bitmap32& photo, const std::filesystem::path& tile,
                       const ComplexFrameParams& params, const BackgroundSettings& background);

}  // namespace obramka::datagen
