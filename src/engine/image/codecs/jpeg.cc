// JPEG reading and writing with libjpeg-turbo. Pixels go straight between the library and the
// Bitmap32 rows (B, G, R, A in memory, which libjpeg-turbo reads and writes as JCS_EXT_BGRA /
// JCS_EXT_BGRX), so a 24-megapixel photograph is never copied.
//
// libjpeg reports errors through a callback that must not return. Ours records the message and
// longjmps back into the small function that called the library; those functions hold only
// plain C data, so the jump skips no destructor. The C++ side then throws Error.

#include <fmt/format.h>
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>  // before jpeglib.h, which uses FILE
#include <memory>

#include "engine/error.h"
#include "engine/image/codecs/codecs.h"

namespace obramka {
namespace {

struct JpegErrorManager {
  jpeg_error_mgr pub;  // first, so libjpeg's pointer to it is a pointer to the whole
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// libjpeg conceals damaged entropy data and says so in a warning, as every viewer does; a file
// that ends early, though, would come back half grey, so running out of data is an error.
void EmitMessage(j_common_ptr cinfo, int msg_level) {
  if (msg_level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) ErrorExit(cinfo);
}

void OutputMessage(j_common_ptr) {}  // nothing goes to stderr

void InstallErrorManager(JpegErrorManager& err) {
  jpeg_std_error(&err.pub);
  err.pub.error_exit = ErrorExit;
  err.pub.emit_message = EmitMessage;
  err.pub.output_message = OutputMessage;
  err.message[0] = '\0';
}

// ---- Reading --------------------------------------------------------------------------------

enum class InkOrder { kNone, kAdobeInverted, kPlain };

// Creates the decompressor, reads the header and chooses the output colour space.
bool ReadJpegHeader(j_decompress_ptr cinfo, const std::uint8_t* data, std::size_t size) {
  auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  if (setjmp(err->jump)) return false;
  jpeg_create_decompress(cinfo);
  jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(cinfo, TRUE);
  // YCCK comes out as CMYK; CMYK is turned into RGB below. Everything else libjpeg-turbo turns
  // into B, G, R, 255 itself, greys included.
  const bool ink = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  cinfo->out_color_space = ink ? JCS_CMYK : JCS_EXT_BGRA;
  return true;
}

inline std::uint32_t MulDiv255(std::uint32_t a, std::uint32_t b) {
  std::uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;  // a * b / 255, rounded
}

// C, M, Y, K bytes to B, G, R, 255 in place. Adobe's files (the usual ones) store the inks
// inverted, 255 meaning none.
void InkToColour(std::uint8_t* row, std::uint32_t width, InkOrder order) {
  for (std::uint32_t x = 0; x < width; ++x, row += 4) {
    std::uint32_t c = row[0], m = row[1], y = row[2], k = row[3];
    if (order == InkOrder::kPlain) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    row[0] = static_cast<std::uint8_t>(MulDiv255(y, k));
    row[1] = static_cast<std::uint8_t>(MulDiv255(m, k));
    row[2] = static_cast<std::uint8_t>(MulDiv255(c, k));
    row[3] = 255;
  }
}

bool StartDecompress(j_decompress_ptr cinfo) {
  auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  if (setjmp(err->jump)) return false;
  jpeg_start_decompress(cinfo);
  return true;
}

// Rows [first, first + count) of the picture into `pixels`, whose row 0 is picture row `first`.
bool DecodeJpegRows(j_decompress_ptr cinfo, TColor32* pixels, JDIMENSION count, InkOrder ink) {
  auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  if (setjmp(err->jump)) return false;
  const JDIMENSION width = cinfo->output_width;
  const JDIMENSION first = cinfo->output_scanline;
  const JDIMENSION end = std::min(cinfo->output_height, first + count);
  constexpr int kBatch = 16;
  JSAMPROW rows[kBatch];
  while (cinfo->output_scanline < end) {
    const JDIMENSION next = cinfo->output_scanline;
    const JDIMENSION batch = std::min<JDIMENSION>(kBatch, end - next);
    for (JDIMENSION i = 0; i < batch; ++i) {
      rows[i] =
          reinterpret_cast<JSAMPROW>(pixels + static_cast<std::size_t>(next - first + i) * width);
    }
    const JDIMENSION got = jpeg_read_scanlines(cinfo, rows, batch);
    if (ink != InkOrder::kNone) {
      for (JDIMENSION i = 0; i < got; ++i) InkToColour(rows[i], width, ink);
    }
  }
  return true;
}

bool DecodeJpegPixels(j_decompress_ptr cinfo, TColor32* pixels, InkOrder ink) {
  return StartDecompress(cinfo) && DecodeJpegRows(cinfo, pixels, cinfo->output_height, ink);
}

InkOrder InkOf(const jpeg_decompress_struct& cinfo) {
  if (cinfo.out_color_space != JCS_CMYK) return InkOrder::kNone;
  return cinfo.saw_Adobe_marker ? InkOrder::kAdobeInverted : InkOrder::kPlain;
}

struct DecompressGuard {
  jpeg_decompress_struct* cinfo;
  ~DecompressGuard() { jpeg_destroy_decompress(cinfo); }
};

[[noreturn]] void ReadFailed(const char* reason) {
  throw Error(fmt::format("Не удалось прочитать файл JPEG: {}", reason));
}

// ---- Writing --------------------------------------------------------------------------------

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

bool CompressJpeg(j_compress_ptr cinfo, VectorDestination* dest, RowSource* bitmap,
                  const JpegOptions* options) {
  auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  if (setjmp(err->jump)) return false;
  jpeg_create_compress(cinfo);
  dest->pub.init_destination = InitDestination;
  dest->pub.empty_output_buffer = EmptyOutputBuffer;
  dest->pub.term_destination = TermDestination;
  cinfo->dest = &dest->pub;
  cinfo->image_width = static_cast<JDIMENSION>(bitmap->Width());
  cinfo->image_height = static_cast<JDIMENSION>(bitmap->Height());
  cinfo->input_components = 4;
  cinfo->in_color_space = JCS_EXT_BGRX;  // the alpha byte is skipped
  jpeg_set_defaults(cinfo);
  jpeg_set_quality(cinfo, std::clamp(options->quality, 1, 100), TRUE);
  cinfo->smoothing_factor = std::clamp(options->smoothing, 0, 100);
  cinfo->optimize_coding = options->optimize_coding ? TRUE : FALSE;
  if (options->progressive) jpeg_simple_progression(cinfo);
  jpeg_start_compress(cinfo, TRUE);
  constexpr int kBatch = 16;
  JSAMPROW rows[kBatch];
  while (cinfo->next_scanline < cinfo->image_height) {
    const JDIMENSION first = cinfo->next_scanline;
    const JDIMENSION count = std::min<JDIMENSION>(kBatch, cinfo->image_height - first);
    for (JDIMENSION i = 0; i < count; ++i) {
      // libjpeg only reads the rows; its prototype just lacks the const.
      rows[i] = reinterpret_cast<JSAMPROW>(
          const_cast<TColor32*>(bitmap->Row(static_cast<int>(first + i))));
    }
    jpeg_write_scanlines(cinfo, rows, count);
  }
  jpeg_finish_compress(cinfo);
  return true;
}

struct CompressGuard {
  jpeg_compress_struct* cinfo;
  ~CompressGuard() { jpeg_destroy_compress(cinfo); }
};

}  // namespace

Bitmap32 ReadJpeg(ByteSpan bytes) {
  JpegErrorManager err;
  InstallErrorManager(err);
  jpeg_decompress_struct cinfo{};
  cinfo.err = &err.pub;
  DecompressGuard guard{&cinfo};
  if (!ReadJpegHeader(&cinfo, bytes.data(), bytes.size())) ReadFailed(err.message);
  CheckPictureSize(cinfo.image_width, cinfo.image_height);
  Bitmap32 bitmap(static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height));
  if (!DecodeJpegPixels(&cinfo, bitmap.MutableBits(), InkOf(cinfo))) ReadFailed(err.message);
  return bitmap;
}

struct JpegRowReader::State {
  JpegErrorManager err;
  jpeg_decompress_struct cinfo{};
  bool created = false;
  ~State() {
    if (created) jpeg_destroy_decompress(&cinfo);
  }
};

JpegRowReader::JpegRowReader(ByteSpan bytes) : state_(std::make_unique<State>()) {
  State& s = *state_;
  InstallErrorManager(s.err);
  s.cinfo.err = &s.err.pub;
  s.created = true;
  if (!ReadJpegHeader(&s.cinfo, bytes.data(), bytes.size())) ReadFailed(s.err.message);
  CheckPictureSize(s.cinfo.image_width, s.cinfo.image_height);
  if (!StartDecompress(&s.cinfo)) ReadFailed(s.err.message);
}

JpegRowReader::~JpegRowReader() = default;

int JpegRowReader::Width() const { return static_cast<int>(state_->cinfo.output_width); }
int JpegRowReader::Height() const { return static_cast<int>(state_->cinfo.output_height); }

void JpegRowReader::Read(TColor32* rows, int count) {
  State& s = *state_;
  if (!DecodeJpegRows(&s.cinfo, rows, static_cast<JDIMENSION>(std::max(count, 0)),
                      InkOf(s.cinfo))) {
    ReadFailed(s.err.message);
  }
}

void EncodeJpeg(const Bitmap32& bitmap, const JpegOptions& options, Bytes& out) {
  BitmapRows rows(bitmap);
  EncodeJpeg(rows, options, out);
}

void EncodeJpeg(RowSource& bitmap, const JpegOptions& options, Bytes& out) {
  if (bitmap.Width() == 0 || bitmap.Height() == 0) {
    throw Error("Не удалось записать файл JPEG: изображение пусто.");
  }
  JpegErrorManager err;
  InstallErrorManager(err);
  jpeg_compress_struct cinfo{};
  cinfo.err = &err.pub;
  CompressGuard guard{&cinfo};
  auto dest = std::make_unique<VectorDestination>();
  dest->out = &out;
  const std::size_t old_size = out.size();
  if (!CompressJpeg(&cinfo, dest.get(), &bitmap, &options)) {
    out.resize(old_size);
    throw Error(fmt::format("Не удалось записать файл JPEG: {}", err.message));
  }
}

}  // namespace obramka
