// Speed of the pixel filters, brightness/contrast and the 24-bit conversions on a 6000 x 4000
// picture, in megapixels per second, beside a memcpy of the same bytes.
//
// The picture is a synthetic photo-like one, or the P6 PPM (maxval 255) named by the
// environment variable OBRAMKA_BENCH_PICTURE, so that compare_imagemagick.sh can time us and
// ImageMagick on the same picture.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/effects/brightness_contrast.h"
#include "engine/effects/geometric_filters.h"
#include "engine/effects/neighbour_filters.h"
#include "engine/effects/noise_filters.h"
#include "engine/effects/random_source.h"
#include "engine/effects/tone_filters.h"
#include "engine/image/bitmap24.h"
#include "engine/image/bitmap32.h"

namespace obramka {
namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// Smooth gradients with a little grain, like a photograph as far as the filters care.
void FillSynthetic(Bitmap24& b) {
  // `g` is the top four bits of the generator minus 8, so it runs from -8 to 7. The clamp keeps
  // each byte in 0..255: at x = 0 with g = -8 the first byte would be -8 and becomes 0.
  b.SetSize(kWidth, kHeight);
  std::uint32_t grain = 12345;
  for (int y = 0; y < kHeight; ++y) {
    std::uint8_t* p = b.Row(y);
    for (int x = 0; x < kWidth; ++x, p += 3) {
      grain = grain * 1103515245u + 12345u;
      const int g = static_cast<int>(grain >> 28) - 8;
      p[0] = static_cast<std::uint8_t>(std::clamp(x * 255 / kWidth + g, 0, 255));
      p[1] = static_cast<std::uint8_t>(std::clamp(y * 255 / kHeight + g, 0, 255));
      p[2] = static_cast<std::uint8_t>(std::clamp((x + y) * 255 / (kWidth + kHeight) + g, 0, 255));
    }
  }
}

// Reads "P6 <w> <h> 255" and RGB triples into the B, G, R bitmap.
void ReadPpm(const std::string& path, Bitmap24& b) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  long w = 0;
  long h = 0;
  long maxval = 0;
  in >> magic >> w >> h >> maxval;
  // Consumes the single whitespace byte after maxval so the pixel data starts at the next byte.
  // Without it, every row would be read one byte late.
  in.get();
  // Rejects a failed stream, a magic other than P6, a maxval other than 255, and sides that are
  // not positive or exceed kMaxPictureSide. It does this before SetSize so no huge buffer is
  // allocated.
  if (!in || magic != "P6" || maxval != 255 || w <= 0 || h <= 0 || w > kMaxPictureSide ||
      h > kMaxPictureSide) {
    throw std::runtime_error("not a P6 PPM with maxval 255: " + path);
  }
  b.SetSize(static_cast<int>(w), static_cast<int>(h));
  for (int y = 0; y < b.Height(); ++y) {
    std::uint8_t* p = b.Row(y);
    // Reads Stride() bytes straight into the row. A file that ends before the last row throws
    // rather than leaving the rest unset.
    if (!in.read(reinterpret_cast<char*>(p), static_cast<std::streamsize>(b.Stride()))) {
      throw std::runtime_error("PPM too short: " + path);
    }
    // Swaps the first and third byte of each triple, turning the file's R, G, B order into the
    // bitmap's B, G, R.
    for (int x = 0; x < b.Width(); ++x) std::swap(p[3 * x], p[3 * x + 2]);
  }
}

// Built on first call and kept for the program's life. A non-empty OBRAMKA_BENCH_PICTURE selects
// the PPM; otherwise the synthetic picture is used. A throw from ReadPpm leaves the static
// uninitialised, so the next call would try again.
const Bitmap24& Picture() {
  static const Bitmap24 picture = [] {
    Bitmap24 b;
    const char* path = std::getenv("OBRAMKA_BENCH_PICTURE");
    if (path != nullptr && *path != '\0') {
      ReadPpm(path, b);
    } else {
      FillSynthetic(b);
    }
    return b;
  }();
  return picture;
}

// The 32-bit version of the same picture, derived once from Picture() so both benchmark families
// work on identical content.
const Bitmap32& Picture32() {
  static const Bitmap32 picture = [] {
    Bitmap32 b;
    AssignFrom24(b, Picture());
    return b;
  }();
  return picture;
}

// "Mpx" is a rate, so the library divides it by the measured time. For example, 10 iterations of
// 24,000,000 pixels in 2 s report 120 Mpx/s. SetBytesProcessed gives the matching bytes per
// second.
void CountPixels(benchmark::State& state, std::size_t pixels, std::size_t bytes) {
  const auto n = static_cast<double>(state.iterations());
  state.counters["Mpx"] =
      benchmark::Counter(n * static_cast<double>(pixels) / 1e6, benchmark::Counter::kIsRate);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

// Each run starts again from the original picture; the copy is not timed.
void Filter24(benchmark::State& state, const std::function<void(Bitmap24&)>& filter) {
  const Bitmap24& original = Picture();
  Bitmap24 b(original.Width(), original.Height());
  // The buffer size is stride × height, the exact span the memcpy restores each run.
  const std::size_t bytes = original.Stride() * static_cast<std::size_t>(original.Height());
  for (auto _ : state) {
    // Restoring the original outside the timing keeps in-place filters from running on their own
    // output. Repeated runs of a noise or blur filter would otherwise change what is measured.
    state.PauseTiming();
    std::memcpy(b.Bits(), original.Bits(), bytes);
    state.ResumeTiming();
    filter(b);
    benchmark::DoNotOptimize(b.Bits());
    benchmark::ClobberMemory();
  }
  CountPixels(state, static_cast<std::size_t>(b.Width()) * b.Height(), bytes);
}

void Filter32(benchmark::State& state, const std::function<void(Bitmap32&)>& filter) {
  const Bitmap32& original = Picture32();
  // Copying the original gives `b` the right size. The loop then only refills its pixels.
  Bitmap32 b = original;
  const std::size_t bytes = original.PixelCount() * 4;
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(b.MutableBits(), original.Bits(), bytes);
    state.ResumeTiming();
    filter(b);
    benchmark::DoNotOptimize(b.Bits());
    benchmark::ClobberMemory();
  }
  CountPixels(state, b.PixelCount(), bytes);
}

// The yardstick: copying the same bytes from one buffer into another.
void Memcpy(benchmark::State& state, int bytes_per_pixel) {
  const Bitmap24& picture = Picture();
  const std::size_t pixels = static_cast<std::size_t>(picture.Width()) * picture.Height();
  const std::size_t bytes = pixels * static_cast<std::size_t>(bytes_per_pixel);
  // Distinct fill values make both buffers allocated and written before the timing starts, so the
  // first copy does not also pay for touching fresh memory.
  std::vector<std::uint8_t> src(bytes, 1);
  std::vector<std::uint8_t> dst(bytes, 2);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), bytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  // The pixel count comes from Picture(), so with a PPM loaded the yardstick copies as many bytes
  // as the filters touch.
  CountPixels(state, pixels, bytes);
}

void ConvertTo24Bench(benchmark::State& state) {
  // `b` is reused across iterations. After the first, it already has the right size.
  Bitmap24 b;
  for (auto _ : state) {
    ConvertTo24(Picture32(), b);
    benchmark::DoNotOptimize(b.Bits());
  }
  CountPixels(state, Picture32().PixelCount(), Picture32().PixelCount() * 3);
}

void AssignFrom24Bench(benchmark::State& state) {
  Bitmap32 b;
  for (auto _ : state) {
    AssignFrom24(b, Picture());
    benchmark::DoNotOptimize(b.Bits());
  }
  // `b` holds the last iteration's result here, so its pixel count matches the picture. Three
  // bytes per pixel are counted, the 24-bit side of the conversion.
  CountPixels(state, b.PixelCount(), b.PixelCount() * 3);
}

// The noise filters draw from a source that lives as long as the program, as in the editor.
RandomSource& Random() {
  // One source shared by all noise benchmarks, so successive runs draw different numbers rather
  // than repeating one sequence.
  static RandomSource random;
  return random;
}

void Register() {
  // Both helpers pass the filter as an argument to Filter24 or Filter32, so each name registers
  // the shared harness with its own filter.
  auto add24 = [](const char* name, std::function<void(Bitmap24&)> filter) {
    benchmark::RegisterBenchmark(name, Filter24, filter)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  };
  auto add32 = [](const char* name, std::function<void(Bitmap32&)> filter) {
    benchmark::RegisterBenchmark(name, Filter32, filter)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  };
  benchmark::RegisterBenchmark("Memcpy/24bit", Memcpy, 3)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Memcpy/32bit", Memcpy, 4)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  add24("GrayScaleFilter", [](Bitmap24& b) { GrayScaleFilter(b); });
  add24("InvertFilter", [](Bitmap24& b) { InvertFilter(b); });
  add24("MosaicFilter/5", [](Bitmap24& b) { MosaicFilter(b, 5); });
  add24("EmbossFilter", [](Bitmap24& b) { EmbossFilter(b); });
  add24("ColorNoise/70", [](Bitmap24& b) { ColorNoise(b, 70, Random()); });
  add24("MonoNoise/70", [](Bitmap24& b) { MonoNoise(b, 70, Random()); });
  add24("SprayFilter/7", [](Bitmap24& b) { SprayFilter(b, 7, Random()); });
  add24("DiagonalBlur/1", [](Bitmap24& b) { DiagonalBlur(b, 1); });
  add24("DiagonalBlur/9", [](Bitmap24& b) { DiagonalBlur(b, 9); });
  add24("RepeatedDiagonalBlur/2", [](Bitmap24& b) { RepeatedDiagonalBlur(b, 2); });
  add24("WaveFilter/10/mode0", [](Bitmap24& b) { WaveFilter(b, 10, 20, 0); });
  add24("WaveFilter/27/mode1", [](Bitmap24& b) { WaveFilter(b, 27, 20, 1); });
  add24("RippleFilter/16", [](Bitmap24& b) { RippleFilter(b, 16); });
  add32("AdjustBrightness/50", [](Bitmap32& b) { AdjustBrightness(b, 50); });
  add32("AdjustContrast/50", [](Bitmap32& b) { AdjustContrast(b, 50); });
  benchmark::RegisterBenchmark("ConvertTo24", ConvertTo24Bench)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("AssignFrom24", AssignFrom24Bench)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace obramka

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Forces the picture to load before anything is registered. A missing or malformed PPM is then
  // reported on stderr with exit code 1, rather than being thrown from inside the first benchmark.
  try {
    obramka::Picture();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  obramka::Register();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
