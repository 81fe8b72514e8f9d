// OpenMP from the compiler (libgomp) runs the kernels' parallel loops; see
// Parallel.hpp for the reasons. With dynamic adjustment on, the runtime sizes
// each team to the cores that are not busy (the process's CPUs less the
// load average), as every thread of a team must reach the loop's end before
// it returns: a team larger than the idle cores waits on descheduled threads.
#include "Parallel.hpp"

#include <omp.h>

#include <algorithm>

namespace LangZahlRechnen::Kern {

void jedes(std::size_t n, unsigned faeden, Aufgabe f) {
    if (faeden <= 1 || n <= 1) {
        for (std::size_t i = 0; i < n; ++i) f(i);
        return;
    }
    omp_set_dynamic(1);
    const int team = static_cast<int>(std::min<std::size_t>(faeden, n));
#pragma omp parallel for schedule(dynamic, 1) num_threads(team)
    for (std::size_t i = 0; i < n; ++i) f(i);
}

}  // namespace LangZahlRechnen::Kern
