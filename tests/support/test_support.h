#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>

#include "engine/document/document.h"
#include "engine/image/bitmap32.h"

namespace obramka::testing {

// `picture` becomes the document's picture as a file opened would: no layers, no frame, the
// base image its copy, unmodified (undo steps stay, as they do on opening).
void OpenPicture(Document& document, const Bitmap32& picture);

// The kind of the pending undo step; kNone without one.
UndoKind PendingUndoKind(const Document& document);
// The edit target of the picture the pending undo step brings back (empty without one).
Bitmap32 UndoTarget(const Document& document);

// A bitmap of the given size filled row by row from `pixels`.
Bitmap32 MakeBitmap(int width, int height, std::initializer_list<TColor32> pixels);
// A width x height bitmap of one colour.
Bitmap32 SolidBitmap(int width, int height, TColor32 c);

// Same size and pixels; on a difference reports the first differing pixels as ARGB with
// their coordinates.
::testing::AssertionResult SamePixels(const Bitmap32& expected, const Bitmap32& actual);

std::string Hex(TColor32 c);

// Path of a file of the public test collection; empty when the collection is not there.
std::filesystem::path TestData(const std::string& relative);

// A fresh folder for one test, removed when the test ends.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// The message of the program error `action` throws, or "(no error)" when it throws none.
std::string ErrorText(const std::function<void()>& action);

std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);

}  // namespace obramka::testing
