#pragma once

// What the frame windows need of the window that holds them: its session and prompts, the view
// of the picture, the panels they are built into, and its way of running a command. The main
// window is the one host; the frame commands and the live preview see nothing else of it.

#include <QString>
#include <functional>

class QWidget;

namespace obramka {

class ImageView;
class Session;
class SidePanel;
struct Prompts;

class FrameHost {
 public:
  virtual Session& session() = 0;
  virtual Prompts& prompts() = 0;
  // The parent of the frame dialogs, and the window the colour-pick tool is placed beside.
  virtual QWidget* HostWindow() = 0;
  virtual ImageView* view() const = 0;
  // The side panel holds the frame panel in its frame block.
  virtual SidePanel* side_panel() const = 0;
  // The area under the view where the catalogs go.
  virtual QWidget* bottom_panel() const = 0;
  // Shows the bottom panel at its designed height when it was hidden, or hides it; then the
  // window is laid out again and the picture fitted to the view's new size.
  virtual void ShowBottomPanel(bool shown) = 0;
  // Runs a command with the window's error handling: false after a failure was reported.
  virtual bool RunCommand(const std::function<void()>& command) = 0;
  // A short notice in the status bar.
  virtual void ShowStatusMessage(const QString& text, int milliseconds) = 0;

 protected:
  ~FrameHost() = default;
};

}  // namespace obramka
