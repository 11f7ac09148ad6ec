// The OpenMP runtime (GCC's libgomp), loaded when the first picture loop runs rather than with
// the program: a run that never reaches a parallel loop (--version, a streamed photo, which
// keeps to its two threads) does not load it, and the wait policy set in main takes effect
// without starting the program again (see thread_waits.h).
//
// The compiler turns each `#pragma omp` into calls of these entry points, and the program calls
// a few of OpenMP's own functions; each forwards to the runtime's function, looked up once. A new
// kind of loop that needs another entry point fails to link until it is added here.

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace obramka {
namespace {

struct OpenMpRuntime {
  void (*parallel)(void (*)(void*), void*, unsigned, unsigned);
  void (*barrier)();
  void (*loop_end_nowait)();
  bool (*dynamic_start)(long, long, long, long, long*, long*);
  bool (*dynamic_next)(long*, long*);
  bool (*guided_start)(long, long, long, long, long*, long*);
  bool (*guided_next)(long*, long*);
  bool (*ull_guided_start)(bool, unsigned long long, unsigned long long, unsigned long long,
                           unsigned long long, unsigned long long*, unsigned long long*);
  bool (*ull_guided_next)(unsigned long long*, unsigned long long*);
  int (*get_max_threads)();
  int (*get_num_threads)();
  int (*get_thread_num)();
  int (*get_num_procs)();
  void (*set_num_threads)(int);
};

// Without its runtime no picture loop can run: a program that cannot load it stops, saying why,
// as it would if the library were missing at start.
[[noreturn]] void Stop(const char* reason) {
  std::fprintf(stderr, "Не удалось загрузить библиотеку OpenMP %s: %s\n", OBRAMKA_OPENMP_LIBRARY,
               reason);
  std::_Exit(1);
}

template <class F>
void Take(void* library, const char* name, F& f) {
  f = reinterpret_cast<F>(dlsym(library, name));
  if (f == nullptr) Stop((std::string("в ней нет функции ") + name).c_str());
}

OpenMpRuntime Load() {
  void* library = dlopen(OBRAMKA_OPENMP_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
  if (library == nullptr) Stop(dlerror());
  OpenMpRuntime r{};
  Take(library, "GOMP_parallel", r.parallel);
  Take(library, "GOMP_barrier", r.barrier);
  Take(library, "GOMP_loop_end_nowait", r.loop_end_nowait);
  Take(library, "GOMP_loop_nonmonotonic_dynamic_start", r.dynamic_start);
  Take(library, "GOMP_loop_nonmonotonic_dynamic_next", r.dynamic_next);
  Take(library, "GOMP_loop_nonmonotonic_guided_start", r.guided_start);
  Take(library, "GOMP_loop_nonmonotonic_guided_next", r.guided_next);
  Take(library, "GOMP_loop_ull_nonmonotonic_guided_start", r.ull_guided_start);
  Take(library, "GOMP_loop_ull_nonmonotonic_guided_next", r.ull_guided_next);
  Take(library, "omp_get_max_threads", r.get_max_threads);
  Take(library, "omp_get_num_threads", r.get_num_threads);
  Take(library, "omp_get_thread_num", r.get_thread_num);
  Take(library, "omp_get_num_procs", r.get_num_procs);
  Take(library, "omp_set_num_threads", r.set_num_threads);
  return r;
}

const OpenMpRuntime& Runtime() {
  static const OpenMpRuntime runtime = Load();
  return runtime;
}

}  // namespace
}  // namespace obramka

using obramka::Runtime;

extern "C" {

void GOMP_parallel(void (*fn)(void*), void* data, unsigned threads, unsigned flags) {
  Runtime().parallel(fn, data, threads, flags);
}
void GOMP_barrier() { Runtime().barrier(); }
void GOMP_loop_end_nowait() { Runtime().loop_end_nowait(); }
bool GOMP_loop_nonmonotonic_dynamic_start(long start, long end, long step, long chunk, long* from,
                                          long* to) {
  return Runtime().dynamic_start(start, end, step, chunk, from, to);
}
bool GOMP_loop_nonmonotonic_dynamic_next(long* from, long* to) {
  return Runtime().dynamic_next(from, to);
}
bool GOMP_loop_nonmonotonic_guided_start(long start, long end, long step, long chunk, long* from,
                                         long* to) {
  return Runtime().guided_start(start, end, step, chunk, from, to);
}
bool GOMP_loop_nonmonotonic_guided_next(long* from, long* to) {
  return Runtime().guided_next(from, to);
}
bool GOMP_loop_ull_nonmonotonic_guided_start(bool up, unsigned long long start,
                                             unsigned long long end, unsigned long long step,
                                             unsigned long long chunk, unsigned long long* from,
                                             unsigned long long* to) {
  return Runtime().ull_guided_start(up, start, end, step, chunk, from, to);
}
bool GOMP_loop_ull_nonmonotonic_guided_next(unsigned long long* from, unsigned long long* to) {
  return Runtime().ull_guided_next(from, to);
}
int omp_get_max_threads() { return Runtime().get_max_threads(); }
int omp_get_num_threads() { return Runtime().get_num_threads(); }
int omp_get_thread_num() { return Runtime().get_thread_num(); }
int omp_get_num_procs() { return Runtime().get_num_procs(); }
void omp_set_num_threads(int threads) { Runtime().set_num_threads(threads); }

}  // extern "C"
