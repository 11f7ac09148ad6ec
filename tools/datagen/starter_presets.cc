/*
 * Builds the starter presets by replaying what a user does: open a photograph, set the frame
 * panel, apply the frame, save the settings. Starters is a fixed table in which each entry names a
 * frame kind, a scene and a setter that fills the panel state from the installed catalogs.
 * WriteStarterPresets first empties every family's list and preview folder. It then runs each
 * starter in table order, each in its own fresh Session, so all saving goes through the program's
 * own code.
 */
#include "starter_presets.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/presets/preset_files.h"
#include "engine/session/session.h"
#include "installed_frames.h"
#include "output.h"
#include "photo.h"

namespace obramka::datagen {

namespace {

struct Starter {
  FrameKind kind;
  Scene scene;
  // The setter receives the catalogs so that tile, mask and texture names become installed file
  // paths. It changes only the fields it names; every other field keeps what a new Session holds.
  std::function<void(const InstalledCatalogs&, FramePanelState&)> set;
};

BackgroundSettings Solid(WinColor colour) {
  // Only the colour is set; the other background fields keep their defaults.
  BackgroundSettings b;
  b.solid_colour = colour;
  return b;
}

BackgroundSettings Gradient(WinColor from, WinColor to, int direction) {
  BackgroundSettings b;
  // The direction is passed through unchanged as a number.
  b.kind = BackgroundSettings::kGradient;
  b.gradient_from = from;
  b.gradient_to = to;
  b.gradient_direction = direction;
  return b;
}

// Colours are Windows colours, $00BBGGRR.
const std::vector<Starter>& Starters() {
  // The table is static, so it is built once on the first call. It holds 14 entries: three for
  // each family except the oval one, which has two.
  static const std::vector<Starter> kStarters = {
      // "Классика"
      {FrameKind::kClassic, Scene::kMountainLake,
       [](const InstalledCatalogs& c, FramePanelState& s) {
         // The panel stores the file as a string, hence .string().
         s.selected_frame_file = c.Tile("Baroque_Leaves").string();
         s.classic.frame_width_percent = 12;
       }},
      {FrameKind::kClassic, Scene::kMeadow,
       [](const InstalledCatalogs& c, FramePanelState& s) {
         s.selected_frame_file = c.Tile("Walnut_Scoop").string();
         // This brace list fills the classic settings in their declaration order. Reordering that
         // struct's fields would silently change the meaning of these numbers, and any fields left
         // out take their defaults. The same holds for the oval and border lists below.
         s.classic = {10, 4, true, 2, 3, 0x00203040};
         s.background = Solid(0x00E0ECF2);  // cream
       }},
      {FrameKind::kClassic, Scene::kSeaCoast,
       [](const InstalledCatalogs& c, FramePanelState& s) {
         s.selected_frame_file = c.Tile("Egg_and_Dart").string();
         s.classic.frame_width_percent = 8;
         s.classic.gap_percent = 6;
         s.background = c.TextureBackground("Linen");
       }},
      // "Овальные"
      {FrameKind::kOval, Scene::kMountainLake,
       [](const InstalledCatalogs& c, FramePanelState& s) {
         s.selected_frame_file = c.Tile("Louis_Pearls").string();
         s.oval.background_colour = 0x00203A2A;  // dark olive
       }},
      {FrameKind::kOval, Scene::kSunset,
       [](const InstalledCatalogs& c, FramePanelState& s) {
         s.selected_frame_file = c.Tile("Cherry_Cove").string();
         s.oval = {14, 1, 0x00D8E8F0};  // smooth, cream
       }},
      // "Маски"
      {FrameKind::kMask, Scene::kMeadow,
       [](const InstalledCatalogs& c, FramePanelState& s) {
         s.selected_mask_file = c.Mask("Oval_Soft").string();
         s.background = c.TextureBackground("Paper_Laid");
       }},
      {FrameKind::kMask, Scene::kSeaCoast,
       [](const InstalledCatalogs& c, FramePanelState& s) {
         s.selected_mask_file = c.Mask("Torn_Paper").string();
         s.background = c.TextureBackground("Wood_Planks");
       }},
      {FrameKind::kMask, Scene::kSunset,
       [](const InstalledCatalogs& c, FramePanelState& s) {
         s.selected_mask_file = c.Mask("Heart").string();
         s.mask.contour = true;
         s.mask.contour_width = 6;
         s.mask.contour_colour = 0x004060A0;
         s.background = c.TextureBackground("Watercolour_Rose");
       }},
      // "Границы"
      {FrameKind::kBorder, Scene::kMountainLake,
       [](const InstalledCatalogs&, FramePanelState& s) {
         // Positional like the classic list: each value lands in the border field at the same
         // position.
         s.border = {6, 6, 1, true, false, 15, 0x00404040, 0};
         s.background = Solid(0x00FFFFFF);
       }},
      {FrameKind::kBorder, Scene::kSeaCoast,
       [](const InstalledCatalogs&, FramePanelState& s) {
         s.border = {10, 10, 2, false, true, 10, 0x00201008, 0};
         s.background = Gradient(0x00603010, 0x00F0D8B0, 0);  // deep blue to pale
       }},
      {FrameKind::kBorder, Scene::kMeadow,
       [](const InstalledCatalogs& c, FramePanelState& s) {
         s.border = {8, 12, 3, false, false, 10, 0x00E35400, 0};
         s.background = c.TextureBackground("Marble_White");
       }},
      // "Сложные"
      {FrameKind::kComplex, Scene::kSunset,
       [](const InstalledCatalogs& c, FramePanelState& s) {
         s.selected_frame_file = c.Tile("Gold_Rope").string();
         s.complex.colour_from_frame = true;
       }},
      {FrameKind::kComplex, Scene::kMeadow,
       [](const InstalledCatalogs& c, FramePanelState& s) {
         s.selected_frame_file = c.Tile("Walnut_Scoop").string();
         s.complex.shape = 1;
         s.background = c.TextureBackground("Linen");
       }},
      {FrameKind::kComplex, Scene::kMountainLake,
       [](const InstalledCatalogs& c, FramePanelState& s) {
         s.selected_frame_file = c.Tile("Black_Gloss_Box").string();
         s.complex.shape = 2;
         s.complex.band_percent = 8;
         s.background = c.TextureBackground("Marble_White");
       }},
  };
  return kStarters;
}

}  // namespace

void WriteStarterPresets(const std::filesystem::path& data) {
  const InstalledCatalogs catalogs(data);
  for (const PresetFamily& family : PresetFamilies()) {
    // Emptying the lists and deleting the preview folders keeps a rerun from adding the same
    // starters again. remove_all on a folder that does not exist removes nothing and does not
    // fail.
    SaveText(data / family.list_file, "");  // the lists start afresh on every run
    std::filesystem::remove_all(data / family.preview_folder);
  }
  for (const Starter& starter : Starters()) {
    // As the user does it: the photograph opened, the settings made, "Применить", then
    // "Сохранить параметры".
    Session session(data);
    // The picture is set before the setter runs.
    SetNewPicture(session.document(), LandscapePhoto(starter.scene, 300, 200));
    // The setter runs before ApplyFrame, so the applied frame and the saved preset both come from
    // these settings.
    starter.set(catalogs, session.frame_panel());
    session.ApplyFrame(starter.kind);
    session.SavePreset(starter.kind, 0);
  }
}

}  // namespace obramka::datagen
