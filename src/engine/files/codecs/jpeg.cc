// JPEG reading and writing with libjpeg-turbo. Pixels go straight between the library and the
// Bitmap32 rows (B, G, R, A in memory, which libjpeg-turbo reads and writes as JCS_EXT_BGRA /
// JCS_EXT_BGRX), so a 24-megapixel photograph is never copied.

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "engine/error.h"
#include "engine/files/codecs/codecs.h"
#include "engine/files/codecs/jpeg_glue.h"
#include "engine/files/colour_profiles.h"
#include "engine/files/metadata.h"
#include "engine/image/numeric.h"

namespace obramka {
namespace jpeg {
namespace {

void ErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  if (cinfo->err->msg_code == JERR_BAD_PRECISION) {
    // 12-bit files: this libjpeg decodes 8-bit samples only.
    char reason[JMSG_LENGTH_MAX];
    std::snprintf(reason, sizeof(reason), "%s", err->message);
    std::snprintf(err->message, sizeof(err->message), "%d бит на канал не поддерживаются (%.60s)",
                  cinfo->err->msg_parm.i[0], reason);
  }
  std::longjmp(err->jump, 1);
}

// libjpeg conceals damaged entropy data and says so in a warning, as every viewer does; a file
// that ends early, though, would come back half grey, so running out of data is an error.
void EmitMessage(j_common_ptr cinfo, int msg_level) {
  if (msg_level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) ErrorExit(cinfo);
}

void OutputMessage(j_common_ptr) {}  // nothing goes to stderr

void LimitScans(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number <= kMaxJpegScans) return;
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  std::snprintf(err->message, sizeof err->message,
                "в файле больше %d сканов, так много не бывает в настоящих снимках", kMaxJpegScans);
  std::longjmp(err->jump, 1);
}

}  // namespace

void InstallErrorManager(ErrorManager& err) {
  jpeg_std_error(&err.pub);
  err.pub.error_exit = ErrorExit;
  err.pub.emit_message = EmitMessage;
  err.pub.output_message = OutputMessage;
  err.message[0] = '\0';
}

[[noreturn]] void ReadFailed(const char* reason) {
  throw Error(fmt::format("Не удалось прочитать файл JPEG: {}", reason));
}

[[noreturn]] void WriteFailed(const char* reason) {
  throw Error(fmt::format("Не удалось записать файл JPEG: {}", reason));
}

// ---- Reading --------------------------------------------------------------------------------

namespace {

bool StartDecompress(j_decompress_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  if (setjmp(err->jump)) return false;
  jpeg_start_decompress(cinfo);
  return true;
}

// Passes over the next `count` rows: libjpeg still decodes what the rows after them depend on
// (the entropy data, the rows an upsampler looks at), so those come out as if read in turn.
bool SkipRows(j_decompress_ptr cinfo, JDIMENSION count) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  if (setjmp(err->jump)) return false;
  jpeg_skip_scanlines(cinfo, count);
  return true;
}

// Rows [first, first + count) of the picture into `pixels`, whose row 0 is picture row `first`;
// stopped between batches of rows once `stop` is requested.
Outcome DecodeRows(j_decompress_ptr cinfo, TColor32* pixels, JDIMENSION count, const CmykToRgb* ink,
                   const std::stop_token* stop) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  if (setjmp(err->jump)) return Outcome::kFailed;
  const JDIMENSION width = cinfo->output_width;
  const JDIMENSION first = cinfo->output_scanline;
  const JDIMENSION end = std::min(cinfo->output_height, first + count);
  constexpr int kBatch = 16;
  JSAMPROW rows[kBatch];
  while (cinfo->output_scanline < end) {
    if (stop->stop_requested()) return Outcome::kStopped;
    const JDIMENSION next = cinfo->output_scanline;
    const JDIMENSION batch = std::min<JDIMENSION>(kBatch, end - next);
    for (JDIMENSION i = 0; i < batch; ++i) {
      rows[i] =
          reinterpret_cast<JSAMPROW>(pixels + static_cast<std::size_t>(next - first + i) * width);
    }
    const JDIMENSION got = jpeg_read_scanlines(cinfo, rows, batch);
    if (ink != nullptr) {
      for (JDIMENSION i = 0; i < got; ++i) {
        ink->Convert(rows[i], reinterpret_cast<TColor32*>(rows[i]), width);
      }
    }
  }
  return Outcome::kDone;
}

// CMYK (and YCCK, which comes out as CMYK) turned into screen colours through the file's own
// profile, or the standard press profile. Adobe's files (the usual ones) store the inks
// inverted, 255 meaning none.
std::unique_ptr<CmykToRgb> InkConverterOf(j_decompress_ptr cinfo) {
  if (cinfo->out_color_space != JCS_CMYK) return nullptr;
  JOCTET* icc = nullptr;
  unsigned int icc_size = 0;
  Bytes profile;
  if (jpeg_read_icc_profile(cinfo, &icc, &icc_size) && icc != nullptr) {
    profile.assign(icc, icc + icc_size);
  }
  std::free(icc);
  return std::make_unique<CmykToRgb>(profile, cinfo->saw_Adobe_marker != FALSE);
}

struct DecompressGuard {
  jpeg_decompress_struct* cinfo;
  ~DecompressGuard() { jpeg_destroy_decompress(cinfo); }
};

void InstallMemorySource(j_decompress_ptr cinfo, void* bytes) {
  const ByteSpan& span = *static_cast<const ByteSpan*>(bytes);
  jpeg_mem_src(cinfo, span.data(), static_cast<unsigned long>(span.size()));
}

}  // namespace

bool ReadHeader(j_decompress_ptr cinfo, void (*install_source)(j_decompress_ptr, void*),
                void* source_context) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  if (setjmp(err->jump)) return false;
  jpeg_create_decompress(cinfo);
  err->progress.progress_monitor = LimitScans;
  cinfo->progress = &err->progress;
  install_source(cinfo, source_context);
  jpeg_save_markers(cinfo, JPEG_APP0 + 2, 0xFFFF);  // the ICC profile, for CMYK files
  jpeg_read_header(cinfo, TRUE);
  // YCCK comes out as CMYK; CMYK is turned into RGB below. Everything else libjpeg-turbo turns
  // into B, G, R, 255 itself, greys included.
  const bool ink = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  cinfo->out_color_space = ink ? JCS_CMYK : JCS_EXT_BGRA;
  return true;
}

std::optional<Bitmap32> DecodeAfterHeader(j_decompress_ptr cinfo, std::stop_token stop) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  CheckPictureSize(cinfo->image_width, cinfo->image_height);
  Bitmap32 bitmap(static_cast<int>(cinfo->image_width), static_cast<int>(cinfo->image_height));
  const std::unique_ptr<CmykToRgb> ink = InkConverterOf(cinfo);
  if (!StartDecompress(cinfo)) ReadFailed(err->message);
  switch (DecodeRows(cinfo, bitmap.MutableBits(), cinfo->output_height, ink.get(), &stop)) {
    case Outcome::kDone:
      return bitmap;
    case Outcome::kStopped:
      return std::nullopt;
    case Outcome::kFailed:
      break;
  }
  ReadFailed(err->message);
}

// ---- Writing --------------------------------------------------------------------------------

// The arrays are ours, not the library's: Request hands out a pointer to an Array under the
// library's opaque type and Access takes it back.
struct CoefficientMemory::Array {
  JDIMENSION blocks_per_row = 0;
  JDIMENSION rows = 0;
  bool pre_zero = false;
  std::vector<JBLOCKROW> row_pointers;  // empty until realised
};

CoefficientMemory::CoefficientMemory() = default;
CoefficientMemory::~CoefficientMemory() = default;

void CoefficientMemory::Install(j_compress_ptr cinfo) {
  cinfo->client_data = this;
  library_realize_ = cinfo->mem->realize_virt_arrays;
  cinfo->mem->request_virt_barray = Request;
  cinfo->mem->realize_virt_arrays = Realize;
  cinfo->mem->access_virt_barray = Access;
}

// These run inside the library: a failure leaves through ERREXIT, once every C++ object of the
// function is gone.
jvirt_barray_ptr CoefficientMemory::Request(j_common_ptr cinfo, int, boolean pre_zero,
                                            JDIMENSION blocks_per_row, JDIMENSION rows,
                                            JDIMENSION) {
  auto* self = static_cast<CoefficientMemory*>(cinfo->client_data);
  Array* array = nullptr;
  try {
    self->arrays_.push_back(std::make_unique<Array>());
    array = self->arrays_.back().get();
  } catch (const std::bad_alloc&) {
  }
  if (array == nullptr) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 1);
  array->blocks_per_row = blocks_per_row;
  array->rows = rows;
  array->pre_zero = pre_zero != FALSE;
  return reinterpret_cast<jvirt_barray_ptr>(array);
}

void CoefficientMemory::Realize(j_common_ptr cinfo) {
  auto* self = static_cast<CoefficientMemory*>(cinfo->client_data);
  self->library_realize_(cinfo);  // the library's own sample arrays, if it asked for any
  std::size_t blocks = 0;
  for (const auto& a : self->arrays_) blocks += std::size_t{a->blocks_per_row} * a->rows;
  if (blocks == 0 || self->memory_) return;
  bool ok = true;
  try {
    // One buffer for all of them: the pixel buffers keep only a few large blocks.
    self->memory_ = NewPixelBuffer(blocks * sizeof(JBLOCK), false);
    auto* next = static_cast<JBLOCK*>(self->memory_->data());
    for (const auto& a : self->arrays_) {
      a->row_pointers.resize(a->rows);
      for (JDIMENSION r = 0; r < a->rows; ++r, next += a->blocks_per_row) {
        a->row_pointers[r] = next;
      }
      if (a->pre_zero && a->rows > 0) {
        std::memset(a->row_pointers[0], 0,
                    std::size_t{a->blocks_per_row} * a->rows * sizeof(JBLOCK));
      }
    }
  } catch (const std::exception&) {  // no memory, or beyond the pixel memory limit
    ok = false;
  }
  if (!ok) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 2);
}

JBLOCKARRAY CoefficientMemory::Access(j_common_ptr cinfo, jvirt_barray_ptr ptr,
                                      JDIMENSION start_row, JDIMENSION num_rows, boolean) {
  auto* array = reinterpret_cast<Array*>(ptr);
  if (array->row_pointers.empty() || start_row > array->rows ||
      num_rows > array->rows - start_row) {
    ERREXIT(cinfo, JERR_BAD_VIRTUAL_ACCESS);
  }
  return array->row_pointers.data() + start_row;
}

namespace {

// A JFIF density: a whole number of dots per inch in 1..65535.
UINT16 DensityField(double dpi) {
  return static_cast<UINT16>(std::clamp<long double>(RoundHalfEven(dpi), 1, 65535));
}

// The metadata as markers after the frame header: the EXIF and the XMP packet in APP1, the ICC
// profile in APP2 chunks of at most 65 519 bytes, numbered from 1. An EXIF or XMP too large
// for one marker is left out.
void WriteMetadataMarkers(j_compress_ptr cinfo, const PictureMetadata& metadata) {
  constexpr std::size_t kMarkerMax = 65533;
  const auto write = [&](int marker, std::string_view head, const std::uint8_t* data,
                         std::size_t size) {
    std::vector<JOCTET> body(head.begin(), head.end());
    body.insert(body.end(), data, data + size);
    jpeg_write_marker(cinfo, marker, body.data(), static_cast<unsigned>(body.size()));
  };
  static constexpr std::string_view kExif("Exif\0\0", 6);
  static constexpr std::string_view kXmp("http://ns.adobe.com/xap/1.0/\0", 29);
  static constexpr std::string_view kIcc("ICC_PROFILE\0", 12);
  if (!metadata.exif.empty() && metadata.exif.size() + kExif.size() <= kMarkerMax) {
    write(JPEG_APP0 + 1, kExif, metadata.exif.data(), metadata.exif.size());
  }
  if (!metadata.xmp.empty() && metadata.xmp.size() + kXmp.size() <= kMarkerMax) {
    write(JPEG_APP0 + 1, kXmp, reinterpret_cast<const std::uint8_t*>(metadata.xmp.data()),
          metadata.xmp.size());
  }
  constexpr std::size_t kIccChunk = kMarkerMax - 14;
  const std::size_t chunks = (metadata.icc.size() + kIccChunk - 1) / kIccChunk;
  if (chunks > 0 && chunks <= 255) {
    for (std::size_t i = 0; i < chunks; ++i) {
      const std::size_t begin = i * kIccChunk;
      const std::size_t size = std::min(kIccChunk, metadata.icc.size() - begin);
      std::string head(kIcc);
      head += static_cast<char>(i + 1);
      head += static_cast<char>(chunks);
      write(JPEG_APP0 + 2, head, metadata.icc.data() + begin, size);
    }
  }
}

}  // namespace

Outcome Compress(j_compress_ptr cinfo, jpeg_destination_mgr* dest, CoefficientMemory* memory,
                 RowSource* source, const JpegOptions* options, const std::stop_token* stop,
                 const PictureMetadata* metadata) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  if (setjmp(err->jump)) return Outcome::kFailed;
  jpeg_create_compress(cinfo);
  memory->Install(cinfo);
  cinfo->dest = dest;
  cinfo->image_width = static_cast<JDIMENSION>(source->Width());
  cinfo->image_height = static_cast<JDIMENSION>(source->Height());
  cinfo->input_components = 4;
  cinfo->in_color_space = JCS_EXT_BGRX;  // the alpha byte is skipped
  jpeg_set_defaults(cinfo);
  jpeg_set_quality(cinfo, std::clamp(options->quality, 1, 100), TRUE);
  cinfo->smoothing_factor = std::clamp(options->smoothing, 0, 100);
  cinfo->optimize_coding = options->optimize_coding ? TRUE : FALSE;
  if (options->progressive) jpeg_simple_progression(cinfo);
  // Without a resolution the JFIF header says only that the pixels are square.
  if (metadata != nullptr && metadata->resolution.Known()) {
    cinfo->density_unit = 1;  // dots per inch
    cinfo->X_density = DensityField(metadata->resolution.x);
    cinfo->Y_density = DensityField(metadata->resolution.y);
  }
  jpeg_start_compress(cinfo, TRUE);
  if (metadata != nullptr) WriteMetadataMarkers(cinfo, *metadata);
  // A source's row is only valid until it is asked for the next, so rows go to libjpeg one at
  // a time (it keeps what it needs of each in its own buffers).
  while (cinfo->next_scanline < cinfo->image_height) {
    if (stop->stop_requested()) {
      jpeg_abort_compress(cinfo);
      return Outcome::kStopped;
    }
    // libjpeg only reads the row; its prototype just lacks the const.
    JSAMPROW row = reinterpret_cast<JSAMPROW>(
        const_cast<TColor32*>(source->Row(static_cast<int>(cinfo->next_scanline))));
    jpeg_write_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_compress(cinfo);
  return Outcome::kDone;
}

namespace {

// Compressed bytes gather in a fixed buffer and are appended to the output vector a buffer at a
// time.
struct VectorDestination {
  jpeg_destination_mgr pub;  // first, as with the error manager
  Bytes* out;
  JOCTET buffer[64 * 1024];
};

// Appends; false when memory ran out (nothing may be thrown through libjpeg).
bool AppendChunk(Bytes& out, const JOCTET* data, std::size_t size) {
  try {
    out.insert(out.end(), data, data + size);
    return true;
  } catch (...) {
    return false;
  }
}

void InitDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = sizeof(dest->buffer);
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
  if (!AppendChunk(*dest->out, dest->buffer, sizeof(dest->buffer))) {
    ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
  }
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = sizeof(dest->buffer);
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
  if (!AppendChunk(*dest->out, dest->buffer, sizeof(dest->buffer) - dest->pub.free_in_buffer)) {
    ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
  }
}

struct CompressGuard {
  jpeg_compress_struct* cinfo;
  ~CompressGuard() { jpeg_destroy_compress(cinfo); }
};

}  // namespace
}  // namespace jpeg

Bitmap32 ReadJpeg(ByteSpan bytes) {
  jpeg::ErrorManager err;
  jpeg::InstallErrorManager(err);
  jpeg_decompress_struct cinfo{};
  cinfo.err = &err.pub;
  jpeg::DecompressGuard guard{&cinfo};
  if (!jpeg::ReadHeader(&cinfo, jpeg::InstallMemorySource, &bytes)) {
    jpeg::ReadFailed(err.message);
  }
  return *jpeg::DecodeAfterHeader(&cinfo, {});
}

struct JpegRowReader::State {
  jpeg::ErrorManager err;
  jpeg_decompress_struct cinfo{};
  bool created = false;
  std::unique_ptr<CmykToRgb> ink;
  ~State() {
    if (created) jpeg_destroy_decompress(&cinfo);
  }
};

JpegRowReader::JpegRowReader(ByteSpan bytes) : state_(std::make_unique<State>()) {
  State& s = *state_;
  jpeg::InstallErrorManager(s.err);
  s.cinfo.err = &s.err.pub;
  s.created = true;
  if (!jpeg::ReadHeader(&s.cinfo, jpeg::InstallMemorySource, &bytes)) {
    jpeg::ReadFailed(s.err.message);
  }
  CheckPictureSize(s.cinfo.image_width, s.cinfo.image_height);
  s.ink = jpeg::InkConverterOf(&s.cinfo);
  if (!jpeg::StartDecompress(&s.cinfo)) jpeg::ReadFailed(s.err.message);
}

JpegRowReader::~JpegRowReader() = default;

int JpegRowReader::Width() const { return static_cast<int>(state_->cinfo.output_width); }
int JpegRowReader::Height() const { return static_cast<int>(state_->cinfo.output_height); }

bool JpegRowReader::SingleScan() const {
  const jpeg_decompress_struct& c = state_->cinfo;
  return c.progressive_mode == FALSE && c.comps_in_scan == c.num_components;
}

void JpegRowReader::Skip(int count) {
  State& s = *state_;
  if (!jpeg::SkipRows(&s.cinfo, static_cast<JDIMENSION>(std::max(count, 0)))) {
    jpeg::ReadFailed(s.err.message);
  }
}

void JpegRowReader::Read(TColor32* rows, int count) {
  State& s = *state_;
  const std::stop_token never;
  if (jpeg::DecodeRows(&s.cinfo, rows, static_cast<JDIMENSION>(std::max(count, 0)), s.ink.get(),
                       &never) != jpeg::Outcome::kDone) {
    jpeg::ReadFailed(s.err.message);
  }
}

void EncodeJpeg(const Bitmap32& bitmap, const JpegOptions& options, Bytes& out) {
  BitmapRows rows(bitmap);
  EncodeJpeg(rows, options, out);
}

void EncodeJpeg(RowSource& rows, const JpegOptions& options, Bytes& out,
                const PictureMetadata* metadata) {
  if (rows.Width() == 0 || rows.Height() == 0) jpeg::WriteFailed("изображение пусто.");
  jpeg::ErrorManager err;
  jpeg::InstallErrorManager(err);
  auto dest = std::make_unique<jpeg::VectorDestination>();
  dest->pub.init_destination = jpeg::InitDestination;
  dest->pub.empty_output_buffer = jpeg::EmptyOutputBuffer;
  dest->pub.term_destination = jpeg::TermDestination;
  dest->out = &out;
  jpeg::CoefficientMemory memory;  // outlives the compressor
  jpeg_compress_struct cinfo{};
  cinfo.err = &err.pub;
  jpeg::CompressGuard guard{&cinfo};
  const std::size_t old_size = out.size();
  const std::stop_token never;
  if (jpeg::Compress(&cinfo, &dest->pub, &memory, &rows, &options, &never, metadata) !=
      jpeg::Outcome::kDone) {
    out.resize(old_size);
    jpeg::WriteFailed(err.message);
  }
}

}  // namespace obramka
