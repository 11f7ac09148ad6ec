#include <cstdio>
#include <string_view>

namespace {

constexpr const char* kUsage =
    "Usage:\n"
    "  obramka-cli [--app-dir DIR] INPUT [--do OP[:KEY=VALUE,...]]... [-o OUTPUT] [--quality N]\n"
    "  obramka-cli --info FILE\n"
    "  obramka-cli --help | --version\n";

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--version") {
      std::puts("obramka-cli 0.1.0");
      return 0;
    }
  }
  std::fputs(kUsage, stderr);
  return 2;
}
