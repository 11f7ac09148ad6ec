// Damaged and hostile files for the JPEG, PNG, GIF and TIFF readers: each must end in Error,
// never in a crash or a half-made picture.

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <string>

#include "engine/error.h"
#include "engine/files/codec_test_util.h"
#include "engine/files/codecs/codecs.h"

namespace obramka {
namespace {

// Each reader comes with a good file, its leading bytes, and a function that rewrites that file's
// dimensions.
struct Format {
  const char* name;
  std::function<Bitmap32(ByteSpan)> read;
  Bytes file;            // a good file
  Bytes magic;           // how its files start
  Bytes (*huge)(Bytes);  // the good file claiming 60000 x 60000 pixels
};

void PutBigEndian16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v >> 8);
  b[at + 1] = static_cast<std::uint8_t>(v);
}

// After FF C0 come the length (2 bytes), precision (1), height (2) and width (2), so height sits
// at i + 5 and width at i + 7. Only the first such marker is changed.
Bytes HugeJpeg(Bytes b) {  // the frame header after the SOF0 marker: length, precision, h, w
  for (std::size_t i = 0; i + 9 < b.size(); ++i) {
    if (b[i] == 0xFF && b[i + 1] == 0xC0) {
      PutBigEndian16(b, i + 5, 60000);
      PutBigEndian16(b, i + 7, 60000);
      break;
    }
  }
  return b;
}

// After the 8-byte signature come the length and "IHDR", so width is at 16 and height at 20. Both
// become 0, 0, then 60000 big-endian. The CRC covers the type and the 13 data bytes, 17 bytes from
// 12, and is stored at 29. Recomputing it keeps a CRC failure from replacing the size error.
Bytes HugePng(Bytes b) {  // IHDR data at 16, its CRC after the 13 bytes
  for (std::size_t at : {16, 20}) {
    b[at] = 0;
    b[at + 1] = 0;
    PutBigEndian16(b, at + 2, 60000);
  }
  const auto crc = static_cast<std::uint32_t>(crc32(0, b.data() + 12, 17));
  for (int i = 0; i < 4; ++i) b[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  return b;
}

// The screen descriptor's width is at 6 and its height at 8. 60000 is EA60, written low byte
// first.
Bytes HugeGif(Bytes b) {  // logical screen width and height, little-endian
  for (std::size_t at : {6, 8}) {
    b[at] = 60000 & 0xFF;
    b[at + 1] = 60000 >> 8;
  }
  return b;
}

// The IFD offset is at 4. Each 12-byte entry holds tag, type, count and value, and a SHORT value
// sits in the entry's first value bytes. Tags 256 and 257 are width and height.
Bytes HugeTiff(Bytes b) {  // our writer's files: little-endian, width and height as SHORT
  const std::size_t ifd = b[4] | (b[5] << 8) | (b[6] << 16) | (std::size_t{b[7]} << 24);
  const std::size_t count = b[ifd] | (b[ifd + 1] << 8);
  for (std::size_t e = 0; e < count; ++e) {
    const std::size_t at = ifd + 2 + 12 * e;
    const int tag = b[at] | (b[at + 1] << 8);
    if (tag == 256 || tag == 257) {
      b[at + 8] = 60000 & 0xFF;
      b[at + 9] = 60000 >> 8;
    }
  }
  return b;
}

// The same 64 x 48 picture is encoded in all four formats. PNG's magic is its file's first 8
// bytes.
std::vector<Format> Formats() {
  const Bitmap32 photo = testing::PhotoLike(64, 48);
  std::vector<Format> formats;
  Bytes jpeg;
  EncodeJpeg(photo, JpegOptions{}, jpeg);
  formats.push_back({"JPEG", ReadJpeg, jpeg, {0xFF, 0xD8, 0xFF}, HugeJpeg});
  Bytes png;
  EncodePng(photo, png);
  formats.push_back({"PNG", ReadPng, png, Bytes(png.begin(), png.begin() + 8), HugePng});
  Bytes gif;
  EncodeGif(photo, GifColours::k16, gif);
  formats.push_back({"GIF", ReadGif, gif, {'G', 'I', 'F', '8', '9', 'a'}, HugeGif});
  Bytes tiff;
  EncodeTiff(photo, tiff);
  formats.push_back({"TIFF", ReadTiff, tiff, {'I', 'I', 42, 0}, HugeTiff});
  return formats;
}

// A linear congruential generator, whose top byte becomes each output byte. The same seed always
// gives the same bytes.
Bytes Garbage(std::size_t size, std::uint32_t seed) {
  Bytes b(size);
  for (auto& v : b) {
    seed = seed * 1664525u + 1013904223u;
    v = static_cast<std::uint8_t>(seed >> 24);
  }
  return b;
}

TEST(CorruptFiles, EveryReaderThrowsError) {
  const std::vector<Format> formats = Formats();
  for (const Format& f : formats) {
    // The good file must read without error first, so failures below come from the damage alone.
    ASSERT_NO_THROW(f.read(f.file)) << f.name;
    Bytes magic_then_garbage = f.magic;
    const Bytes garbage = Garbage(4000, 7);
    magic_then_garbage.insert(magic_then_garbage.end(), garbage.begin(), garbage.end());
    struct Case {
      std::string name;
      Bytes bytes;
    };
    const std::vector<Case> cases = {
        {"empty", {}},
        {"garbage", garbage},
        {"magic then garbage", magic_then_garbage},
        {"magic only", f.magic},
        {"cut to 20 bytes", Bytes(f.file.begin(), f.file.begin() + 20)},
        {"cut in half", Bytes(f.file.begin(), f.file.begin() + f.file.size() / 2)},
        {"another format", f.name == std::string("PNG") ? formats[0].file : formats[1].file},
    };
    // rfind(prefix, 0) == 0 checks that the message starts with the reader's prefix.
    const std::string prefix = std::string("Не удалось прочитать файл ") + f.name + ": ";
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(f.name) + ", " + c.name);
      try {
        f.read(c.bytes);
        ADD_FAILURE() << "no error";
      } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()).rfind(prefix, 0), 0u) << e.what();
      }
    }
    SCOPED_TRACE(std::string(f.name) + ", 60000 x 60000");
    try {
      f.read(f.huge(f.file));
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      // The enlarged file must be refused for its size, not for some other fault.
      EXPECT_NE(std::string(e.what()).find("слишком велико"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace obramka
