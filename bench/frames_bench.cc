// The frame renderers on a 24-megapixel photo, as "Применить" runs them: from the base image to
// the new working image and photo layer. Argument: the number of threads.

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstdint>
#include <filesystem>

#include "engine/document/document.h"
#include "engine/files/codecs/codecs.h"
#include "engine/frames/border.h"
#include "engine/frames/classic_frame.h"
#include "engine/frames/complex_frame.h"
#include "engine/frames/mask_frame.h"
#include "engine/frames/oval_frame.h"
#include "engine/image/pixel_buffer.h"

namespace obramka {
namespace {

Bitmap32 Photo() {
  Bitmap32 b(6000, 4000);
  for (int y = 0; y < b.Height(); ++y) {
    TColor32* row = b.MutableRow(y);
    for (int x = 0; x < b.Width(); ++x) {
      const auto v = static_cast<std::uint32_t>(x * 7 + y * 13);
      row[x] = Argb(0xFF, v & 0xFF, (v >> 3) & 0xFF, (x ^ y) & 0xFF);
    }
  }
  return b;
}

// A 256-pixel moulding tile written once to a temporary file.
std::filesystem::path TileFile() {
  static const std::filesystem::path path = [] {
    Bitmap32 t(256, 256);
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 256; ++x) t.SetPixel(x, y, Argb(255, 255 - y, (x * 3) & 0xFF, y / 2));
    }
    Bytes bytes;
    EncodeBmp(t, 24, bytes);
    auto p = std::filesystem::temp_directory_path() / "obramka_frames_bench_tile.bmp";
    WriteFileAtomically(p, bytes);
    return p;
  }();
  return path;
}

// A 600 x 400 mask picture like those of the catalog: an oval opening with a soft edge.
std::filesystem::path MaskFile() {
  static const std::filesystem::path path = [] {
    Bitmap32 m(600, 400);
    for (int y = 0; y < 400; ++y) {
      for (int x = 0; x < 600; ++x) {
        const double d =
            ((x - 300) / 250.0) * ((x - 300) / 250.0) + ((y - 200) / 160.0) * ((y - 200) / 160.0);
        const int v = d < 0.9 ? 255 : d > 1.1 ? 0 : static_cast<int>((1.1 - d) * 1275);
        m.SetPixel(x, y, Argb(255, v, v, v));
      }
    }
    Bytes bytes;
    EncodeBmp(m, 24, bytes);
    auto p = std::filesystem::temp_directory_path() / "obramka_frames_bench_mask.bmp";
    WriteFileAtomically(p, bytes);
    return p;
  }();
  return path;
}

void OpenPhoto(Document& doc) { SetNewPicture(doc, Photo()); }

// With `window` set, keeps memory ready between two frames as the window does while it waits
// for the next click (3 kept buffers of 1.75 times the photo's bytes), outside the timing.
void PrepareAsTheWindow(benchmark::State& state, bool window, const Document& doc) {
  if (!window) return;
  state.PauseTiming();
  const auto pixels = static_cast<std::size_t>(doc.BaseImage().Width()) *
                      static_cast<std::size_t>(doc.BaseImage().Height());
  PrepareKeptPixelBuffers(pixels * 7, 3);
  state.ResumeTiming();
}

// Classic frame at 10 % with a 256-pixel tile, applied again over the last one; second
// argument the distance in %.
void BM_ClassicFrame(benchmark::State& state) {
  omp_set_num_threads(static_cast<int>(state.range(0)));
  Document doc;
  OpenPhoto(doc);
  ClassicFrameParams params;
  params.gap_percent = static_cast<int>(state.range(1));
  const BackgroundSettings background;
  const std::filesystem::path tile = TileFile();
  for (auto _ : state) RenderClassicFrame(params, background, tile, doc);
  omp_set_num_threads(omp_get_num_procs());
}

// The first frame on a freshly opened photo, which also gives the base image its own pixels.
void BM_ClassicFrameFirst(benchmark::State& state) {
  omp_set_num_threads(static_cast<int>(state.range(0)));
  const ClassicFrameParams params;
  const BackgroundSettings background;
  const std::filesystem::path tile = TileFile();
  const Bitmap32 photo = Photo();
  for (auto _ : state) {
    state.PauseTiming();
    Document doc;
    SetNewPicture(doc, Bitmap32(photo));
    state.ResumeTiming();
    RenderClassicFrame(params, background, tile, doc);
  }
  omp_set_num_threads(omp_get_num_procs());
}

// Border at 10 % with the relief "Массивный" and both contours.
void BM_BorderMassive(benchmark::State& state) {
  omp_set_num_threads(static_cast<int>(state.range(0)));
  Document doc;
  OpenPhoto(doc);
  BorderParams params;
  params.relief = 3;
  params.inner_contour = true;
  params.outer_contour = true;
  const BackgroundSettings background;
  for (auto _ : state) RenderBorder(params, background, doc);
  omp_set_num_threads(omp_get_num_procs());
}

// The first frame of a family on a freshly opened photo: no memory of an earlier frame to
// reuse. Second argument: 0 oval, 1 mask, 2 hexagon, 3 octagon, 4 rounded rectangle.
void BM_FirstFrame(benchmark::State& state) {
  omp_set_num_threads(static_cast<int>(state.range(0)));
  const Bitmap32 photo = Photo();
  const std::filesystem::path tile = TileFile();
  const std::filesystem::path mask = MaskFile();
  const BackgroundSettings background;
  RandomSource random;
  for (auto _ : state) {
    state.PauseTiming();
    Document doc;
    SetNewPicture(doc, Bitmap32(photo));
    state.ResumeTiming();
    const auto family = state.range(1);
    if (family == 0) {
      RenderOvalFrame({}, tile, doc);
    } else if (family == 1) {
      RenderMaskFrame({}, background, mask, random, doc);
    } else {
      ComplexFrameParams params;
      params.shape = static_cast<int>(family - 2);
      RenderComplexFrame(params, background, tile, doc);
    }
  }
  omp_set_num_threads(omp_get_num_procs());
}

// Oval frame; second argument the ring thickness in %, third 1 to keep memory ready between
// frames as the window does.
void BM_OvalFrame(benchmark::State& state) {
  omp_set_num_threads(static_cast<int>(state.range(0)));
  Document doc;
  OpenPhoto(doc);
  OvalFrameParams params;
  params.ring_percent = static_cast<int>(state.range(1));
  const std::filesystem::path tile = TileFile();
  for (auto _ : state) {
    PrepareAsTheWindow(state, state.range(2) != 0, doc);
    RenderOvalFrame(params, tile, doc);
  }
  omp_set_num_threads(omp_get_num_procs());
}

// Mask frame with the inner contour; second argument the item of "Эффекты маски".
void BM_MaskFrame(benchmark::State& state) {
  omp_set_num_threads(static_cast<int>(state.range(0)));
  Document doc;
  OpenPhoto(doc);
  MaskFrameParams params;
  params.mask_effect = static_cast<int>(state.range(1));
  params.contour = true;
  const BackgroundSettings background;
  RandomSource random;
  const std::filesystem::path mask = MaskFile();
  for (auto _ : state) RenderMaskFrame(params, background, mask, random, doc);
  omp_set_num_threads(omp_get_num_procs());
}

// Complex frame at the default thickness; second argument the shape (0 hexagon, 1 octagon,
// 2 rounded rectangle); third 1 to keep memory ready between frames as the window does.
void BM_ComplexFrame(benchmark::State& state) {
  omp_set_num_threads(static_cast<int>(state.range(0)));
  Document doc;
  OpenPhoto(doc);
  ComplexFrameParams params;
  params.shape = static_cast<int>(state.range(1));
  const BackgroundSettings background;
  const std::filesystem::path tile = TileFile();
  for (auto _ : state) {
    PrepareAsTheWindow(state, state.range(2) != 0, doc);
    RenderComplexFrame(params, background, tile, doc);
  }
  omp_set_num_threads(omp_get_num_procs());
}

BENCHMARK(BM_ClassicFrame)
    ->ArgsProduct({{1, 2}, {0, 5}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ClassicFrameFirst)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstFrame)
    ->ArgsProduct({{1, 2}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_OvalFrame)
    ->ArgsProduct({{1, 2}, {10}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ComplexFrame)
    ->ArgsProduct({{1, 2}, {0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_MaskFrame)
    ->ArgsProduct({{1}, {0, 1, 2, 3, 4, 5, 6, 7}})
    ->Args({2, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_BorderMassive)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace obramka

BENCHMARK_MAIN();
