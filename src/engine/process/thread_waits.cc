#include "engine/process/thread_waits.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

namespace obramka {

void UsePassiveThreadWaits(char** argv) {
  if (std::getenv("OMP_WAIT_POLICY") != nullptr) return;
  if (setenv("OMP_WAIT_POLICY", "passive", 0) != 0) return;
  // A runtime not loaded yet reads the policy when it is. The look-up is of a function the
  // program itself does not forward (openmp_runtime.cc), so only a loaded runtime has it; it
  // costs no file access, as asking the loader for the library by name would.
  if (dlsym(RTLD_DEFAULT, "omp_get_initial_device") == nullptr) return;
  execv("/proc/self/exe", argv);
  // Still here: the program goes on with the runtime's own policy.
}

}  // namespace obramka
