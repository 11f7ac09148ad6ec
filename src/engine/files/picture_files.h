#pragma once

// Which reader and which writer a file name takes, and the whole-file load and save.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/files/codecs/codecs.h"
#include "engine/files/metadata.h"
#include "engine/files/project_file.h"

namespace obramka {

enum class PictureFormat {
  kUnknown,
  kBmp,
  kJpeg,
  kPng,
  kGif,
  kTiff,
  kIco,
  kWmf,
  kEmf,
  kHeif,  // HEIC and HEIF
  kAvif,
  kWebp,
  kJxl,
  kRaw,  // the cameras' RAW files, DNG included
  kProject
};

// ".JPG" for "photo.jpg"; empty when the name has no extension.
std::string UpperExtension(const std::filesystem::path& file);
PictureFormat FormatOfExtension(const std::filesystem::path& file);
const char* FormatName(PictureFormat format);  // "BMP", "JPEG", ..., "KDR"
// Every extension the program reads, lower case without the dot ("jpg", "heic", "cr2", "kdr"),
// for the file choosers; FormatOfExtension knows each of them.
const std::vector<std::string>& ReadableExtensions();
// The extensions of one format, in the same form; the first is the one a writer appends.
std::vector<std::string> ExtensionsOf(PictureFormat format);

// The general picture loader: BMP, ICO, EMF, WMF, JPG/JPEG, PNG, GIF, HEIC/HEIF, AVIF, WebP,
// JPEG XL and camera RAW by extension (any letter case). A BMP keeps its pixels and, when it has
// 32 bits per pixel, its alpha; any other picture is laid over black and made opaque, so
// transparent areas come out black. Another extension is an Error naming it. A file whose first
// bytes cannot begin a picture of its type is refused before the rest is read.
Bitmap32 LoadThroughPicture(const std::filesystem::path& file);

// The program's reader table by upper-cased extension: ".KDR" a project file with its layers,
// ".TIF"/".TIFF" the TIFF reader, ".GIF" the GIF reader, anything else the general loader.
// The picture is always opaque except where a BMP or a project carries alpha.
Project LoadPictureFile(const std::filesystem::path& file);

// A picture file read as the program opens it: the picture (as LoadPictureFile gives it), the
// photo's EXIF, XMP and RGB colour profile, and whether the reader has turned the pixels upright
// itself (TIFF, HEIF, AVIF, JPEG XL and RAW readers do; the EXIF orientation is then history).
// `progress` hears the percentage done of a slow reader (camera RAW), from this thread.
struct OpenedPictureFile {
  PictureFormat format = PictureFormat::kUnknown;  // by the file's extension
  Project project;
  PictureMetadata metadata;
  bool upright_by_reader = false;
};
OpenedPictureFile OpenPictureFile(const std::filesystem::path& file,
                                  const std::function<void(int percent)>& progress = {});

// A picture's size as a file says it, read from its header where the format allows (JPEG, PNG,
// TIFF), else from the whole picture; `layers` counts a project's layers.
struct PictureInfo {
  int width = 0;
  int height = 0;
  std::size_t layers = 0;
};
PictureInfo ReadPictureInfo(const std::filesystem::path& file);

// Whether the format has a writer: BMP, JPEG, PNG, GIF, TIFF, WebP, AVIF, JPEG XL and the
// project file.
bool HasWriter(PictureFormat format);

// Writers by extension (any letter case): .bmp (32 bits), .kdr, .gif, .jpg/.jpeg, .png,
// .tif/.tiff, .webp, .avif, .jxl. Written through a temporary file, so a failure leaves any old
// file intact.
struct SaveOptions {
  JpegOptions jpeg = {};  // quality 100 unless a dialog says otherwise
  GifColours gif = GifColours::kAuto;
  WebpOptions webp = {};
  AvifOptions avif = {};
  JxlOptions jxl = {};
  // Written into JPEG, PNG, TIFF, WebP, AVIF and JPEG XL files as it is (see MetadataForOutput).
  PictureMetadata metadata = {};
  // When known, the resolution written in place of the picture's own (`--dpi`, a batch's).
  Resolution resolution = {};
  // A name the program made up is never written through a link.
  LinkAtTarget links = LinkAtTarget::kFollow;
};
// The flat picture goes to every format but the project file, which takes `project` (the
// working image, the layers, the photo without frame). JPEG, PNG and TIFF read the flat picture
// row by row; BMP and GIF need it whole.
void SavePictureFile(const std::filesystem::path& file, PictureFormat format, RowSource& flat,
                     const Project& project, const SaveOptions& options);
void SavePictureFile(const std::filesystem::path& file, PictureFormat format,
                     const Bitmap32& flat_image, const Project& project,
                     const SaveOptions& options);

}  // namespace obramka
