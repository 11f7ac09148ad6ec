#pragma once

// The readers and writers built as modules (engine/process/modules.h), each with the library it
// needs: their tables of functions. codec_modules.cc gives codecs.h's functions by these; each
// entry does exactly what the function of the same name in codecs.h says.

#include <functional>

#include "engine/files/codecs/codecs.h"
#include "engine/files/metadata.h"
#include "engine/process/modules.h"

namespace obramka {

// libheif: HEIF, HEIC and AVIF.
struct HeifModule {
  Bitmap32 (*read)(ByteSpan bytes, PictureMetadata* metadata);
  void (*encode_avif)(RowSource& rows, const AvifOptions& options, Bytes& out,
                      const PictureMetadata* metadata);
};

// libwebp with its demuxer and muxer.
struct WebpModule {
  Bitmap32 (*read)(ByteSpan bytes, PictureMetadata* metadata);
  void (*encode)(RowSource& rows, const WebpOptions& options, Bytes& out,
                 const PictureMetadata* metadata);
};

// libjxl.
struct JxlModule {
  Bitmap32 (*read)(ByteSpan bytes, PictureMetadata* metadata);
  void (*encode)(RowSource& rows, const JxlOptions& options, Bytes& out,
                 const PictureMetadata* metadata);
};

// LibRaw.
struct RawModule {
  Bitmap32 (*read)(ByteSpan bytes, PictureMetadata* metadata,
                   const std::function<void(int percent)>& progress);
};

// libtiff.
struct TiffModule {
  Bitmap32 (*read)(ByteSpan bytes);
  PictureSize (*read_size)(ByteSpan bytes);
  void (*encode)(RowSource& rows, Bytes& out, const PictureMetadata* metadata);
};

// giflib, and libimagequant for the writer's palette.
struct GifModule {
  Bitmap32 (*read)(ByteSpan bytes);
  void (*encode)(const Bitmap32& bitmap, GifColours colours, Bytes& out);
};

// cairo (with its fonts): the WMF and EMF players.
struct MetafileModule {
  Bitmap32 (*read_wmf)(ByteSpan bytes);
  Bitmap32 (*read_emf)(ByteSpan bytes);
};

}  // namespace obramka

extern "C" {
extern const obramka::HeifModule obramka_heif_module;
extern const obramka::WebpModule obramka_webp_module;
extern const obramka::JxlModule obramka_jxl_module;
extern const obramka::RawModule obramka_raw_module;
extern const obramka::TiffModule obramka_tiff_module;
extern const obramka::GifModule obramka_gif_module;
extern const obramka::MetafileModule obramka_metafiles_module;
}
