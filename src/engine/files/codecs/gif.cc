// GIF reading and writing with giflib, and the choice of a palette for writing: the picture's
// own colours when there are few enough, otherwise libimagequant's.

#include <fmt/format.h>
#include <gif_lib.h>
#include <libimagequant.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/error.h"
#include "engine/files/codecs/codec_modules.h"

namespace obramka::modules {
namespace {

std::string GifReason(int code) {
  const char* text = GifErrorString(code);
  return text != nullptr ? text : fmt::format("ошибка giflib {}", code);
}

// ---- Reading --------------------------------------------------------------------------------

struct GifSource {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos;
};

int ReadGifData(GifFileType* gif, GifByteType* to, int count) {
  auto* src = static_cast<GifSource*>(gif->UserData);
  const std::size_t n =
      std::min(static_cast<std::size_t>(std::max(count, 0)), src->size - src->pos);
  if (n == 0) return 0;  // an empty file's bytes may be a null pointer: nothing to copy from
  std::memcpy(to, src->data + src->pos, n);
  src->pos += n;
  return static_cast<int>(n);
}

struct GifReaderCloser {
  void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using GifReader = std::unique_ptr<GifFileType, GifReaderCloser>;

[[noreturn]] void ReadFailed(const std::string& reason) {
  throw Error(fmt::format("Не удалось прочитать файл GIF: {}", reason));
}

void Check(int result, const GifReader& gif) {
  if (result == GIF_ERROR) ReadFailed(GifReason(gif->Error));
}

// Moves to the first image descriptor, skipping extensions, and reads it.
void ReadFirstImageDesc(const GifReader& gif) {
  for (;;) {
    GifRecordType type;
    Check(DGifGetRecordType(gif.get(), &type), gif);
    if (type == IMAGE_DESC_RECORD_TYPE) {
      Check(DGifGetImageDesc(gif.get()), gif);
      return;
    }
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      Check(DGifGetExtension(gif.get(), &code, &block), gif);
      while (block != nullptr) Check(DGifGetExtensionNext(gif.get(), &block), gif);
    } else if (type == TERMINATE_RECORD_TYPE) {
      ReadFailed("в файле нет изображения");
    }
  }
}

// The colour of each index; indices beyond the palette are black.
std::array<TColor32, 256> ColourTable(const ColorMapObject& map) {
  std::array<TColor32, 256> table;
  table.fill(kBlack32);
  const int count = std::clamp(map.ColorCount, 0, 256);
  for (int i = 0; i < count; ++i) {
    const GifColorType& c = map.Colors[i];
    table[i] = Argb(255, c.Red, c.Green, c.Blue);
  }
  return table;
}

// ---- Writing --------------------------------------------------------------------------------

// A picture as indices into a palette of at most 256 colours.
struct IndexedPicture {
  std::vector<TColor32> palette;
  std::vector<std::uint8_t> indices;  // width x height, rows top first
};

// Indexes the picture with its own colours; false when it has more than max_colours.
bool IndexExactly(const Bitmap32& bitmap, int max_colours, IndexedPicture& picture) {
  // Open addressing over 1024 slots keyed by the 24-bit colour; ~0u (not a 24-bit value) marks
  // an empty slot.
  constexpr std::uint32_t kEmpty = ~0u;
  constexpr int kSlotBits = 10;
  std::vector<std::uint32_t> keys(std::size_t{1} << kSlotBits, kEmpty);
  std::vector<std::uint8_t> values(keys.size());
  picture.palette.clear();
  picture.indices.resize(bitmap.PixelCount());
  std::uint32_t last = kEmpty;
  std::uint8_t last_index = 0;
  std::uint8_t* out = picture.indices.data();
  for (int y = 0; y < bitmap.Height(); ++y) {
    const TColor32* row = bitmap.Row(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      const std::uint32_t c = row[x] & 0xFFFFFF;
      if (c != last) {
        std::uint32_t slot = (c * 0x9E3779B1u) >> (32 - kSlotBits);
        while (keys[slot] != c && keys[slot] != kEmpty) slot = (slot + 1) & (keys.size() - 1);
        if (keys[slot] == kEmpty) {
          if (static_cast<int>(picture.palette.size()) == max_colours) return false;
          keys[slot] = c;
          values[slot] = static_cast<std::uint8_t>(picture.palette.size());
          picture.palette.push_back(c | 0xFF000000u);
        }
        last = c;
        last_index = values[slot];
      }
      *out++ = last_index;
    }
  }
  return true;
}

struct LiqAttrFree {
  void operator()(liq_attr* p) const { liq_attr_destroy(p); }
};
struct LiqImageFree {
  void operator()(liq_image* p) const { liq_image_destroy(p); }
};
struct LiqResultFree {
  void operator()(liq_result* p) const { liq_result_destroy(p); }
};

// Hands libimagequant R, G, B and an opaque alpha: GIF ignores alpha here, and a transparent
// pixel must not be merged into a "transparent" palette entry.
void LiqRow(liq_color row_out[], int row, int width, void* user_info) {
  const TColor32* src = static_cast<const Bitmap32*>(user_info)->Row(row);
  for (int x = 0; x < width; ++x) {
    row_out[x] = liq_color{static_cast<unsigned char>(RedOf(src[x])),
                           static_cast<unsigned char>(GreenOf(src[x])),
                           static_cast<unsigned char>(BlueOf(src[x])), 255};
  }
}

[[noreturn]] void WriteFailed(const std::string& reason) {
  throw Error(fmt::format("Не удалось записать файл GIF: {}", reason));
}

// libimagequant picks the palette at its default speed; the remap dithers at full strength
// (Floyd-Steinberg), so a photograph's gradients stay smooth instead of breaking into bands:
// the most faithful picture a palette allows.
void Quantise(const Bitmap32& bitmap, int max_colours, IndexedPicture& picture) {
  std::unique_ptr<liq_attr, LiqAttrFree> attr(liq_attr_create());
  if (!attr) WriteFailed("недостаточно памяти");
  liq_set_max_colors(attr.get(), max_colours);
  std::unique_ptr<liq_image, LiqImageFree> image(liq_image_create_custom(
      attr.get(), LiqRow, const_cast<Bitmap32*>(&bitmap), bitmap.Width(), bitmap.Height(), 0));
  if (!image) WriteFailed("не удалось подготовить изображение к подбору палитры");
  liq_result* raw_result = nullptr;
  if (liq_image_quantize(image.get(), attr.get(), &raw_result) != LIQ_OK) {
    WriteFailed("не удалось подобрать палитру");
  }
  std::unique_ptr<liq_result, LiqResultFree> result(raw_result);
  liq_set_dithering_level(result.get(), 1.0f);
  picture.indices.resize(bitmap.PixelCount());
  if (liq_write_remapped_image(result.get(), image.get(), picture.indices.data(),
                               picture.indices.size()) != LIQ_OK) {
    WriteFailed("не удалось перевести изображение в палитру");
  }
  const liq_palette* palette = liq_get_palette(result.get());
  picture.palette.clear();
  for (unsigned i = 0; i < palette->count; ++i) {
    const liq_color& c = palette->entries[i];
    picture.palette.push_back(Argb(255, c.r, c.g, c.b));
  }
}

struct GifSink {
  Bytes* out;
};

int WriteGifData(GifFileType* gif, const GifByteType* data, int count) {
  auto* sink = static_cast<GifSink*>(gif->UserData);
  try {  // nothing may be thrown through giflib; a short count tells it the write failed
    sink->out->insert(sink->out->end(), data, data + count);
    return count;
  } catch (...) {
    return 0;
  }
}

void WriteIndexed(const IndexedPicture& picture, int width, int height, Bytes& out) {
  // GIF wants a colour map of 2, 4, ..., 256 entries; the unused ones stay black.
  const int bits = GifBitSize(static_cast<int>(picture.palette.size()));
  std::vector<GifColorType> colours(std::size_t{1} << bits, GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < picture.palette.size(); ++i) {
    const TColor32 c = picture.palette[i];
    colours[i] =
        GifColorType{static_cast<GifByteType>(RedOf(c)), static_cast<GifByteType>(GreenOf(c)),
                     static_cast<GifByteType>(BlueOf(c))};
  }
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
  if (map == nullptr) WriteFailed("недостаточно памяти");
  std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map_owner(map, GifFreeMapObject);

  GifSink sink{&out};
  int error = 0;
  GifFileType* gif = EGifOpen(&sink, WriteGifData, &error);
  if (gif == nullptr) WriteFailed(GifReason(error));
  bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) != GIF_ERROR &&
            EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) != GIF_ERROR;
  for (int y = 0; ok && y < height; ++y) {
    // giflib only reads the line; its prototype just lacks the const.
    auto* line = const_cast<GifPixelType*>(picture.indices.data() + std::size_t{1} * y * width);
    ok = EGifPutLine(gif, line, width) != GIF_ERROR;
  }
  if (!ok) error = gif->Error;
  int close_error = 0;
  if (EGifCloseFile(gif, &close_error) == GIF_ERROR && ok) {  // frees gif in any case
    ok = false;
    error = close_error;
  }
  if (!ok) WriteFailed(GifReason(error));
}

}  // namespace

Bitmap32 ReadGif(ByteSpan bytes) {
  GifSource src{bytes.data(), bytes.size(), 0};
  int error = 0;
  GifReader gif(DGifOpen(&src, ReadGifData, &error));
  if (!gif) ReadFailed(GifReason(error));
  ReadFirstImageDesc(gif);
  const GifImageDesc& frame = gif->Image;
  const ColorMapObject* map = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
  if (map == nullptr) ReadFailed("в файле нет палитры");
  if (frame.Left < 0 || frame.Top < 0 || frame.Width < 0 || frame.Height < 0) {
    ReadFailed("неверное положение кадра");
  }
  // The picture is the logical screen; a screen too small for the first frame (some writers
  // put 0 x 0 there) grows to hold it, as browsers do.
  const std::int64_t width =
      std::max<std::int64_t>(gif->SWidth, std::int64_t{frame.Left} + frame.Width);
  const std::int64_t height =
      std::max<std::int64_t>(gif->SHeight, std::int64_t{frame.Top} + frame.Height);
  CheckPictureSize(width, height);

  TColor32 background = kBlack32;
  if (gif->SColorMap != nullptr && gif->SBackGroundColor < gif->SColorMap->ColorCount) {
    background = ColourTable(*gif->SColorMap)[gif->SBackGroundColor];
  }
  const std::array<TColor32, 256> colours = ColourTable(*map);
  Bitmap32 bitmap(static_cast<int>(width), static_cast<int>(height));
  bitmap.Clear(background);

  // Interlaced frames store rows 0, 8, 16, ..., then 4, 12, ..., then 2, 6, ..., then 1, 3, ...
  constexpr int kPassStart[] = {0, 4, 2, 1};
  constexpr int kPassStep[] = {8, 8, 4, 2};
  std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
  const int passes = frame.Width == 0 ? 0 : frame.Interlace ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const int start = frame.Interlace ? kPassStart[pass] : 0;
    const int step = frame.Interlace ? kPassStep[pass] : 1;
    for (int y = start; y < frame.Height; y += step) {
      Check(DGifGetLine(gif.get(), line.data(), frame.Width), gif);
      TColor32* row = bitmap.MutableRow(frame.Top + y) + frame.Left;
      for (int x = 0; x < frame.Width; ++x) row[x] = colours[line[x]];
    }
  }
  return bitmap;
}

void EncodeGif(const Bitmap32& bitmap, GifColours colours, Bytes& out) {
  if (bitmap.Empty()) WriteFailed("изображение пусто.");
  int max_colours = 256;
  if (colours == GifColours::k2) max_colours = 2;
  if (colours == GifColours::k16) max_colours = 16;
  // A picture that already fits the palette keeps its exact colours; only a larger one is
  // quantised (kAuto and k256 differ in name only).
  IndexedPicture picture;
  if (!IndexExactly(bitmap, max_colours, picture)) Quantise(bitmap, max_colours, picture);
  const std::size_t old_size = out.size();
  try {
    WriteIndexed(picture, bitmap.Width(), bitmap.Height(), out);
  } catch (...) {
    out.resize(old_size);
    throw;
  }
}

}  // namespace obramka::modules

extern "C" OBRAMKA_MODULE_EXPORT const obramka::GifModule obramka_gif_module = {
    .read = obramka::modules::ReadGif,
    .encode = obramka::modules::EncodeGif,
};
