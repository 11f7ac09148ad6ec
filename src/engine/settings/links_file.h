#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace obramka {

inline constexpr char kLinksFile[] = "Links.ini";

// The two outside addresses of the "Справка" menu, kept in Links.ini in the application folder
// as UTF-8 lines `key=value` (support_mail=..., site_url=...). Blank lines and lines starting
// with '#' or ';' are skipped; blanks around keys and values are trimmed.
struct Links {
  std::string support_mail;
  std::string site_url;
};

// A missing or unreadable file, or a missing key, gives empty addresses.
Links ReadLinks(const std::filesystem::path& file);
// The same for the file's bytes.
Links ParseLinks(std::string_view bytes);

}  // namespace obramka
