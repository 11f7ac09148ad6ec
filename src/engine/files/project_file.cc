#include "engine/files/project_file.h"

#include <fmt/format.h>

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/error.h"
#include "engine/image/numeric.h"

namespace obramka {

namespace {

constexpr char kBitmapKind[] = "bitmap";
constexpr char kPhotoKind[] = "photo";
constexpr std::size_t kFrameByte = 94;  // of the photo record: the frame's family + 1
constexpr std::size_t kKindField = 72;

[[noreturn]] void Corrupt(std::string_view why) {
  throw Error(fmt::format("Файл проекта повреждён: {}.", why));
}

void PutU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t GetU32(const std::uint8_t* p) {
  return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}

void PutFloat(std::uint8_t* p, float f) {
  std::uint32_t v;
  std::memcpy(&v, &f, 4);
  PutU32(p, v);
}

float GetFloat(const std::uint8_t* p) {
  std::uint32_t v = GetU32(p);
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}

// How far from the picture's corner a layer may lie. Real layers lie on or near the picture;
// anything beyond (or not a number at all) is a damaged record, refused before any rounding.
constexpr float kMaxLayerCoordinate = 1'000'000.0f;

float LayerCoordinate(const std::uint8_t* p) {
  const float v = GetFloat(p);
  // Written so that NaN fails too.
  if (!(v >= -kMaxLayerCoordinate && v <= kMaxLayerCoordinate)) {
    Corrupt("положение слоя задано недопустимым числом");
  }
  return v;
}

// The size list: decimal numbers, one per line. Anything else is a damaged file.
std::vector<std::uint64_t> ParseSizeList(std::string_view text) {
  std::vector<std::uint64_t> sizes;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    std::uint64_t v = 0;
    auto [ptr, ec] = std::from_chars(line.data(), line.data() + line.size(), v);
    if (line.empty() || ec != std::errc() || ptr != line.data() + line.size()) {
      Corrupt(fmt::format("в списке размеров стоит «{}» вместо числа", line.substr(0, 20)));
    }
    sizes.push_back(v);
    start = end + 2;
  }
  if (sizes.empty()) Corrupt("список размеров пуст");
  return sizes;
}

}  // namespace

void EncodeLayerRecord(const BitmapLayer& layer, std::uint8_t* record) {
  std::memset(record, 0, kLayerRecordSize);
  record[0] = sizeof(kBitmapKind) - 1;
  std::memcpy(record + 1, kBitmapKind, sizeof(kBitmapKind) - 1);
  PutU32(record + 72, layer.bitmap.master_alpha());
  PutFloat(record + 76, layer.location.left);
  PutFloat(record + 80, layer.location.top);
  PutFloat(record + 84, layer.location.right);
  PutFloat(record + 88, layer.location.bottom);
  record[92] = layer.scaled ? 1 : 0;
  record[93] = layer.cropped ? 1 : 0;
  record[104] = layer.bitmap.stretch_filter() != StretchFilter::kNearest ? 1 : 0;
}

namespace {

void EncodePhotoRecord(std::uint8_t frame, std::uint8_t* record) {
  std::memset(record, 0, kLayerRecordSize);
  record[0] = sizeof(kPhotoKind) - 1;
  std::memcpy(record + 1, kPhotoKind, sizeof(kPhotoKind) - 1);
  record[kFrameByte] = frame;
}

}  // namespace

void EncodeProject(const Bitmap32& work_image, const std::vector<BitmapLayer>& layers, Bytes& out) {
  EncodeProject(Project{.work_image = work_image, .layers = layers}, out);
}

void EncodeProject(const Project& project, Bytes& out) {
  const std::vector<BitmapLayer>& layers = project.layers;
  std::string size_list;
  auto append_part = [&](auto&& write) {
    std::size_t before = out.size();
    write();
    size_list += fmt::format("{}\r\n", out.size() - before);
  };
  if (project.photo) append_part([&] { EncodeBmp(*project.photo, 32, out); });
  // Every layer is kept, the topmost included, so that a framed picture comes back whole.
  for (const BitmapLayer& layer : layers) {
    append_part([&] { EncodeBmp(layer.bitmap, 32, out); });
  }
  append_part([&] { EncodeBmp(project.work_image, 32, out); });
  const std::size_t records = layers.size() + (project.photo ? 1 : 0);
  if (records > 0) {
    append_part([&] {
      std::size_t at = out.size();
      out.resize(at + records * kLayerRecordSize);
      for (std::size_t i = 0; i < layers.size(); ++i) {
        EncodeLayerRecord(layers[i], out.data() + at + i * kLayerRecordSize);
      }
      if (project.photo) {
        EncodePhotoRecord(project.frame, out.data() + at + layers.size() * kLayerRecordSize);
      }
    });
  }
  out.insert(out.end(), size_list.begin(), size_list.end());
  std::uint8_t trailer[4];
  PutU32(trailer, static_cast<std::uint32_t>(size_list.size() + 4));
  out.insert(out.end(), trailer, trailer + 4);
}

Project DecodeProject(ByteSpan bytes) {
  const std::uint64_t file_size = bytes.size();
  if (file_size < 4) Corrupt("файл короче четырёх байт");
  auto trailer = static_cast<std::int32_t>(GetU32(bytes.data() + file_size - 4));
  if (trailer < 4 || static_cast<std::uint64_t>(trailer) > file_size) {
    Corrupt("неверная длина списка размеров");
  }
  const std::uint64_t l = static_cast<std::uint64_t>(trailer);
  std::string_view list_text(reinterpret_cast<const char*>(bytes.data() + file_size - l), l - 4);
  std::vector<std::uint64_t> sizes = ParseSizeList(list_text);

  // The part of `size` bytes that ends `end_offset` bytes before the end of the file.
  auto part = [&](std::uint64_t size, std::uint64_t end_offset) {
    if (end_offset > file_size || size > file_size - end_offset) {
      Corrupt("размеры частей не умещаются в файле");
    }
    return bytes.subspan(file_size - end_offset - size, size);
  };

  Project project;
  if (sizes.size() == 1) {
    project.work_image = ReadBmp(part(sizes[0], l));
    return project;
  }

  const std::size_t c = sizes.size();
  const std::uint64_t a = sizes[c - 1];
  const std::uint64_t m = sizes[c - 2];
  ByteSpan records = part(a, l);
  project.work_image = ReadBmp(part(m, a + l));

  const auto record_count =
      static_cast<std::uint64_t>(RoundHalfEven(static_cast<long double>(a) / kLayerRecordSize));
  if (record_count * kLayerRecordSize > a) Corrupt("записи слоёв обрезаны");

  // Records are walked from the last; the layer images lie before the working image in the
  // same order, so each one found steps further back in the file.
  std::vector<BitmapLayer> top_down;
  std::uint64_t e = a + m;
  const std::uint8_t* photo_record = nullptr;
  for (std::uint64_t r = record_count; r-- > 0;) {
    const std::uint8_t* rec = records.data() + r * kLayerRecordSize;
    std::size_t kind_length = rec[0] < kKindField ? rec[0] : kKindField - 1;
    std::string_view kind(reinterpret_cast<const char*>(rec + 1), kind_length);
    if (kind == kPhotoKind && photo_record == nullptr) photo_record = rec;
    if (kind != kBitmapKind) continue;
    std::size_t k = top_down.size();
    if (c < 3 + k) Corrupt("слоёв больше, чем размеров в списке");
    std::uint64_t v = sizes[c - 3 - k];
    BitmapLayer layer;
    layer.bitmap = ReadBmp(part(v, e + l));
    layer.bitmap.set_draw_mode(DrawMode::kBlend);
    layer.bitmap.set_master_alpha(GetU32(rec + 72));
    layer.bitmap.set_stretch_filter(rec[104] != 0 ? StretchFilter::kLinear
                                                  : StretchFilter::kNearest);
    layer.location = FloatRect{LayerCoordinate(rec + 76), LayerCoordinate(rec + 80),
                               LayerCoordinate(rec + 84), LayerCoordinate(rec + 88)};
    layer.scaled = rec[92] != 0;
    layer.cropped = rec[93] != 0;
    top_down.push_back(std::move(layer));
    e += v;
  }
  // The photo lies before the layers' images, its size the line before theirs.
  if (photo_record != nullptr) {
    const std::size_t k = top_down.size();
    if (c < 3 + k) Corrupt("нет размера снимка в списке");
    project.photo = ReadBmp(part(sizes[c - 3 - k], e + l));
    project.frame = photo_record[kFrameByte];
    if (project.frame > 5) Corrupt("неизвестный вид рамки");
  }
  // The layers end in the order they were saved in; the topmost is selected.
  project.layers.assign(std::make_move_iterator(top_down.rbegin()),
                        std::make_move_iterator(top_down.rend()));
  project.selection = project.layers.empty() ? -1 : static_cast<int>(project.layers.size()) - 1;
  return project;
}

}  // namespace obramka
