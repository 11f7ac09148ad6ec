#pragma once

// A main window in a fresh application folder, with every question the window asks answered
// by the test, and helpers to make picture files.

#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/image/bitmap32.h"
#include "engine/params/param_spec.h"
#include "ui/window/app_setup.h"
#include "ui/window/main_window.h"

namespace obramka::uitest {

// A width x height bitmap of one colour.
Bitmap32 Solid(int width, int height, TColor32 colour);
// Every pixel different, opaque.
Bitmap32 Pattern(int width, int height);
// Same size and pixels; the first difference is logged.
bool SamePixels(const Bitmap32& a, const Bitmap32& b);

// The control of a parameter's field under `root`, found by the name its table row gives it.
template <typename W, typename Params, typename T>
W* ControlOf(const QObject* root, const std::vector<FieldSpec<Params>>& table, T Params::*field) {
  return root->findChild<W*>(FieldOf(table, field).param.object_name);
}
// The kind of the pending undo step (kNone without one), and the edit target of the picture it
// brings back.
UndoKind PendingUndoKind(const Document& document);
Bitmap32 UndoTarget(const Document& document);

class Harness {
 public:
  Harness();
  ~Harness();

  const std::filesystem::path& folder() const { return folder_; }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  // Writes a picture file by its extension (BMP, PNG, JPEG, GIF, TIFF) as another program
  // would have, and returns its path.
  std::string WritePicture(const std::string& name, const Bitmap32& picture) const;
  // An icon file holding `picture` (a format the program reads but cannot write).
  std::string WriteIcon(const std::string& name, const Bitmap32& picture) const;
  void WriteFile(const std::string& name, const std::string& bytes) const;
  std::string ReadFile(const std::string& name) const;

  // Creates and shows the window (call after preparing the settings files).
  MainWindow& Start();
  MainWindow& window() { return *window_; }
  Document& doc() { return window_->session().document(); }
  // Ends the window the way the user closes it; returns whether it closed.
  bool Close();

  // The answers. Each question also counts how often it was asked.
  QStringList open_answers;                    // taken from the front; empty: cancelled
  std::optional<SaveAsChoice> save_as_answer;  // nothing: cancelled
  QMessageBox::StandardButton save_changes_answer = QMessageBox::No;
  std::optional<int> jpeg_answer = 90;
  std::optional<GifColours> gif_answer = GifColours::kAuto;
  int open_asked = 0;
  int save_as_asked = 0;
  int save_changes_asked = 0;
  QString save_changes_target;  // the file the question said "Да" would write
  QStringList errors;
  QStringList messages;
  QList<QUrl> opened_urls;
  bool urls_open = true;  // whether the system takes a link
  std::function<bool(QPrinter*)> choose_printer;

 private:
  QTemporaryDir dir_;
  std::filesystem::path folder_;
  std::unique_ptr<MainWindow> window_;
};

// Runs `answer` on the next modal dialog once it is showing (for the real dialogs).
void WhenModalShows(std::function<void(QWidget*)> answer);
// The same for the next modal dialog with that object name or, failing that, class name
// ("QMessageBox"), so a chain of dialogs can be answered one after the other.
void WhenDialogShows(const QString& name, std::function<void(QWidget*)> answer);

}  // namespace obramka::uitest

// main() for a Qt Test program: the application set up as the program sets itself up.
#define OBRAMKA_UI_TEST_MAIN(TestClass)     \
  int main(int argc, char** argv) {         \
    QApplication app(argc, argv);           \
    obramka::SetUpApplication(app);         \
    TestClass test;                         \
    return QTest::qExec(&test, argc, argv); \
  }
