/*
 * Reads and writes the settings files of the application folder. CForm.kdt is a fixed 56-byte
 * record kept raw in WindowSettings: a state byte, little-endian integers at 4..19, and two
 * length-prefixed Windows-1251 strings at 20 and 31. Dirs.lst is Windows-1251 text lines, View.kdt
 * a fixed line, and Obramka.ini name=0/1 lines driven by the kOptionLines table. Every read goes
 * through ReadAllOrNothing, so a failure gives the defaults, and every write goes through
 * WriteFileAtomically.
 */
#include "engine/settings/settings_files.h"

#include <algorithm>
#include <cstring>

#include "engine/files/codecs/codecs.h"
#include "engine/settings/cp1251.h"

namespace obramka {

namespace {

// Each text field is a length byte followed by its capacity: 20 + 1 + 10 = 31 is where the panel
// field starts, and 31 + 1 + 24 = 56 is kSize.
constexpr std::size_t kFlagOffset = 20;
constexpr std::size_t kFlagCapacity = 10;
constexpr std::size_t kPanelOffset = 31;
constexpr std::size_t kPanelCapacity = 24;

// Whole file, or nothing when it cannot be read: settings never stop the program.
std::string ReadAllOrNothing(const std::filesystem::path& file) {
  try {
    const Bytes bytes = ReadFileBytes(file);
    return std::string(bytes.begin(), bytes.end());
  } catch (const std::exception&) {  // missing, a folder, unreadable, too large
    return {};
  }
}

void WriteAll(const std::filesystem::path& file, std::string_view bytes) {
  WriteFileAtomically(file,
                      ByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace

// All other bytes stay zero, so the state reads as normal and the bounds as 0.
WindowSettings::WindowSettings() { set_side_panel("Right"); }

WindowSettings WindowSettings::FromBytes(std::string_view bytes) {
  WindowSettings s;
  // Shorter input gives the defaults with from_file false. From longer input only the first 56
  // bytes are kept.
  if (bytes.size() < kSize) return s;
  std::memcpy(s.bytes_.data(), bytes.data(), kSize);
  s.from_file_ = true;
  return s;
}

WindowState WindowSettings::state() const {
  // A state byte other than 1 or 2 reads as normal.
  switch (bytes_[0]) {
    case 1:
      return WindowState::kMinimized;
    case 2:
      return WindowState::kMaximized;
    default:
      return WindowState::kNormal;
  }
}

void WindowSettings::set_state(WindowState s) { bytes_[0] = static_cast<std::uint8_t>(s); }

std::int32_t WindowSettings::Int(std::size_t offset) const {
  std::uint32_t v = 0;
  // Little-endian: bytes 0x10, 0x27, 0x00, 0x00 give 0x2710 = 10000. Negative values round-trip
  // through the unsigned form.
  for (int i = 3; i >= 0; --i) v = (v << 8) | bytes_[offset + i];
  return static_cast<std::int32_t>(v);
}

void WindowSettings::SetInt(std::size_t offset, std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<std::uint8_t>(u >> (8 * i));
}

void WindowSettings::set_bounds(std::int32_t left, std::int32_t top, std::int32_t width,
                                std::int32_t height) {
  SetInt(4, left);
  SetInt(8, top);
  SetInt(12, width);
  SetInt(16, height);
}

std::string WindowSettings::ShortString(std::size_t offset, std::size_t capacity) const {
  // The stored length is capped at the field's capacity, so a length byte of 200 in the panel
  // field reads only 24 bytes and never runs into the next field.
  std::size_t n = std::min<std::size_t>(bytes_[offset], capacity);
  return Cp1251ToUtf8(std::string_view(reinterpret_cast<const char*>(&bytes_[offset + 1]), n));
}

std::string WindowSettings::flag_text() const { return ShortString(kFlagOffset, kFlagCapacity); }

std::string WindowSettings::side_panel() const { return ShortString(kPanelOffset, kPanelCapacity); }

void WindowSettings::set_side_panel(std::string_view text) {
  // Unconvertible characters become '?', and the bytes are cut to 24. Field bytes after the new
  // length keep their old contents, as the record's tail is written back unchanged.
  std::string bytes = Utf8ToCp1251(text);
  std::size_t n = std::min(bytes.size(), kPanelCapacity);
  bytes_[kPanelOffset] = static_cast<std::uint8_t>(n);
  std::memcpy(&bytes_[kPanelOffset + 1], bytes.data(), n);
}

WindowSettings ReadWindowSettings(const std::filesystem::path& file) {
  return WindowSettings::FromBytes(ReadAllOrNothing(file));
}

void WriteWindowSettings(const std::filesystem::path& file, const WindowSettings& settings) {
  WriteAll(file, std::string_view(reinterpret_cast<const char*>(settings.bytes().data()),
                                  WindowSettings::kSize));
}

std::vector<std::string> ReadTextLines(const std::filesystem::path& file) {
  return ParseTextLines(ReadAllOrNothing(file));
}

std::vector<std::string> ParseTextLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    // A line ends at CR, LF or CR LF. "a\r\n\r\nb" gives "a", "", "b", and text ending in a break
    // adds no empty last line.
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(Cp1251ToUtf8(text.substr(start, end - start)));
    // A line ends with CR LF, a lone CR or a lone LF.
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
      ++end;
    }
    start = end + 1;
  }
  return lines;
}

void WriteTextLines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    // Every line, the last included, is ended by CR LF.
    out += Utf8ToCp1251(line);
    out += "\r\n";
  }
  WriteAll(file, out);
}

void WriteViewSettings(const std::filesystem::path& file) { WriteAll(file, "Obramka\r\n"); }

namespace {

// Pairs each option name with a pointer to its field, so parsing and writing share one list. A new
// switch needs one entry here and one field in ProgramOptions.
struct OptionLine {
  std::string_view name;
  bool ProgramOptions::*value;
};
constexpr OptionLine kOptionLines[] = {
    {"exif_orientation", &ProgramOptions::exif_orientation},
    {"live_preview", &ProgramOptions::live_preview},
    {"colour_managed_view", &ProgramOptions::colour_managed_view},
};

}  // namespace

ProgramOptions ParseProgramOptions(std::string_view text) {
  ProgramOptions options;
  while (!text.empty()) {
    // min turns npos into the text's end, and the remove_prefix below then empties the text after
    // the last line.
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    // A CR before the LF is dropped, so CR LF files parse too.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view value = line.substr(eq + 1);
    // No blanks are trimmed: "live_preview = 1" has the value " 1" and the name "live_preview ",
    // so the default stays.
    if (value != "0" && value != "1") continue;
    for (const OptionLine& known : kOptionLines) {
      // A later line for the same name overrides an earlier one.
      if (line.substr(0, eq) == known.name) options.*known.value = value == "1";
    }
  }
  return options;
}

ProgramOptions ReadProgramOptions(const std::filesystem::path& file) {
  return ParseProgramOptions(ReadAllOrNothing(file));
}

void WriteProgramOptions(const std::filesystem::path& file, const ProgramOptions& options) {
  std::string out;
  for (const OptionLine& known : kOptionLines) {
    out += known.name;
    // Writes every known switch, in table order, ended by LF.
    out += options.*known.value ? "=1\n" : "=0\n";
  }
  WriteAll(file, out);
}

}  // namespace obramka
