#pragma once

// One saved frame setting as the preset lists store it: a fixed record of 808 bytes, little
// endian, no header, the same layout for all five families (each family gives the fields its own
// meaning, preset_params.h). A short string is a length byte n and n Windows-1251 characters in
// a field of 256 bytes; a colour is a Windows colour $00BBGGRR; a bool is one byte. The struct
// keeps the stored bytes of the strings: converting them is the job of whoever reads a name.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/image/color.h"

namespace obramka {

inline constexpr std::size_t kPresetRecordSize = 808;
inline constexpr std::size_t kShortStringSize = 256;  // the length byte and 255 characters

// Field offsets, named after the field's place in the record.
namespace preset_offset {
inline constexpr std::size_t kText0 = 0;
inline constexpr std::size_t kText256 = 256;
inline constexpr std::size_t kInt512 = 512;
inline constexpr std::size_t kInt516 = 516;
inline constexpr std::size_t kKind520 = 520;  // one byte, three bytes not significant after it
inline constexpr std::size_t kInt524 = 524;
inline constexpr std::size_t kColour528 = 528;
inline constexpr std::size_t kColour532 = 532;
inline constexpr std::size_t kText536 = 536;
inline constexpr std::size_t kFlag792 = 792;  // one byte, three bytes not significant after it
inline constexpr std::size_t kInt796 = 796;
inline constexpr std::size_t kInt800 = 800;
inline constexpr std::size_t kColour804 = 804;
}  // namespace preset_offset

struct PresetRecord {
  std::string text_0;    // Windows-1251 bytes, at most 255
  std::string text_256;  // Windows-1251 bytes, at most 255
  std::int32_t int_512 = 0;
  std::int32_t int_516 = 0;
  std::uint8_t kind_520 = 0;
  std::int32_t int_524 = 0;
  WinColor colour_528 = 0;
  WinColor colour_532 = 0;
  std::string text_536;  // Windows-1251 bytes, at most 255
  std::uint8_t flag_792 = 0;
  std::int32_t int_796 = 0;
  std::int32_t int_800 = 0;
  WinColor colour_804 = 0;
  friend bool operator==(const PresetRecord&, const PresetRecord&) = default;
};

// The record's 808 bytes, appended to `out`; the bytes that are not significant are zero.
// A string longer than 255 bytes throws Error (nothing is appended).
void EncodePresetRecord(const PresetRecord& record, std::vector<std::uint8_t>& out);

// One record from exactly 808 bytes.
PresetRecord DecodePresetRecord(std::span<const std::uint8_t, kPresetRecordSize> bytes);

// A whole list file: its bytes in, its records out. A length that is not a whole number of
// records throws Error, naming the length, so a damaged list is refused rather than read
// shifted. Pure: no file, no state (the fuzz target's entry point).
std::vector<PresetRecord> ParsePresetList(std::span<const std::uint8_t> bytes);

}  // namespace obramka
