#include "ui/dialogs/jpeg_compressor.h"

#include <exception>
#include <utility>

namespace obramka {

JpegCompressor::JpegCompressor(QObject* parent) : QObject(parent), thread_([this] { Work(); }) {}

JpegCompressor::~JpegCompressor() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
    running_.request_stop();
  }
  wake_.notify_one();
  thread_.join();
}

void JpegCompressor::Request(const Bitmap32& picture, const JpegOptimisationParams& params,
                             std::shared_ptr<const PictureMetadata> metadata) {
  ++newest_;
  busy_ = true;
  {
    std::lock_guard lock(mutex_);
    // The copy shares the picture's pixels; nothing writes them while the dialog shows them.
    waiting_ = Job{newest_, picture, params, std::move(metadata)};
    running_.request_stop();
  }
  wake_.notify_one();
}

void JpegCompressor::Cancel() {
  ++newest_;  // whatever is on its way is now out of date
  busy_ = false;
  std::lock_guard lock(mutex_);
  waiting_.reset();
  running_.request_stop();
}

template <typename Deliver>
void JpegCompressor::DeliverIfNewest(std::uint64_t number, Deliver deliver) {
  // Queued to this object: dropped if it is gone by then.
  QMetaObject::invokeMethod(
      this,
      [this, number, deliver = std::move(deliver)] {
        if (number != newest_) return;
        busy_ = false;
        deliver();
      },
      Qt::QueuedConnection);
}

void JpegCompressor::Work() {
  for (;;) {
    Job job;
    std::stop_token stop;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return quit_ || waiting_.has_value(); });
      if (quit_) return;
      job = std::move(*waiting_);
      waiting_.reset();
      running_ = std::stop_source();
      stop = running_.get_token();
    }
    try {
      std::optional<JpegTrial> trial = TryToSave(job.picture, job.params, stop, job.metadata.get());
      job.picture.Free();    // the window may write its picture again
      if (!trial) continue;  // a newer request came
      auto shared = std::make_shared<const JpegTrial>(std::move(*trial));
      DeliverIfNewest(job.number, [this, shared] { emit Compressed(shared); });
    } catch (const std::exception& e) {
      DeliverIfNewest(job.number,
                      [this, message = QString::fromUtf8(e.what())] { emit Failed(message); });
    }
  }
}

}  // namespace obramka
