#pragma once

// Memory made ready for the next commands while the window waits for the user. Writing fresh
// memory the first time is slow here (the system faults it in page by page), and a frame or an
// effect on a large photo needs a few picture-sized buffers at once. So a while after the picture
// changed, another thread makes sure a few buffers of about the picture's size, and one of a
// quarter of it, are kept ready, already touched. (At the idle scheduling class that thread
// waited behind any busy program on the other core, so it runs as a plain thread; it starts only
// once the window has waited.)

#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <cstddef>

namespace obramka {

class MemoryReserve : public QObject {
  Q_OBJECT

 public:
  static constexpr int kPause = 400;  // ms after the last change
  static constexpr int kBuffers = 3;

  explicit MemoryReserve(QObject* parent = nullptr);

  // The picture now holds this many pixels (0: none): the reserve follows after the pause.
  void PictureChanged(std::size_t pixels);

 private:
  void Prepare();

  std::size_t pixels_ = 0;
  QTimer pause_;
  QThreadPool pool_;  // last: destroyed first, it waits for the thread
};

}  // namespace obramka
