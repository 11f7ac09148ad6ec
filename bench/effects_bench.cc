// Speed of the effect commands on a 6000 x 4000 picture, in megapixels per second: the effect
// run alone (24-bit copy, filter, colours back) on the working image and on a selected layer,
// the same with a fresh work bitmap each time, whole commands with their undo step, and the
// opening of the effects catalog.
// InvertFilter is the cheapest filter, so its runs show what the run itself costs.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <functional>

#include "engine/document/document.h"
#include "engine/effects/effect_commands.h"
#include "engine/effects/effect_run.h"
#include "engine/effects/effects_catalog.h"
#include "engine/effects/tint_filter.h"
#include "engine/effects/tone_filters.h"

namespace obramka {
namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// Smooth gradients with a little grain; alpha varies as on a shaped photo layer.
Bitmap32 Picture() {
  Bitmap32 b(kWidth, kHeight);
  std::uint32_t grain = 12345;
  for (int y = 0; y < kHeight; ++y) {
    TColor32* p = b.MutableRow(y);
    for (int x = 0; x < kWidth; ++x) {
      grain = grain * 1103515245u + 12345u;
      const std::uint32_t g = grain >> 28;
      p[x] = Argb((x + y) & 0xFF, (x * 255 / kWidth + g) & 0xFF, (y * 255 / kHeight + g) & 0xFF,
                  ((x + y) * 255 / (kWidth + kHeight)) & 0xFF);
    }
  }
  return b;
}

// A document holding the picture, as the working image or as a selected layer over it.
void Prepare(Document& doc, bool layer) {
  Document::Edit(doc).SetWorkImagePixels(Picture());
  if (!layer) return;
  BitmapLayer l;
  l.bitmap = doc.WorkImage();
  l.location = {0, 0, kWidth, kHeight};
  Document::Edit(doc).SetSelection(Document::Edit(doc).AddLayer(std::move(l)));
}

void CountPixels(benchmark::State& state) {
  state.counters["Mpx"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kWidth * kHeight / 1e6,
                         benchmark::Counter::kIsRate);
}

void EffectRunBench(benchmark::State& state, bool layer, bool fresh_scratch) {
  Document doc;
  Prepare(doc, layer);
  Bitmap24 scratch;
  for (auto _ : state) {
    if (fresh_scratch) scratch = Bitmap24();
    Document::Edit edit(doc);
    RunEffect(edit, scratch, [](Bitmap24& b) { InvertFilter(b); });
    benchmark::DoNotOptimize(doc.EditTarget().Bits());
  }
  CountPixels(state);
}

void CommandBench(benchmark::State& state, bool layer,
                  const std::function<void(Document&, Bitmap24&)>& command) {
  Document doc;
  Prepare(doc, layer);
  Bitmap24 scratch;
  for (auto _ : state) {
    command(doc, scratch);
    benchmark::DoNotOptimize(doc.EditTarget().Bits());
  }
  CountPixels(state);
}

void TintBench(benchmark::State& state) {
  Bitmap24 b;
  ConvertTo24(Picture(), b);
  for (auto _ : state) {
    TintFilter(b, kSepiaColour);
    benchmark::DoNotOptimize(b.Bits());
  }
  CountPixels(state);
}

// Opening the effects catalog: the picture drawn small with each stretch filter, nine previews.
void CatalogBench(benchmark::State& state, StretchFilter filter) {
  Document doc;
  Prepare(doc, false);
  Document::Edit(doc).WorkImage().set_stretch_filter(filter);
  RandomSource random;
  for (auto _ : state) benchmark::DoNotOptimize(MakeCatalogPreviews(doc, random));
  CountPixels(state);
}

// The yardstick: copying as many bytes as a 24-bit picture of that size holds.
void Memcpy24Bench(benchmark::State& state) {
  Bitmap24 src(kWidth, kHeight);
  Bitmap24 dst(kWidth, kHeight);
  for (auto _ : state) {
    std::memcpy(dst.Bits(), src.Bits(), src.Stride() * kHeight);
    benchmark::DoNotOptimize(dst.Bits());
    benchmark::ClobberMemory();
  }
  CountPixels(state);
}

void Register() {
  auto add = [](const char* name, auto&&... args) {
    benchmark::RegisterBenchmark(name, args...)->UseRealTime()->Unit(benchmark::kMillisecond);
  };
  add("EffectRun/Invert/work-image", EffectRunBench, false, false);
  add("EffectRun/Invert/layer", EffectRunBench, true, false);
  add("EffectRun/Invert/work-image/fresh-scratch", EffectRunBench, false, true);
  const auto invert = [](Document& d, Bitmap24& s) { ApplyMenuEffect(d, s, MenuEffect::kInvert); };
  add("Command/Invert/work-image", CommandBench, false, invert);
  add("Command/Invert/layer", CommandBench, true, invert);
  const auto sepia = [](Document& d, Bitmap24& s) {
    EffectDialogs dialogs;
    ApplySepia(d, s, dialogs);
  };
  add("Command/Sepia/work-image", CommandBench, false, sepia);
  add("TintFilter", TintBench);
  add("CatalogPreviews/nearest", CatalogBench, StretchFilter::kNearest);
  add("CatalogPreviews/linear", CatalogBench, StretchFilter::kLinear);
  add("CatalogPreviews/spline", CatalogBench, StretchFilter::kSpline);
  add("Memcpy/24bit", Memcpy24Bench);
}

}  // namespace
}  // namespace obramka

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  obramka::Register();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
