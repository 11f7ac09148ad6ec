// A user's file under faults: a save killed at any moment, a full disk, several saves over one
// file at once, a reader of the report that goes away. Whatever happens, the old file is whole
// or the new one is, and nothing else is left in the folder.

#include <dirent.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli_run.h"
#include "support/test_support.h"

namespace obramka {
namespace {

namespace fs = std::filesystem;
using testing::Quote;
using testing::TempDir;

std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Starts obramka-cli with `args`. Standard output and error go to `log`; `prepare` runs in the
// child just before it starts (limits, signal dispositions, another standard output).
pid_t StartCli(const std::vector<std::string>& args, const fs::path& log,
               const std::function<void()>& prepare = {}) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(fd, 1);
  dup2(fd, 2);
  if (prepare) prepare();
  std::vector<char*> argv{const_cast<char*>(OBRAMKA_CLI)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(OBRAMKA_CLI, argv.data());
  _exit(127);
}

// The exit status, or 1000 + the signal that ended the process.
int WaitFor(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// Whether the process has a file open in `folder` (its unnamed temporary file shows there as
// "#inode (deleted)").
bool HasFileOpenIn(pid_t pid, const fs::path& folder) {
  const std::string fds = fmt::format("/proc/{}/fd", pid);
  DIR* dir = opendir(fds.c_str());
  if (dir == nullptr) return false;
  bool found = false;
  while (dirent* entry = readdir(dir)) {
    char target[4096];
    const std::string link = fds + "/" + entry->d_name;
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0) continue;
    if (std::string(target, static_cast<std::size_t>(n)).rfind(folder.string() + "/", 0) == 0) {
      found = true;
    }
  }
  closedir(dir);
  return found;
}

class FileSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    // Large enough that writing the result takes a moment (24 MB).
    Bitmap32 picture(3000, 2000);
    TColor32* p = picture.MutableBits();
    for (std::size_t i = 0; i < picture.PixelCount(); ++i) {
      p[i] = 0xFF000000u | static_cast<TColor32>(i * 2654435761u >> 8);
    }
    testing::WriteBmp(dir_, "photo.bmp", picture);
    fs::create_directories(dir_ / "out");
    // The result of an uninterrupted run, to compare with.
    ASSERT_EQ(WaitFor(StartCli({In(), "-o", (dir_ / "expected.bmp").string()}, dir_ / "log")), 0);
    expected_ = testing::ReadFileBytes(dir_ / "expected.bmp");
  }

  std::string In() const { return (dir_ / "photo.bmp").string(); }
  fs::path Out() const { return dir_ / "out" / "framed.bmp"; }

  // The output folder holds the old file or the whole new one, and nothing else.
  void ExpectOldOrNewAndNoDebris(const std::string& old) {
    EXPECT_EQ(NamesIn(dir_ / "out"), std::vector<std::string>{"framed.bmp"});
    const std::string now = testing::ReadFileBytes(Out());
    EXPECT_TRUE(now == old || now == expected_) << "a damaged file of " << now.size() << " bytes";
  }

  TempDir dir_;
  std::string expected_;
};

TEST_F(FileSafety, ASaveKilledAtAnyMomentLeavesTheOldFileWholeAndNoDebris) {
  const std::string old = "the photo framed yesterday";
  // How long a whole run takes here: the kills are spread over it.
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(WaitFor(StartCli({In(), "-o", (dir_ / "timed.bmp").string()}, dir_ / "log")), 0);
  const auto whole = std::chrono::steady_clock::now() - started;
  const int signals[] = {SIGKILL, SIGTERM, SIGINT, SIGHUP};
  for (int moment = 1; moment <= 8; ++moment) {
    const int signal = signals[moment % 4];
    SCOPED_TRACE(fmt::format("killed by {} after {}/8 of a run", signal, moment));
    testing::WriteFileBytes(Out(), old);
    const pid_t pid = StartCli({In(), "-o", Out().string()}, dir_ / "log");
    std::this_thread::sleep_for(whole * moment / 8);
    kill(pid, signal);
    WaitFor(pid);
    ExpectOldOrNewAndNoDebris(old);
  }
  // And at the moment the temporary file is open: the most dangerous one.
  for (const int signal : signals) {
    SCOPED_TRACE(fmt::format("killed by {} while writing", signal));
    testing::WriteFileBytes(Out(), old);
    const pid_t pid = StartCli({In(), "-o", Out().string()}, dir_ / "log");
    bool writing = false;
    while (!writing && waitpid(pid, nullptr, WNOHANG) == 0) {
      writing = HasFileOpenIn(pid, dir_ / "out");
    }
    if (writing) kill(pid, signal);
    WaitFor(pid);
    EXPECT_TRUE(writing) << "the run ended before its file was seen open";
    ExpectOldOrNewAndNoDebris(old);
  }
}

// A disk that fills up during the save (a file size limit stands in for it): the save fails with
// the reason, the old file is whole and no partial file is left.
TEST_F(FileSafety, AFullDiskLeavesTheOldFile) {
  const std::string old = "the old photo";
  testing::WriteFileBytes(Out(), old);
  const int status = WaitFor(StartCli({In(), "-o", Out().string()}, dir_ / "log", [] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1 << 20, 1 << 20};
    setrlimit(RLIMIT_FSIZE, &limit);
  }));
  EXPECT_EQ(status, 1);
  EXPECT_EQ(testing::ReadFileBytes(dir_ / "log"),
            "Не удалось записать файл «" + Out().string() + "»: файл слишком велик\n");
  EXPECT_EQ(testing::ReadFileBytes(Out()), old);
  EXPECT_EQ(NamesIn(dir_ / "out"), std::vector<std::string>{"framed.bmp"});
}

// Several saves over one file at once: the file is one of them, whole.
TEST_F(FileSafety, ConcurrentSavesOverOneFileLeaveOneWholeResult) {
  std::vector<std::string> results;
  std::vector<pid_t> runs;
  for (int i = 0; i < 4; ++i) {
    testing::WriteBmp(dir_, fmt::format("c{}.bmp", i),
                      testing::SolidBitmap(900 + i, 700, 0xFF000000u | (0x102030u * i)));
    const fs::path reference = dir_ / fmt::format("r{}.bmp", i);
    const fs::path in = dir_ / fmt::format("c{}.bmp", i);
    ASSERT_EQ(WaitFor(StartCli({in.string(), "-o", reference.string()}, dir_ / "log")), 0);
    results.push_back(testing::ReadFileBytes(reference));
    runs.push_back(StartCli({in.string(), "-o", Out().string()}, dir_ / fmt::format("log{}", i)));
  }
  for (const pid_t pid : runs) EXPECT_EQ(WaitFor(pid), 0);
  EXPECT_NE(std::find(results.begin(), results.end(), testing::ReadFileBytes(Out())),
            results.end());
  EXPECT_EQ(NamesIn(dir_ / "out"), std::vector<std::string>{"framed.bmp"});
}

// The data reaches the disk before the file takes its name, and the folder's entry after:
// a power loss leaves the old photo or the new one, never an empty file.
TEST_F(FileSafety, TheFileIsOnTheDiskBeforeItTakesTheName) {
  if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  const fs::path trace = dir_ / "trace";
  const std::string cmd =
      // A leak check cannot run under a tracer: a sanitizer build leaves it to the other tests.
      fmt::format(
          "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -f -o {} -e "
          "trace=fsync,fdatasync,rename,renameat,renameat2 {} {} -o {}",
          Quote(trace.string()), OBRAMKA_CLI, Quote(In()), Quote(Out().string()));
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::string log = testing::ReadFileBytes(trace);
  const std::size_t renamed = log.find("framed.bmp\"");
  ASSERT_NE(renamed, std::string::npos) << log;
  EXPECT_NE(log.rfind("fsync(", renamed), std::string::npos) << log;
  EXPECT_NE(log.find("fsync(", renamed), std::string::npos) << log;
}

// `batch … | head -1`: the reader of the report goes away (here before the first line); the run
// frames every file all the same, and the summary goes to the error stream.
TEST(CliReport, ABatchGoesOnWhenItsReaderGoesAway) {
  TempDir dir;
  std::vector<std::string> args = {
      "batch", "--family", "border", "--jobs", "1", "--out-dir", (dir / "out").string()};
  for (int i = 0; i < 5; ++i) {
    testing::WriteBmp(dir, fmt::format("p{}.bmp", i),
                      testing::SolidBitmap(40, 30, 0xFF000000u | (i * 40)));
    args.push_back((dir / fmt::format("p{}.bmp", i)).string());
  }
  fs::create_directories(dir / "out");
  const int status = WaitFor(StartCli(args, dir / "err", [] {
    int ends[2];
    if (pipe(ends) != 0) _exit(126);
    close(ends[0]);  // nobody reads
    dup2(ends[1], 1);
  }));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(NamesIn(dir / "out").size(), 5u);
  const std::string err = testing::ReadFileBytes(dir / "err");
  EXPECT_NE(err.find("Обработано файлов: 5 из 5."), std::string::npos) << err;
}

// A file name with a line break (or an escape sequence) stays on its own line of the report.
TEST(CliReport, AFileNameWithALineBreakStaysOnOneLine) {
  TempDir dir;
  testing::WriteBmp(dir, "two\nlines.bmp", testing::SolidBitmap(40, 30, 0xFF204060));
  fs::create_directories(dir / "out");
  const testing::CliResult r =
      testing::RunCli(dir, "batch --family border --out-dir " + Quote((dir / "out").string()) +
                               " " + Quote((dir / "two\nlines.bmp").string()));
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string first_line = r.out.substr(0, r.out.find('\n'));
  EXPECT_NE(first_line.find("two\\nlines.bmp -> "), std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(dir / "out" / "two\nlines.bmp"));
}

}  // namespace
}  // namespace obramka
