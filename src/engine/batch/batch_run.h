#pragma once

// A batch: every file of a list framed with one family's settings and written to the output
// folder, several files at once. The desktop program's batch dialog and `obramka-cli batch`
// both run it. Each result is the very file the single-file command writes (open, the frame's
// "Применить", save with JPEG quality 75), so a file's result never depends on the others, on
// their order or on the number of jobs. Each job holds one picture at a time.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/adjust/print_fit.h"
#include "engine/batch/batch_names.h"
#include "engine/frames/frame_params.h"

namespace obramka {

inline constexpr int kBatchJpegQuality = 75;

struct BatchSettings {
  FrameKind family = FrameKind::kClassic;  // the frame panel's tab
  FramePanelState panel;                   // its controls, the background, the chosen pictures
  std::filesystem::path out_dir;           // "Папка"
  BatchNames names;                        // "Названия", "Слово", "Тип"
  int jobs = 0;                            // files framed at once; 0: one per core
  bool exif_orientation = true;            // photos opened upright by their EXIF orientation
  // Before the frame, every photo brought to one print format (its pad colour is the
  // background's colour); none unless a format is chosen.
  PrintFit fit;
  // The resolution written into every result, dots per inch; 0: each photo's own (with a fit,
  // the fit's).
  int dpi = 0;
};

// What became of one file of the list.
struct BatchFileResult {
  std::size_t index = 0;
  std::filesystem::path source;
  BatchTarget target;
  std::string error;  // the message of the failure; empty when the result was written
  bool ok() const { return error.empty(); }
};

struct BatchSummary {
  std::size_t total = 0;    // files in the list
  std::size_t written = 0;  // results written
  std::vector<BatchFileResult> failures;
  std::vector<BatchFileResult> renamed;  // written under a numbered name
  bool stopped = false;                  // stopped before the end of the list
  std::size_t handled() const { return written + failures.size(); }
};

// Called once per file, in list order, one call at a time (from the run's threads).
using BatchProgress = std::function<void(const BatchFileResult&)>;

// What must hold before anything is framed: the output folder exists, the sequence word makes
// file names. Throws Error with the message for the user.
void CheckBatchSettings(const BatchSettings& settings);

// What the family's frame needs is there before anything is framed: the frame or mask picture
// chosen and readable, and a texture of the background that exists readable. Throws Error with
// the one message the user reads, instead of the same failure for every file.
void CheckBatchFrame(const BatchSettings& settings);

// Frames one file and writes `output` by its extension, as the single-file command does, after
// fitting it to `fit` when one is wanted (padding with the background's colour) and with the
// resolution `dpi` when it is not 0. `cores` is how many cores the file may use. Throws
// Error; a failed write leaves no file.
void FrameFileTo(const std::filesystem::path& source, const std::filesystem::path& output,
                 FrameKind family, const FramePanelState& panel, bool exif_orientation,
                 const std::filesystem::path& app_folder, int cores, const PrintFit& fit = {},
                 int dpi = 0);

// Runs the whole list (after CheckBatchSettings, which it calls). A file that fails is reported
// and the run goes on. When `stop` becomes true the files in hand are finished and no other is
// begun; the results written stay.
BatchSummary RunBatch(const std::vector<std::filesystem::path>& files,
                      const BatchSettings& settings, const std::filesystem::path& app_folder,
                      const BatchProgress& progress = {}, const std::atomic<bool>* stop = nullptr);

// The summary as the user reads it: how many were framed, then the failures with their reasons
// and the numbered names, each list cut after `max_listed` entries.
std::string DescribeBatchSummary(const BatchSummary& summary, std::size_t max_listed = SIZE_MAX);

}  // namespace obramka
