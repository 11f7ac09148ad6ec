/*
 * Chooses the extension and encoder for a FileFormat, encodes the bitmap into memory, then creates
 * the folder and writes the bytes through the atomic file writer. SaveText sends a string's
 * characters down the same writer.
 */
#include "output.h"

#include <cstdint>

#include "engine/files/codecs/codecs.h"

namespace obramka::datagen {

const char* Extension(FileFormat format) {
  switch (format) {
    case FileFormat::kBmp:
      return ".bmp";
    case FileFormat::kJpeg:
      return ".jpg";
    case FileFormat::kPng:
      return ".png";
    case FileFormat::kGif:
      return ".gif";
  }
  return "";
}

std::filesystem::path SavePicture(const Bitmap32& picture, const std::filesystem::path& folder,
                                  const std::string& name, FileFormat format) {
  Bytes bytes;
  switch (format) {
    case FileFormat::kBmp:
      EncodeBmp(picture, 24, bytes);
      break;
    case FileFormat::kJpeg:
      EncodeJpeg(picture, JpegOptions{.quality = 93, .smoothing = 0, .optimize_coding = true},
                 bytes);
      break;
    case FileFormat::kPng:
      EncodePng(picture, bytes);
      break;
    case FileFormat::kGif:
      EncodeGif(picture, GifColours::kAuto, bytes);
      break;
  }
  // create_directories does nothing when the folder already exists, so saving many pictures into
  // one folder needs no check.
  std::filesystem::create_directories(folder);
  std::filesystem::path file = folder / (name + Extension(format));
  WriteFileAtomically(file, bytes);
  return file;
}

void SaveText(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  // The characters are reinterpreted as bytes with no conversion, and size() counts any embedded
  // zero characters, so the file matches the string exactly.
  WriteFileAtomically(file,
                      ByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace obramka::datagen
