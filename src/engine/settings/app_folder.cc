/*
 * Finds the application folder in up to three tries: a non-empty OBRAMKA_HOME made absolute, else
 * the folder holding the executable that /proc/self/exe links to, else the current folder when
 * that link cannot be read.
 */
#include "engine/settings/app_folder.h"

#include <cstdlib>
#include <system_error>

namespace obramka {

std::filesystem::path ApplicationFolder() {
  if (const char* home = std::getenv("OBRAMKA_HOME"); home != nullptr && *home != '\0') {
    return std::filesystem::absolute(home);
  }
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return exe.parent_path();
  return std::filesystem::current_path();
}

}  // namespace obramka
