#pragma once

// Compresses a picture for "Оптимизация JPEG" on a thread of its own, so the window keeps
// answering. One request at a time: a new request stops the one running and replaces any still
// waiting, and only the newest request's result arrives, on the window's thread.

#include <QObject>
#include <QString>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

#include "engine/files/metadata.h"
#include "engine/session/jpeg_optimisation.h"

namespace obramka {

class JpegCompressor : public QObject {
  Q_OBJECT

 public:
  explicit JpegCompressor(QObject* parent = nullptr);
  ~JpegCompressor() override;

  // `metadata` goes into the file (may be null).
  void Request(const Bitmap32& picture, const JpegOptimisationParams& params,
               std::shared_ptr<const PictureMetadata> metadata = {});
  // Nothing more arrives from any request made so far.
  void Cancel();
  // A request was made whose result has not arrived yet.
  bool busy() const { return busy_; }

 signals:
  void Compressed(std::shared_ptr<const JpegTrial> trial);
  void Failed(QString message);

 private:
  struct Job {
    std::uint64_t number = 0;
    Bitmap32 picture;
    JpegOptimisationParams params;
    std::shared_ptr<const PictureMetadata> metadata;
  };
  void Work();
  // Runs `deliver` on the window's thread if request `number` is still the newest by then.
  template <typename Deliver>
  void DeliverIfNewest(std::uint64_t number, Deliver deliver);

  // The window's thread only.
  std::uint64_t newest_ = 0;
  bool busy_ = false;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Job> waiting_;
  std::stop_source running_;  // stops the job being compressed
  bool quit_ = false;
  std::thread thread_;  // last: it starts once everything it uses exists
};

}  // namespace obramka
