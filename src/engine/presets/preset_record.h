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

// Where each field lies in the record. Three bytes after each one-byte field are not
// significant.
namespace preset_offset {
inline constexpr std::size_t kCategory = 0;
inline constexpr std::size_t kPicture = 256;
inline constexpr std::size_t kSize = 512;
inline constexpr std::size_t kDistance = 516;
inline constexpr std::size_t kBackgroundKind = 520;
inline constexpr std::size_t kShape = 524;
inline constexpr std::size_t kBackgroundColour = 528;
inline constexpr std::size_t kBackgroundColour2 = 532;
inline constexpr std::size_t kBackgroundDetail = 536;
inline constexpr std::size_t kContour = 792;
inline constexpr std::size_t kContourWidth = 796;
inline constexpr std::size_t kContourDistance = 800;
inline constexpr std::size_t kContourColour = 804;
}  // namespace preset_offset

// The fields by what they hold for most families; preset_params.cc says what each family keeps
// in each (a border keeps its shape in `category` and its outer contour in `picture`, a mask its
// opacity in `size`, ...).
struct PresetRecord {
  std::string category;       // the catalog category (Windows-1251 bytes, at most 255)
  std::string picture;        // the chosen frame or mask file's name
  std::int32_t size = 0;      // the frame's width or thickness
  std::int32_t distance = 0;  // the photo's distance from the frame, or a second size
  std::uint8_t background_kind = 0;
  std::int32_t shape = 0;  // a list's choice: relief, shape
  WinColor background_colour = 0;
  WinColor background_colour_2 = 0;
  std::string background_detail;  // a gradient's direction, a texture's file name
  std::uint8_t contour = 0;       // a contour (or another check box) ticked
  std::int32_t contour_width = 0;
  std::int32_t contour_distance = 0;
  WinColor contour_colour = 0;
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
