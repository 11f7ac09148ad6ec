#pragma once

// The picture loops run on all cores through OpenMP. Its worker threads by default spin for a
// while after each loop, waiting for the next; when the cores are busy with other programs that
// spinning takes a core from the thread that has work to do, and a frame that renders in 0.12 s
// takes 0.5 s. Waiting threads that sleep instead cost almost nothing on an idle machine.
//
// OpenMP reads its wait policy once, when its runtime is loaded, so the programs call this first
// thing in main: unless OMP_WAIT_POLICY is set (by the user, or by an earlier call), it is set
// to "passive". Where the runtime is loaded on first use (openmp_runtime.cc) that is all; where
// it was loaded with the program, the program is started again in place with the same
// arguments. If that cannot be done, the program simply goes on.

namespace obramka {

void UsePassiveThreadWaits(char** argv);

}  // namespace obramka
