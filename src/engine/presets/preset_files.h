#pragma once

// The preset lists and their preview pictures in the application folder. Each frame family has
// one list file (a plain run of 808-byte records) and one folder of previews; the preview of
// record k is named "0k.bmp" for k < 10, else "k.bmp". Presets have no names: a preset is its
// place in the list, and a preview belongs to the record whose number its file name holds
// (never to its place in a sorted listing, which is wrong from the hundredth preset on or
// when a preview is missing). A missing list file or preview folder is created empty.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/frames/frame_params.h"
#include "engine/image/bitmap32.h"
#include "engine/presets/preset_record.h"

namespace obramka {

struct PresetFamily {
  FrameKind kind;
  const char* list_file;       // below the application folder, e.g. "Presets.lst"
  const char* preview_folder;  // below the application folder, e.g. "Pre_data/Frames"
  const char* cli_name;        // "classic", "oval", ...
};

// The five families in the order of the frame panel's tabs.
const std::vector<PresetFamily>& PresetFamilies();
const PresetFamily& PresetFamilyOf(FrameKind kind);

std::filesystem::path PresetListFile(const std::filesystem::path& app_folder, FrameKind kind);
std::filesystem::path PresetPreviewFolder(const std::filesystem::path& app_folder, FrameKind kind);

// "00.bmp" .. "09.bmp", "10.bmp", "11.bmp", ...
std::string PresetPreviewName(int index);
// The record a preview file name stands for: exactly the name PresetPreviewName gives (the
// extension in any letter case), else nothing.
std::optional<int> PresetPreviewIndex(const std::filesystem::path& file);

struct PresetPreview {
  int index;  // the record it shows
  std::filesystem::path file;
};
// The previews of a family in record order; files of other names are left out. The folder is
// created when it is missing.
std::vector<PresetPreview> ListPresetPreviews(const std::filesystem::path& app_folder,
                                              FrameKind kind);

// The family's records. A missing list is created empty; a damaged one throws Error naming it.
std::vector<PresetRecord> ReadPresetList(const std::filesystem::path& app_folder, FrameKind kind);
// Record `index`; one the list does not have throws Error.
PresetRecord ReadPreset(const std::filesystem::path& app_folder, FrameKind kind, int index);

// Appends the record to the family's list and writes `preview` as its preview picture (a 24-bit
// BMP); returns the record's index. Both are written whole or not at all: a damaged or
// unwritable list, or a preview that cannot be written, throws Error and leaves the list as it
// was.
int AppendPreset(const std::filesystem::path& app_folder, FrameKind kind,
                 const PresetRecord& record, const Bitmap32& preview);

// Removes record `index` with its preview; the later records move up by one, and their
// previews are renamed to match. One the list does not have throws Error.
void DeletePreset(const std::filesystem::path& app_folder, FrameKind kind, int index);

}  // namespace obramka
