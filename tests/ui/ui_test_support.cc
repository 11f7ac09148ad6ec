/*
 * Makes picture and icon files for tests, compares bitmaps pixel by pixel, and drives a real
 * MainWindow through Harness. Start swaps each question the window asks through its Prompts for a
 * callback that counts the question, records what it was given and returns the answer the test put
 * in Harness beforehand, so no system dialog blocks a test. Harness owns a temporary folder that
 * acts as the application folder, and the window lives inside it. For the program's own modal
 * dialogs, WhenModalShows and WhenDialogShows poll for the active modal widget and answer it once,
 * from inside the dialog's event loop.
 */
#include "ui_test_support.h"

#include <QTimer>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/files/codecs/codecs.h"
#include "engine/files/picture_files.h"

namespace obramka::uitest {

Bitmap32 Solid(int width, int height, TColor32 colour) {
  Bitmap32 b(width, height);
  b.Clear(colour);
  return b;
}

// Each channel is computed mod 256: red x·37, green y·53, blue x·y·11, alpha always 0xFF; pixel
// (1, 1) is 0xFF25350B.
Bitmap32 Pattern(int width, int height) {
  Bitmap32 b(width, height);
  for (int y = 0; y < height; ++y) {
    TColor32* row = b.MutableRow(y);
    for (int x = 0; x < width; ++x) {
      row[x] = 0xFF000000u | static_cast<TColor32>((x * 37) & 0xFF) << 16 |
               static_cast<TColor32>((y * 53) & 0xFF) << 8 |
               static_cast<TColor32>((x * y * 11) & 0xFF);
    }
  }
  return b;
}

UndoKind PendingUndoKind(const Document& document) {
  return document.PendingUndo() ? document.PendingUndo()->kind : UndoKind::kNone;
}

Bitmap32 UndoTarget(const Document& document) {
  return document.PendingUndo() ? EditTargetOf(document.PendingUndo()->picture) : Bitmap32();
}

// A size mismatch is logged and ends the check at once; otherwise the first differing pixel, in
// row order, is logged in hex and ends it.
bool SamePixels(const Bitmap32& a, const Bitmap32& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) {
    qWarning("size %dx%d vs %dx%d", a.Width(), a.Height(), b.Width(), b.Height());
    return false;
  }
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.Pixel(x, y) != b.Pixel(x, y)) {
        qWarning("(%d, %d): %08X vs %08X", x, y, a.Pixel(x, y), b.Pixel(x, y));
        return false;
      }
    }
  }
  return true;
}

// dir_ is declared before folder_, so the temporary folder exists when folder_ takes its path.
Harness::Harness() : folder_(dir_.path().toStdString()) {}

// The document is marked saved and the window hidden before unique_ptr destroys the window.
Harness::~Harness() {
  if (window_) {
    window_->session().document().MarkSaved();
    window_->hide();
  }
}

std::string Harness::WritePicture(const std::string& name, const Bitmap32& picture) const {
  const std::string path = Path(name);
  Project project;
  project.work_image = picture;
  // The picture is wrapped in a Project as its work image, and the file format is chosen from the
  // name's extension.
  SavePictureFile(path, FormatOfExtension(path), picture, project, SaveOptions{});
  return path;
}

// Builds a one-image ICO from a 32-bit BMP. The BMP's 14-byte file header is dropped, the DIB's
// height field at offset 8 is doubled for the colour rows plus the AND mask, and zeroed mask rows
// padded to 4 bytes are appended (width 16 gives (16 + 31) / 32 × 4 = 4 bytes per row).
std::string Harness::WriteIcon(const std::string& name, const Bitmap32& picture) const {
  Bytes bmp;
  EncodeBmp(picture, 32, bmp);
  Bytes dib(bmp.begin() + 14, bmp.end());             // the icon holds the DIB without file header
  const std::int32_t doubled = picture.Height() * 2;  // colour rows, then the AND mask
  std::memcpy(dib.data() + 8, &doubled, 4);
  const std::size_t mask_row = ((static_cast<std::size_t>(picture.Width()) + 31) / 32) * 4;
  dib.resize(dib.size() + mask_row * static_cast<std::size_t>(picture.Height()), 0);
  // ICONDIR: reserved 0, type 1, one image. Then the entry: width, height, no palette, reserved, 1
  // plane, 32 bits per pixel, followed by the size and offset written below.
  Bytes ico = {0,
               0,
               1,
               0,
               1,
               0,
               static_cast<std::uint8_t>(picture.Width()),
               static_cast<std::uint8_t>(picture.Height()),
               0,
               0,
               1,
               0,
               32,
               0};
  const auto size = static_cast<std::uint32_t>(dib.size());
  // The image data begins after the 6-byte directory and the single 16-byte entry: 6 + 16 = 22.
  const std::uint32_t offset = 22;
  for (std::uint32_t v : {size, offset}) {
    for (int i = 0; i < 4; ++i) ico.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  ico.insert(ico.end(), dib.begin(), dib.end());
  const std::string path = Path(name);
  WriteFileAtomically(path, ico);
  return path;
}

void Harness::WriteFile(const std::string& name, const std::string& bytes) const {
  // Creates or truncates the file in binary and reports no failure.
  std::ofstream(folder_ / name, std::ios::binary) << bytes;
}

std::string Harness::ReadFile(const std::string& name) const {
  // Binary mode keeps CRLF endings and Windows-1251 bytes exactly as written, so tests can compare
  // them byte for byte.
  std::ifstream in(folder_ / name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

MainWindow& Harness::Start() {
  // A new window replaces any earlier one. Settings tests call Start again after Close to read
  // back what the last window wrote. The lambdas capture this, which holds because the Harness
  // owns the window.
  window_ = std::make_unique<MainWindow>(folder_);
  Prompts& p = window_->prompts();
  p.open_file_name = [this] {
    ++open_asked;
    // Answers are used up from the front; an empty list returns an empty string, which counts as
    // cancelled.
    return open_answers.isEmpty() ? QString() : open_answers.takeFirst();
  };
  p.save_file_name = [this] {
    ++save_as_asked;
    return save_as_answer;
  };
  p.save_changes = [this](const QString& target) {
    ++save_changes_asked;
    save_changes_target = target;
    return save_changes_answer;
  };
  p.jpeg_quality = [this] { return jpeg_answer; };
  p.gif_colours = [this](const Bitmap32&) { return gif_answer; };
  p.show_error = [this](const QString& text) { errors << text; };
  p.show_message = [this](const QString& text) { messages << text; };
  p.open_url = [this](const QUrl& url) {
    opened_urls << url;
    return urls_open;
  };
  // A test that sets no choose_printer gets false, meaning no printer was chosen.
  p.choose_printer = [this](QPrinter* printer) {
    return choose_printer ? choose_printer(printer) : false;
  };
  window_->ShowAsSaved();
  // A window that never gets exposed only logs a warning; the test goes on.
  if (!QTest::qWaitForWindowExposed(window_.get())) qWarning("window not exposed");
  return *window_;
}

// close() returns false when the window refuses, for instance when save_changes_answer is Cancel.
bool Harness::Close() { return window_->close(); }

namespace {
// The timer has no parent and polls every 20 ms from whatever event loop is running, a modal
// dialog's exec included. It keeps polling until a visible modal matches. It then stops and
// deletes itself before answer runs, so events that answer processes cannot fire it again on the
// same dialog, and each call answers one dialog only.
void WhenModalMatches(std::function<bool(QWidget*)> match, std::function<void(QWidget*)> answer) {
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout,
                   [timer, match = std::move(match), answer = std::move(answer)] {
                     QWidget* modal = QApplication::activeModalWidget();
                     if (modal == nullptr || !modal->isVisible() || !match(modal)) return;
                     timer->stop();
                     timer->deleteLater();
                     answer(modal);
                   });
  timer->start();
}
}  // namespace

void WhenModalShows(std::function<void(QWidget*)> answer) {
  WhenModalMatches([](QWidget*) { return true; }, std::move(answer));
}

// Matches either the object name or the class name, so "QMessageBox" picks out a plain message
// box.
void WhenDialogShows(const QString& name, std::function<void(QWidget*)> answer) {
  WhenModalMatches(
      [name](QWidget* modal) {
        return modal->objectName() == name || QString(modal->metaObject()->className()) == name;
      },
      std::move(answer));
}

}  // namespace obramka::uitest
