#pragma once

// What the JPEG reader and writer share with the compress-and-decode pair: libjpeg's error
// handling, the compressor and the decompressor driven a batch of rows at a time with a stop
// check between batches, and the memory the compressor keeps coefficients in. Private to the
// codecs.
//
// libjpeg reports errors through a callback that must not return. Ours records the message and
// longjmps back into the small function that called the library; those functions hold only
// plain C data, so the jump skips no destructor. The C++ side then throws Error.

// clang-format off
#include <cstdio>  // jpeglib.h uses FILE without including it
#include <jerror.h>
#include <jpeglib.h>
// clang-format on

#include <csetjmp>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "engine/files/codecs/codecs.h"
#include "engine/image/bitmap32.h"
#include "engine/image/pixel_buffer.h"
#include "engine/image/row_source.h"

namespace obramka::jpeg {

struct ErrorManager {
  jpeg_error_mgr pub;  // first, so libjpeg's pointer to it is a pointer to the whole
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  jpeg_progress_mgr progress;  // the decompressor's scan count check
};

// A progressive file may repeat its scans without end, each a pass over the whole picture;
// a real photo has about ten. Past this many the file is refused.
inline constexpr int kMaxJpegScans = 100;

void InstallErrorManager(ErrorManager& err);

// How a run of the library ended.
enum class Outcome { kDone, kFailed, kStopped };

// libjpeg keeps every coefficient of the picture while it computes Huffman tables for it
// (72 MB for 24 megapixels) and asks the system for that memory afresh on every run; touching
// fresh memory costs more than the rest of the compression. These arrays take it from pixel
// buffers instead, which come back from the previous run. Lives until the compressor is
// destroyed.
class CoefficientMemory {
 public:
  CoefficientMemory();
  ~CoefficientMemory();
  CoefficientMemory(const CoefficientMemory&) = delete;
  CoefficientMemory& operator=(const CoefficientMemory&) = delete;

  // Takes over the compressor's whole-picture block arrays (after jpeg_create_compress).
  void Install(j_compress_ptr cinfo);

  struct Array;

 private:
  static jvirt_barray_ptr Request(j_common_ptr cinfo, int pool_id, boolean pre_zero,
                                  JDIMENSION blocks_per_row, JDIMENSION rows,
                                  JDIMENSION max_access);
  static void Realize(j_common_ptr cinfo);
  static JBLOCKARRAY Access(j_common_ptr cinfo, jvirt_barray_ptr array, JDIMENSION start_row,
                            JDIMENSION num_rows, boolean writable);

  void (*library_realize_)(j_common_ptr) = nullptr;
  std::vector<std::unique_ptr<Array>> arrays_;
  std::shared_ptr<PixelBuffer> memory_;
};

// Creates the compressor (cinfo->err set by the caller), writes the rows of `source`, asked for
// top to bottom, with the options to `dest` and finishes. `memory` takes the coefficient arrays.
// Stopped between batches of rows once `stop` is requested.
Outcome Compress(j_compress_ptr cinfo, jpeg_destination_mgr* dest, CoefficientMemory* memory,
                 RowSource* source, const JpegOptions* options, const std::stop_token* stop,
                 const PictureMetadata* metadata = nullptr);

// Creates the decompressor (cinfo->err set by the caller), lets `install_source` set its data
// source, and reads the header. False when the library failed.
bool ReadHeader(j_decompress_ptr cinfo, void (*install_source)(j_decompress_ptr, void*),
                void* source_context);

// Decodes the picture whose header was read into a new bitmap (the size is checked first);
// throws Error when the data is bad, and gives nothing when stopped.
std::optional<Bitmap32> DecodeAfterHeader(j_decompress_ptr cinfo, std::stop_token stop);

[[noreturn]] void ReadFailed(const char* reason);
[[noreturn]] void WriteFailed(const char* reason);

}  // namespace obramka::jpeg
