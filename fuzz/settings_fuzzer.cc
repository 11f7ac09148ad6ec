// The readers of the settings files under libFuzzer, one program per file (the build names it
// in OBRAMKA_FUZZ_SETTINGS). These readers never fail: any bytes give some settings, and what
// they give must hold what the program then does with it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/settings/cp1251.h"
#include "engine/settings/links_file.h"
#include "engine/settings/recent_files.h"
#include "engine/settings/settings_files.h"

namespace {

// Each program uses one of these; the others are compiled and left unused.

// CForm.kdt: the record is kept byte for byte, whatever its fields hold.
[[maybe_unused]] void WindowRecord(std::string_view bytes) {
  obramka::WindowSettings s = obramka::WindowSettings::FromBytes(bytes);
  [[maybe_unused]] volatile auto state = s.state();
  [[maybe_unused]] volatile std::int64_t bounds =
      std::int64_t{s.left()} + s.top() + s.width() + s.height();
  if (s.flag_text().size() > 30 || s.side_panel().size() > 3 * 24) std::abort();
  if (s.from_file() && std::string_view(reinterpret_cast<const char*>(s.bytes().data()),
                                        obramka::WindowSettings::kSize) !=
                           bytes.substr(0, obramka::WindowSettings::kSize)) {
    std::abort();
  }
}

// Dirs.lst: whatever the list keeps for the file comes back from it unchanged.
[[maybe_unused]] void RecentList(std::string_view bytes) {
  obramka::RecentFiles list;
  list.LoadLines(obramka::ParseTextLines(bytes));
  if (list.items().empty() || list.items().size() > obramka::RecentFiles::kMaxItems) std::abort();
  const std::vector<std::string> stored = list.StoredLines();
  std::string file;
  for (const std::string& line : stored) file += obramka::Utf8ToCp1251(line) + "\r\n";
  if (obramka::ParseTextLines(file) != stored) std::abort();
}

// Links.ini: two addresses, each a part of one line.
[[maybe_unused]] void LinksFile(std::string_view bytes) {
  const obramka::Links links = obramka::ParseLinks(bytes);
  for (const std::string& value : {links.support_mail, links.site_url}) {
    if (value.size() > bytes.size() || value.find('\n') != std::string::npos) std::abort();
  }
}

// Obramka.ini: the switches read come back from the lines the program writes for them.
[[maybe_unused]] void ProgramOptionsFile(std::string_view bytes) {
  const obramka::ProgramOptions options = obramka::ParseProgramOptions(bytes);
  const std::string written = std::string("exif_orientation=") +
                              (options.exif_orientation ? "1" : "0") +
                              "\nlive_preview=" + (options.live_preview ? "1" : "0") + "\n";
  if (obramka::ParseProgramOptions(written) != options) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  OBRAMKA_FUZZ_SETTINGS(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
