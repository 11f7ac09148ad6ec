// Speed of the "Изображение" menu on a 6000 x 4000 picture: the image size to 50 % with each
// filter, the turns and mirrors, and what a gauge release in the colour balance or
// brightness/contrast dialog costs (the preview from the snapshot; the view's repaint aside).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>

#include "engine/adjust/mirror.h"
#include "engine/adjust/resize.h"
#include "engine/adjust/rotate.h"
#include "engine/session/session.h"

namespace obramka {
namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// Smooth gradients with a little grain.
Bitmap32 Picture() {
  Bitmap32 b(kWidth, kHeight);
  std::uint32_t grain = 12345;
  for (int y = 0; y < kHeight; ++y) {
    TColor32* p = b.MutableRow(y);
    for (int x = 0; x < kWidth; ++x) {
      grain = grain * 1103515245u + 12345u;
      const std::uint32_t g = grain >> 28;
      p[x] = Argb(255, (x * 255 / kWidth + g) & 0xFF, (y * 255 / kHeight + g) & 0xFF,
                  ((x + y) * 255 / (kWidth + kHeight)) & 0xFF);
    }
  }
  return b;
}

const Bitmap32& SharedPicture() {
  static const Bitmap32 picture = Picture();
  return picture;
}

// Arguments: 0 nearest, 1 linear2 ("Билинейная"), 2 spline.
void BM_ResizeHalf(benchmark::State& state) {
  const auto filter = static_cast<ResizeFilter>(state.range(0));
  for (auto _ : state) {
    Bitmap32 half = ResizeBitmap(SharedPicture(), kWidth / 2, kHeight / 2, filter);
    benchmark::DoNotOptimize(half.Bits());
  }
}

// Arguments: 0 right, 1 left, 2 half.
void BM_Turn(benchmark::State& state) {
  const auto turn = static_cast<Turn>(state.range(0));
  for (auto _ : state) {
    Bitmap32 turned = TurnBitmap(SharedPicture(), turn);
    benchmark::DoNotOptimize(turned.Bits());
  }
}

// Arguments: 0 left-right, 1 top-bottom.
void BM_Mirror(benchmark::State& state) {
  Bitmap32 picture = SharedPicture();
  for (auto _ : state) {
    MirrorBitmap(picture, static_cast<MirrorAxis>(state.range(0)));
    benchmark::ClobberMemory();
  }
}

// One gauge release with the dialog open on the working image: the edit target computed again
// from the snapshot. Each iteration moves the gauge, so nothing is left over from the last.
void GaugeRelease(benchmark::State& state, Adjustment which) {
  Session session(std::filesystem::temp_directory_path());
  SetNewPicture(session.document(), SharedPicture());
  session.BeginAdjustment(which);
  AdjustDialogs& dialogs = session.adjust_dialogs();
  int step = 0;
  for (auto _ : state) {
    const int v = (step++ % 40) - 20;
    if (which == Adjustment::kBalance) {
      dialogs.balance = {v, -v, 2 * v, 1};
    } else {
      dialogs.brightness_contrast = {5 * v, -3 * v, step & 1};
    }
    session.PreviewAdjustment(which);
  }
  session.CloseAdjustment(which, false);
}

void BM_BalanceRelease(benchmark::State& state) { GaugeRelease(state, Adjustment::kBalance); }
void BM_BrightnessContrastRelease(benchmark::State& state) {
  GaugeRelease(state, Adjustment::kBrightnessContrast);
}

BENCHMARK(BM_ResizeHalf)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Turn)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Mirror)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BalanceRelease)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BrightnessContrastRelease)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace obramka

BENCHMARK_MAIN();
