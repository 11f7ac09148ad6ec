// Writes the seed corpora of the fuzz targets: the small files the tests build (projects with
// and without layers, a window record, recent-file lists, link files, a picture in every format
// the program writes, small icons and metafiles) and the settings files the program ships.
//
//   make_seeds SOURCE_DIR OUT_DIR   ->  OUT_DIR/<target>/<seed>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "../tests/engine/files/dib_builder.h"
#include "../tests/engine/files/dng_builder.h"
#include "engine/files/codecs/codecs.h"
#include "engine/files/metadata.h"
#include "engine/files/project_file.h"

namespace {

namespace fs = std::filesystem;
using obramka::Bitmap32;
using obramka::Bytes;
using obramka::testing::IcoFile;
using obramka::testing::IconDib;
using obramka::testing::Put16;
using obramka::testing::Put32;

void Write(const fs::path& folder, const std::string& name, const std::string& bytes) {
  fs::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary) << bytes;
}

void Write(const fs::path& folder, const std::string& name, const Bytes& bytes) {
  Write(folder, name, std::string(bytes.begin(), bytes.end()));
}

void Copy(const fs::path& from, const fs::path& folder) {
  fs::create_directories(folder);
  std::error_code ignored;
  fs::copy_file(from, folder / from.filename(), fs::copy_options::overwrite_existing, ignored);
}

// Every pixel different, with some translucent ones.
Bitmap32 Pattern(int width, int height) {
  Bitmap32 b(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto v = static_cast<std::uint32_t>(x * 37 + y * 91);
      b.SetPixel(x, y, ((x + y) % 3 == 0 ? 0x80000000u : 0xFF000000u) | (v * 0x010305u & 0xFFFFFF));
    }
  }
  return b;
}

obramka::BitmapLayer Layer(Bitmap32 bitmap, obramka::FloatRect where, std::uint32_t alpha) {
  obramka::BitmapLayer l;
  l.bitmap = std::move(bitmap);
  l.bitmap.set_draw_mode(obramka::DrawMode::kBlend);
  l.bitmap.set_master_alpha(alpha);
  l.bitmap.set_stretch_filter(obramka::StretchFilter::kLinear);
  l.location = where;
  return l;
}

void Projects(const fs::path& out) {
  Bytes file;
  obramka::EncodeProject(Pattern(3, 2), {}, file);
  Write(out, "no_layers.kdr", file);
  std::vector<obramka::BitmapLayer> layers;
  layers.push_back(Layer(Pattern(2, 2), {1, 0.5f, 3, 2.5f}, 200));
  layers.push_back(Layer(Pattern(1, 3), {0, 0, 4, 3}, 255));
  layers[1].cropped = true;
  file.clear();
  obramka::EncodeProject(Pattern(4, 3), layers, file);
  Write(out, "two_layers.kdr", file);
  layers.resize(1);
  file.clear();
  obramka::EncodeProject(Pattern(16, 9), layers, file);
  Write(out, "one_layer.kdr", file);
  obramka::Project framed;
  framed.work_image = Pattern(6, 5);
  framed.layers = layers;
  framed.photo = Pattern(3, 2);
  framed.frame = 1;
  file.clear();
  obramka::EncodeProject(framed, file);
  Write(out, "framed_with_photo.kdr", file);
}

void WindowRecords(const fs::path& source, const fs::path& out) {
  std::string r(56, '\0');
  r[0] = 2;
  const std::int32_t bounds[] = {-8, 12, 1024, 700};
  for (int i = 0; i < 4; ++i) {
    for (int b = 0; b < 4; ++b) {
      r[4 + 4 * i + b] = static_cast<char>((static_cast<std::uint32_t>(bounds[i]) >> (8 * b)));
    }
  }
  r.replace(20, 4, "\x03Yes");
  r.replace(31, 6, "\x04Leftt");
  Write(out, "stored.kdt", r);
  Copy(source / "data" / "CForm.kdt", out);
}

void RecentLists(const fs::path& source, const fs::path& out) {
  Write(out, "three.lst",
        std::string("C:\\\xD4\xEE\xF2\xEE\\a.jpg\r\n/home/u/b c.png\r\nEmpty\r\n"));
  Write(out, "clear.lst", std::string("Clear\r\n/x/a.jpg\r\n"));
  Write(out, "lone_ends.lst", std::string("a\nb\r\nc\rd"));
  Copy(source / "data" / "Dirs.lst", out);
}

void LinkFiles(const fs::path& source, const fs::path& out) {
  Write(out, "links.ini",
        std::string("\xEF\xBB\xBF# адреса\r\nsupport_mail = help@obramka.example\r\n\r\n"
                    "unknown=1\nsite_url=https://obramka.example/ru/?a=b\n"));
  Copy(source / "data" / "Links.ini", out);
}

// The starter presets of every family, as shipped.
void PresetLists(const fs::path& source, const fs::path& out) {
  for (const char* list :
       {"Presets.lst", "P_Oval.lst", "Pre_mask.lst", "PreBor.lst", "Complex.lst"}) {
    Copy(source / "data" / list, out);
  }
}

void ProgramOptionFiles(const fs::path& out) {
  Write(out, "both.ini", std::string("exif_orientation=0\nlive_preview=1\n"));
  Write(out, "crlf.ini", std::string("live_preview=1\r\nother=2\r\nexif_orientation=1"));
}

void Pictures(const fs::path& out) {
  const Bitmap32 picture = Pattern(7, 5);
  Bytes b;
  obramka::EncodeBmp(picture, 24, b);
  Write(out / "bmp", "p24.bmp", b);
  b.clear();
  obramka::EncodeBmp(picture, 32, b);
  Write(out / "bmp", "p32.bmp", b);
  b.clear();
  obramka::EncodePng(picture, b);
  Write(out / "png", "p.png", b);
  b.clear();
  obramka::EncodeJpeg(picture, obramka::JpegOptions{}, b);
  Write(out / "jpeg", "p.jpg", b);
  b.clear();
  obramka::EncodeGif(picture, obramka::GifColours::kAuto, b);
  Write(out / "gif", "p.gif", b);
  b.clear();
  obramka::EncodeTiff(picture, b);
  Write(out / "tiff", "p.tif", b);
}

// JPEGs of one scan and of several, a few blocks high, for the reader row by row.
void JpegRows(const fs::path& out) {
  const Bitmap32 picture = Pattern(19, 37);
  Bytes b;
  obramka::EncodeJpeg(picture, obramka::JpegOptions{.quality = 80}, b);
  Write(out, "baseline.jpg", b);
  b.clear();
  obramka::EncodeJpeg(picture, obramka::JpegOptions{.quality = 80, .progressive = true}, b);
  Write(out, "progressive.jpg", b);
}

// A JPEG and a PNG that state a print resolution (JFIF density, pHYs), for the look at a file's
// first bytes.
void DensityPictures(const fs::path& out) {
  const Bitmap32 picture = Pattern(7, 5);
  obramka::PictureMetadata metadata;
  metadata.resolution = obramka::ResolutionOf(300);
  obramka::BitmapRows rows(picture);
  Bytes b;
  obramka::EncodeJpeg(rows, obramka::JpegOptions{}, b, &metadata);
  Write(out, "300dpi.jpg", b);
  b.clear();
  obramka::BitmapRows again(picture);
  obramka::EncodePng(again, b, &metadata);
  Write(out, "300dpi.png", b);
}

// The phone, camera and web formats, made by their own encoders from a PNG (a seed is left out
// when its encoder is missing), and a DNG written with libtiff.
void PhonePictures(const fs::path& out) {
  const fs::path work = out / "phone-work";
  fs::create_directories(work);
  Bytes png;
  obramka::EncodePng(Pattern(24, 16), png);
  Write(work, "p.png", png);
  const std::string in = (work / "p.png").string();
  struct Seed {
    const char* target;
    const char* name;
    const char* command;  // {in}, {out}
  };
  static constexpr Seed kSeeds[] = {
      {"heif", "p.heic", "heif-enc -q 50 {in} -o {out}"},
      {"heif", "p.avif", "heif-enc -A -q 50 {in} -o {out}"},
      {"heif", "avifenc.avif", "avifenc -s 10 {in} {out}"},
      {"webp", "lossy.webp", "cwebp -q 50 {in} -o {out}"},
      {"webp", "lossless.webp", "cwebp -lossless {in} -o {out}"},
      {"webp", "anim.webp", "img2webp -lossy {in} {in} -o {out}"},
      {"jxl", "lossy.jxl", "cjxl {in} {out} -d 2"},
      {"jxl", "lossless.jxl", "cjxl {in} {out} -d 0"},
  };
  for (const Seed& seed : kSeeds) {
    const fs::path folder = out / seed.target;
    fs::create_directories(folder);
    std::string command = seed.command;
    command.replace(command.find("{in}"), 4, in);
    if (const std::size_t again = command.find("{in}"); again != std::string::npos) {
      command.replace(again, 4, in);
    }
    command.replace(command.find("{out}"), 5, (folder / seed.name).string());
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) {
      std::error_code ignored;
      fs::remove(folder / seed.name, ignored);
    }
  }
  fs::create_directories(out / "raw");
  obramka::testing::WriteDng(out / "raw" / "bayer.dng", Pattern(16, 12), 6);
  std::error_code ignored;
  fs::remove_all(work, ignored);
}

void Icons(const fs::path& out) {
  Bytes png;
  obramka::EncodePng(Pattern(4, 4), png);
  // 2 x 2, 32 bits (B G R A, bottom row first), its mask rows all opaque.
  const Bytes dib =
      IconDib({.width = 2, .height = 2, .bits = 32},
              {0xFF, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0xFF, 0, 0x80}, Bytes(8, 0));
  Write(out, "png.ico", IcoFile({png}));
  Write(out, "dib.ico", IcoFile({dib}));
  Write(out, "both.ico", IcoFile({dib, png}));
}

// A metafile record: its size in 16-bit words, its function and its parameters.
void WmfRecord(Bytes& out, std::uint16_t function, std::initializer_list<std::uint16_t> words) {
  Put32(out, static_cast<std::uint32_t>(3 + words.size()));
  Put16(out, function);
  for (std::uint16_t w : words) Put16(out, w);
}

// A placeable WMF of 1 x 0.5 inch: a red brush and a null pen selected, a rectangle and an
// ellipse, the end record.
void Wmfs(const fs::path& out) {
  Bytes records;
  WmfRecord(records, 0x020C, {720, 1440});            // window extent (y, x)
  WmfRecord(records, 0x02FC, {0, 0x00FF, 0, 0});      // solid red brush
  WmfRecord(records, 0x012D, {0});                    // select it
  WmfRecord(records, 0x02FA, {5, 0, 0, 0, 0});        // null pen
  WmfRecord(records, 0x012D, {1});                    // select it
  WmfRecord(records, 0x041B, {600, 1200, 100, 100});  // rectangle (bottom, right, top, left)
  WmfRecord(records, 0x0418, {700, 1400, 300, 800});  // ellipse
  WmfRecord(records, 0x0000, {});                     // end
  Bytes file;
  // The placeable header: key, handle, bounding box, units per inch, reserved, checksum.
  Put32(file, 0x9AC6CDD7);
  Put16(file, 0);
  for (std::uint16_t v : {0, 0, 1440, 720, 1440}) Put16(file, v);
  Put32(file, 0);
  Put16(file, 0);
  // The metafile header: on disk, 9 words, version 3, the file's words, 2 objects, the
  // largest record's words, no parameters.
  for (std::uint16_t v : {1, 9, 0x300}) Put16(file, v);
  Put32(file, static_cast<std::uint32_t>(9 + records.size() / 2));
  Put16(file, 2);
  Put32(file, 7);
  Put16(file, 0);
  file.insert(file.end(), records.begin(), records.end());
  Write(out, "shapes.wmf", file);
}

void EmfRecord(Bytes& out, std::uint32_t type, std::initializer_list<std::uint32_t> values) {
  Put32(out, type);
  Put32(out, static_cast<std::uint32_t>(8 + 4 * values.size()));
  for (std::uint32_t v : values) Put32(out, v);
}

// An EMF of 48 x 24 pixels at 96 dpi: a blue brush, a rectangle, the end record.
void Emfs(const fs::path& out) {
  Bytes records;
  EmfRecord(records, 39, {1, 0, 0x00FF0000, 0});  // brush 1: solid blue (0x00BBGGRR)
  EmfRecord(records, 37, {1});                    // select it
  EmfRecord(records, 43, {4, 4, 40, 20});         // rectangle
  EmfRecord(records, 14, {0, 16, 20});            // end
  Bytes file;
  Put32(file, 1);
  Put32(file, 88);
  for (std::uint32_t v : {0, 0, 47, 23}) Put32(file, v);     // bounds in pixels
  for (std::uint32_t v : {0, 0, 1270, 635}) Put32(file, v);  // frame in 0.01 mm
  Put32(file, 0x464D4520);                                   // " EMF"
  Put32(file, 0x10000);
  Put32(file, static_cast<std::uint32_t>(88 + records.size()));
  Put32(file, 5);  // records
  Put16(file, 2);  // handles
  Put16(file, 0);
  for (std::uint32_t v : {0, 0, 0}) Put32(file, v);             // description, palette entries
  for (std::uint32_t v : {960, 960, 254, 254}) Put32(file, v);  // device: pixels, millimetres
  file.insert(file.end(), records.begin(), records.end());
  Write(out, "rectangle.emf", file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_seeds SOURCE_DIR OUT_DIR\n");
    return 2;
  }
  const fs::path source = argv[1];
  const fs::path out = argv[2];
  Projects(out / "project");
  WindowRecords(source, out / "window_settings");
  RecentLists(source, out / "recent_files");
  LinkFiles(source, out / "links");
  PresetLists(source, out / "presets");
  ProgramOptionFiles(out / "program_options");
  Pictures(out);
  DensityPictures(out / "metadata_scan");
  JpegRows(out / "jpeg_rows");
  PhonePictures(out);
  Icons(out / "ico");
  Wmfs(out / "wmf");
  Emfs(out / "emf");
  return 0;
}
