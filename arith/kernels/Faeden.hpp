// How many threads the kernels' parallel work may use. LangZahlRechnen.hpp
// hands the setting on to the module's users; the kernels read it through
// faeden().
#pragma once

#include <cstddef>

namespace LangZahlRechnen::Kern {

// The cores this process may run on: the CPUs of its affinity mask, lowered to
// its cgroup's CPU quota (cgroup v2 cpu.max, or v1 cfs_quota_us / cfs_period_us,
// rounded up) where one is set. At least 1. Reads the current state each call.
unsigned verfuegbareKerne();

// Threads for the module's own parallel work from now on, for every thread
// that calls into the module; 0 restores the default, verfuegbareKerne() as
// read at the first use after the process's start or maschineNeuLesen().
// Results do not depend on it, to the last limb.
void setzeFaeden(unsigned n);
unsigned faeden();

// The team of a parallel step of `arbeit` units, where each thread pays for
// its wake-up from `korn` units of its own on: arbeit / korn threads, at
// least one, at most faeden(); one alone below `ab` units, where a team does
// not pay at all. A step of middling size thus wakes a few threads, not all.
// korn > 0.
unsigned teamFuer(std::size_t arbeit, std::size_t korn, std::size_t ab = 0);

// For the start of a run in a process that stays (the window's next click):
// the cores are read again at their next use, and the pool tries again to
// start threads where one failed to start before.
void maschineNeuLesen() noexcept;

}  // namespace LangZahlRechnen::Kern
