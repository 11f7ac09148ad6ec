/*
 * Reads Links.ini into a Links value. ReadLinks only fetches the bytes and turns any read failure
 * into empty links. ParseLinks splits the bytes into lines, trims them, skips comments and lines
 * without '=', and keeps the two known keys.
 */
#include "engine/settings/links_file.h"

#include <exception>
#include <string>
#include <string_view>

#include "engine/files/codecs/codecs.h"

namespace obramka {

namespace {

std::string_view Trim(std::string_view s) {
  constexpr std::string_view kBlanks = " \t\r\n";
  std::size_t first = s.find_first_not_of(kBlanks);
  // A line of nothing but blanks gives an empty view, which the caller then skips.
  if (first == std::string_view::npos) return {};
  std::size_t last = s.find_last_not_of(kBlanks);
  return s.substr(first, last - first + 1);
}

}  // namespace

Links ReadLinks(const std::filesystem::path& file) {
  // Settings never stop the program: a file that cannot be read gives no links.
  try {
    const Bytes bytes = ReadFileBytes(file);
    return ParseLinks(std::string(bytes.begin(), bytes.end()));
  } catch (const std::exception&) {
    return {};
  }
}

Links ParseLinks(std::string_view bytes) {
  Links links;
  // A byte-order mark some editors put before UTF-8 text.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view text = bytes.substr(0, end);
    // For a last line with no '\n', end is npos: substr takes the rest and the whole remainder is
    // dropped, which ends the loop.
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    text = Trim(text);
    if (text.empty() || text.front() == '#' || text.front() == ';') continue;
    // Only the first '=' splits the line, so "site_url = a=b" gives the value "a=b".
    std::size_t eq = text.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = Trim(text.substr(0, eq));
    std::string_view value = Trim(text.substr(eq + 1));
    // Unknown keys are ignored, and a key given twice keeps its last value.
    if (key == "support_mail") links.support_mail = value;
    if (key == "site_url") links.site_url = value;
  }
  return links;
}

}  // namespace obramka
