// The preset lists under libFuzzer: any bytes are either refused as a damaged list or give
// records that write back to what they read, and that each family either loads into the frame
// panel (a picture inside its catalog folder) or refuses with a message.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/presets/preset_params.h"
#include "engine/presets/preset_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<obramka::PresetRecord> records;
  try {
    records = obramka::ParsePresetList(std::span<const std::uint8_t>(data, size));
  } catch (const obramka::Error&) {
    return 0;
  }
  if (records.size() * obramka::kPresetRecordSize != size) std::abort();
  const std::filesystem::path app("/nonexistent-app-folder");
  for (const obramka::PresetRecord& record : records) {
    std::vector<std::uint8_t> written;
    obramka::EncodePresetRecord(record, written);
    if (written.size() != obramka::kPresetRecordSize) std::abort();
    if (obramka::ParsePresetList(written) != std::vector{record}) std::abort();
    for (obramka::FrameKind kind :
         {obramka::FrameKind::kClassic, obramka::FrameKind::kOval, obramka::FrameKind::kMask,
          obramka::FrameKind::kBorder, obramka::FrameKind::kComplex}) {
      try {
        const obramka::LoadedPreset loaded =
            obramka::StateFromPreset(kind, record, app, obramka::FramePanelState{});
        for (const std::string& file :
             {loaded.state.selected_frame_file, loaded.state.selected_mask_file}) {
          if (!file.empty() &&
              (file.rfind(app.string() + "/", 0) != 0 || file.find("/../") != std::string::npos)) {
            std::abort();
          }
        }
      } catch (const obramka::Error&) {
      }
    }
  }
  return 0;
}
