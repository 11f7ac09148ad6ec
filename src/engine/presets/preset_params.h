#pragma once

// Between a preset record and the frame panel's state. Each family gives the record's fields
// its own meaning (the table in preset_params.cc); a family's record carries its tab's controls,
// the background dialog (all but the oval family) and the chosen catalog picture, as the
// catalog's category name and the picture's file name.

#include <filesystem>
#include <optional>

#include "engine/frames/frame_params.h"
#include "engine/presets/preset_record.h"

namespace obramka {

// The record "Сохранить параметры" of that family's tab writes. `catalog_tab` is the category
// tab selected in the catalog the family uses (frame or mask catalog); the category is taken
// from the chosen picture's own folder when that is a catalog folder, so a tab switched after
// choosing the picture cannot separate the two. A name Windows-1251 cannot hold, or one longer
// than its field, throws Error.
PresetRecord PresetFromState(FrameKind kind, const FramePanelState& state, int catalog_tab);

struct LoadedPreset {
  FramePanelState state;
  // The catalog category tab the record's category names exactly; nothing when it names none
  // (the tab then stays as it was) or for the border family.
  std::optional<int> catalog_tab;
};

// `current` with the family's record put back: the tab's controls (each number kept within
// its control's range), the background, and the chosen picture under `app_folder`. A category,
// picture or texture name that could leave its catalog folder (a separator in a file name,
// "." or "..", a control character), or a number field that is not a number, throws Error
// and nothing is changed.
LoadedPreset StateFromPreset(FrameKind kind, const PresetRecord& record,
                             const std::filesystem::path& app_folder,
                             const FramePanelState& current);

}  // namespace obramka
