// The savers and the loader of frame presets.

#include "engine/presets/preset_files.h"
#include "engine/presets/preset_params.h"
#include "engine/presets/preset_preview.h"
#include "engine/session/session.h"

namespace obramka {

// Builds the record from the panel state and the catalog tab, and appends it with a preview made
// from the current document.
int Session::SavePreset(FrameKind kind, int catalog_tab) {
  const PresetRecord record = PresetFromState(kind, frame_panel_, catalog_tab);
  return AppendPreset(app_folder_, kind, record, MakePresetPreview(document_, kind));
}

std::optional<int> Session::LoadPreset(FrameKind kind, int index) {
  // Reads preset number index and turns it into panel state, with the current panel passed in. It
  // then replaces the panel and returns the tab the preset carried, if any.
  LoadedPreset loaded =
      StateFromPreset(kind, ReadPreset(app_folder_, kind, index), app_folder_, frame_panel_);
  frame_panel_ = std::move(loaded.state);
  return loaded.catalog_tab;
}

}  // namespace obramka
