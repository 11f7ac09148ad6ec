#pragma once

// Readers and writers of picture files. Every reader takes the whole file as bytes, trusts
// nothing in it (sizes, offsets and counts are checked before use; CheckPictureSize runs before
// any pixel memory is allocated) and throws Error with a clear message on a bad file; it never
// crashes and never returns a half-made picture.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "engine/image/bitmap32.h"
#include "engine/image/row_source.h"

namespace obramka {

struct PictureMetadata;  // engine/image/metadata.h

using ByteSpan = std::span<const std::uint8_t>;
using Bytes = std::vector<std::uint8_t>;

// Whole file into memory; throws Error naming the file and the system's reason. Only a regular
// file is read (not a device, a pipe or a folder), and only one that fits the pixel memory limit.
Bytes ReadFileBytes(const std::filesystem::path& path);
// The first `count` bytes of a regular file (fewer when it is shorter).
Bytes ReadFileStart(const std::filesystem::path& path, std::size_t count);

// ---- Readers --------------------------------------------------------------------------------

// Windows BMP, every variant Windows reads (1/4/8/16/24/32 bits, RLE4/RLE8, bit fields,
// top-down, OS/2 and V4/V5 headers). Pixels exactly as stored; alpha as stored for 32-bit
// files (bit fields with an alpha mask included), 255 for all others. Indexes beyond the colour
// table and pixels an RLE file never sets are opaque black, as Windows shows them.
// *bits_per_pixel receives the file's depth.
Bitmap32 ReadBmp(ByteSpan bytes, int* bits_per_pixel = nullptr);

// JPEG (grey, RGB, CMYK, progressive): opaque.
Bitmap32 ReadJpeg(ByteSpan bytes);
// The same pixels a few rows at a time, for a picture that is written out as it is read and
// never held whole. The bytes must outlive the reader.
class JpegRowReader {
 public:
  // Reads the header: throws Error for a file ReadJpeg would refuse there.
  explicit JpegRowReader(ByteSpan bytes);
  ~JpegRowReader();
  JpegRowReader(const JpegRowReader&) = delete;
  JpegRowReader& operator=(const JpegRowReader&) = delete;

  int Width() const;
  int Height() const;
  // The next `count` rows (at most what is left) into `rows`, Width() pixels apart, exactly as
  // ReadJpeg gives them; throws Error where ReadJpeg would.
  void Read(TColor32* rows, int count);
  // Passes over the next `count` rows (at most what is left): the rows after them come out as
  // Read gives them after reading these. Throws Error where ReadJpeg would.
  void Skip(int count);
  // Whether the picture is stored in one scan, as baseline files are: then skipping rows spares
  // most of their work, where a file of several scans has all of its data read at the start.
  bool SingleScan() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};
// PNG, every colour type and depth, tRNS, interlaced: straight (not premultiplied) RGBA.
Bitmap32 ReadPng(ByteSpan bytes);
// GIF, first frame: every pixel the palette colour of its index, alpha 255 (no transparency).
Bitmap32 ReadGif(ByteSpan bytes);
// TIFF (strips, tiles, the usual compressions): colour channels, alpha 255.
Bitmap32 ReadTiff(ByteSpan bytes);
struct PictureSize {
  int width = 0;
  int height = 0;
};
// The size of the picture ReadTiff would read, from the file's first directory.
PictureSize ReadTiffSize(ByteSpan bytes);
// ICO: the best entry (largest, then deepest), BMP or PNG inside, AND mask applied:
// straight RGBA, alpha 0 where the icon is transparent.
Bitmap32 ReadIco(ByteSpan bytes);
// WMF and EMF rasterised at their own size: straight RGBA, alpha 0 where nothing was drawn.
Bitmap32 ReadWmf(ByteSpan bytes);
Bitmap32 ReadEmf(ByteSpan bytes);

// The formats of phones, cameras and the web, each through its reference library. Each gives
// straight (not premultiplied) 8-bit RGBA and, when `metadata` is given, the photo's EXIF, XMP
// and colour profile; failures are Error with the library's reason.
//
// HEIF (HEIC) and AVIF, the primary image: upright (the file's rotation, mirror and crop applied),
// 10 and 12 bits reduced to 8 with rounding; a colour description without an ICC profile (nclx)
// becomes an equivalent profile.
Bitmap32 ReadHeif(ByteSpan bytes, PictureMetadata* metadata = nullptr);
// WebP, lossy or lossless, with alpha; of an animation, the first frame on its canvas.
Bitmap32 ReadWebp(ByteSpan bytes, PictureMetadata* metadata = nullptr);
// JPEG XL: upright (its orientation applied); of an animation, the first frame.
Bitmap32 ReadJxl(ByteSpan bytes, PictureMetadata* metadata = nullptr);
// Camera RAW (DNG, CR2, CR3, NEF, ARW, RAF, ORF, RW2, PEF, ...): the finished picture in sRGB with
// the camera's white balance, upright. Slow for a big sensor: `progress` hears the percentage
// done from the thread that reads. The metadata holds the photo's EXIF only.
Bitmap32 ReadRaw(ByteSpan bytes, PictureMetadata* metadata = nullptr,
                 const std::function<void(int percent)>& progress = {});

// ---- Writers --------------------------------------------------------------------------------

// A complete BMP file image: BITMAPFILEHEADER + BITMAPINFOHEADER (40 bytes, BI_RGB), bottom-up
// rows. bits 32 writes B, G, R, A; bits 24 writes B, G, R with rows padded to 4 bytes.
void EncodeBmp(const Bitmap32& bitmap, int bits, Bytes& out);  // appends to out
// The same file image with 32 bits, written to `file` row by row without a copy of the picture
// in memory; a failed write leaves the file's error flag set.
void WriteBmp32(const Bitmap32& bitmap, std::FILE* file);

struct JpegOptions {
  int quality = 100;             // 1..100
  int smoothing = 0;             // 0..100, libjpeg's smoothing factor
  bool optimize_coding = false;  // optimised Huffman tables
  bool progressive = false;
};
// Colours only (alpha ignored), 4:2:0 as libjpeg's default for the quality.
// With metadata, its EXIF, XMP and ICC profile go into APP1 and APP2 markers.
void EncodeJpeg(RowSource& rows, const JpegOptions& options, Bytes& out,
                const PictureMetadata* metadata = nullptr);
void EncodeJpeg(const Bitmap32& bitmap, const JpegOptions& options, Bytes& out);
// A picture compressed as EncodeJpeg compresses it and decoded back as ReadJpeg reads the file,
// the two at once (the decoder on a thread of its own reads the bytes as the encoder writes
// them). Nothing once `stop` is requested, which both check between rows; a failure throws
// Error as they do.
struct JpegRoundTrip {
  Bytes file;
  Bitmap32 decoded;
};
// With metadata, its EXIF, XMP and ICC profile go into the file as EncodeJpeg puts them.
std::optional<JpegRoundTrip> CompressAndDecodeJpeg(const Bitmap32& bitmap,
                                                   const JpegOptions& options,
                                                   std::stop_token stop = {},
                                                   const PictureMetadata* metadata = nullptr);
// 24-bit RGB PNG (alpha ignored).
// With metadata, its EXIF, ICC profile and XMP go into eXIf, iCCP and iTXt chunks.
void EncodePng(RowSource& rows, Bytes& out, const PictureMetadata* metadata = nullptr);
void EncodePng(const Bitmap32& bitmap, Bytes& out);
// 24-bit RGB TIFF (alpha ignored).
// With metadata, its EXIF, ICC profile and XMP go into the file's tags.
void EncodeTiff(RowSource& rows, Bytes& out, const PictureMetadata* metadata = nullptr);
void EncodeTiff(const Bitmap32& bitmap, Bytes& out);

struct WebpOptions {
  int quality = 90;  // 1..100, for lossy coding
  bool lossless = false;
};
// WebP (at most 16383 pixels a side), colours only (alpha ignored); with metadata, its ICC
// profile, EXIF and XMP go into ICCP, EXIF and XMP chunks.
void EncodeWebp(RowSource& rows, const WebpOptions& options, Bytes& out,
                const PictureMetadata* metadata = nullptr);

struct AvifOptions {
  int quality = 80;  // 1..100
};
// AVIF (AV1 in HEIF) through libheif, colours only; with metadata, its ICC profile, EXIF and
// XMP go into the file.
void EncodeAvif(RowSource& rows, const AvifOptions& options, Bytes& out,
                const PictureMetadata* metadata = nullptr);

struct JxlOptions {
  int quality = 90;  // 1..100, mapped to the encoder's distance as cjxl maps it
  bool lossless = false;
};
// JPEG XL, colours only; with metadata, its ICC profile and the EXIF and XMP boxes.
void EncodeJxl(RowSource& rows, const JxlOptions& options, Bytes& out,
               const PictureMetadata* metadata = nullptr);

enum class GifColours { k2, k16, k256, kAuto };
// GIF with at most 2, 16 or 256 colours; kAuto keeps every colour when there are at most 256,
// else reduces to 256. A real quantiser picks the palette.
void EncodeGif(const Bitmap32& bitmap, GifColours colours, Bytes& out);

// Number of distinct 24-bit colours (red, green, blue) of the bitmap.
std::size_t CountColours(const Bitmap32& bitmap);

// ---- Files ----------------------------------------------------------------------------------

// What a save does with a symbolic link at the name it writes: a file the user names is
// written through its link; a name the program made up (a batch's output) never is.
enum class LinkAtTarget { kFollow, kRefuse };

// Writes a file by writing a temporary file beside the target and renaming it over the target,
// so a failure (thrown by `write` or by the disk) or the end of the process leaves any old file
// intact and no partial file behind. `write` receives the open temporary file. An existing file
// the user may not write is refused, as is a link at the target with LinkAtTarget::kRefuse.
void WriteFileAtomically(const std::filesystem::path& target,
                         const std::function<void(std::FILE*)>& write,
                         LinkAtTarget links = LinkAtTarget::kFollow);
void WriteFileAtomically(const std::filesystem::path& target, ByteSpan bytes,
                         LinkAtTarget links = LinkAtTarget::kFollow);
// Makes every temporary file a named one, as on file systems that cannot make unnamed files
// (for tests of that way).
void UseNamedTemporaryFilesOnly(bool named_only);

}  // namespace obramka
