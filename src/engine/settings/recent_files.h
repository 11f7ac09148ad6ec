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
  // The captions in order, as the submenu shows them.
  const std::vector<std::string>& items() const { return items_; }
  // What shutdown writes: the captions that Dirs.lst holds without loss. A name with a
  // character Windows-1251 has no byte for, or with a line break, stays in the submenu for this
  // session but is left out of the file, so that no later start offers a name that opens
  // nothing.
  std::vector<std::string> StoredLines() const;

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

// The name as the list keeps it: absolute (taken from the current folder when relative), so that
// it still names the same file when the program starts elsewhere. "." steps are dropped; ".."
// steps are kept, as a link may stand before them.
std::string AbsoluteFileName(const std::string& name);

}  // namespace obramka
