/*
 * Maps file extensions to picture formats and sends each load or save to the reader or writer for
 * that format. On loading, FormatOfExtension reads the extension in any case and looks it up in
 * kExtensions. LoadThroughPicture decodes the file and, for most formats, blends it over black so
 * it becomes opaque. LoadPictureFile wraps the result in a Project, treating project files, TIFF
 * and GIF separately. OpenPictureFile adds the metadata and records whether the reader has already
 * turned the picture upright. On saving, SavePictureFile takes a RowSource, gathers the whole
 * picture only for the writers that need it, and writes the result atomically.
 */
#include "engine/image/picture_files.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/error.h"
#include "engine/image/colour_profiles.h"

namespace obramka {

// Returns the extension with its dot kept, upper-cased byte by byte: "photo.Jpg" gives ".JPG". A
// path with no extension gives an empty string.
std::string UpperExtension(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  // The lambda takes unsigned char because std::toupper is undefined for negative char values
  // other than EOF, and bytes above 127 would be negative.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return ext;
}

namespace {

// One row of the lookup table. Each extension appears only once in the table, though several
// extensions can map to one format.
struct ExtensionEntry {
  const char* ext;  // lower case, without the dot
  PictureFormat format;
};
// Every extension the program reads, in the order the file choosers list them.
constexpr ExtensionEntry kExtensions[] = {
    {"gif", PictureFormat::kGif},
    {"jpg", PictureFormat::kJpeg},
    {"jpeg", PictureFormat::kJpeg},
    {"jpe", PictureFormat::kJpeg},
    {"bmp", PictureFormat::kBmp},
    {"ico", PictureFormat::kIco},
    {"emf", PictureFormat::kEmf},
    {"wmf", PictureFormat::kWmf},
    {"png", PictureFormat::kPng},
    {"tif", PictureFormat::kTiff},
    {"tiff", PictureFormat::kTiff},
    {"heic", PictureFormat::kHeif},
    {"heif", PictureFormat::kHeif},
    {"hif", PictureFormat::kHeif},
    {"avif", PictureFormat::kAvif},
    {"webp", PictureFormat::kWebp},
    {"jxl", PictureFormat::kJxl},
    // Camera RAW: Adobe's DNG and the makers' own formats LibRaw reads.
    {"dng", PictureFormat::kRaw},
    {"cr2", PictureFormat::kRaw},
    {"cr3", PictureFormat::kRaw},
    {"crw", PictureFormat::kRaw},
    {"nef", PictureFormat::kRaw},
    {"nrw", PictureFormat::kRaw},
    {"arw", PictureFormat::kRaw},
    {"srf", PictureFormat::kRaw},
    {"sr2", PictureFormat::kRaw},
    {"raf", PictureFormat::kRaw},
    {"orf", PictureFormat::kRaw},
    {"rw2", PictureFormat::kRaw},
    {"rwl", PictureFormat::kRaw},
    {"pef", PictureFormat::kRaw},
    {"srw", PictureFormat::kRaw},
    {"3fr", PictureFormat::kRaw},
    {"iiq", PictureFormat::kRaw},
    {"erf", PictureFormat::kRaw},
    {"kdc", PictureFormat::kRaw},
    {"dcr", PictureFormat::kRaw},
    {"mos", PictureFormat::kRaw},
    {"mef", PictureFormat::kRaw},
    {"kdr", PictureFormat::kProject},
};

}  // namespace

// Lower-cases the result of UpperExtension, then compares the text after the dot with each entry
// in table order. "IMG.JPE" becomes ".jpe", matches "jpe" and gives kJpeg. A size under 2 means
// there is no extension or only a dot, so nothing can match.
PictureFormat FormatOfExtension(const std::filesystem::path& file) {
  std::string ext = UpperExtension(file);
  if (ext.size() < 2) return PictureFormat::kUnknown;
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const ExtensionEntry& e : kExtensions) {
    // compare(1, npos, ...) starts after the dot, so "jpg" matches ".jpg" exactly. Longer names
    // such as ".jpgx" do not match.
    if (ext.compare(1, std::string::npos, e.ext) == 0) return e.format;
  }
  return PictureFormat::kUnknown;
}

// Built on the first call and then shared. It keeps the table order, has no dots, and includes
// "kdr" for project files.
const std::vector<std::string>& ReadableExtensions() {
  static const std::vector<std::string> all = [] {
    std::vector<std::string> list;
    for (const ExtensionEntry& e : kExtensions) list.emplace_back(e.ext);
    return list;
  }();
  return all;
}

// Keeps the table order. The result is empty for kUnknown or any format with no entry.
std::vector<std::string> ExtensionsOf(PictureFormat format) {
  std::vector<std::string> list;
  for (const ExtensionEntry& e : kExtensions) {
    if (e.format == format) list.emplace_back(e.ext);
  }
  return list;
}

// kUnknown, and any value not named in the switch, falls through to "unknown".
const char* FormatName(PictureFormat format) {
  switch (format) {
    case PictureFormat::kBmp:
      return "BMP";
    case PictureFormat::kJpeg:
      return "JPEG";
    case PictureFormat::kPng:
      return "PNG";
    case PictureFormat::kGif:
      return "GIF";
    case PictureFormat::kTiff:
      return "TIFF";
    case PictureFormat::kIco:
      return "ICO";
    case PictureFormat::kWmf:
      return "WMF";
    case PictureFormat::kEmf:
      return "EMF";
    case PictureFormat::kHeif:
      return "HEIF";
    case PictureFormat::kAvif:
      return "AVIF";
    case PictureFormat::kWebp:
      return "WEBP";
    case PictureFormat::kJxl:
      return "JXL";
    case PictureFormat::kRaw:
      return "RAW";
    case PictureFormat::kProject:
      return "KDR";
    case PictureFormat::kUnknown:
      break;
  }
  return "unknown";
}

namespace {

// A picture drawn onto an all-zero bitmap and then made opaque: its colours weighted by its
// alpha over black.
void OverBlackOpaque(Bitmap32& b) {
  // Works on the pixels in place. Only pixels whose alpha is below 255 are changed.
  TColor32* p = b.MutableBits();
  const std::size_t n = b.PixelCount();
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t c = p[i];
    const std::uint32_t a = c >> 24;
    // Opaque pixels can be skipped because mul leaves them unchanged: (v * 255 + 127) / 255 is v.
    if (a == 255) continue;
    // Rounds v * a / 255 to the nearest integer. For v = 200 and a = 128: (25600 + 127) / 255 =
    // 100, and the exact value is 100.39. An alpha of 0 gives black.
    auto mul = [a](std::uint32_t v) { return (v * a + 127) / 255; };
    p[i] = Argb(255, mul(RedOf(c)), mul(GreenOf(c)), mul(BlueOf(c)));
  }
}

[[noreturn]] void UnknownExtension(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  // The dot is dropped and then put back by the format string. A path with no extension reads
  // "(.)".
  if (!ext.empty()) ext.erase(0, 1);
  throw Error(fmt::format("Unknown picture file extension (.{})", ext));
}

}  // namespace

// kTiff, kProject and kUnknown reach the default and throw. LoadPictureFile deals with TIFF and
// project files before calling this.
Bitmap32 LoadThroughPicture(const std::filesystem::path& file) {
  PictureFormat format = FormatOfExtension(file);
  Bitmap32 picture;
  switch (format) {
    case PictureFormat::kBmp:
      // BMP is returned as decoded, without the blend over black that the other formats get.
      return ReadBmp(ReadFileBytes(file));
    case PictureFormat::kJpeg:
      picture = ReadJpeg(ReadFileBytes(file));
      break;
    case PictureFormat::kPng:
      picture = ReadPng(ReadFileBytes(file));
      break;
    case PictureFormat::kGif:
      picture = ReadGif(ReadFileBytes(file));
      break;
    case PictureFormat::kIco:
      picture = ReadIco(ReadFileBytes(file));
      break;
    case PictureFormat::kWmf:
      picture = ReadWmf(ReadFileBytes(file));
      break;
    case PictureFormat::kEmf:
      picture = ReadEmf(ReadFileBytes(file));
      break;
    case PictureFormat::kHeif:
    case PictureFormat::kAvif:
      picture = ReadHeif(ReadFileBytes(file));
      break;
    case PictureFormat::kWebp:
      picture = ReadWebp(ReadFileBytes(file));
      break;
    case PictureFormat::kJxl:
      picture = ReadJxl(ReadFileBytes(file));
      break;
    case PictureFormat::kRaw:
      picture = ReadRaw(ReadFileBytes(file));
      break;
    default:
      UnknownExtension(file);
  }
  // Reached only after a successful decode, because UnknownExtension never returns.
  OverBlackOpaque(picture);
  return picture;
}

Project LoadPictureFile(const std::filesystem::path& file) {
  Project project;
  switch (FormatOfExtension(file)) {
    case PictureFormat::kProject:
      return DecodeProject(ReadFileBytes(file));
    // TIFF and GIF skip the blend over black. ResetAlpha is called on their pixels instead.
    case PictureFormat::kTiff:
      project.work_image = ReadTiff(ReadFileBytes(file));
      project.work_image.ResetAlpha();
      break;
    case PictureFormat::kGif:
      project.work_image = ReadGif(ReadFileBytes(file));
      project.work_image.ResetAlpha();
      break;
    default:
      project.work_image = LoadThroughPicture(file);
      break;
  }
  return project;
}

// The first group of formats fills opened.metadata through its own reader; the RAW reader also
// reports progress. Every other format is loaded first and then has its metadata read from the
// file in a second pass.
OpenedPictureFile OpenPictureFile(const std::filesystem::path& file,
                                  const std::function<void(int)>& progress) {
  OpenedPictureFile opened;
  const PictureFormat format = FormatOfExtension(file);
  switch (format) {
    case PictureFormat::kHeif:
    case PictureFormat::kAvif:
    case PictureFormat::kWebp:
    case PictureFormat::kJxl:
    case PictureFormat::kRaw: {
      // These readers take the metadata from the file themselves, through their libraries.
      const Bytes bytes = ReadFileBytes(file);
      Bitmap32 picture;
      if (format == PictureFormat::kWebp) {
        picture = ReadWebp(bytes, &opened.metadata);
      } else if (format == PictureFormat::kJxl) {
        picture = ReadJxl(bytes, &opened.metadata);
      } else if (format == PictureFormat::kRaw) {
        picture = ReadRaw(bytes, &opened.metadata, progress);
      } else {
        picture = ReadHeif(bytes, &opened.metadata);
      }
      OverBlackOpaque(picture);
      opened.project.work_image = std::move(picture);
      // The ICC profile is kept only when SpaceOfProfile reports an RGB space. Otherwise it is
      // cleared and the picture carries no profile.
      if (SpaceOfProfile(opened.metadata.icc) != ProfileSpace::kRgb) opened.metadata.icc.clear();
      // WebP has no orientation of its own: its EXIF says how to turn it, as a JPEG's does.
      opened.upright_by_reader = format != PictureFormat::kWebp;
      return opened;
    }
    case PictureFormat::kProject:
      // Project files get no metadata, and upright_by_reader keeps whatever default
      // OpenedPictureFile gives it.
      opened.project = LoadPictureFile(file);
      return opened;
    default:
      opened.project = LoadPictureFile(file);
      opened.metadata = ReadMetadata(file);
      // Among these formats, only TIFF counts as already turned upright by its reader.
      opened.upright_by_reader = format == PictureFormat::kTiff;
      return opened;
  }
}

// Must agree with the switch in SavePictureFile. Every format that returns true here has a case
// there, and every other format reaches that switch's default and throws.
bool HasWriter(PictureFormat format) {
  switch (format) {
    case PictureFormat::kWebp:
    case PictureFormat::kAvif:
    case PictureFormat::kJxl:
    case PictureFormat::kBmp:
    case PictureFormat::kJpeg:
    case PictureFormat::kPng:
    case PictureFormat::kGif:
    case PictureFormat::kTiff:
    case PictureFormat::kProject:
      return true;
    default:
      return false;
  }
}

namespace {

// A writer that needs the whole picture: the rows gathered into one bitmap, unless the source
// is a bitmap already.
Bitmap32 WholePicture(RowSource& rows) {
  // A BitmapRows hands over its bitmap directly. Any other source is copied row by row, and each
  // Row(y) must supply Width() pixels.
  if (auto* bitmap_rows = dynamic_cast<BitmapRows*>(&rows)) return bitmap_rows->bitmap();
  Bitmap32 whole(rows.Width(), rows.Height());
  TColor32* bits = whole.OverwriteBits();
  for (int y = 0; y < rows.Height(); ++y) {
    std::memcpy(bits + static_cast<std::size_t>(y) * rows.Width(), rows.Row(y),
                static_cast<std::size_t>(rows.Width()) * sizeof(TColor32));
  }
  return whole;
}

}  // namespace

void SavePictureFile(const std::filesystem::path& file, PictureFormat format,
                     const Bitmap32& flat_image, const Bitmap32& work_image,
                     const std::vector<BitmapLayer>& layers, const SaveOptions& options) {
  // Wraps the bitmap as a RowSource so that both overloads share one switch.
  BitmapRows rows(flat_image);
  SavePictureFile(file, format, rows, work_image, layers, options);
}

void SavePictureFile(const std::filesystem::path& file, PictureFormat format, RowSource& flat,
                     const Bitmap32& work_image, const std::vector<BitmapLayer>& layers,
                     const SaveOptions& options) {
  Bytes bytes;
  switch (format) {
    case PictureFormat::kBmp: {
      // Rows go to the file as they are: a 24-megapixel picture needs no 96 MB copy.
      const Bitmap32 whole = WholePicture(flat);
      if (whole.Empty()) throw Error("Нельзя сохранить пустое изображение в BMP.");
      WriteFileAtomically(file, [&](std::FILE* out) { WriteBmp32(whole, out); });
      return;
    }
    // The project writer ignores the flattened rows. It encodes the working image and its layers
    // instead.
    case PictureFormat::kProject:
      EncodeProject(work_image, layers, bytes);
      break;
    case PictureFormat::kGif:
      // GIF is the only byte encoder here that needs the whole picture. The others read the
      // RowSource directly.
      EncodeGif(WholePicture(flat), options.gif, bytes);
      break;
    case PictureFormat::kJpeg:
      EncodeJpeg(flat, options.jpeg, bytes, &options.metadata);
      break;
    case PictureFormat::kPng:
      EncodePng(flat, bytes, &options.metadata);
      break;
    case PictureFormat::kTiff:
      EncodeTiff(flat, bytes, &options.metadata);
      break;
    case PictureFormat::kWebp:
      EncodeWebp(flat, options.webp, bytes, &options.metadata);
      break;
    case PictureFormat::kAvif:
      EncodeAvif(flat, options.avif, bytes, &options.metadata);
      break;
    case PictureFormat::kJxl:
      EncodeJxl(flat, options.jxl, bytes, &options.metadata);
      break;
    default:
      // The message names the file, not the format.
      throw Error(
          fmt::format("Формат файла «{}» не поддерживается для записи.", file.filename().string()));
  }
  // The file is written only once encoding has finished, so an encoder that throws leaves nothing
  // written from here.
  WriteFileAtomically(file, bytes);
}

}  // namespace obramka
