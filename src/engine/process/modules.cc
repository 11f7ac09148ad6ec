#include "engine/process/modules.h"

#include <dlfcn.h>
#include <fmt/format.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "engine/error.h"

namespace obramka {

namespace {

std::filesystem::path ExecutableFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

// The folders a module is looked for in: beside the running program (a build folder, or an
// installed copy wherever it was moved), then where `cmake --install` put the program.
std::filesystem::path FindModule(const std::string& file) {
  std::vector<std::filesystem::path> folders = {ExecutableFolder() / "modules"};
#ifdef OBRAMKA_INSTALLED_MODULES
  folders.emplace_back(OBRAMKA_INSTALLED_MODULES);
#endif
  for (const std::filesystem::path& folder : folders) {
    std::error_code ec;
    if (!folder.empty() && std::filesystem::is_regular_file(folder / file, ec)) {
      return folder / file;
    }
  }
  return {};
}

}  // namespace

const void* LoadModuleTable(const char* name, const char* symbol) {
  static std::mutex mutex;
  static std::map<std::string, void*> loaded;  // modules stay loaded for the life of the process
  std::lock_guard lock(mutex);
  void*& handle = loaded[name];
  if (handle == nullptr) {
    const std::string file = std::string(name) + ".so";
    const std::filesystem::path path = FindModule(file);
    if (path.empty()) {
      throw Error(fmt::format("Не найден модуль программы «modules/{}» рядом с программой.", file));
    }
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* reason = dlerror();
      throw Error(fmt::format("Не удалось загрузить модуль программы «{}»: {}", path.string(),
                              reason != nullptr ? reason : "неизвестная ошибка"));
    }
  }
  const void* table = dlsym(handle, symbol);
  if (table == nullptr) {
    throw Error(fmt::format("В модуле программы «{}» нет таблицы {}.", name, symbol));
  }
  return table;
}

}  // namespace obramka
