/*
 * Runs a batch. RunBatch checks the settings, plans every output name up front, then starts worker
 * threads that share one BatchState. Each worker takes the next index under the state's mutex,
 * frames that file with FrameFileTo and returns the result through Finish. Finish holds results
 * that arrive early and reports them strictly in list order. FrameFileTo either streams the
 * picture from source to output, for classic and border frames without a fit, or opens it in a
 * Session, fits it if asked, applies the frame and saves. A failure is caught per file and goes
 * into the summary that DescribeBatchSummary turns into text.
 */
#include "engine/batch/batch_run.h"

#include <fmt/format.h>
#include <omp.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "engine/error.h"
#include "engine/files/picture_files.h"
#include "engine/session/session.h"
#include "engine/streamed/streamed_run.h"

namespace obramka {

namespace {

// The run's threads each take the next file of the list; results are handed on in list order.
class BatchState {
 public:
  // files_ and progress_ are held by reference, so the list and the callback must outlive the
  // state.
  BatchState(const std::vector<std::filesystem::path>& files, std::vector<BatchTarget> targets,
             const BatchProgress& progress, const std::atomic<bool>* stop)
      : files_(files), targets_(std::move(targets)), progress_(progress), stop_(stop) {
    summary_.total = files.size();
  }

  // The index of the next file to frame, or none when the list is done or the run stopped.
  bool Take(std::size_t& index) {
    std::lock_guard lock(mutex_);
    if (next_ >= files_.size()) return false;
    // The stop flag is checked only before a new file is handed out, so files already taken are
    // finished. stopped is set only when files remained unstarted.
    if (stop_ != nullptr && stop_->load()) {
      summary_.stopped = true;
      return false;
    }
    index = next_++;
    return true;
  }

  const std::filesystem::path& File(std::size_t index) const { return files_[index]; }
  const BatchTarget& Target(std::size_t index) const { return targets_[index]; }

  void Finish(BatchFileResult result) {
    std::lock_guard lock(mutex_);
    // Example: results 2 and 1 arrive before 0 and wait in the map. When 0 arrives, the loop
    // reports 0, 1 and 2, and reported_ becomes 3. Progress is called under the mutex, so the
    // calls never overlap.
    finished_.emplace(result.index, std::move(result));
    // A file finished before one above it waits for it, so the reports follow the list.
    for (auto it = finished_.begin(); it != finished_.end() && it->first == reported_;
         it = finished_.erase(it), ++reported_) {
      const BatchFileResult& r = it->second;
      if (r.ok()) {
        ++summary_.written;
        if (r.target.renamed()) summary_.renamed.push_back(r);
      } else {
        summary_.failures.push_back(r);
      }
      if (progress_) progress_(r);
    }
  }

  // Moves the summary out; it is meant to be called once, after the workers have joined.
  BatchSummary TakeSummary() { return std::move(summary_); }

 private:
  const std::vector<std::filesystem::path>& files_;
  std::vector<BatchTarget> targets_;
  const BatchProgress& progress_;
  const std::atomic<bool>* stop_;
  std::mutex mutex_;
  std::size_t next_ = 0;
  std::size_t reported_ = 0;
  std::map<std::size_t, BatchFileResult> finished_;
  BatchSummary summary_;
};

std::string FailureText(const std::exception& e) {
  // An allocation failure gets a readable message instead of the library's what() text.
  if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr) {
    return "Недостаточно памяти для обработки файла.";
  }
  return e.what();
}

void FrameFiles(BatchState& state, const BatchSettings& settings,
                const std::filesystem::path& app_folder, int cores) {
  // The picture loops of this thread share its cores with nobody else's.
  omp_set_num_threads(cores);
  std::size_t index = 0;
  while (state.Take(index)) {
    BatchFileResult result;
    result.index = index;
    result.source = state.File(index);
    result.target = state.Target(index);
    try {
      FrameFileTo(result.source, result.target.output, settings.family, settings.panel,
                  settings.exif_orientation, app_folder, cores, settings.fit, settings.dpi);
    } catch (const std::exception& e) {
      result.error = FailureText(e);
      // Some exceptions carry an empty what(); the result still needs a non-empty error, or ok()
      // would report it as written.
      if (result.error.empty()) result.error = "Неизвестная ошибка.";
    }
    state.Finish(std::move(result));
  }
}

void AppendList(std::string& text, const std::vector<BatchFileResult>& list, std::size_t max_listed,
                const std::function<std::string(const BatchFileResult&)>& line) {
  // Example: five entries with max_listed 3 print three lines, then "… и ещё 2".
  const std::size_t shown = std::min(list.size(), max_listed);
  for (std::size_t i = 0; i < shown; ++i) text += "\n  " + line(list[i]);
  if (shown < list.size()) text += fmt::format("\n  … и ещё {}", list.size() - shown);
}

}  // namespace

void CheckBatchSettings(const BatchSettings& settings) {
  std::error_code error;
  // An error from is_directory counts as a missing folder.
  if (settings.out_dir.empty() || !std::filesystem::is_directory(settings.out_dir, error)) {
    throw Error(fmt::format("Папка для результатов не найдена: {}", settings.out_dir.string()));
  }
  CheckBatchWord(settings.names);
}

void CheckBatchFrame(const BatchSettings& settings) {
  const FramePanelState& p = settings.panel;
  switch (settings.family) {
    case FrameKind::kMask:
      if (p.selected_mask_file.empty()) throw Error("Пожалуйста, выберите маску из каталога");
      // The picture is loaded only to surface a read failure once, before the run starts; the
      // loaded result is discarded.
      LoadThroughPicture(p.selected_mask_file);
      break;
    case FrameKind::kBorder:
      break;
    default:
      if (p.selected_frame_file.empty()) throw Error("Пожалуйста, выберите рамку из каталога.");
      LoadThroughPicture(p.selected_frame_file);
      break;
  }
  std::error_code error;
  // The texture is tried only when it exists as a regular file; the oval family is skipped.
  if (settings.family != FrameKind::kOval && p.background.kind == BackgroundSettings::kTexture &&
      std::filesystem::is_regular_file(p.background.texture_name, error)) {
    LoadThroughPicture(p.background.texture_name);
  }
}

void FrameFileTo(const std::filesystem::path& source, const std::filesystem::path& output,
                 FrameKind family, const FramePanelState& panel, bool exif_orientation,
                 const std::filesystem::path& app_folder, int cores, const PrintFit& fit, int dpi) {
  SaveOptions options;
  options.jpeg.quality = kBatchJpegQuality;
  options.links = LinkAtTarget::kRefuse;
  // With a fit, the fit supplies the resolution, so dpi is applied only without one.
  if (dpi > 0 && !fit.Wanted()) options.resolution = ResolutionOf(dpi);
  // A fitted photo is cut and resampled whole before the frame: no streaming.
  if (!fit.Wanted() && (family == FrameKind::kClassic || family == FrameKind::kBorder) &&
      CanStream(source, output)) {
    StreamedSteps steps;
    steps.frame = family;
    steps.panel = panel;
    steps.exif_orientation = exif_orientation;
    RunStreamed(source, steps, output, options,
                cores > 1 ? DecodeOn::kOwnThread : DecodeOn::kCallingThread);
    return;
  }
  Session session(app_folder);
  session.set_exif_orientation(exif_orientation);
  session.frame_panel() = panel;
  session.Open(source.string());
  if (fit.Wanted()) {
    PrintFit padded = fit;
    // The fit's padding takes the frame background's solid colour.
    padded.pad_colour = Color32(panel.background.solid_colour);
    FitToPrint(session.document(), padded);
  }
  session.ApplyFrame(family);
  session.SaveTo(output.string(), options);
}

BatchSummary RunBatch(const std::vector<std::filesystem::path>& files,
                      const BatchSettings& settings, const std::filesystem::path& app_folder,
                      const BatchProgress& progress, const std::atomic<bool>* stop) {
  CheckBatchSettings(settings);
  BatchState state(files, PlanBatchTargets(files, settings.out_dir, settings.names), progress,
                   stop);
  // An empty list returns total 0 without starting threads, after the settings check and name
  // planning have run.
  if (files.empty()) return state.TakeSummary();
  // hardware_concurrency may report 0, so at least one core is assumed.
  const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  const int jobs = settings.jobs > 0 ? settings.jobs : cores;
  // Example: 8 jobs and 3 files give 3 threads with 2 cores each; 8 jobs and 20 files give 8
  // threads with 1 core each.
  const int threads = static_cast<int>(std::min<std::size_t>(jobs, files.size()));
  // Fewer files than jobs: each file gets the cores the idle jobs leave.
  const int per_file = std::max(1, jobs / threads);
  std::vector<std::thread> workers;
  workers.reserve(threads);
  for (int i = 0; i < threads; ++i) {
    // The workers capture state, settings and app_folder by reference; the joins below keep them
    // alive for the threads' whole lifetime.
    workers.emplace_back([&] { FrameFiles(state, settings, app_folder, per_file); });
  }
  for (std::thread& worker : workers) worker.join();
  return state.TakeSummary();
}

std::string DescribeBatchSummary(const BatchSummary& summary, std::size_t max_listed) {
  std::string text = fmt::format("Обработано файлов: {} из {}.", summary.written, summary.total);
  if (summary.stopped) {
    // total minus handled is the number of files never begun.
    text += fmt::format("\nОбработка прервана; не начаты: {}.", summary.total - summary.handled());
  }
  if (!summary.failures.empty()) {
    text += fmt::format("\nНе удалось обработать: {}.", summary.failures.size());
    AppendList(text, summary.failures, max_listed, [](const BatchFileResult& r) {
      return fmt::format("{}: {}", ShownText(r.source.string()), r.error);
    });
  }
  if (!summary.renamed.empty()) {
    text += fmt::format(
        "\nЗаписаны под другим именем, чтобы не заменить другой результат или исходный файл и "
        "не писать через символическую ссылку: {}.",
        summary.renamed.size());
    AppendList(text, summary.renamed, max_listed, [](const BatchFileResult& r) {
      // Each line pairs the rule's name with the name actually written, noting when a symbolic
      // link stood at the rule's name.
      return fmt::format("{} → {}{}", ShownText(r.target.intended.filename().string()),
                         ShownText(r.target.output.filename().string()),
                         r.target.reason == RenameReason::kLink ? " (там ссылка)" : "");
    });
  }
  return text;
}

}  // namespace obramka
