// obramka-cli: the picture engine without windows. Opens one picture, runs the steps given in
// order, exactly as the program's commands do, and saves.

#include <fmt/format.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "cli/batch_command.h"
#include "cli/steps.h"
#include "engine/adjust/print_size.h"
#include "engine/error.h"
#include "engine/files/picture_files.h"
#include "engine/process/thread_waits.h"
#include "engine/session/session.h"
#include "engine/settings/app_folder.h"
#include "engine/streamed/streamed_run.h"

namespace obramka::cli {
namespace {

constexpr char kVersion[] = "obramka-cli 0.1.0";

std::string Usage() {
  return fmt::format(
      "Запуск:\n"
      "  obramka-cli [--app-dir ПАПКА] ВХОД [--do ОПЕРАЦИЯ[:КЛЮЧ=ЗНАЧЕНИЕ,...]]... [-o ВЫХОД]\n"
      "              [--quality N] [--lossless 0|1] [--dpi N] [--exif-orientation 0|1] [--]\n"
      "  obramka-cli --info ФАЙЛ\n"
      "{}"
      "  obramka-cli --help | --version\n"
      "\n"
      "ВХОД — изображение (BMP, JPEG, PNG, GIF, TIFF, ICO, WMF, EMF, HEIC/HEIF, AVIF, WebP,\n"
      "JPEG XL, RAW-файл камеры: DNG, CR2, CR3, NEF, ARW, RAF, ORF, RW2, PEF и другие) или\n"
      "проект (.kdr). Шаги выполняются по порядку, каждый — как команда программы. -o сохраняет\n"
      "итоговое изображение по расширению ВЫХОДА (.bmp .jpg .jpeg .png .gif .tif .tiff .webp\n"
      ".avif .jxl .kdr); --quality задаёт качество JPEG (1..100, по умолчанию 100), а если\n"
      "задано — и качество WebP, AVIF и JPEG XL (иначе 90, 80 и 90); --lossless 1 сохраняет\n"
      "WebP и JPEG XL без потерь; --dpi N (1..10000) записывает в файл разрешение печати N точек\n"
      "на дюйм вместо разрешения изображения (плотность JFIF в JPEG, pHYs в PNG, теги TIFF и\n"
      "разрешение в EXIF). Цвета — #RRGGBB, флаги — 0/1.\n"
      "Снимок, который по EXIF снят повёрнутой камерой, открывается повёрнутым как надо;\n"
      "с --exif-orientation 0 — так, как хранятся его точки. EXIF, XMP и цветовой профиль\n"
      "снимка переходят в JPEG, PNG, TIFF, WebP, AVIF и JPEG XL. После -- все слова — имена\n"
      "файлов.\n"
      "\n"
      "Операции:\n{}"
      "\n"
      "batch обрамляет каждый ФАЙЛ настройками семейства (набор параметров, затем шаги) и\n"
      "записывает результаты в ПАПКУ, как окно пакетной обработки (JPEG с качеством 75):\n"
      "прежние имена, приставка \"В РАМКЕ \" или СЛОВО N, начиная с --start (по умолчанию 1);\n"
      "--jobs файлов одновременно (по умолчанию — по одному на ядро). Имя, занятое другим\n"
      "файлом запуска или символической ссылкой, получает номер. По строке на файл, затем итог.\n"
      "--fit ФОРМАТ (9x13, 10x15, 13x18, 15x21, 20x30, 30x40, 30x45, a4, a3) до рамки приводит\n"
      "каждый снимок к формату печати: обрезка по центру до пропорции (--fit-by pad — поля цвета\n"
      "фона вместо обрезки), затем размер отпечатка при --dpi точек на дюйм (по умолчанию 300);\n"
      "вертикальный снимок получает вертикальный формат. --dpi без --fit только записывает\n"
      "разрешение в результаты.\n"
      "\n"
      "Код выхода: 0 — готово, 1 — команда не удалась (batch: не удался хотя бы один файл),\n"
      "2 — ошибка в командной строке.\n",
      BatchUsage(), OperationsHelp());
}

struct Request {
  std::optional<std::string> app_dir;
  std::optional<std::string> info_file;
  std::string input;
  std::vector<Step> steps;
  std::optional<std::string> output;
  std::optional<int> quality;  // JPEG 100 when not given
  bool lossless = false;
  int dpi = 0;  // the picture's own resolution when not given
  bool exif_orientation = true;
};

// The writers' settings of -o: --quality for every lossy format when it is given; without it
// JPEG takes 100 and the others their dialogs' defaults.
SaveOptions OutputOptions(const Request& r) {
  SaveOptions options;
  options.jpeg.quality = r.quality.value_or(100);
  if (r.quality) {
    options.webp.quality = *r.quality;
    options.avif.quality = *r.quality;
    options.jxl.quality = *r.quality;
  }
  options.webp.lossless = r.lossless;
  options.jxl.lossless = r.lossless;
  if (r.dpi > 0) options.resolution = ResolutionOf(r.dpi);
  return options;
}

std::string NextValue(int& i, int argc, char** argv, const std::string& option) {
  if (i + 1 >= argc) throw UsageError(fmt::format("после {} нужно значение", option));
  return argv[++i];
}

void TakeInput(Request& r, const std::string& a) {
  if (!r.input.empty()) throw UsageError(fmt::format("больше одного входного файла: «{}»", a));
  r.input = a;
}

Request Parse(int argc, char** argv) {
  Request r;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--") {  // what follows is a file name, even one that starts with "-"
      for (++i; i < argc; ++i) TakeInput(r, argv[i]);
    } else if (a == "--app-dir") {
      r.app_dir = NextValue(i, argc, argv, a);
    } else if (a == "--info") {
      r.info_file = NextValue(i, argc, argv, a);
    } else if (a == "--do") {
      r.steps.push_back(ParseStep(NextValue(i, argc, argv, a)));
    } else if (a == "-o" || a == "--output") {
      if (r.output) throw UsageError("выходной файл (-o) назван дважды");
      r.output = NextValue(i, argc, argv, a);
    } else if (a == "--quality") {
      const ParamSpec quality{
          .key = "--quality", .kind = ParamKind::kInt, .min = 1, .max = 100, .default_value = 100};
      r.quality = static_cast<int>(CheckValue(quality, NextValue(i, argc, argv, a)).number);
    } else if (a == "--lossless") {
      const ParamSpec lossless{
          .key = "--lossless", .kind = ParamKind::kBool, .max = 1, .default_value = 0};
      r.lossless = CheckValue(lossless, NextValue(i, argc, argv, a)).number != 0;
    } else if (a == "--dpi") {
      const ParamSpec dpi{.key = "--dpi",
                          .kind = ParamKind::kInt,
                          .min = kMinPrintDpi,
                          .max = kMaxPrintDpi,
                          .default_value = kDefaultPrintDpi};
      r.dpi = static_cast<int>(CheckValue(dpi, NextValue(i, argc, argv, a)).number);
    } else if (a == "--exif-orientation") {
      const ParamSpec orientation{
          .key = "--exif-orientation", .kind = ParamKind::kBool, .max = 1, .default_value = 1};
      r.exif_orientation = CheckValue(orientation, NextValue(i, argc, argv, a)).number != 0;
    } else if (a.size() > 1 && a[0] == '-') {
      throw UsageError(fmt::format("неизвестный параметр «{}»", a));
    } else {
      TakeInput(r, a);
    }
  }
  if (!r.info_file && r.input.empty()) throw UsageError("не назван входной файл");
  if (r.output && !HasWriter(FormatOfExtension(*r.output))) {
    throw UsageError(fmt::format("в файл с расширением «{}» программа не пишет", *r.output));
  }
  return r;
}

int PrintInfo(const std::string& file) {
  const PictureInfo info = ReadPictureInfo(file);
  fmt::print("{}x{} layers={} format={}\n", info.width, info.height, info.layers,
             FormatName(FormatOfExtension(file)));
  return 0;
}

// A command line whose steps can all run on rows as the photo is decoded: a JPEG in, JPEG, PNG
// or TIFF out, at most one classic frame or border (with the background set before it), and
// the effects that work row by row. Returns the streamed run's steps, or nothing when the line
// needs the whole picture state.
std::optional<StreamedSteps> PlanStreamed(const Request& r, const std::filesystem::path& app) {
  if (!r.output || !CanStream(r.input, *r.output)) return std::nullopt;
  StreamedSteps plan;
  // The frame's settings are those the steps leave in the frame panel; the steps up to the
  // frame run on a session without a picture, where they only set controls.
  Session controls(app);
  StepRunner runner(controls);
  for (const Step& step : r.steps) {
    const std::string name = step.op->name;
    if (step.op->streams) {
      plan.effects.push_back(*step.op->streams);
    } else if ((name == "border" || name == "classic") && !plan.frame) {
      runner.Run(step);
      plan.frame = name == "border" ? FrameKind::kBorder : FrameKind::kClassic;
      // Effects before the frame change only what the frame replaces.
      plan.effects.clear();
    } else if (name == "background" && !plan.frame) {
      runner.Run(step);
    } else {
      return std::nullopt;
    }
  }
  plan.panel = controls.frame_panel();
  plan.exif_orientation = r.exif_orientation;
  return plan;
}

int Run(const Request& r) {
  if (r.info_file) return PrintInfo(*r.info_file);
  const std::filesystem::path app =
      r.app_dir ? std::filesystem::path(*r.app_dir) : ApplicationFolder();
  if (const std::optional<StreamedSteps> plan = PlanStreamed(r, app)) {
    RunStreamed(r.input, *plan, *r.output, OutputOptions(r));
    return 0;
  }
  Session session(app);
  session.set_exif_orientation(r.exif_orientation);
  session.Open(r.input);
  StepRunner runner(session);
  for (const Step& step : r.steps) runner.Run(step);
  if (r.output) session.SaveTo(*r.output, OutputOptions(r));
  return 0;
}

}  // namespace
}  // namespace obramka::cli

int main(int argc, char** argv) {
  obramka::UsePassiveThreadWaits(argv);
  // A reader that goes away (`| head`) makes writes fail instead of ending the run unseen.
  std::signal(SIGPIPE, SIG_IGN);
  using namespace obramka::cli;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--") break;
    if (a == "--help" || a == "-h") {
      std::fputs(Usage().c_str(), stdout);
      return 0;
    }
    if (a == "--version") {
      std::puts(kVersion);
      return 0;
    }
  }
  try {
    if (argc > 1 && std::string(argv[1]) == "batch") return RunBatchCommand(argc - 2, argv + 2);
    return Run(Parse(argc, argv));
  } catch (const UsageError& e) {
    fmt::print(stderr, "obramka-cli: {}. Подробнее: obramka-cli --help\n", e.what());
    return 2;
  } catch (const obramka::Error& e) {
    fmt::print(stderr, "{}\n", e.what());
    return 1;
  } catch (const std::bad_alloc&) {
    fmt::print(stderr, "Недостаточно памяти.\n");
    return 1;
  } catch (const std::exception& e) {
    fmt::print(stderr, "{}\n", e.what());
    return 1;
  }
}
