// codecs.h's readers and writers that live in modules: each loads its module on first use.

#include "engine/files/codecs/codec_modules.h"

namespace obramka {

namespace {

// Each accessor keeps its table in a function-local static, so the table is obtained only on the
// accessor's first call. Later calls reuse the same reference, and C++ makes that first
// initialisation thread-safe when two threads arrive at once.
const HeifModule& Heif() {
  static const HeifModule& table = OBRAMKA_MODULE_TABLE(HeifModule, heif);
  return table;
}
const WebpModule& Webp() {
  static const WebpModule& table = OBRAMKA_MODULE_TABLE(WebpModule, webp);
  return table;
}
const JxlModule& Jxl() {
  static const JxlModule& table = OBRAMKA_MODULE_TABLE(JxlModule, jxl);
  return table;
}
const RawModule& Raw() {
  static const RawModule& table = OBRAMKA_MODULE_TABLE(RawModule, raw);
  return table;
}
const TiffModule& Tiff() {
  static const TiffModule& table = OBRAMKA_MODULE_TABLE(TiffModule, tiff);
  return table;
}
const GifModule& Gif() {
  static const GifModule& table = OBRAMKA_MODULE_TABLE(GifModule, gif);
  return table;
}
const MetafileModule& Metafiles() {
  static const MetafileModule& table = OBRAMKA_MODULE_TABLE(MetafileModule, metafiles);
  return table;
}

}  // namespace

// Every function below forwards its arguments unchanged to the module entry of the same name and
// returns what that entry returns.
Bitmap32 ReadHeif(ByteSpan bytes, PictureMetadata* metadata) {
  return Heif().read(bytes, metadata);
}
void EncodeAvif(RowSource& rows, const AvifOptions& options, Bytes& out,
                const PictureMetadata* metadata) {
  Heif().encode_avif(rows, options, out, metadata);
}

Bitmap32 ReadWebp(ByteSpan bytes, PictureMetadata* metadata) {
  return Webp().read(bytes, metadata);
}
void EncodeWebp(RowSource& rows, const WebpOptions& options, Bytes& out,
                const PictureMetadata* metadata) {
  Webp().encode(rows, options, out, metadata);
}

Bitmap32 ReadJxl(ByteSpan bytes, PictureMetadata* metadata) { return Jxl().read(bytes, metadata); }
void EncodeJxl(RowSource& rows, const JxlOptions& options, Bytes& out,
               const PictureMetadata* metadata) {
  Jxl().encode(rows, options, out, metadata);
}

Bitmap32 ReadRaw(ByteSpan bytes, PictureMetadata* metadata,
                 const std::function<void(int percent)>& progress) {
  return Raw().read(bytes, metadata, progress);
}

// ReadTiffSize uses the same module as ReadTiff, so even asking for a size brings in the TIFF
// module.
Bitmap32 ReadTiff(ByteSpan bytes) { return Tiff().read(bytes); }
PictureSize ReadTiffSize(ByteSpan bytes) { return Tiff().read_size(bytes); }
void EncodeTiff(RowSource& rows, Bytes& out, const PictureMetadata* metadata) {
  Tiff().encode(rows, out, metadata);
}
// Wraps the whole bitmap as a row source and calls the RowSource overload without metadata, so the
// file gets no EXIF, ICC or XMP tags.
void EncodeTiff(const Bitmap32& bitmap, Bytes& out) {
  BitmapRows rows(bitmap);
  EncodeTiff(rows, out);
}

Bitmap32 ReadGif(ByteSpan bytes) { return Gif().read(bytes); }
void EncodeGif(const Bitmap32& bitmap, GifColours colours, Bytes& out) {
  Gif().encode(bitmap, colours, out);
}

// WMF and EMF share one module, so reading either kind brings in the players for both.
Bitmap32 ReadWmf(ByteSpan bytes) { return Metafiles().read_wmf(bytes); }
Bitmap32 ReadEmf(ByteSpan bytes) { return Metafiles().read_emf(bytes); }

}  // namespace obramka
