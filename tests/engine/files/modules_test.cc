/*
 * Tests that loading a module table reports a module file that is not there, and a table name the
 * module does not export, as errors. Also tests that MayHoldMetadata answers false for a file's
 * first bytes only when they rule metadata out, and true whenever they cannot. The module tests
 * are compiled only when OBRAMKA_MODULES is set.
 */
#include "engine/process/modules.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/error.h"
#include "engine/files/metadata_scan.h"

namespace obramka {
namespace {

#if OBRAMKA_MODULES
// The short name "absent" must show up in the message as the path modules/absent.so, so the
// message names the file that was looked for.
TEST(LoadModuleTable, NamesAMissingModuleInRussian) {
  try {
    LoadModuleTable("absent", "obramka_absent_module");
    FAIL() << "a module that is not there was loaded";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("Не найден модуль программы «modules/absent.so»"),
              std::string::npos)
        << e.what();
  }
}

// The same tiff module loads when asked for its own table but throws when asked for a table name
// it lacks, so the check is made per table name and not only per file.
TEST(LoadModuleTable, NamesATableTheModuleLacks) {
  EXPECT_NE(LoadModuleTable("tiff", "obramka_tiff_module"), nullptr);
  EXPECT_THROW(LoadModuleTable("tiff", "obramka_gif_module"), Error);
}
#endif

// Prepends the JPEG start-of-image marker FF D8 to the given bytes, which the cases write as a
// marker, a two-byte big-endian length that counts itself, and then the payload.
Bytes JpegHeader(std::initializer_list<std::uint8_t> segments) {
  Bytes bytes;
  bytes.reserve(2 + segments.size());
  for (const std::uint8_t b : {std::uint8_t{0xFF}, std::uint8_t{0xD8}}) bytes.push_back(b);
  for (const std::uint8_t b : segments) bytes.push_back(b);
  return bytes;
}

TEST(MayHoldMetadata, SaysNoOnlyWhenTheHeaderSettlesIt) {
  struct Case {
    const char* what;
    Bytes start;
    bool may_hold;
  };
  // Only a header that reaches a scan or end marker through segments that cannot carry metadata
  // settles false. A JPEG with an EXIF, profile or Photoshop segment, a cut header, a length below
  // the two bytes that the length field itself takes, or no marker stays true, as do PNG and no
  // bytes at all.
  const Case cases[] = {
      {"JPEG with JFIF only", JpegHeader({0xFF, 0xE0, 0, 4, 'J', 'F', 0xFF, 0xDA}), false},
      {"JPEG with fill bytes", JpegHeader({0xFF, 0xFF, 0xE0, 0, 2, 0xFF, 0xD9}), false},
      {"JPEG with EXIF", JpegHeader({0xFF, 0xE0, 0, 2, 0xFF, 0xE1, 0, 2, 0xFF, 0xDA}), true},
      {"JPEG with a profile", JpegHeader({0xFF, 0xE2, 0, 2, 0xFF, 0xDA}), true},
      {"JPEG with Photoshop's resources", JpegHeader({0xFF, 0xED, 0, 2, 0xFF, 0xDA}), true},
      {"JPEG cut in its header", JpegHeader({0xFF, 0xE0, 0, 40, 'J'}), true},
      {"JPEG with a bad length", JpegHeader({0xFF, 0xE0, 0, 1, 0xFF, 0xDA}), true},
      {"JPEG with no marker", JpegHeader({0x12, 0x34}), true},
      {"BMP", Bytes{'B', 'M', 0, 0}, false},
      {"GIF", Bytes{'G', 'I', 'F', '8', '9', 'a'}, false},
      {"PNG", Bytes{0x89, 'P', 'N', 'G', 13, 10, 26, 10}, true},
      {"nothing", Bytes{}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MayHoldMetadata(c.start), c.may_hold);
  }
}

}  // namespace
}  // namespace obramka
