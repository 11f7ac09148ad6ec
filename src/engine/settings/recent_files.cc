/*
 * Keeps the recent-files captions in items_, starting as the lone placeholder. LoadLines fills the
 * list at start-up, AddRecentFile pushes each new name to the top, and StoredLines filters what
 * goes back to Dirs.lst. AbsoluteFileName gives names the form the list keeps.
 */
#include "engine/settings/recent_files.h"

#include <algorithm>
#include <filesystem>

#include "engine/settings/cp1251.h"

namespace obramka {

RecentFiles::RecentFiles() : items_{kPlaceholder} {}

void RecentFiles::LoadLines(const std::vector<std::string>& lines) {
  if (lines.empty() || lines.front() == kClearLine) return;
  // Of more lines than five, only the first five are taken. The mark is left as it was.
  std::size_t n = std::min<std::size_t>(lines.size(), kMaxItems);
  items_.assign(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(n));
}

bool RecentFiles::IsNewRecentFile(const std::string& name) const {
  return std::find(items_.begin(), items_.end(), name) == items_.end();
}

void RecentFiles::AddRecentFile(const std::string& name) {
  // A lone placeholder is overwritten in place. Otherwise [A,B,C] grows to [A,B,C,""], shifts to
  // [A,A,B,C] and becomes [N,A,B,C]. With five items [A..E] the list does not grow, E is
  // overwritten by the shift, and the result is [N,A,B,C,D]. Duplicates are not removed here;
  // IsNewRecentFile is the check for them.
  bool lone_placeholder = items_.size() == 1 && items_.front() == kPlaceholder;
  if (!lone_placeholder) {
    // With five items the last caption falls off; with fewer, one more item joins the list.
    if (items_.size() < static_cast<std::size_t>(kMaxItems)) items_.emplace_back();
    std::move_backward(items_.begin(), items_.end() - 1, items_.end());
  }
  items_.front() = name;
  marked_ = 0;
}

std::vector<std::string> RecentFiles::StoredLines() const {
  std::vector<std::string> lines;
  for (const std::string& item : items_) {
    bool lossy = false;
    // The converted text is thrown away; only the lossy flag is used.
    Utf8ToCp1251(item, &lossy);
    if (!lossy && item.find_first_of("\r\n") == std::string::npos) lines.push_back(item);
  }
  return lines;
}

bool RecentFiles::IsPlaceholder(int index) const {
  // Negative or out-of-range indexes give false.
  return index >= 0 && static_cast<std::size_t>(index) < items_.size() &&
         items_[static_cast<std::size_t>(index)] == kPlaceholder;
}

std::string AbsoluteFileName(const std::string& name) {
  if (name.empty()) return name;
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(name, ec);
  // If the current folder cannot be read, the name is returned as it was given.
  if (ec) return name;
  std::filesystem::path out;
  for (const std::filesystem::path& part : absolute) {
    // With current folder /home/x, "./a/./b.jpg" becomes /home/x/./a/./b.jpg, and dropping the "."
    // parts gives /home/x/a/b.jpg.
    if (part != ".") out /= part;
  }
  return out.string();
}

}  // namespace obramka
