/*
 * Connects picture files to the rest of the program by their extension. The extension table gives
 * each file a PictureFormat. Before a reader sees the bytes, CheckSignature compares the file's
 * first 64 bytes with the format's known beginning. LoadThrough or LoadAs then picks the reader,
 * and most decoded pictures are flattened over black to full opacity. OpenPictureFile adds the
 * file's metadata, HeaderInfo answers size questions from the header alone where it can, and
 * SavePictureFile picks the encoder and writes the result atomically.
 */
#include "engine/files/picture_files.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <string_view>

#include "engine/error.h"
#include "engine/files/colour_profiles.h"

namespace obramka {

// The leading dot is kept: "photo.jpg" gives ".JPG", and a name without an extension gives an
// empty string.
std::string UpperExtension(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return ext;
}

namespace {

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

PictureFormat FormatOfExtension(const std::filesystem::path& file) {
  std::string ext = UpperExtension(file);
  // Fewer than two characters means there is no extension or only a lone dot.
  if (ext.size() < 2) return PictureFormat::kUnknown;
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const ExtensionEntry& e : kExtensions) {
    // The comparison starts after the dot and covers the whole rest, so ".jpeg" matches "jpeg" and
    // not "jpg". The first matching entry wins.
    if (ext.compare(1, std::string::npos, e.ext) == 0) return e.format;
  }
  return PictureFormat::kUnknown;
}

const std::vector<std::string>& ReadableExtensions() {
  // Built once, on the first call, in the table's order; the returned reference stays valid for
  // the rest of the program.
  static const std::vector<std::string> all = [] {
    std::vector<std::string> list;
    for (const ExtensionEntry& e : kExtensions) list.emplace_back(e.ext);
    return list;
  }();
  return all;
}

// Extensions come back in the table's order, and a format with no entry gives an empty list.
std::vector<std::string> ExtensionsOf(PictureFormat format) {
  std::vector<std::string> list;
  for (const ExtensionEntry& e : kExtensions) {
    if (e.format == format) list.emplace_back(e.ext);
  }
  return list;
}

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
  TColor32* p = b.MutableBits();
  const std::size_t n = b.PixelCount();
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t c = p[i];
    const std::uint32_t a = c >> 24;
    if (a == 255) continue;
    // Each channel is multiplied by alpha/255 with rounding. Red 255 at alpha 128 gives
    // (255*128+127)/255 = 128, and a pixel with alpha 0 becomes opaque black.
    auto mul = [a](std::uint32_t v) { return (v * a + 127) / 255; };
    p[i] = Argb(255, mul(RedOf(c)), mul(GreenOf(c)), mul(BlueOf(c)));
  }
}

[[noreturn]] void UnknownExtension(const std::filesystem::path& file) {
  const std::string ext = file.extension().string();
  // path::extension gives an empty string when the name has none and "." when it ends in a dot.
  // Both cases are reported as a missing extension.
  if (ext.size() <= 1) {
    throw Error(fmt::format("Неизвестный тип файла «{}»: у имени нет расширения.",
                            file.filename().string()));
  }
  throw Error(fmt::format("Неизвестный тип файла «{}»: расширение {} программа не читает.",
                          file.filename().string(), ext));
}

bool StartsWith(ByteSpan bytes, std::string_view head, std::size_t at = 0) {
  // The length is checked first, so a file shorter than the offset plus the pattern never fits and
  // memcmp never reads past it.
  return bytes.size() >= at + head.size() &&
         std::memcmp(bytes.data() + at, head.data(), head.size()) == 0;
}

// Whether the first bytes of a file can begin a file of the format. Formats without a fixed
// beginning (the project file) pass.
bool SignatureFits(PictureFormat format, ByteSpan start) {
  using namespace std::string_view_literals;
  switch (format) {
    case PictureFormat::kBmp:
      return StartsWith(start, "BM");
    case PictureFormat::kJpeg:
      return StartsWith(start, "\xFF\xD8"sv);
    case PictureFormat::kPng:
      return StartsWith(start, "\x89PNG\r\n\x1A\n"sv);
    case PictureFormat::kGif:
      return StartsWith(start, "GIF8");
    case PictureFormat::kTiff:
      return StartsWith(start, "II*\0"sv) || StartsWith(start, "MM\0*"sv) ||
             StartsWith(start, "II+\0"sv) || StartsWith(start, "MM\0+"sv);
    case PictureFormat::kIco:
      return StartsWith(start, "\0\0\1\0"sv) || StartsWith(start, "\0\0\2\0"sv);
    case PictureFormat::kWmf:
      return StartsWith(start, "\xD7\xCD\xC6\x9A"sv) || StartsWith(start, "\1\0\x09\0"sv) ||
             StartsWith(start, "\2\0\x09\0"sv);
    case PictureFormat::kEmf:
      // An enhanced metafile must match both at byte 0 and at byte 40, so it needs at least 44
      // bytes.
      return StartsWith(start, "\1\0\0\0"sv) && StartsWith(start, " EMF", 40);
    case PictureFormat::kHeif:
    case PictureFormat::kAvif:
      return StartsWith(start, "ftyp", 4);  // an ISO base media file
    case PictureFormat::kWebp:
      return StartsWith(start, "RIFF") && StartsWith(start, "WEBP", 8);
    case PictureFormat::kJxl:  // a bare codestream or the container
      return StartsWith(start, "\xFF\x0A"sv) || StartsWith(start, "\0\0\0\x0CJXL \r\n\x87\n"sv);
    // The project format and kUnknown also land here and pass.
    default:  // camera RAW files begin in many ways: LibRaw tells them apart
      return true;
  }
}

// A file is looked at before it is read: one that cannot be a picture of its type is refused
// from its first bytes, however large it is.
void CheckSignature(const std::filesystem::path& file, PictureFormat format) {
  // 64 bytes cover every signature checked above; the deepest one ends at byte 44.
  const Bytes start = ReadFileStart(file, 64);
  if (SignatureFits(format, start)) return;
  // An empty file gets its own message instead of an empty list of bytes.
  if (start.empty()) {
    throw Error(fmt::format("Файл «{}» пуст.", file.filename().string()));
  }
  std::string first;
  // Up to four bytes are listed in upper-case hex, separated by spaces, such as "00 1F 7E 05".
  for (std::size_t i = 0; i < std::min<std::size_t>(start.size(), 4); ++i) {
    first += fmt::format("{}{:02X}", i == 0 ? "" : " ", start[i]);
  }
  throw Error(fmt::format("Файл «{}» не является файлом {}: он начинается с байтов {}.",
                          file.filename().string(), FormatName(format), first));
}

Bytes ReadPictureBytes(const std::filesystem::path& file, PictureFormat format) {
  CheckSignature(file, format);
  return ReadFileBytes(file);
}

Bitmap32 LoadThrough(const std::filesystem::path& file, PictureFormat format) {
  Bitmap32 picture;
  switch (format) {
    case PictureFormat::kBmp:
      // BMP returns straight away and is not flattened over black, so its alpha reaches the caller
      // as ReadBmp leaves it.
      return ReadBmp(ReadPictureBytes(file, format));
    case PictureFormat::kJpeg:
      picture = ReadJpeg(ReadPictureBytes(file, format));
      break;
    case PictureFormat::kPng:
      picture = ReadPng(ReadPictureBytes(file, format));
      break;
    case PictureFormat::kGif:
      picture = ReadGif(ReadPictureBytes(file, format));
      break;
    case PictureFormat::kIco:
      picture = ReadIco(ReadPictureBytes(file, format));
      break;
    case PictureFormat::kWmf:
      picture = ReadWmf(ReadPictureBytes(file, format));
      break;
    case PictureFormat::kEmf:
      picture = ReadEmf(ReadPictureBytes(file, format));
      break;
    case PictureFormat::kHeif:
    case PictureFormat::kAvif:
      picture = ReadHeif(ReadPictureBytes(file, format));
      break;
    case PictureFormat::kWebp:
      picture = ReadWebp(ReadPictureBytes(file, format));
      break;
    case PictureFormat::kJxl:
      picture = ReadJxl(ReadPictureBytes(file, format));
      break;
    case PictureFormat::kRaw:
      picture = ReadRaw(ReadPictureBytes(file, format));
      break;
    default:
      // UnknownExtension never returns, so the flattening below is not reached for an unknown
      // format.
      UnknownExtension(file);
  }
  // Transparent areas become black: a pixel with alpha 0 ends up as 0,0,0 at alpha 255.
  OverBlackOpaque(picture);
  return picture;
}

Project LoadAs(const std::filesystem::path& file, PictureFormat format) {
  Project project;
  switch (format) {
    case PictureFormat::kProject:
      // A project file is decoded directly, with no signature check, because its format has no
      // fixed beginning.
      return DecodeProject(ReadFileBytes(file));
    case PictureFormat::kTiff:
      project.work_image = ReadTiff(ReadPictureBytes(file, PictureFormat::kTiff));
      // TIFF and GIF skip the black flattening and get ResetAlpha instead.
      project.work_image.ResetAlpha();
      break;
    case PictureFormat::kGif:
      project.work_image = ReadGif(ReadPictureBytes(file, PictureFormat::kGif));
      project.work_image.ResetAlpha();
      break;
    default:
      // Every other format, including an unknown one, goes through LoadThrough, which throws for
      // the unknown.
      project.work_image = LoadThrough(file, format);
      break;
  }
  return project;
}

}  // namespace

Bitmap32 LoadThroughPicture(const std::filesystem::path& file) {
  return LoadThrough(file, FormatOfExtension(file));
}

Project LoadPictureFile(const std::filesystem::path& file) {
  return LoadAs(file, FormatOfExtension(file));
}

OpenedPictureFile OpenPictureFile(const std::filesystem::path& file,
                                  const std::function<void(int)>& progress) {
  OpenedPictureFile opened;
  const PictureFormat format = FormatOfExtension(file);
  opened.format = format;
  switch (format) {
    case PictureFormat::kHeif:
    case PictureFormat::kAvif:
    case PictureFormat::kWebp:
    case PictureFormat::kJxl:
    case PictureFormat::kRaw: {
      // These readers take the metadata from the file themselves, through their libraries.
      const Bytes bytes = ReadPictureBytes(file, format);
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
      // An embedded profile is kept only when it is an RGB one; any other kind is cleared.
      if (SpaceOfProfile(opened.metadata.icc) != ProfileSpace::kRgb) opened.metadata.icc.clear();
      // WebP has no orientation of its own: its EXIF says how to turn it, as a JPEG's does.
      opened.upright_by_reader = format != PictureFormat::kWebp;
      return opened;
    }
    case PictureFormat::kProject:
      // For a project file no metadata is read, so opened.metadata keeps its default value.
      opened.project = LoadAs(file, format);
      return opened;
    default:
      opened.project = LoadAs(file, format);
      // Here the metadata is read from the file in a separate pass, apart from decoding.
      opened.metadata = ReadMetadata(file);
      // Among these formats, only TIFF is marked as turned upright by its reader.
      opened.upright_by_reader = format == PictureFormat::kTiff;
      return opened;
  }
}

namespace {

// Only a prefix is read where the header comes first: a photo's size without its megabytes.
constexpr std::size_t kHeaderPrefix = 1 << 20;

std::optional<PictureInfo> HeaderInfo(const std::filesystem::path& file, PictureFormat format) {
  switch (format) {
    case PictureFormat::kJpeg: {
      CheckSignature(file, format);
      // One mebibyte is read first, which is enough when the header lies near the start.
      const Bytes prefix = ReadFileStart(file, kHeaderPrefix);
      try {
        JpegRowReader header(prefix);
        return PictureInfo{header.Width(), header.Height(), 0};
      } catch (const Error&) {
        if (prefix.size() < kHeaderPrefix) throw;  // the whole file was read: its own error
      }
      // A failure on a full-length prefix may only mean the header lies past it. The whole file is
      // then parsed, and any error from that parse propagates.
      const Bytes whole = ReadFileBytes(file);
      JpegRowReader header(whole);
      return PictureInfo{header.Width(), header.Height(), 0};
    }
    case PictureFormat::kPng: {
      CheckSignature(file, format);
      const Bytes head = ReadFileStart(file, 24);
      // A PNG begins with 8 signature bytes and the first chunk's length, so the chunk type sits
      // at byte 12. Width and height follow at bytes 16 and 20, big-endian. Anything else returns
      // nullopt, which makes ReadPictureInfo decode the whole file.
      if (head.size() < 24 || !StartsWith(head, "IHDR", 12)) return std::nullopt;
      const auto big_endian = [&](std::size_t at) {
        return std::uint32_t{head[at]} << 24 | std::uint32_t{head[at + 1]} << 16 |
               std::uint32_t{head[at + 2]} << 8 | head[at + 3];
      };
      const std::uint32_t width = big_endian(16);
      const std::uint32_t height = big_endian(20);
      // A zero size or one beyond int's range also falls back to the full decode.
      if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) {
        return std::nullopt;  // the reader says what is wrong
      }
      CheckPictureSize(width, height);
      return PictureInfo{static_cast<int>(width), static_cast<int>(height), 0};
    }
    case PictureFormat::kTiff: {
      // A TIFF is read whole, but only its size is parsed.
      const PictureSize size = ReadTiffSize(ReadPictureBytes(file, format));
      return PictureInfo{size.width, size.height, 0};
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

PictureInfo ReadPictureInfo(const std::filesystem::path& file) {
  const PictureFormat format = FormatOfExtension(file);
  // Formats without a header path are decoded completely. The third field is the project's layer
  // count, and it is 0 for header answers.
  if (std::optional<PictureInfo> info = HeaderInfo(file, format)) return *info;
  const Project project = LoadAs(file, format);
  return PictureInfo{project.work_image.Width(), project.work_image.Height(),
                     project.layers.size()};
}

// Formats not listed here (ICO, WMF, EMF, HEIF, RAW) have no writer, and SavePictureFile's default
// case refuses them.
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
  // A bitmap-backed source already holds the whole picture, so no rows are copied.
  if (auto* bitmap_rows = dynamic_cast<BitmapRows*>(&rows)) return bitmap_rows->bitmap();
  Bitmap32 whole(rows.Width(), rows.Height());
  TColor32* bits = whole.OverwriteBits();
  // Rows are copied one at a time, and each Row(y) must point to Width() pixels.
  for (int y = 0; y < rows.Height(); ++y) {
    std::memcpy(bits + static_cast<std::size_t>(y) * rows.Width(), rows.Row(y),
                static_cast<std::size_t>(rows.Width()) * sizeof(TColor32));
  }
  return whole;
}

}  // namespace

void SavePictureFile(const std::filesystem::path& file, PictureFormat format,
                     const Bitmap32& flat_image, const Project& project,
                     const SaveOptions& options) {
  // Wraps the bitmap as a row source so that both overloads share one encoder switch.
  BitmapRows rows(flat_image);
  SavePictureFile(file, format, rows, project, options);
}

void SavePictureFile(const std::filesystem::path& file, PictureFormat format, RowSource& flat,
                     const Project& project, const SaveOptions& options) {
  Bytes bytes;
  switch (format) {
    case PictureFormat::kBmp: {
      // Rows go to the file as they are: a 24-megapixel picture needs no 96 MB copy.
      const Bitmap32 whole = WholePicture(flat);
      // An empty picture is refused before the file is touched.
      if (whole.Empty()) throw Error("Нельзя сохранить пустое изображение в BMP.");
      // This overload of WriteFileAtomically takes a writer callback, so the BMP goes straight
      // into the file rather than into bytes first.
      WriteFileAtomically(
          file, [&](std::FILE* out) { WriteBmp32(whole, out); }, options.links);
      return;
    }
    case PictureFormat::kProject:
      // A project file is made from project alone. The other formats are encoded from the
      // flattened rows and ignore project.
      EncodeProject(project, bytes);
      break;
    case PictureFormat::kGif:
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
      throw Error(
          fmt::format("Формат файла «{}» не поддерживается для записи.", file.filename().string()));
  }
  // All the formats other than BMP arrive here as a finished byte buffer, written in one atomic
  // step with options.links passed along.
  WriteFileAtomically(file, bytes, options.links);
}

}  // namespace obramka
