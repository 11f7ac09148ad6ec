/*
 * Packs a PresetRecord into its fixed little-endian byte layout and reads it back, and splits a
 * list file into records. Encoding checks every string's length before writing anything, fills a
 * zeroed buffer field by field at the preset_offset positions, then appends the buffer whole.
 * Decoding reads the same offsets, and ParsePresetList decodes consecutive fixed-size slices once
 * the total length is checked.
 */
#include "engine/presets/preset_record.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>

#include "engine/error.h"

namespace obramka {

namespace {

namespace off = preset_offset;

// Writes v least significant byte first: 0x01020304 is stored as 04 03 02 01.
void PutInt(std::uint8_t* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t GetInt(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
         (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

// The length byte is the size cut to eight bits, so text must stay under kShortStringSize, which
// EncodePresetRecord checks first.
void PutString(std::uint8_t* at, const std::string& text) {
  at[0] = static_cast<std::uint8_t>(text.size());
  std::memcpy(at + 1, text.data(), text.size());
}

// Reads the length byte and that many bytes after it; the byte is at most 255, so the read stays
// inside the 256-byte field.
std::string GetString(const std::uint8_t* at) {
  return std::string(reinterpret_cast<const char*>(at + 1), at[0]);
}

}  // namespace

void EncodePresetRecord(const PresetRecord& r, std::vector<std::uint8_t>& out) {
  for (const std::string* text : {&r.category, &r.picture, &r.background_detail}) {
    // Checked before anything is written, so a failing string leaves `out` unchanged; 255 bytes
    // fit, 256 do not.
    if (text->size() >= kShortStringSize) {
      throw Error(
          fmt::format("Строка из {} знаков не помещается в набор параметров (не больше {} знаков).",
                      text->size(), kShortStringSize - 1));
    }
  }
  // Zeroed so the padding after one-byte fields and the unused tail of each string field come out
  // as zeros.
  std::uint8_t b[kPresetRecordSize] = {};
  PutString(b + off::kCategory, r.category);
  PutString(b + off::kPicture, r.picture);
  // Signed fields are stored by their two's-complement bits: -1 becomes FF FF FF FF, and the cast
  // in DecodePresetRecord gives -1 back.
  PutInt(b + off::kSize, static_cast<std::uint32_t>(r.size));
  PutInt(b + off::kDistance, static_cast<std::uint32_t>(r.distance));
  b[off::kBackgroundKind] = r.background_kind;
  PutInt(b + off::kShape, static_cast<std::uint32_t>(r.shape));
  PutInt(b + off::kBackgroundColour, r.background_colour);
  PutInt(b + off::kBackgroundColour2, r.background_colour_2);
  PutString(b + off::kBackgroundDetail, r.background_detail);
  b[off::kContour] = r.contour;
  PutInt(b + off::kContourWidth, static_cast<std::uint32_t>(r.contour_width));
  PutInt(b + off::kContourDistance, static_cast<std::uint32_t>(r.contour_distance));
  PutInt(b + off::kContourColour, r.contour_colour);
  out.insert(out.end(), b, b + kPresetRecordSize);
}

PresetRecord DecodePresetRecord(std::span<const std::uint8_t, kPresetRecordSize> bytes) {
  const std::uint8_t* b = bytes.data();
  PresetRecord r;
  r.category = GetString(b + off::kCategory);
  r.picture = GetString(b + off::kPicture);
  r.size = static_cast<std::int32_t>(GetInt(b + off::kSize));
  r.distance = static_cast<std::int32_t>(GetInt(b + off::kDistance));
  r.background_kind = b[off::kBackgroundKind];
  r.shape = static_cast<std::int32_t>(GetInt(b + off::kShape));
  r.background_colour = GetInt(b + off::kBackgroundColour);
  r.background_colour_2 = GetInt(b + off::kBackgroundColour2);
  r.background_detail = GetString(b + off::kBackgroundDetail);
  r.contour = b[off::kContour];
  r.contour_width = static_cast<std::int32_t>(GetInt(b + off::kContourWidth));
  r.contour_distance = static_cast<std::int32_t>(GetInt(b + off::kContourDistance));
  r.contour_colour = GetInt(b + off::kContourColour);
  return r;
}

std::vector<PresetRecord> ParsePresetList(std::span<const std::uint8_t> bytes) {
  if (bytes.size() % kPresetRecordSize != 0) {
    throw Error(fmt::format(
        "Список наборов параметров повреждён: его длина {} байт не кратна длине записи ({} "
        "байт).",
        bytes.size(), kPresetRecordSize));
  }
  std::vector<PresetRecord> records;
  records.reserve(bytes.size() / kPresetRecordSize);
  for (std::size_t at = 0; at < bytes.size(); at += kPresetRecordSize) {
    // first<kPresetRecordSize>() makes the fixed-extent span DecodePresetRecord takes; the length
    // check above keeps every slice in range.
    records.push_back(DecodePresetRecord(bytes.subspan(at).first<kPresetRecordSize>()));
  }
  return records;
}

}  // namespace obramka
