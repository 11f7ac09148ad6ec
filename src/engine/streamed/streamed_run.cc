#include "engine/streamed/streamed_run.h"

#include <omp.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/effects/brightness_contrast.h"
#include "engine/effects/effect_params.h"
#include "engine/effects/neighbour_filters.h"
#include "engine/effects/tint_filter.h"
#include "engine/effects/tone_filters.h"
#include "engine/error.h"
#include "engine/files/codecs/codecs.h"
#include "engine/files/metadata.h"
#include "engine/frames/border.h"
#include "engine/frames/classic_frame.h"
#include "engine/image/bitmap24.h"

namespace obramka {

namespace {

// Rows travel in bands of this many: two JPEG rows of blocks.
constexpr int kBand = 16;

// ---- rows made on a core of their own ----

// Rows that a thread of their own makes ahead, a band at a time from the top, into a ring of
// bands: `make(rows, top, count)` fills rows top .. top + count - 1, called in order. Rows are
// asked for top to bottom; a row is valid until the next is asked for.
class RowsMadeAhead final : public RowSource {
 public:
  using Make = std::function<void(TColor32* rows, int top, int count)>;

  RowsMadeAhead(int width, int height, int band, int ring_bands, Make make)
      : width_(width),
        height_(height),
        band_(band),
        ring_rows_(band * ring_bands),
        make_(std::move(make)) {
    ring_.resize(static_cast<std::size_t>(ring_rows_) * width_);
    thread_ = std::thread([this] { MakeAll(); });
  }

  ~RowsMadeAhead() override {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  int Width() const override { return width_; }
  int Height() const override { return height_; }

  const TColor32* Row(int y) override {
    std::unique_lock lock(mutex_);
    if (y > released_) {
      released_ = y;  // rows above y are done with
      if (y % band_ == 0) changed_.notify_all();
    }
    changed_.wait(lock, [&] { return made_ > y || error_; });
    if (error_) std::rethrow_exception(error_);
    return ring_.data() + static_cast<std::size_t>(y % ring_rows_) * width_;
  }

 private:
  void MakeAll() {
    try {
      for (int top = 0; top < height_; top += band_) {
        {
          std::unique_lock lock(mutex_);
          changed_.wait(lock, [&] { return stop_ || top + band_ - released_ <= ring_rows_; });
          if (stop_) return;
        }
        // Bands start at multiples of the band, so a band never wraps round the ring.
        const int count = std::min(band_, height_ - top);
        make_(ring_.data() + static_cast<std::size_t>(top % ring_rows_) * width_, top, count);
        {
          std::lock_guard lock(mutex_);
          made_ = top + count;
        }
        changed_.notify_all();
      }
    } catch (...) {
      {
        std::lock_guard lock(mutex_);
        error_ = std::current_exception();
      }
      changed_.notify_all();
    }
  }

  int width_;
  int height_;
  int band_;
  int ring_rows_;
  Make make_;
  std::vector<TColor32> ring_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int made_ = 0;
  int released_ = 0;
  bool stop_ = false;
  std::exception_ptr error_;
  std::thread thread_;
};

// Rows made by the same kind of function on the calling thread, a band at a time as they are
// asked for (top to bottom): for a batch, whose other cores are busy with other photos.
class RowsMadeHere final : public RowSource {
 public:
  using Make = RowsMadeAhead::Make;

  RowsMadeHere(int width, int height, int band, Make make)
      : width_(width), height_(height), band_rows_(band), make_(std::move(make)) {
    band_.resize(static_cast<std::size_t>(band_rows_) * width_);
  }

  int Width() const override { return width_; }
  int Height() const override { return height_; }

  const TColor32* Row(int y) override {
    while (y >= top_ + count_) {
      top_ += count_;
      count_ = std::min(band_rows_, height_ - top_);
      make_(band_.data(), top_, count_);
    }
    return band_.data() + static_cast<std::size_t>(y - top_) * width_;
  }

 private:
  int width_;
  int height_;
  int band_rows_;
  Make make_;
  std::vector<TColor32> band_;
  int top_ = 0;
  int count_ = 0;
};

// Rows made a band at a time on a thread of their own (keeping `ring_bands` bands) or here.
std::unique_ptr<RowSource> MadeRows(DecodeOn where, int width, int height, int band, int ring_bands,
                                    RowsMadeAhead::Make make) {
  if (where == DecodeOn::kOwnThread) {
    return std::make_unique<RowsMadeAhead>(width, height, band, ring_bands, std::move(make));
  }
  return std::make_unique<RowsMadeHere>(width, height, band, std::move(make));
}

// The rows of a JPEG as its decoder delivers them.
std::unique_ptr<RowSource> DecodedRows(Bytes bytes, DecodeOn where) {
  struct Decoding {
    explicit Decoding(Bytes b) : bytes(std::move(b)), reader(bytes) {}
    Bytes bytes;
    JpegRowReader reader;
  };
  auto decoding = std::make_shared<Decoding>(std::move(bytes));
  return MadeRows(
      where, decoding->reader.Width(), decoding->reader.Height(), kBand, 8,
      [decoding](TColor32* rows, int, int count) { decoding->reader.Read(rows, count); });
}

// ---- effects, a band at a time ----

void RowTo24(const TColor32* src, int width, std::uint8_t* dst) {
  for (int x = 0; x < width; ++x, dst += 3) {
    const TColor32 c = src[x];
    dst[0] = static_cast<std::uint8_t>(c);
    dst[1] = static_cast<std::uint8_t>(c >> 8);
    dst[2] = static_cast<std::uint8_t>(c >> 16);
  }
}

void RowTo32(const std::uint8_t* src, int width, TColor32* dst) {
  for (int x = 0; x < width; ++x, src += 3) {
    dst[x] = 0xFF000000u | (TColor32{src[2]} << 16) | (TColor32{src[1]} << 8) | src[0];
  }
}

// One effect over the rows of the stage before it, as the effect run does it over the whole
// picture: the colours as 24-bit bytes, the filter, then opaque. Each band holds its rows and
// the next row of the picture as it was, which the neighbour filters read.
class EffectRows final : public RowSource {
 public:
  EffectRows(std::unique_ptr<RowSource> upstream, StreamedEffect effect)
      : upstream_(std::move(upstream)),
        effect_(effect),
        width_(upstream_->Width()),
        height_(upstream_->Height()),
        blur_(width_, 1) {
    rows24_.SetSize(width_, kBand + 1);
    out_.SetSize(width_, kBand);
  }

  int Width() const override { return width_; }
  int Height() const override { return height_; }

  const TColor32* Row(int y) override {
    while (y >= top_ + count_) NextBand();
    return out_.Row(y - top_);
  }

 private:
  std::size_t Stride() const { return rows24_.Stride(); }

  void NextBand() {
    const int top = top_ + count_;
    const int count = std::min(kBand, height_ - top);
    if (effect_ == StreamedEffect::kInvert || effect_ == StreamedEffect::kGrayScale) {
      // Pixel by pixel, straight on the 32-bit rows, as through the 24-bit bytes: each colour
      // byte c becomes 255 - c, or the three its grey; the pixel opaque.
      TColor32* out = out_.MutableBits();
      for (int i = 0; i < count; ++i, out += width_) {
        const TColor32* in = upstream_->Row(top + i);
        if (effect_ == StreamedEffect::kGrayScale) {
          GrayScaleRow(in, width_, out);
        } else {
          for (int x = 0; x < width_; ++x) out[x] = ~in[x] | 0xFF000000u;
        }
      }
      top_ = top;
      count_ = count;
      return;
    }
    // The row after the last band is this band's first, as it was.
    if (top > 0) std::memmove(rows24_.Row(0), rows24_.Row(count_), Stride());
    for (int i = top > 0 ? 1 : 0; i <= count && top + i < height_; ++i) {
      RowTo24(upstream_->Row(top + i), width_, rows24_.Row(i));
    }
    Apply(top, count);
    TColor32* out = out_.MutableBits();
    for (int i = 0; i < count; ++i) {
      RowTo32(rows24_.Row(i), width_, out + static_cast<std::size_t>(i) * width_);
    }
    if (effect_ == StreamedEffect::kSepia) AdjustBrightness(out_, 150);
    top_ = top;
    count_ = count;
  }

  // The filter on rows 0 .. count - 1 of the band (picture rows top ...); row `count` holds the
  // next picture row, unfiltered, when there is one.
  void Apply(int top, int count) {
    switch (effect_) {
      case StreamedEffect::kInvert:  // done on the 32-bit rows (NextBand)
      case StreamedEffect::kGrayScale:
        return;
      case StreamedEffect::kSepia: {
        // The whole-picture filter on the band's rows.
        Bitmap24 view(width_, count);
        std::memcpy(view.Bits(), rows24_.Bits(), Stride() * count);
        TintFilter(view, kSepiaColour);
        std::memcpy(rows24_.Bits(), view.Bits(), Stride() * count);
        return;
      }
      case StreamedEffect::kEmboss:
        // Every row but the picture's last, from itself and the row below as it was.
        for (int i = 0; i < count && top + i + 1 < height_; ++i) {
          EmbossRow(rows24_.Row(i), rows24_.Row(i + 1), width_);
        }
        return;
      case StreamedEffect::kBlur:
        for (int i = 0; i < count; ++i) BlurRow(top + i, i);
        return;
    }
  }

  // Row y (band row i) in place: above it the row just blurred, below it the next row as it
  // was; the last row of the picture reads its row 1, blurred long before, kept for it.
  void BlurRow(int y, int i) {
    std::uint8_t* out = rows24_.Row(i);
    const int u = DiagonalBlurRow::UpperRow(y, 1);
    const int l = DiagonalBlurRow::LowerRow(y, 1, height_);
    const std::uint8_t* upper = u == y ? out : (i > 0 ? rows24_.Row(i - 1) : last_blurred_.data());
    const std::uint8_t* lower = out;
    if (l == y + 1) {
      lower = rows24_.Row(i + 1);
    } else if (l != y) {
      lower = row_one_.data();
    }
    blur_.Blur(out, upper, lower);
    if (y == 1) row_one_.assign(out, out + Stride());
    last_blurred_.assign(out, out + Stride());
  }

  std::unique_ptr<RowSource> upstream_;
  StreamedEffect effect_;
  int width_;
  int height_;
  DiagonalBlurRow blur_;
  Bitmap24 rows24_;  // the band and the row after it, as 24-bit colours
  Bitmap32 out_;     // the band as the effect leaves it
  int top_ = 0;
  int count_ = 0;
  std::vector<std::uint8_t> last_blurred_;
  std::vector<std::uint8_t> row_one_;
};

// ---- the frame around the photo ----

// The framed picture: the frame's band of rows, then the photo layer's rows over the photo's
// place (opaque, so they replace what is there).
class FramedRows final : public RowSource {
 public:
  using DrawBand = std::function<void(int top, Bitmap32& band)>;
  FramedRows(std::unique_ptr<RowSource> photo, int width, int height, int photo_x, int photo_y,
             DrawBand draw)
      : photo_(std::move(photo)),
        width_(width),
        height_(height),
        photo_x_(photo_x),
        photo_y_(photo_y),
        draw_(std::move(draw)) {}

  int Width() const override { return width_; }
  int Height() const override { return height_; }

  const TColor32* Row(int y) override {
    if (y < top_ || y >= top_ + band_.Height()) NextBand(y - y % kBand);
    return band_.Row(y - top_);
  }

 private:
  void NextBand(int top) {
    const int count = std::min(kBand, height_ - top);
    if (band_.Height() != count) band_.SetSize(width_, count);
    draw_(top, band_);
    const int pw = photo_->Width();
    const int from = std::max(top, photo_y_);
    const int to = std::min(top + count, photo_y_ + photo_->Height());
    const int x0 = std::max(photo_x_, 0);
    const int x1 = std::min(photo_x_ + pw, width_);
    TColor32* bits = band_.MutableBits();
    for (int y = from; y < to; ++y) {
      const TColor32* row = photo_->Row(y - photo_y_);
      std::memcpy(bits + static_cast<std::size_t>(y - top) * width_ + x0, row + (x0 - photo_x_),
                  static_cast<std::size_t>(std::max(0, x1 - x0)) * sizeof(TColor32));
    }
    top_ = top;
  }

  std::unique_ptr<RowSource> photo_;
  int width_;
  int height_;
  int photo_x_;
  int photo_y_;
  DrawBand draw_;
  Bitmap32 band_;
  int top_ = 0;
};

// ---- a photo to be turned upright by its EXIF orientation ----

// The photo as TurnUpright shows it, made a band of rows at a time from the whole decoded
// picture: the turned copy is never held whole. A quarter turn takes, for one band, a short run
// of every stored row; tall bands make those runs a few cache lines long.
class TurnedPicture {
 public:
  static constexpr int kBandRows = 4 * kBand;

  TurnedPicture(Bitmap32 stored, int orientation)
      : stored_(std::move(stored)), orientation_(orientation), swaps_(orientation >= 5) {}

  int Width() const { return swaps_ ? stored_.Height() : stored_.Width(); }
  int Height() const { return swaps_ ? stored_.Width() : stored_.Height(); }

  // Rows top .. top + count - 1 into `rows`, Width() pixels apart. TurnUpright's mapping, a row
  // or a column at a time: orientations 2-4 take stored rows (3 and 4 from the bottom, 2 and 3
  // mirrored); 5-8 take stored columns as rows, the band's rows being one run of a stored row
  // (5 and 6 left to right, 7 and 8 right to left; 6 and 7 from the bottom row).
  void Fill(TColor32* rows, int top, int count) const {
    const int w = stored_.Width();
    const int h = stored_.Height();
    const int width = Width();
    if (!swaps_) {
      const bool mirrored = orientation_ == 2 || orientation_ == 3;
      const bool from_bottom = orientation_ == 3 || orientation_ == 4;
      for (int y = top; y < top + count; ++y) {
        const TColor32* in = stored_.Row(from_bottom ? h - 1 - y : y);
        TColor32* out = rows + static_cast<std::size_t>(y - top) * width;
        if (mirrored) {
          for (int x = 0; x < w; ++x) out[x] = in[w - 1 - x];
        } else {
          std::copy(in, in + w, out);
        }
      }
      return;
    }
    const bool forward = orientation_ == 5 || orientation_ == 6;
    const bool from_bottom = orientation_ == 6 || orientation_ == 7;
    const std::size_t stride = static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x) {
      const TColor32* in = stored_.Row(from_bottom ? h - 1 - x : x);
      TColor32* out = rows + x;
      if (forward) {
        const TColor32* run = in + top;
        for (int i = 0; i < count; ++i) out[i * stride] = run[i];
      } else {
        const TColor32* run = in + (w - 1 - top);
        for (int i = 0; i < count; ++i) out[i * stride] = run[-i];
      }
    }
  }

 private:
  Bitmap32 stored_;
  int orientation_;
  bool swaps_;
};

// The whole photo, decoded as the streamed rows are. With the other core free and the photo in
// one scan, the lower half is decoded on a thread of its own meanwhile: its reader passes over
// the upper half's rows (reading their entropy data, which cannot be skipped) and decodes the
// rest, and the rows come out the same. A failure is the upper half's first, as in one pass.
Bitmap32 DecodeWhole(ByteSpan bytes, DecodeOn decode) {
  JpegRowReader reader(bytes);
  const int w = reader.Width();
  const int h = reader.Height();
  Bitmap32 picture(w, h);
  TColor32* bits = picture.OverwriteBits();
  constexpr int kRowsWorthSplitting = 256;
  if (decode != DecodeOn::kOwnThread || !reader.SingleScan() || h < kRowsWorthSplitting) {
    reader.Read(bits, h);
    return picture;
  }
  const int half = h / 2;
  std::exception_ptr lower_failure;
  std::thread lower;
  try {
    lower = std::thread([&] {
      try {
        JpegRowReader lower_reader(bytes);
        lower_reader.Skip(half);
        lower_reader.Read(bits + static_cast<std::size_t>(half) * w, h - half);
      } catch (...) {
        lower_failure = std::current_exception();
      }
    });
  } catch (const std::system_error&) {  // no thread to be had: one pass, as in a batch
    reader.Read(bits, h);
    return picture;
  }
  try {
    reader.Read(bits, half);
  } catch (...) {
    lower.join();
    throw;
  }
  lower.join();
  if (lower_failure) std::rethrow_exception(lower_failure);
  return picture;
}

bool IsJpegName(const std::filesystem::path& file) {
  return FormatOfExtension(file) == PictureFormat::kJpeg;
}

}  // namespace

bool CanStream(const std::filesystem::path& input, const std::filesystem::path& output) {
  if (!IsJpegName(input)) return false;
  const PictureFormat out = FormatOfExtension(output);
  return out == PictureFormat::kJpeg || out == PictureFormat::kPng || out == PictureFormat::kTiff;
}

void RunStreamed(const std::filesystem::path& input, const StreamedSteps& steps,
                 const std::filesystem::path& output, const SaveOptions& options, DecodeOn decode) {
  Bytes file = ReadFileBytes(input);
  const PictureMetadata metadata = ReadMetadata(file);
  const int orientation = steps.exif_orientation ? ExifOrientation(metadata) : 1;
  const bool turned = orientation != 1;
  // The decoder has the other core: the band work here stays on this one, rather than waking
  // threads for every band that would only take turns with the decoder.
  struct OneThread {
    int before = omp_get_max_threads();
    OneThread() { omp_set_num_threads(1); }
    ~OneThread() { omp_set_num_threads(before); }
  } one_thread;
  std::unique_ptr<RowSource> rows;
  if (turned) {
    // Its first row upright may be the last one stored: the photo is decoded whole first.
    // The other core, when the photo has it, turns the next band while this one works on the last.
    auto upright = std::make_shared<TurnedPicture>(DecodeWhole(file, decode), orientation);
    rows = MadeRows(
        decode, upright->Width(), upright->Height(), TurnedPicture::kBandRows, 3,
        [upright](TColor32* band, int top, int count) { upright->Fill(band, top, count); });
  } else {
    rows = DecodedRows(std::move(file), decode);
  }
  for (StreamedEffect effect : steps.effects) {
    rows = std::make_unique<EffectRows>(std::move(rows), effect);
  }
  if (steps.frame == FrameKind::kBorder) {
    auto bands = std::make_shared<BorderBands>(steps.panel.border, steps.panel.background,
                                               rows->Width(), rows->Height());
    const BorderGeometry& g = bands->geometry();
    rows = std::make_unique<FramedRows>(
        std::move(rows), g.output_width, g.output_height, g.side_margin, g.top_margin,
        [bands](int top, Bitmap32& band) { bands->Draw(top, band); });
  } else if (steps.frame == FrameKind::kClassic) {
    auto bands =
        std::make_shared<ClassicBands>(steps.panel.selected_frame_file, steps.panel.classic,
                                       steps.panel.background, rows->Width(), rows->Height());
    const ClassicFrameGeometry& g = bands->geometry();
    rows = std::make_unique<FramedRows>(
        std::move(rows), g.output_width, g.output_height, g.image_offset, g.image_offset,
        [bands](int top, Bitmap32& band) { bands->Draw(top, band); });
  }
  SaveOptions with_metadata = options;
  PictureMetadata source = metadata;
  if (options.resolution.Known()) source.resolution = options.resolution;
  with_metadata.metadata = MetadataForOutput(source, rows->Width(), rows->Height(), turned);
  SavePictureFile(output, FormatOfExtension(output), *rows, Project{}, with_metadata);
}

}  // namespace obramka
