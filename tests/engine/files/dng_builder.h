#pragma once

// A small camera RAW file for the tests and the fuzz seeds, written with libtiff.

#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/image/bitmap32.h"

namespace obramka::testing {

// A DNG as a camera writes one: a Bayer picture (R G / G B) of 12-bit samples with the tags
// LibRaw develops it by (colour matrix, white balance as shot, black and white levels).
inline bool WriteDng(const std::filesystem::path& path, const Bitmap32& scene, int orientation) {
  const int w = scene.Width();
  const int h = scene.Height();
  TIFF* t = TIFFOpen(path.string().c_str(), "w");
  if (t == nullptr) return false;
  static const std::uint8_t kVersion[4] = {1, 4, 0, 0};
  static const std::uint8_t kBackward[4] = {1, 1, 0, 0};
  TIFFSetField(t, TIFFTAG_SUBFILETYPE, 0);
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 16);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, 32803);  // CFA
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, h);
  TIFFSetField(t, TIFFTAG_ORIENTATION, orientation);
  TIFFSetField(t, TIFFTAG_MAKE, "Obramka");
  TIFFSetField(t, TIFFTAG_MODEL, "Test Camera");
  TIFFSetField(t, TIFFTAG_DNGVERSION, kVersion);
  TIFFSetField(t, TIFFTAG_DNGBACKWARDVERSION, kBackward);
  TIFFSetField(t, TIFFTAG_UNIQUECAMERAMODEL, "Obramka Test Camera");
  const std::uint16_t dims[2] = {2, 2};
  TIFFSetField(t, TIFFTAG_CFAREPEATPATTERNDIM, dims);
  const std::uint8_t pattern[4] = {0, 1, 1, 2};
  TIFFSetField(t, TIFFTAG_CFAPATTERN, 4, pattern);
  // XYZ to camera: near the sRGB primaries, so the developed picture looks like the scene.
  const float matrix[9] = {3.2406f, -1.5372f, -0.4986f, -0.9689f, 1.8758f,
                           0.0415f, 0.0557f,  -0.2040f, 1.0570f};
  TIFFSetField(t, TIFFTAG_COLORMATRIX1, 9, matrix);
  TIFFSetField(t, TIFFTAG_CALIBRATIONILLUMINANT1, 21);  // D65
  const float neutral[3] = {0.8f, 1.0f, 0.9f};
  TIFFSetField(t, TIFFTAG_ASSHOTNEUTRAL, 3, neutral);
  const float black = 64;
  TIFFSetField(t, TIFFTAG_BLACKLEVEL, 1, &black);
  const std::uint32_t white = 4095;
  TIFFSetField(t, TIFFTAG_WHITELEVEL, 1, &white);
  std::vector<std::uint16_t> row(static_cast<std::size_t>(w));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const TColor32 c = scene.Pixel(x, y);
      const int site = (y & 1) * 2 + (x & 1);
      const std::uint32_t v = site == 0 ? RedOf(c) : site == 3 ? BlueOf(c) : GreenOf(c);
      const double shot = site == 0 ? neutral[0] : site == 3 ? neutral[2] : 1.0;
      row[static_cast<std::size_t>(x)] =
          static_cast<std::uint16_t>(64 + std::min(4031.0, v * 12 * shot));
    }
    TIFFWriteScanline(t, row.data(), static_cast<std::uint32_t>(y), 0);
  }
  TIFFClose(t);
  return true;
}

}  // namespace obramka::testing
