/*
 * Maps catalog design names to where their files are installed under a data folder, and frames a
 * photograph with one of the program's renderers. Tile, Mask and Texture each scan their catalog
 * for an exact name match, build the path from folder, FileName and Extension, and throw
 * std::runtime_error when nothing matches. The three framing functions share Rendered, which opens
 * the photo, lets a renderer draw and flattens.
 */
#include "installed_frames.h"

#include <functional>
#include <stdexcept>

#include "engine/document/document.h"
#include "engine/effects/random_source.h"
#include "engine/frames/complex_frame.h"
#include "engine/frames/mask_frame.h"
#include "engine/frames/oval_frame.h"
#include "file_names.h"
#include "frame_catalog.h"
#include "masks.h"
#include "textures.h"

namespace obramka::datagen {

namespace {

// The picture opened, rendered on by `render`, and flattened.
Bitmap32 Rendered(const Bitmap32& photo, const std::function<void(Document&)>& render) {
  // A new Document for each call, so nothing from an earlier render carries over; the picture is
  // set before `render` draws and flattening comes last.
  Document doc;
  SetNewPicture(doc, photo);
  render(doc);
  return doc.BuildFlatImage();
}

}  // namespace

std::filesystem::path InstalledCatalogs::Tile(const std::string& design) const {
  for (const FrameCategory& category : FrameCatalog()) {
    for (const TileDesign& tile : category.tiles) {
      if (tile.name == design) {
        // Tiles go under data_/"Data"/category folder, while masks go straight into data_/category
        // folder; the first category holding the name wins.
        return data_ / "Data" / category.folder / (FileName(design) + Extension(tile.format));
      }
    }
  }
  throw std::runtime_error("no frame tile " + design);
}

std::filesystem::path InstalledCatalogs::Mask(const std::string& design) const {
  for (const MaskCategory& category : MaskCatalog()) {
    for (const MaskDesign& mask : category.masks) {
      if (mask.name == design) {
        return data_ / category.folder / (FileName(design) + Extension(mask.format));
      }
    }
  }
  throw std::runtime_error("no mask " + design);
}

std::filesystem::path InstalledCatalogs::Texture(const std::string& design) const {
  for (const TextureDesign& texture : TextureCatalog()) {
    if (texture.name == design) {
      return data_ / "Textures" / (FileName(design) + Extension(texture.format));
    }
  }
  throw std::runtime_error("no texture " + design);
}

BackgroundSettings InstalledCatalogs::TextureBackground(const std::string& design) const {
  BackgroundSettings background;
  background.kind = BackgroundSettings::kTexture;
  // The background names the texture by its full installed path, so an unknown name throws here as
  // it does in Texture.
  background.texture_name = Texture(design).string();
  return background;
}

Bitmap32 OvalFramed(const Bitmap32& photo, const std::filesystem::path& tile,
                    const OvalFrameParams& params) {
  // The lambda captures params and tile by reference; Rendered calls it before returning, while
  // both still exist.
  return Rendered(photo, [&](Document& doc) { RenderOvalFrame(params, tile, doc); });
}

Bitmap32 MaskFramed(const Bitmap32& photo, const std::filesystem::path& mask,
                    const MaskFrameParams& params, const BackgroundSettings& background) {
  return Rendered(photo, [&](Document& doc) {
    // Only the spray effect draws from it; a fresh source draws the same every run.
    RandomSource random;
    RenderMaskFrame(params, background, mask, random, doc);
  });
}

Bitmap32 ComplexFramed(const Bitmap32& photo, const std::filesystem::path& tile,
                       const ComplexFrameParams& params, const BackgroundSettings& background) {
  return Rendered(photo, [&](Document& doc) { RenderComplexFrame(params, background, tile, doc); });
}

}  // namespace obramka::datagen
