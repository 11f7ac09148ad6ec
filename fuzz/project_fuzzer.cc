// The project file reader under libFuzzer. A damaged file must end in obramka::Error; a file
// that is read must write back as a project that reads the same layers.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/error.h"
#include "engine/image/project_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  obramka::Project project;
  try {
    project = obramka::DecodeProject(obramka::ByteSpan(data, size));
  } catch (const obramka::Error&) {
    return 0;
  }
  obramka::Bytes again;
  obramka::EncodeProject(project.work_image, project.layers, again);
  const obramka::Project back = obramka::DecodeProject(again);
  if (back.layers.size() != project.layers.size() ||
      !back.work_image.SamePixels(project.work_image)) {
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
