// A picture compressed and decoded back at the same time: the decoder runs on a thread of its
// own and reads the compressed bytes while the encoder is still writing them, so the pair takes
// little longer than the slower of the two. The encoder is EncodeJpeg's and the decoder
// ReadJpeg's, so the bytes are those EncodeJpeg writes and the picture is what ReadJpeg reads
// from them.

#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "engine/files/codecs/codecs.h"
#include "engine/files/codecs/jpeg_glue.h"

namespace obramka {
namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;

struct Chunk {
  std::size_t size = 0;
  JOCTET bytes[kChunkBytes];
};

// The compressed bytes on their way from the encoder to the decoder, a filled buffer at a time.
class ByteChannel {
 public:
  void Push(std::unique_ptr<Chunk> chunk) {
    {
      std::lock_guard lock(mutex_);
      chunks_.push_back(std::move(chunk));
    }
    changed_.notify_one();
  }

  // No more chunks come. `complete`: the encoder finished and the decoder may drain what
  // arrived; otherwise the decoder gets nothing more.
  void Close(bool complete) {
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
      abandoned_ = !complete;
    }
    changed_.notify_one();
  }

  // The next chunk, waiting for the encoder; null when none will come.
  const Chunk* Next() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return abandoned_ || taken_ < chunks_.size() || closed_; });
    if (abandoned_ || taken_ == chunks_.size()) return nullptr;
    return chunks_[taken_++].get();
  }

  // The whole file, once the encoder has finished.
  Bytes Join() const {
    std::lock_guard lock(mutex_);
    std::size_t size = 0;
    for (const auto& c : chunks_) size += c->size;
    Bytes file;
    file.reserve(size);
    for (const auto& c : chunks_) file.insert(file.end(), c->bytes, c->bytes + c->size);
    return file;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::unique_ptr<Chunk>> chunks_;
  std::size_t taken_ = 0;
  bool closed_ = false;
  bool abandoned_ = false;
};

// ---- The encoder's side: each filled buffer goes into the channel as it is ----------------

struct ChannelDestination {
  jpeg_destination_mgr pub;  // first, so libjpeg's pointer to it is a pointer to the whole
  ByteChannel* channel;
  std::unique_ptr<Chunk> chunk;  // being filled
};

// Passes the filled chunk on and starts a new one; false when memory ran out.
bool HandOver(ChannelDestination* dest, std::size_t filled) {
  try {
    if (dest->chunk) {
      dest->chunk->size = filled;
      dest->channel->Push(std::move(dest->chunk));
    }
    dest->chunk = std::make_unique<Chunk>();
  } catch (const std::bad_alloc&) {
    return false;
  }
  dest->pub.next_output_byte = dest->chunk->bytes;
  dest->pub.free_in_buffer = kChunkBytes;
  return true;
}

void InitChannelDestination(j_compress_ptr cinfo) {
  if (!HandOver(reinterpret_cast<ChannelDestination*>(cinfo->dest), 0)) {
    ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
  }
}

boolean EmptyChannelDestination(j_compress_ptr cinfo) {
  if (!HandOver(reinterpret_cast<ChannelDestination*>(cinfo->dest), kChunkBytes)) {
    ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
  }
  return TRUE;
}

void TermChannelDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<ChannelDestination*>(cinfo->dest);
  bool ok = true;
  try {
    dest->chunk->size = kChunkBytes - dest->pub.free_in_buffer;
    dest->channel->Push(std::move(dest->chunk));
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (!ok) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
}

// ---- The decoder's side: it waits for the encoder's next chunk -----------------------------

struct ChannelSource {
  jpeg_source_mgr pub;  // first, as above
  ByteChannel* channel;
};

void InitChannelSource(j_decompress_ptr) {}

boolean FillFromChannel(j_decompress_ptr cinfo) {
  auto* src = reinterpret_cast<ChannelSource*>(cinfo->src);
  if (const Chunk* chunk = src->channel->Next()) {
    src->pub.next_input_byte = chunk->bytes;
    src->pub.bytes_in_buffer = chunk->size;
    return TRUE;
  }
  // The data ended early: as with a file cut short, the warning the error manager turns into
  // an error, and an end marker in case it does not.
  static const JOCTET kEnd[2] = {0xFF, JPEG_EOI};
  WARNMS(cinfo, JWRN_JPEG_EOF);
  src->pub.next_input_byte = kEnd;
  src->pub.bytes_in_buffer = 2;
  return TRUE;
}

void SkipInChannel(j_decompress_ptr cinfo, long count) {
  jpeg_source_mgr* src = cinfo->src;
  while (count > static_cast<long>(src->bytes_in_buffer)) {
    count -= static_cast<long>(src->bytes_in_buffer);
    src->fill_input_buffer(cinfo);
  }
  if (count > 0) {
    src->next_input_byte += count;
    src->bytes_in_buffer -= static_cast<std::size_t>(count);
  }
}

void TermChannelSource(j_decompress_ptr) {}

void InstallChannelSource(j_decompress_ptr cinfo, void* context) {
  auto* source = static_cast<ChannelSource*>(context);
  source->pub.init_source = InitChannelSource;
  source->pub.fill_input_buffer = FillFromChannel;
  source->pub.skip_input_data = SkipInChannel;
  source->pub.resync_to_restart = jpeg_resync_to_restart;
  source->pub.term_source = TermChannelSource;
  source->pub.bytes_in_buffer = 0;
  source->pub.next_input_byte = nullptr;
  cinfo->src = &source->pub;
}

struct DecompressGuard {
  jpeg_decompress_struct* cinfo;
  ~DecompressGuard() { jpeg_destroy_decompress(cinfo); }
};

struct CompressGuard {
  jpeg_compress_struct* cinfo;
  ~CompressGuard() { jpeg_destroy_compress(cinfo); }
};

std::optional<Bitmap32> DecodeFromChannel(ByteChannel& channel, std::stop_token stop) {
  jpeg::ErrorManager err;
  jpeg::InstallErrorManager(err);
  ChannelSource source{};
  source.channel = &channel;
  jpeg_decompress_struct cinfo{};
  cinfo.err = &err.pub;
  DecompressGuard guard{&cinfo};
  if (!jpeg::ReadHeader(&cinfo, InstallChannelSource, &source)) jpeg::ReadFailed(err.message);
  return jpeg::DecodeAfterHeader(&cinfo, stop);
}

// The decoder's thread. However the encoder ends, the decoder is let go and waited for before
// the channel goes.
class DecoderThread {
 public:
  DecoderThread(ByteChannel& channel, std::stop_token outer_stop)
      : channel_(channel),
        forward_stop_(std::move(outer_stop), [this] { stop_.request_stop(); }),
        thread_([this] {
          try {
            decoded_ = DecodeFromChannel(channel_, stop_.get_token());
          } catch (...) {
            error_ = std::current_exception();
          }
        }) {}

  ~DecoderThread() {
    if (thread_.joinable()) Finish(false);
  }

  // `complete`: the encoder wrote the whole file, which the decoder then reads to its end.
  void Finish(bool complete) {
    channel_.Close(complete);
    if (!complete) stop_.request_stop();
    thread_.join();
  }

  // After Finish: the picture, nothing when stopped, or the decoder's error thrown.
  std::optional<Bitmap32> Result() {
    if (error_) std::rethrow_exception(error_);
    return std::move(decoded_);
  }

 private:
  ByteChannel& channel_;
  std::stop_source stop_;
  std::stop_callback<std::function<void()>> forward_stop_;
  std::optional<Bitmap32> decoded_;
  std::exception_ptr error_;
  std::thread thread_;  // last: it starts once everything it uses exists
};

}  // namespace

std::optional<JpegRoundTrip> CompressAndDecodeJpeg(const Bitmap32& bitmap,
                                                   const JpegOptions& options, std::stop_token stop,
                                                   const PictureMetadata* metadata) {
  if (bitmap.Empty()) jpeg::WriteFailed("изображение пусто.");
  jpeg::ErrorManager err;
  jpeg::InstallErrorManager(err);
  ByteChannel channel;
  ChannelDestination dest{};
  dest.pub.init_destination = InitChannelDestination;
  dest.pub.empty_output_buffer = EmptyChannelDestination;
  dest.pub.term_destination = TermChannelDestination;
  dest.channel = &channel;
  DecoderThread decoder(channel, stop);
  jpeg::CoefficientMemory memory;  // outlives the compressor
  jpeg_compress_struct cinfo{};
  cinfo.err = &err.pub;
  BitmapRows rows(bitmap);
  jpeg::Outcome outcome;
  {
    CompressGuard guard{&cinfo};
    outcome = jpeg::Compress(&cinfo, &dest.pub, &memory, &rows, &options, &stop, metadata);
  }
  decoder.Finish(outcome == jpeg::Outcome::kDone);
  if (outcome == jpeg::Outcome::kFailed) jpeg::WriteFailed(err.message);
  if (outcome == jpeg::Outcome::kStopped || stop.stop_requested()) return std::nullopt;
  std::optional<Bitmap32> decoded = decoder.Result();
  if (!decoded) return std::nullopt;
  return JpegRoundTrip{channel.Join(), std::move(*decoded)};
}

}  // namespace obramka
