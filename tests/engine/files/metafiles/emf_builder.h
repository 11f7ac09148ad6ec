#pragma once

// Writes EMF files with libuemf for the reader tests, so that the record layouts the reader
// assumes are checked against an independent writer.

#include <uemf.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "engine/files/codecs/codecs.h"
#include "support/test_support.h"

namespace obramka::testing {

using EmfDraw = std::function<void(EMFTRACK*, EMFHANDLES*)>;

// Appends a record made by one of libuemf's *_set functions (which allocate it).
inline void Append(char* record, EMFTRACK* et) {
  emf_append(reinterpret_cast<PU_ENHMETARECORD>(record), et, U_REC_FREE);
}

// Appends a record given as bytes (type and size words included).
inline void AppendBytes(const Bytes& record, EMFTRACK* et) {
  char* copy = static_cast<char*>(std::malloc(record.size()));
  std::memcpy(copy, record.data(), record.size());
  Append(copy, et);
}

// An EMF of a width x height pixel frame at 96 dpi on a 96-dpi reference device, the records
// `draw` adds, the end record. Sides that are multiples of 24 make the frame a whole number of
// hundredths of a millimetre, so that one device unit is exactly one pixel.
inline Bytes MakeEmf(int width, int height, const EmfDraw& draw) {
  TempDir dir;
  const std::string path = (dir / "t.emf").string();
  EMFTRACK* et = nullptr;
  EMFHANDLES* eht = nullptr;
  emf_start(path.c_str(), 4096, 4096, &et);
  emf_htable_create(128, 128, &eht);
  const U_RECTL bounds{0, 0, width - 1, height - 1};
  const U_RECTL frame{0, 0, width * 2540 / 96, height * 2540 / 96};
  Append(
      U_EMRHEADER_set(bounds, frame, nullptr, 0, nullptr, U_SIZEL{960, 960}, U_SIZEL{254, 254}, 0),
      et);
  draw(et, eht);
  Append(U_EMREOF_set(0, nullptr, et), et);
  emf_finish(et, eht);
  emf_free(&et);
  emf_htable_free(&eht);
  return obramka::ReadFileBytes(dir / "t.emf");
}

// Selects a solid brush of the colour and the null pen.
inline void SelectBrush(std::uint8_t r, std::uint8_t g, std::uint8_t b, EMFTRACK* et,
                        EMFHANDLES* eht) {
  std::uint32_t brush = 0;
  Append(createbrushindirect_set(&brush, eht, U_LOGBRUSH{U_BS_SOLID, U_RGB(r, g, b), 0}), et);
  Append(selectobject_set(brush, eht), et);
  Append(selectobject_set(U_NULL_PEN, eht), et);
}

// Offset of the first record of the given type (0 and a test failure when there is none).
inline std::size_t FindRecord(const Bytes& emf, std::uint32_t type) {
  for (std::size_t at = 0; at + 8 <= emf.size();) {
    const std::uint32_t t = emf[at] | (emf[at + 1] << 8) | (emf[at + 2] << 16);
    if (t == type) return at;
    const std::size_t size = emf[at + 4] | (emf[at + 5] << 8) | (emf[at + 6] << 16);
    if (size == 0) break;
    at += size;
  }
  ADD_FAILURE() << "record " << type << " missing";
  return 0;
}

}  // namespace obramka::testing
