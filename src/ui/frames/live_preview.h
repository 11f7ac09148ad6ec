#pragma once

// "Живой просмотр" under the frame tabs: with it ticked, every change of a frame control (a
// field, a list, a check box, a colour, the background, a frame or mask chosen in the catalog)
// renders the active tab's frame again after a short pause, as "Просмотр изменений" would. The
// render runs on the frame commands' render thread from a copy of the picture, so the window
// stays live; a newer change replaces an older render, whose result is dropped; a picture
// changed meanwhile (by any command) is never overwritten by a render of its older state. The
// reduced copy the view shows a large picture from is made on that thread too.

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>

class QCheckBox;

namespace obramka {

class FrameCommands;
class FrameHost;
struct FrameRenderTask;

class LivePreview : public QObject {
  Q_OBJECT

 public:
  static constexpr int kPause = 250;  // ms after the last change

  LivePreview(FrameHost* host, FrameCommands* frames);

  QCheckBox* check() const { return check_; }
  QTimer* pause_timer() { return &pause_; }
  // A frame control changed: the pause starts again while the preview is on.
  void ControlsChanged();
  // A frame was rendered by a command: the pending change is done with.
  void Cancel();
  // Whether a render is running on the other thread.
  bool rendering() const { return running_; }
  // Runs on the render's thread before each render (tests hold a render there).
  void set_render_hook(std::function<void()> hook) { render_hook_ = std::move(hook); }

 signals:
  void RenderStarted();
  // A render ended: `taken` when it became the picture; false when a newer change or command
  // replaced it, or it failed (its message then shows in the status bar).
  void RenderEnded(bool taken);

 private:
  void Start();
  void Finished(const std::shared_ptr<FrameRenderTask>& render, std::uint64_t change);

  FrameHost* host_;
  FrameCommands* frames_;
  QCheckBox* check_;
  QTimer pause_;
  bool running_ = false;
  bool wanted_again_ = false;  // the pause ended while a render ran
  std::uint64_t change_count_ = 0;
  std::function<void()> render_hook_;
};

}  // namespace obramka
