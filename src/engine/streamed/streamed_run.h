#pragma once

// A JPEG photograph run through a frame and effects and written out band by band, the whole
// picture never held: what a command line of obramka-cli comes to when its steps allow. The
// photo is decoded on one core while the other composes and encodes, so a 24-megapixel photo
// goes from file to file in about the time of its decoding, in a few megabytes.
//
// The bytes written are those the session's commands followed by "Сохранить..." write: every
// stage calls the same row code as the whole-picture command.

#include <filesystem>
#include <optional>
#include <vector>

#include "engine/files/picture_files.h"
#include "engine/frames/frame_params.h"

namespace obramka {

// The effects a streamed run can apply, each as its menu command does.
enum class StreamedEffect { kInvert, kGrayScale, kSepia, kEmboss, kBlur };

struct StreamedSteps {
  // A classic frame or a border around the photo (drawn from the photo as opened), or none.
  std::optional<FrameKind> frame;
  FramePanelState panel;  // the frame's settings, the background and the chosen frame picture
  // Applied to the photo, in order: with a frame, the effects that come after it (they reach
  // the photo layer it selected; effects before a frame change only what the frame replaces,
  // since a frame is drawn from the photo as opened).
  std::vector<StreamedEffect> effects;
  // As the session's setting: a photo whose EXIF orientation says it is turned is opened
  // upright. Such a photo is decoded whole before its first row upright can be given.
  bool exif_orientation = true;
};

// Whether RunStreamed takes files of these names (the reader and the writer by extension).
bool CanStream(const std::filesystem::path& input, const std::filesystem::path& output);

// Where the photo is decoded: on a thread of its own beside the band work (one photo has both
// cores), or on the calling thread (a batch keeps the other cores busy with other photos).
enum class DecodeOn { kOwnThread, kCallingThread };

// Reads `input`, runs the steps and writes `output` (with the photo's metadata) through a
// temporary file; throws Error as the session's commands would, and then leaves no file behind.
// The bytes are the same wherever the photo is decoded.
void RunStreamed(const std::filesystem::path& input, const StreamedSteps& steps,
                 const std::filesystem::path& output, const SaveOptions& options,
                 DecodeOn decode = DecodeOn::kOwnThread);

}  // namespace obramka
