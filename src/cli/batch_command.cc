/*
 * Runs the batch command. Parse turns the arguments into a BatchRequest. Settings replays an
 * optional preset and the --do steps on a Session with no picture to get the frame panel.
 * RunBatchCommand copies both into BatchSettings and hands the files to RunBatch. Each file's
 * outcome is printed as it comes back: failures to the error stream, framed files and the closing
 * summary to standard output. A bad argument in Parse or Settings ends in UsageError before
 * RunBatch is called.
 */
#include "cli/batch_command.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/steps.h"
#include "engine/adjust/print_size.h"
#include "engine/batch/batch_run.h"
#include "engine/error.h"
#include "engine/settings/app_folder.h"

namespace obramka::cli {

namespace {

// Options as read, before defaults are filled in: an empty optional means the option was absent,
// and jobs and dpi stay 0 when not given.
struct BatchRequest {
  std::optional<std::string> app_dir;
  std::optional<FrameKind> family;
  std::optional<std::string> preset;
  std::vector<std::string> steps;
  std::optional<std::string> out_dir;
  BatchNames names;
  int jobs = 0;
  bool exif_orientation = true;
  // Stays null unless --fit named a print format that has a size; pad is only accepted together
  // with it.
  const PrintFormat* fit = nullptr;
  bool pad = false;
  int dpi = 0;
  std::vector<std::filesystem::path> files;
};

// The steps a batch line may take: those that set the frame panel and the background.
constexpr const char* kSettingOps[] = {"background", "classic", "oval",  "mask",
                                       "border",     "complex", "preset"};
// The index of a name here is cast straight to FrameKind, and Settings indexes back into this
// array by FrameKind, so the order must follow the enum's values.
constexpr const char* kFamilies[] = {"classic", "oval", "mask", "border", "complex"};

// Takes the word after an option and moves i onto it, so the loop in Parse does not read that
// value as an option of its own; an option at the very end of the arguments is a usage error.
std::string Next(int& i, int argc, char** argv, const std::string& option) {
  if (i + 1 >= argc) throw UsageError(fmt::format("batch: после {} нужно значение", option));
  return argv[++i];
}

// The whole text must be an integer: from_chars must consume every character and the value must
// lie within [min, max]. For example "12x" stops at 'x' and is refused, as are "" and, with min 0,
// "-1".
long long Number(const std::string& option, const std::string& text, long long min, long long max) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < min || value > max) {
    throw UsageError(
        fmt::format("batch: {} — целое число от {} до {}, а не «{}»", option, min, max, text));
  }
  return value;
}

// Returns the position of text among names: for --format with {"bmp","jpg","png"}, "png" gives 2,
// while "gif" throws a message listing bmp|jpg|png.
template <std::size_t N>
int Choice(const std::string& option, const std::string& text, const char* const (&names)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    if (text == names[i]) return static_cast<int>(i);
  }
  std::string all;
  for (const char* name : names) all += all.empty() ? name : std::string("|") + name;
  throw UsageError(fmt::format("batch: {} — одно из {}, а не «{}»", option, all, text));
}

// Any word not starting with '-' is a file, and options may come in any order. A repeated
// single-valued option keeps its last value, while each --do is collected in order.
BatchRequest Parse(int argc, char** argv) {
  static const char* const kNamings[] = {"keep", "prefix", "sequence"};
  static const char* const kFormats[] = {"bmp", "jpg", "png"};
  BatchRequest r;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--app-dir") {
      r.app_dir = Next(i, argc, argv, a);
    } else if (a == "--family") {
      r.family = static_cast<FrameKind>(Choice(a, Next(i, argc, argv, a), kFamilies));
    } else if (a == "--preset") {
      // The number is checked, then kept as decimal text for the preset step that Settings builds.
      r.preset = std::to_string(Number(a, Next(i, argc, argv, a), 0, 1'000'000));
    } else if (a == "--do") {
      r.steps.push_back(Next(i, argc, argv, a));
    } else if (a == "--out-dir") {
      r.out_dir = Next(i, argc, argv, a);
    } else if (a == "--naming") {
      r.names.naming = static_cast<BatchNaming>(Choice(a, Next(i, argc, argv, a), kNamings));
    } else if (a == "--word") {
      r.names.word = Next(i, argc, argv, a);
    } else if (a == "--format") {
      r.names.format = static_cast<BatchFormat>(Choice(a, Next(i, argc, argv, a), kFormats));
    } else if (a == "--start") {
      r.names.first_number = Number(a, Next(i, argc, argv, a), 0, 1'000'000'000'000'000LL);
    } else if (a == "--exif-orientation") {
      r.exif_orientation = Number(a, Next(i, argc, argv, a), 0, 1) != 0;
    } else if (a == "--fit") {
      const std::string key = Next(i, argc, argv, a);
      r.fit = FindPrintFormat(key);
      if (r.fit == nullptr || !r.fit->has_size) {
        std::string sized;
        for (const PrintFormat& f : PrintFormats()) {
          if (f.has_size) sized += (sized.empty() ? "" : ", ") + std::string(f.key);
        }
        throw UsageError(fmt::format("batch: --fit — формат печати ({}), а не «{}»", sized, key));
      }
    } else if (a == "--fit-by") {
      static const char* const kFitBy[] = {"crop", "pad"};
      r.pad = Choice(a, Next(i, argc, argv, a), kFitBy) == 1;
    } else if (a == "--dpi") {
      r.dpi = static_cast<int>(Number(a, Next(i, argc, argv, a), kMinPrintDpi, kMaxPrintDpi));
    } else if (a == "--jobs") {
      r.jobs = static_cast<int>(Number(a, Next(i, argc, argv, a), 1, 1024));
    } else if (a == "--") {
      // After -- every remaining word is a file, even one that starts with '-'.
      for (++i; i < argc; ++i) r.files.emplace_back(argv[i]);
    } else if (a.size() > 1 && a[0] == '-') {
      throw UsageError(fmt::format("batch: неизвестный параметр «{}»", a));
    } else {
      r.files.emplace_back(a);
    }
  }
  // Required options are checked only after all arguments are read, so they may appear anywhere on
  // the line.
  if (!r.family) throw UsageError("batch: нужен параметр --family");
  if (!r.out_dir) throw UsageError("batch: нужен параметр --out-dir");
  if (r.files.empty()) throw UsageError("batch: не названо ни одного файла");
  if (r.pad && r.fit == nullptr) throw UsageError("batch: --fit-by задаётся вместе с --fit");
  return r;
}

// The frame settings of the line: the preset, then the steps in order, run on a session without
// a picture, where they only set the controls.
FramePanelState Settings(const BatchRequest& r, const std::filesystem::path& app) {
  std::vector<Step> steps;
  // The preset step, when given, runs before every --do step, in the family named by --family.
  if (r.preset) {
    steps.push_back(ParseStep(fmt::format("preset:family={},index={}",
                                          kFamilies[static_cast<int>(*r.family)], *r.preset)));
  }
  for (const std::string& text : r.steps) {
    Step step = ParseStep(text);
    bool setting = false;
    // Only the operation name is compared against kSettingOps, so any other step, such as resize,
    // is refused.
    for (const char* op : kSettingOps) setting = setting || std::string(op) == step.op->name;
    if (!setting) {
      throw UsageError(
          fmt::format("batch: --do задаёт только настройки рамки (background, classic, oval, mask, "
                      "border, complex, preset), а не «{}»",
                      step.op->name));
    }
    steps.push_back(std::move(step));
  }
  // With no picture loaded, running the steps only sets the session's controls, and its frame
  // panel state is what the batch receives.
  Session controls(app);
  StepRunner runner(controls);
  for (const Step& step : steps) runner.Run(step);
  return controls.frame_panel();
}

}  // namespace

const char* BatchUsage() {
  return "  obramka-cli batch [--app-dir ПАПКА] --family classic|oval|mask|border|complex\n"
         "              [--preset НОМЕР] [--do ШАГ]... --out-dir ПАПКА\n"
         "              [--naming keep|prefix|sequence] [--word СЛОВО] [--format bmp|jpg|png]\n"
         "              [--fit ФОРМАТ [--fit-by crop|pad]] [--dpi N]\n"
         "              [--start N] [--jobs N] [--exif-orientation 0|1] [--] ФАЙЛ...\n";
}

int RunBatchCommand(int argc, char** argv) {
  const BatchRequest r = Parse(argc, argv);
  const std::filesystem::path app =
      r.app_dir ? std::filesystem::path(*r.app_dir) : ApplicationFolder();
  BatchSettings settings;
  settings.family = *r.family;
  settings.panel = Settings(r, app);
  settings.out_dir = *r.out_dir;
  settings.names = r.names;
  settings.jobs = r.jobs;
  settings.exif_orientation = r.exif_orientation;
  settings.fit.format = r.fit;
  settings.fit.pad = r.pad;
  // The fit uses kDefaultPrintDpi when --dpi was absent, while settings.dpi keeps the raw value,
  // which is 0 in that case.
  settings.fit.dpi = r.dpi > 0 ? r.dpi : kDefaultPrintDpi;
  settings.dpi = r.dpi;
  // A reader of the report that goes away (`| head -1`) does not stop the run: the files are
  // framed all the same, and the summary goes to the error stream instead.
  bool report_lost = false;
  // After the first failed write or flush of standard output, later report lines are dropped
  // rather than retried.
  const auto say = [&report_lost](const std::string& line) {
    if (report_lost) return;
    if (std::fputs(line.c_str(), stdout) < 0 || std::fflush(stdout) != 0) report_lost = true;
  };
  // The callback gets each file's result; a failure goes to standard error with its message and
  // never to standard output.
  const BatchSummary summary = RunBatch(r.files, settings, app, [&](const BatchFileResult& result) {
    const std::string source = ShownText(result.source.string());
    if (!result.ok()) {
      fmt::print(stderr, "{}: {}\n", source, result.error);
      return;
    }
    const std::string output = ShownText(result.target.output.string());
    // A renamed output states why the intended name was not used: a symbolic link already there,
    // or another file of this run taking that name.
    if (!result.target.renamed()) {
      say(fmt::format("{} -> {}\n", source, output));
      return;
    }
    const std::string intended = ShownText(result.target.intended.filename().string());
    const std::string why = result.target.reason == RenameReason::kLink
                                ? fmt::format("на месте {} символическая ссылка", intended)
                                : fmt::format("{} — другой файл этого запуска", intended);
    say(fmt::format("{} -> {} (с номером: {})\n", source, output, why));
  });
  const std::string text = DescribeBatchSummary(summary) + "\n";
  say(text);
  // The summary goes to the error stream only when standard output was lost, so it is never
  // printed twice.
  if (report_lost) {
    fmt::print(stderr, "Стандартный вывод закрыт; итог обработки:\n{}", text);
  }
  // The exit status is 1 if any file failed, even when the others were framed.
  return summary.failures.empty() ? 0 : 1;
}

}  // namespace obramka::cli
