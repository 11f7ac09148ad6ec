/*
 * Shared test helpers: bitmaps built from pixel lists or one colour, and a pixel comparison with a
 * readable failure message. Other helpers inspect a document's pending undo, locate test data,
 * capture error texts and read or write raw file bytes. TempDir makes a fresh directory when
 * constructed and removes it when destroyed, so files written inside live only as long as the
 * object.
 */
#include "support/test_support.h"

#include <fmt/format.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/error.h"

namespace obramka::testing {

void OpenPicture(Document& document, const Bitmap32& picture) { SetNewPicture(document, picture); }

UndoKind PendingUndoKind(const Document& document) {
  // Reports kNone when there is no pending undo, so a test can compare kinds without first
  // checking for null.
  return document.PendingUndo() ? document.PendingUndo()->kind : UndoKind::kNone;
}

Bitmap32 UndoTarget(const Document& document) {
  // An empty Bitmap32 stands for no pending undo.
  return document.PendingUndo() ? EditTargetOf(document.PendingUndo()->picture) : Bitmap32();
}

Bitmap32 MakeBitmap(int width, int height, std::initializer_list<TColor32> pixels) {
  Bitmap32 b(width, height);
  // A wrong pixel count is recorded as a test failure, but a bitmap is still returned: extra
  // pixels are dropped, and missing ones keep what the constructor gave them.
  EXPECT_EQ(pixels.size(), b.PixelCount()) << "fixture size";
  std::size_t i = 0;
  for (TColor32 c : pixels) {
    if (i < b.PixelCount()) b.MutableBits()[i] = c;
    ++i;
  }
  return b;
}

Bitmap32 SolidBitmap(int width, int height, TColor32 c) {
  Bitmap32 b(width, height);
  b.Clear(c);
  return b;
}

// 0xFF0080C0 prints as $FF0080C0, always with eight hex digits and leading zeros.
std::string Hex(TColor32 c) { return fmt::format("${:08X}", c); }

::testing::AssertionResult SamePixels(const Bitmap32& expected, const Bitmap32& actual) {
  // Sizes are compared first, so the pixel reads below stay in range for both bitmaps.
  if (expected.Width() != actual.Width() || expected.Height() != actual.Height()) {
    return ::testing::AssertionFailure()
           << "size " << actual.Width() << "x" << actual.Height() << ", expected "
           << expected.Width() << "x" << expected.Height();
  }
  std::ostringstream out;
  int differences = 0;
  for (int y = 0; y < expected.Height(); ++y) {
    for (int x = 0; x < expected.Width(); ++x) {
      if (expected.Pixel(x, y) != actual.Pixel(x, y)) {
        // Only the first eight differing pixels are listed, but all of them are counted.
        if (differences < 8) {
          out << "\n  (" << x << ", " << y << "): " << Hex(actual.Pixel(x, y)) << ", expected "
              << Hex(expected.Pixel(x, y));
        }
        ++differences;
      }
    }
  }
  if (differences == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differences << " pixels differ:" << out.str();
}

std::filesystem::path TestData(const std::string& relative) {
  std::filesystem::path p = std::filesystem::path(OBRAMKA_TESTDATA) / relative;
  // An absent file gives an empty path rather than an error; callers test for that.
  if (!std::filesystem::exists(p)) return {};
  return p;
}

TempDir::TempDir() {
  // Shared by every TempDir in the process, so two in one test get different names.
  static std::atomic<int> counter{0};
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Outside a running test the name is just 'test'.
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
  for (char& ch : name) {
    // A '/' in a test name would make a nested path, so it is replaced.
    if (ch == '/') ch = '_';
  }
  // The process id plus the counter keeps directories apart across processes and within one, as in
  // obramka-4321-0-Suite.Name.
  path_ = std::filesystem::temp_directory_path() /
          fmt::format("obramka-{}-{}-{}", getpid(), counter++, name);
  // Removes anything a previous process with the same id and counter left behind.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing if removal fails.
  std::filesystem::remove_all(path_, ec);
}

std::string ErrorText(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& e) {
    return e.what();
  }
  // Returned when the action throws nothing, so a test comparing messages fails visibly;
  // exceptions other than Error propagate.
  return "(no error)";
}

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // An unopenable file yields an empty string, not an error.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  // Truncates any existing file; write failures are not reported.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace obramka::testing
