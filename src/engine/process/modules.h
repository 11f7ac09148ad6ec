#pragma once

// The parts of the engine that need a large library — the metafile players (cairo, fonts, X11),
// the photo metadata (exiv2), the phone, camera and web formats, colour management, TIFF and
// the GIF writer's quantiser — are built as modules of their own and loaded when a run first
// needs them: a run that never opens such a file never pays for loading those libraries.
//
// A module hands out one table of functions, an object with C linkage named
// obramka_<name>_module. Its functions may call the engine (the programs export it) and throw
// Error as the engine does. In a build without modules (OBRAMKA_MODULES off: the fuzz build,
// systems without dlopen) the modules' code is linked into the engine and the tables are
// taken directly.

#if defined(__GNUC__)
#define OBRAMKA_MODULE_EXPORT __attribute__((visibility("default")))
#else
#define OBRAMKA_MODULE_EXPORT
#endif

namespace obramka {

// The table `symbol` of the module `name`: modules/<name>.so in the executable's folder, else
// in the installed program's folder; loaded once and kept. Throws Error naming the module and
// the loader's reason when it cannot be loaded.
const void* LoadModuleTable(const char* name, const char* symbol);

}  // namespace obramka

// The table of module `name` as a `const Table&`, loaded on first use.
#if OBRAMKA_MODULES
#define OBRAMKA_MODULE_TABLE(Table, name) \
  (*static_cast<const Table*>(::obramka::LoadModuleTable(#name, "obramka_" #name "_module")))
#else
#define OBRAMKA_MODULE_TABLE(Table, name) (obramka_##name##_module)
#endif
