// Operations of the "Файл" and "Правка" menus.

#include <fmt/format.h>

#include "cli/steps.h"

namespace obramka::cli {

namespace {

void RunSave(Session& session, const StepValues& v) {
  const std::string& file = v.Text("file");
  if (file.empty()) throw UsageError("save: нужен ключ file");
  if (!HasWriter(FormatOfExtension(file))) {
    throw UsageError(fmt::format("save: в файл с расширением «{}» программа не пишет", file));
  }
  SaveOptions options;
  options.jpeg.quality = static_cast<int>(v.Number("quality"));
  Document& doc = session.document();
  doc.open_file_name.clear();
  doc.save_file_name = file;
  session.Save(options);
}

}  // namespace

std::vector<OpSpec> FileOperations() {
  return {
      {"save",
       {{"file", ParamKind::kText},
        {.key = "quality", .kind = ParamKind::kInt, .min = 1, .max = 100, .default_value = 100}},
       RunSave,
       "«Сохранить...» в этот файл (JPEG с этим качеством)"},
      {"undo", {}, [](Session& s, const StepValues&) { s.Undo(); }, "«Отменить»"},
      {"redo", {}, [](Session& s, const StepValues&) { s.Redo(); }, "«Повторить»"},
      {"revert", {}, [](Session& s, const StepValues&) { s.Revert(); }, "«Отменить всё»"},
  };
}

}  // namespace obramka::cli
