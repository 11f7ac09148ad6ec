#pragma once

#include <string>
#include <vector>

namespace obramka {

// The recent-files submenu as a list of one to five captions, most recent first. An empty list
// is the single placeholder caption "Empty". One item may carry the mark of the file opened from
// the list.
class RecentFiles {
 public:
  static constexpr int kMaxItems = 5;
  static constexpr char kPlaceholder[] = "Empty";
  static constexpr char kClearLine[] = "Clear";

  RecentFiles();

  // The start-up rule for the lines of Dirs.lst: a first line "Clear" means no list; otherwise
  // the lines become the captions (at most five are taken). No lines keep the placeholder.
  void LoadLines(const std::vector<std::string>& lines);
  // What shutdown writes: the captions in order.
  const std::vector<std::string>& items() const { return items_; }

  // True when no caption equals name exactly (case-sensitive).
  bool IsNewRecentFile(const std::string& name) const;
  // Puts name at the top, keeping at most five captions; a lone placeholder is replaced rather
  // than pushed down. Item 0 becomes the marked one.
  void AddRecentFile(const std::string& name);

  int marked() const { return marked_; }  // -1 when no item is marked
  void Mark(int index) { marked_ = index; }
  bool IsPlaceholder(int index) const;

 private:
  std::vector<std::string> items_;
  int marked_ = -1;
};

}  // namespace obramka
