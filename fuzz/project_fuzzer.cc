// The project file reader under libFuzzer. A damaged file must end in obramka::Error; a file
// that is read must write back as a project that reads the same pictures and layer places.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/error.h"
#include "engine/files/project_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  obramka::Project project;
  try {
    project = obramka::DecodeProject(obramka::ByteSpan(data, size));
  } catch (const obramka::Error&) {
    return 0;
  }
  obramka::Bytes again;
  obramka::EncodeProject(project, again);
  obramka::Project back;
  try {
    back = obramka::DecodeProject(again);
  } catch (const obramka::Error& e) {
    // Reading it again needs the memory of a second copy; anything else is a fault.
    if (std::string_view(e.what()).starts_with("Недостаточно памяти")) return 0;
    std::abort();
  }
  if (back.layers.size() != project.layers.size() ||
      !back.work_image.SamePixels(project.work_image) ||
      back.photo.has_value() != project.photo.has_value() ||
      (back.photo && !back.photo->SamePixels(*project.photo)) || back.frame != project.frame) {
    std::abort();
  }
  for (std::size_t i = 0; i < back.layers.size(); ++i) {
    if (!(back.layers[i].location == project.layers[i].location) ||
        !back.layers[i].bitmap.SamePixels(project.layers[i].bitmap)) {
      std::abort();
    }
  }
  return 0;
}
