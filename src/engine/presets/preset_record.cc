#include "engine/presets/preset_record.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>

#include "engine/error.h"

namespace obramka {

namespace {

namespace off = preset_offset;

void PutInt(std::uint8_t* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t GetInt(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
         (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

void PutString(std::uint8_t* at, const std::string& text) {
  at[0] = static_cast<std::uint8_t>(text.size());
  std::memcpy(at + 1, text.data(), text.size());
}

std::string GetString(const std::uint8_t* at) {
  return std::string(reinterpret_cast<const char*>(at + 1), at[0]);
}

}  // namespace

void EncodePresetRecord(const PresetRecord& r, std::vector<std::uint8_t>& out) {
  for (const std::string* text : {&r.text_0, &r.text_256, &r.text_536}) {
    if (text->size() >= kShortStringSize) {
      throw Error(
          fmt::format("Строка из {} знаков не помещается в набор параметров (не больше {} знаков).",
                      text->size(), kShortStringSize - 1));
    }
  }
  std::uint8_t b[kPresetRecordSize] = {};
  PutString(b + off::kText0, r.text_0);
  PutString(b + off::kText256, r.text_256);
  PutInt(b + off::kInt512, static_cast<std::uint32_t>(r.int_512));
  PutInt(b + off::kInt516, static_cast<std::uint32_t>(r.int_516));
  b[off::kKind520] = r.kind_520;
  PutInt(b + off::kInt524, static_cast<std::uint32_t>(r.int_524));
  PutInt(b + off::kColour528, r.colour_528);
  PutInt(b + off::kColour532, r.colour_532);
  PutString(b + off::kText536, r.text_536);
  b[off::kFlag792] = r.flag_792;
  PutInt(b + off::kInt796, static_cast<std::uint32_t>(r.int_796));
  PutInt(b + off::kInt800, static_cast<std::uint32_t>(r.int_800));
  PutInt(b + off::kColour804, r.colour_804);
  out.insert(out.end(), b, b + kPresetRecordSize);
}

PresetRecord DecodePresetRecord(std::span<const std::uint8_t, kPresetRecordSize> bytes) {
  const std::uint8_t* b = bytes.data();
  PresetRecord r;
  r.text_0 = GetString(b + off::kText0);
  r.text_256 = GetString(b + off::kText256);
  r.int_512 = static_cast<std::int32_t>(GetInt(b + off::kInt512));
  r.int_516 = static_cast<std::int32_t>(GetInt(b + off::kInt516));
  r.kind_520 = b[off::kKind520];
  r.int_524 = static_cast<std::int32_t>(GetInt(b + off::kInt524));
  r.colour_528 = GetInt(b + off::kColour528);
  r.colour_532 = GetInt(b + off::kColour532);
  r.text_536 = GetString(b + off::kText536);
  r.flag_792 = b[off::kFlag792];
  r.int_796 = static_cast<std::int32_t>(GetInt(b + off::kInt796));
  r.int_800 = static_cast<std::int32_t>(GetInt(b + off::kInt800));
  r.colour_804 = GetInt(b + off::kColour804);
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
    records.push_back(DecodePresetRecord(bytes.subspan(at).first<kPresetRecordSize>()));
  }
  return records;
}

}  // namespace obramka
