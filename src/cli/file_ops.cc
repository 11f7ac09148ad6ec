// Operations of the "Файл" and "Правка" menus.

#include <fmt/format.h>

#include "cli/steps.h"

namespace obramka::cli {

namespace {

// Text reads the runner's remembered values, so a later save step without file saves again to the
// file of the earlier one. The extension is therefore checked here, when the step runs.
void RunSave(Session& session, const StepValues& v) {
  const std::string& file = v.Text("file");
  if (file.empty()) throw UsageError("save: нужен ключ file");
  if (!HasWriter(FormatOfExtension(file))) {
    throw UsageError(fmt::format("save: в файл с расширением «{}» программа не пишет", file));
  }
  SaveOptions options;
  // One quality value goes to all four lossy writers, 100 unless given. One lossless flag covers
  // both WebP and JPEG XL.
  options.jpeg.quality = static_cast<int>(v.Number("quality"));
  options.webp.quality = options.jpeg.quality;
  options.avif.quality = options.jpeg.quality;
  options.jxl.quality = options.jpeg.quality;
  options.webp.lossless = v.Number("lossless") != 0;
  options.jxl.lossless = options.webp.lossless;
  session.SaveTo(file, options);
}

}  // namespace

std::vector<OpSpec> FileOperations() {
  return {
      {"save",
       {{"file", ParamKind::kText},
        {.key = "quality", .kind = ParamKind::kInt, .min = 1, .max = 100, .default_value = 100},
        {.key = "lossless", .kind = ParamKind::kBool, .max = 1, .default_value = 0}},
       RunSave,
       "«Сохранить...» в этот файл (JPEG, WebP, AVIF, JPEG XL с этим качеством; WebP и JPEG XL "
       "без потерь при lossless=1)"},
      {"undo", {}, [](Session& s, const StepValues&) { s.Undo(); }, "«Отменить»"},
      {"redo", {}, [](Session& s, const StepValues&) { s.Redo(); }, "«Повторить»"},
      {"revert", {}, [](Session& s, const StepValues&) { s.Revert(); }, "«Отменить всё»"},
  };
}

}  // namespace obramka::cli
