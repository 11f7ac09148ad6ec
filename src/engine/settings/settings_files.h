#pragma once

// The three small settings files of the application folder. None of them may stop the program:
// a missing, short or unreadable file gives the designed defaults, and the file is written
// again at shutdown.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace obramka {

inline constexpr char kViewSettingsFile[] = "View.kdt";
inline constexpr char kWindowSettingsFile[] = "CForm.kdt";
inline constexpr char kRecentFilesFile[] = "Dirs.lst";
inline constexpr char kProgramOptionsFile[] = "Obramka.ini";

enum class WindowState : std::uint8_t { kNormal = 0, kMinimized = 1, kMaximized = 2 };

// The 56-byte window record of CForm.kdt, kept as the bytes that were read, so that every byte
// the program does not set (padding, the text at offset 20, the tail of the panel placement)
// is written back unchanged.
class WindowSettings {
 public:
  static constexpr std::size_t kSize = 56;

  WindowSettings();  // the designed defaults: normal state, no stored bounds, panel "Right"
  static WindowSettings FromBytes(std::string_view bytes);  // defaults when shorter than 56

  // Whether the record came from a file (otherwise the designed window bounds apply).
  bool from_file() const { return from_file_; }

  WindowState state() const;
  void set_state(WindowState s);
  std::int32_t left() const { return Int(4); }
  std::int32_t top() const { return Int(8); }
  std::int32_t width() const { return Int(12); }
  std::int32_t height() const { return Int(16); }
  void set_bounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
  // The short text at offset 20 (up to 10 characters); read, never changed.
  std::string flag_text() const;
  // "Right" or "Left" (any other stored text is returned as it is).
  std::string side_panel() const;
  void set_side_panel(std::string_view text);

  const std::array<std::uint8_t, kSize>& bytes() const { return bytes_; }

 private:
  std::int32_t Int(std::size_t offset) const;
  void SetInt(std::size_t offset, std::int32_t v);
  std::string ShortString(std::size_t offset, std::size_t capacity) const;

  std::array<std::uint8_t, kSize> bytes_{};
  bool from_file_ = false;
};

WindowSettings ReadWindowSettings(const std::filesystem::path& file);
void WriteWindowSettings(const std::filesystem::path& file, const WindowSettings& settings);

// Dirs.lst: lines in Windows-1251 ended by CR LF, returned and taken as UTF-8. A missing or
// unreadable file reads as no lines.
std::vector<std::string> ReadTextLines(const std::filesystem::path& file);
// The same for the file's bytes.
std::vector<std::string> ParseTextLines(std::string_view bytes);
void WriteTextLines(const std::filesystem::path& file, const std::vector<std::string>& lines);

// View.kdt carries no setting (nothing reads it back); shutdown rewrites it.
void WriteViewSettings(const std::filesystem::path& file);

// Obramka.ini: the switches the older files have no room for, one "name=0" or "name=1" line
// each. A missing file, missing or unknown lines and other values leave the defaults.
struct ProgramOptions {
  bool exif_orientation = true;  // "Поворачивать по EXIF"
  bool live_preview = false;     // live frame preview under the frame tabs
  // "Управление цветом": a picture with a colour profile is shown converted to sRGB.
  bool colour_managed_view = true;
  friend bool operator==(const ProgramOptions&, const ProgramOptions&) = default;
};
ProgramOptions ParseProgramOptions(std::string_view text);
ProgramOptions ReadProgramOptions(const std::filesystem::path& file);
void WriteProgramOptions(const std::filesystem::path& file, const ProgramOptions& options);

}  // namespace obramka
