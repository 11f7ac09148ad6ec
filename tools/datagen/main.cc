// obramka-datagen DATA_FOLDER [--docs DOCS_FOLDER] [--previews FOLDER] [--quick] [--only TEXT]
//
// Writes the data folder that is installed beside the program: frame tiles, masks, textures,
// the settings files, the starter presets of each frame family and the help. Everything is
// drawn here from seeded noise, so two runs write identical files. --docs also writes the
// framed examples shown in the documentation; --previews writes every frame tile around a
// photograph, for looking at; --quick writes only the first picture of each catalog folder and
// the help without its pictures, and no presets, which need the whole catalogs (for tests);
// --only writes only the catalog pictures whose design or file names contain TEXT and nothing
// else (for working on them). The file names come from file_names.cc.

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "engine/frames/classic_frame.h"
#include "file_names.h"
#include "frame_catalog.h"
#include "installed_files.h"
#include "masks.h"
#include "photo.h"
#include "showcase.h"
#include "starter_presets.h"
#include "textures.h"
#include "tile_render.h"

namespace obramka::datagen {
namespace {

struct Options {
  std::filesystem::path data;
  std::filesystem::path docs;
  std::filesystem::path previews;
  bool quick = false;
  std::string only;

  bool Wanted(const std::string& design) const {
    return only.empty() || design.find(only) != std::string::npos ||
           FileName(design).find(only) != std::string::npos;
  }
};

void WriteFrames(const Options& o) {
  Bitmap32 photo = LandscapePhoto(Scene::kMountainLake, 600, 400);
  for (const FrameCategory& category : FrameCatalog()) {
    for (const TileDesign& tile : category.tiles) {
      if (!o.Wanted(tile.name)) continue;
      Bitmap32 picture = RenderTile(tile);
      SavePicture(picture, o.data / "Data" / category.folder, FileName(tile.name), tile.format);
      if (!o.previews.empty()) {
        ClassicFrameParams params;
        params.frame_width_percent = 12;
        SavePicture(BuildClassicFrame(picture, photo, params, BackgroundSettings{}),
                    o.previews / category.folder, FileName(tile.name), FileFormat::kJpeg);
      }
      if (o.quick) break;
    }
  }
}

void WriteMasks(const Options& o) {
  for (const MaskCategory& category : MaskCatalog()) {
    for (const MaskDesign& mask : category.masks) {
      if (!o.Wanted(mask.name)) continue;
      SavePicture(RenderMask(mask), o.data / category.folder, FileName(mask.name), mask.format);
      if (o.quick) break;
    }
  }
}

void WriteTextures(const Options& o) {
  for (const TextureDesign& texture : TextureCatalog()) {
    if (!o.Wanted(texture.name)) continue;
    SavePicture(RenderTexture(texture), o.data / "Textures", FileName(texture.name),
                texture.format);
    if (o.quick) break;
  }
}

int Run(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if ((arg == "--docs" || arg == "--previews") && i + 1 < argc) {
      (arg == "--docs" ? o.docs : o.previews) = argv[++i];
    } else if (arg == "--only" && i + 1 < argc) {
      o.only = argv[++i];
    } else if (arg == "--quick") {
      o.quick = true;
    } else if (!arg.empty() && arg[0] != '-' && o.data.empty()) {
      o.data = arg;
    } else {
      o.data.clear();
      break;
    }
  }
  if (o.data.empty()) {
    std::fprintf(stderr,
                 "usage: obramka-datagen DATA_FOLDER [--docs DOCS_FOLDER] [--previews FOLDER] "
                 "[--quick] [--only TEXT]\n");
    return 2;
  }
  CheckFileNames();
  WriteFrames(o);
  WriteMasks(o);
  WriteTextures(o);
  if (!o.only.empty()) return 0;
  WriteInstalledFiles(o.data);
  if (!o.quick) WriteStarterPresets(o.data);
  WriteHelp(OBRAMKA_HELP_SOURCES, o.data, /*pictures=*/!o.quick);
  if (!o.docs.empty()) WriteFramedExamples(o.docs);
  return 0;
}

}  // namespace
}  // namespace obramka::datagen

int main(int argc, char** argv) {
  try {
    return obramka::datagen::Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "obramka-datagen: %s\n", e.what());
    return 1;
  }
}
