#include "engine/process/thread_waits.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

namespace obramka {

void UsePassiveThreadWaits(char** argv) {
  if (std::getenv("OMP_WAIT_POLICY") != nullptr) return;
  if (setenv("OMP_WAIT_POLICY", "passive", 0) != 0) return;
  // A runtime not loaded yet reads the policy when it is.
  if (dlopen("libgomp.so.1", RTLD_LAZY | RTLD_NOLOAD) == nullptr) return;
  execv("/proc/self/exe", argv);
  // Still here: the program goes on with the runtime's own policy.
}

}  // namespace obramka
