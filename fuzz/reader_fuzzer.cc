// One picture reader under libFuzzer; the build names the reader in OBRAMKA_FUZZ_READER.
// A bad file must end in obramka::Error, never in anything a sanitizer reports.

#include <cstddef>
#include <cstdint>

#include "engine/error.h"
#include "engine/files/codecs/codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    obramka::OBRAMKA_FUZZ_READER(obramka::ByteSpan(data, size));
  } catch (const obramka::Error&) {
  }
  return 0;
}
