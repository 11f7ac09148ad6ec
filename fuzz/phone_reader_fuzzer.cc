// One reader of the phone, camera and web formats under libFuzzer, with its metadata; the build
// names the reader in OBRAMKA_FUZZ_READER. A bad file must end in obramka::Error, never in
// anything a sanitizer reports.

#include <cstddef>
#include <cstdint>

#include "engine/error.h"
#include "engine/files/codecs/codecs.h"
#include "engine/files/metadata.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    obramka::PictureMetadata metadata;
    obramka::OBRAMKA_FUZZ_READER(obramka::ByteSpan(data, size), &metadata);
  } catch (const obramka::Error&) {
  }
  return 0;
}
