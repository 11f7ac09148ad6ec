/*
 * Draws the help's illustrations and the documentation's framed-examples picture by running the
 * engine's framing code and filters on generated landscape photographs. Classic frames use tiles
 * rendered in memory from the frame catalog by name. Oval, mask and complex frames load tile, mask
 * and texture files through InstalledCatalogs from the data folder. Results are usually scaled to
 * a fixed width, sometimes laid side by side with Row, and saved as PNG files.
 */
#include "showcase.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/effects/brightness_contrast.h"
#include "engine/effects/geometric_filters.h"
#include "engine/effects/neighbour_filters.h"
#include "engine/effects/noise_filters.h"
#include "engine/effects/random_source.h"
#include "engine/effects/tone_filters.h"
#include "engine/frames/classic_frame.h"
#include "engine/image/bitmap24.h"
#include "frame_catalog.h"
#include "installed_frames.h"
#include "output.h"
#include "photo.h"
#include "tile_render.h"

namespace obramka::datagen {

namespace {

Bitmap32 Tile(const std::string& name) {
  // The categories are searched in order and the first design with that name wins. An unknown name
  // throws, which stops the whole run. Each call renders the tile again, so pictures used more
  // than once are kept in variables.
  for (const FrameCategory& category : FrameCatalog()) {
    for (const TileDesign& tile : category.tiles) {
      if (tile.name == name) return RenderTile(tile);
    }
  }
  throw std::runtime_error("no frame tile " + name);
}

// Pictures side by side on a light wall, with a gap between them.
Bitmap32 Row(const std::vector<Bitmap32>& pictures, int gap, TColor32 wall) {
  // There is one gap before every picture and one after the last. Example: two pictures 80 wide
  // with a gap of 4 give 4+84+84 = 172.
  int width = gap;
  int height = 0;
  for (const Bitmap32& p : pictures) {
    width += p.Width() + gap;
    height = std::max(height, p.Height());
  }
  Bitmap32 out(width, height + 2 * gap);
  out.Clear(wall);
  int x = gap;
  for (const Bitmap32& p : pictures) {
    // Pictures shorter than the tallest are centred vertically.
    out.Draw(x, gap + (height - p.Height()) / 2, p);
    x += p.Width() + gap;
  }
  return out;
}

Bitmap32 Scaled(const Bitmap32& picture, int width) {
  // The height keeps the aspect ratio and is rounded. A 480x320 photo scaled to 360 gives 240;
  // scaled to 200 it gives 133.
  int height = static_cast<int>(
      std::lround(static_cast<double>(picture.Height()) * width / picture.Width()));
  // The spline filter is set on a copy because picture is const.
  Bitmap32 src = picture;
  src.set_stretch_filter(StretchFilter::kSpline);
  Bitmap32 out(width, height);
  // Drawing into the whole bounds rectangle stretches src to fill out.
  out.Draw(out.BoundsRect(), src);
  return out;
}

template <typename Filter>
Bitmap32 Filtered(const Bitmap32& photo, Filter filter) {
  // The filters work on 24-bit bitmaps, so the photo is converted there and back into a new
  // picture, and the input is left as it was.
  Bitmap24 b;
  ConvertTo24(photo, b);
  filter(b);
  Bitmap32 out;
  AssignFrom24(out, b);
  return out;
}

// The photograph in a classic frame `percent` of its width thick, by the program's own
// renderer.
Bitmap32 Framed(const Bitmap32& photo, const Bitmap32& tile, int percent) {
  ClassicFrameParams params;
  // Only the width is set; every other classic parameter and the background keep their defaults.
  params.frame_width = percent;
  return BuildClassicFrame(tile, photo, params, BackgroundSettings{});
}

void Save(const Bitmap32& picture, const std::filesystem::path& folder, const std::string& name) {
  SavePicture(picture, folder, name, FileFormat::kPng);
}

void CopyFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  // The file is read in binary mode, so the page's bytes are passed to SaveText unchanged. A
  // missing source throws.
  std::ifstream in(from, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + from.string());
  SaveText(to, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

}  // namespace

void WriteHelp(const std::filesystem::path& sources, const std::filesystem::path& data,
               bool pictures) {
  const std::filesystem::path folder = data / "Help";
  std::vector<std::filesystem::path> pages;
  // Only the top level of sources is read. The extension test is case-sensitive.
  for (const auto& entry : std::filesystem::directory_iterator(sources)) {
    std::string ext = entry.path().extension().string();
    if (ext == ".html" || ext == ".css") pages.push_back(entry.path());
  }
  // Sorting makes the copy order independent of the order the directory yields.
  std::sort(pages.begin(), pages.end());
  for (const auto& page : pages) CopyFile(page, folder / page.filename());
  // The pages are always copied; only the pictures depend on the flag.
  if (!pictures) return;

  const std::filesystem::path img = folder / "img";
  // catalogs reads files from data, so the catalogs must already be written there before the oval,
  // mask and complex pictures below.
  const InstalledCatalogs catalogs(data);
  const Bitmap32 photo = LandscapePhoto(Scene::kMountainLake, 480, 320);
  Save(photo, img, "photo");

  Bitmap32 gold = Tile("Baroque_Leaves");
  Bitmap32 walnut = Tile("Walnut_Scoop");
  Save(Framed(photo, gold, 12), img, "frame_classic");

  // Oval rings, one of each fill, stand side by side on their page.
  OvalFrameParams natural;
  natural.ov_col = 0x00203A2A;  // dark olive
  Save(Scaled(OvalFramed(photo, catalogs.Tile("Louis_Pearls"), natural), 360), img, "frame_oval");
  OvalFrameParams smooth;
  smooth.rfm = 1;
  smooth.ov_dal = 14;
  smooth.ov_col = 0x00D8E8F0;  // cream
  Save(Scaled(OvalFramed(photo, catalogs.Tile("Cherry_Cove"), smooth), 360), img,
       "frame_oval_smooth");

  // The two mask pictures too.
  const Bitmap32 soft_oval = MaskFramed(photo, catalogs.Mask("Oval_Soft"), MaskFrameParams{},
                                        catalogs.TextureBackground("Paper_Laid"));
  Save(Scaled(soft_oval, 360), img, "frame_mask");
  Save(Scaled(MaskFramed(photo, catalogs.Mask("Torn_Paper"), MaskFrameParams{},
                         catalogs.TextureBackground("Wood_Planks")),
              360),
       img, "frame_torn");

  // The three shapes of "Сложные", a row of pictures with their captions.
  ComplexFrameParams hexagon;
  hexagon.podbor = true;
  // The hexagon gets an empty background; the other two shapes get catalog textures.
  Save(Scaled(ComplexFramed(photo, catalogs.Tile("Gold_Rope"), hexagon, {}), 240), img,
       "frame_hexagon");
  ComplexFrameParams octagon;
  octagon.pr_form = 1;
  Save(Scaled(ComplexFramed(photo, catalogs.Tile("Walnut_Scoop"), octagon,
                            catalogs.TextureBackground("Linen")),
              240),
       img, "frame_octagon");
  ComplexFrameParams rounded;
  rounded.pr_form = 2;
  rounded.d_pro = 8;
  Save(Scaled(ComplexFramed(photo, catalogs.Tile("Black_Gloss_Box"), rounded,
                            catalogs.TextureBackground("Marble_White")),
              240),
       img, "frame_rounded");

  // A strip of catalog pictures as the catalog shows them.
  std::vector<Bitmap32> tiles;
  // Each tile is scaled to 80 wide and laid in a row with a gap of 4 on white.
  for (const char* name :
       {"Egg_and_Dart", "Louis_Pearls", "Gold_Rope", "Dentil_Cornice", "Silver_Guilloche"}) {
    tiles.push_back(Scaled(Tile(name), 80));
  }
  Save(Row(tiles, 4, kWhite32), img, "catalog_gold");

  // Retouching: the program's own filters on the same photograph.
  const Bitmap32 small = Scaled(photo, 200);
  Save(small, img, "effect_original");
  Bitmap32 contrast = small;
  // Brightness is applied before contrast, in place on a copy of small.
  AdjustBrightness(contrast, 20);
  AdjustContrast(contrast, 60);
  Save(contrast, img, "effect_contrast");
  Save(Filtered(small, [](Bitmap24& b) { GrayScaleFilter(b); }), img, "effect_gray");
  Save(Filtered(small, [](Bitmap24& b) { MosaicFilter(b, 6); }), img, "effect_mosaic");
  Save(Filtered(small, [](Bitmap24& b) { WaveFilter(b, 7, 20, 1); }), img, "effect_wave");
  RandomSource random;
  // The lambda captures random by reference, so the filter draws from this one source.
  Save(Filtered(small, [&](Bitmap24& b) { SprayFilter(b, 7, random); }), img, "effect_spray");

  // Presets: the small previews the program keeps of each saved setting, one of each family
  // but the borders.
  OvalFrameParams walnut_oval;
  walnut_oval.ov_col = 0x00E0ECF2;
  const Bitmap32 heart = MaskFramed(photo, catalogs.Mask("Heart"), MaskFrameParams{},
                                    catalogs.TextureBackground("Watercolour_Rose"));
  // Each preview is scaled to 100 wide. The rounded parameters are reused with another tile and no
  // background.
  std::vector<Bitmap32> previews{
      Scaled(Framed(photo, gold, 12), 100),
      Scaled(OvalFramed(photo, catalogs.Tile("Walnut_Scoop"), walnut_oval), 100),
      Scaled(soft_oval, 100), Scaled(heart, 100),
      Scaled(ComplexFramed(photo, catalogs.Tile("Aluminium_Flat"), rounded, {}), 100)};
  Save(Row(previews, 6, kWhite32), img, "presets");

  // Batch: three photographs framed alike.
  std::vector<Bitmap32> batch;
  for (Scene scene : {Scene::kMeadow, Scene::kSeaCoast, Scene::kSunset}) {
    // Each of the three scenes is framed with the walnut tile at 10 percent, then scaled to 180
    // wide.
    batch.push_back(Scaled(Framed(LandscapePhoto(scene, 480, 320), walnut, 10), 180));
  }
  Save(Row(batch, 8, kWhite32), img, "batch");
}

void WriteFramedExamples(const std::filesystem::path& docs) {
  const Bitmap32 photo = LandscapePhoto(Scene::kMountainLake, 540, 360);
  std::vector<Bitmap32> framed;
  for (const char* name : {"Egg_and_Dart", "Cherry_Cove", "Black_Gloss_Box"}) {
    framed.push_back(Framed(photo, Tile(name), 12));
  }
  // The three framed photos are laid in a row with a 28-pixel gap and saved into docs rather than
  // data.
  Save(Row(framed, 28, 0xFFE9E4DA), docs, "framed_examples");
}

}  // namespace obramka::datagen
