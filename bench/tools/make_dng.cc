// make_dng IN.png OUT.dng: a camera RAW file of the PNG's scene (a Bayer DNG, 12-bit samples,
// the tags LibRaw develops it by), for the format comparison.

#include <cstdio>

#include "../../tests/engine/files/dng_builder.h"
#include "engine/files/codecs/codecs.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_dng IN.png OUT.dng\n");
    return 2;
  }
  try {
    const obramka::Bitmap32 scene = obramka::ReadPng(obramka::ReadFileBytes(argv[1]));
    return obramka::testing::WriteDng(argv[2], scene, 1) ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
