#include "installed_files.h"

#include <cstring>
#include <string>

#include "engine/settings/links_file.h"
#include "engine/settings/settings_files.h"
#include "output.h"

namespace obramka::datagen {

namespace {

// A folder that starts empty. Git keeps no empty folders, so each holds a hidden placeholder;
// the program lists only pictures, and hidden files not at all.
void EmptyFolder(const std::filesystem::path& folder) { SaveText(folder / ".gitkeep", ""); }

}  // namespace

void WriteInstalledFiles(const std::filesystem::path& data) {
  std::filesystem::create_directories(data);
  WriteViewSettings(data / kViewSettingsFile);

  // A normal window at sensible bounds, the side panel at the right and "Yes" in the text
  // field that the program carries over without reading.
  WindowSettings window;
  window.set_state(WindowState::kNormal);
  window.set_bounds(100, 60, 1200, 800);
  window.set_side_panel("Right");
  std::string bytes(reinterpret_cast<const char*>(window.bytes().data()), WindowSettings::kSize);
  bytes[20] = 3;
  std::memcpy(&bytes[21], "Yes", 3);
  WriteWindowSettings(data / kWindowSettingsFile, WindowSettings::FromBytes(bytes));

  WriteTextLines(data / kRecentFilesFile, {"Empty"});

  SaveText(data / kLinksFile,
           "# Obramka links: UTF-8 text, one key=value per line; lines starting with # or ; are "
           "comments.\r\n"
           "# support_mail opens in the mail program (\"Техническая поддержка\"), site_url in the "
           "browser (\"Сайт Obramka\").\r\n"
           "support_mail=support@obramka.example\r\n"
           "site_url=https://obramka.example/\r\n");

  // The preset lists and their previews are written with the starter presets.
  EmptyFolder(data / "EXAMPLES" / "BROWSER");
}

}  // namespace obramka::datagen
