// OpenMP from the compiler (libgomp) runs the kernels' parallel loops; see
// Parallel.hpp for the reasons.
#include "Parallel.hpp"

#include <omp.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace LangZahlRechnen::Kern {
namespace {

// The team for a loop: the threads asked for, but no more than the cores that
// other work leaves, the machine's CPUs less the runnable threads of the last
// minute (the 1-minute load average; this thread counts as its own). Every
// thread of an OpenMP team must reach the loop's end before it returns, so a
// team larger than the idle cores waits on descheduled threads, and a loaded
// machine makes a wide team slower than one thread (bench/micro/README.md).
// libgomp's own dynamic adjustment does the same by the 15-minute average,
// which lags a quarter of an hour behind the machine. OMP_DYNAMIC=false in
// the environment asks for fixed teams, for benchmarks of the scaling.
unsigned team(unsigned gewuenscht) {
    static const bool fest = [] {
        const char* wert = std::getenv("OMP_DYNAMIC");
        return wert != nullptr && (strcasecmp(wert, "false") == 0 || std::strcmp(wert, "0") == 0);
    }();
    double last = 0;
    if (fest || getloadavg(&last, 1) != 1) return gewuenscht;
    const double frei = static_cast<double>(std::thread::hardware_concurrency()) - last + 1;
    return frei < 2 ? 1 : std::min(gewuenscht, static_cast<unsigned>(frei));
}

// libgomp's idle threads spin for 300,000 rounds before they sleep, long
// enough to stay awake through the serial stretches between the root's
// loops, and on a virtual machine the spinning threads slow the one that
// works: 999,999 places took 0.08 to 0.4 s on every core against 0.03 s on
// one. 1,000 rounds still catch the next loop of a transform and free the
// cores otherwise (the sweep is in bench/micro/README.md). The runtime reads
// its settings from the environment in a constructor of its own; this one
// runs before it, as the programs link libgomp's archive (CMakeLists.txt)
// and a constructor of priority 102 comes before those of none; 101 is the
// window's longer spin (arith/Dauerbetrieb.cpp), which this one leaves, as it
// leaves a setting of the user's (GOMP_SPINCOUNT or OMP_WAIT_POLICY).
[[gnu::constructor(102)]] void wartenKurz() {
    if (std::getenv("GOMP_SPINCOUNT") == nullptr && std::getenv("OMP_WAIT_POLICY") == nullptr)
        setenv("GOMP_SPINCOUNT", "1000", 0);
}

}  // namespace

void jedes(std::size_t n, unsigned faeden, Aufgabe f) {
    const unsigned t =
        faeden <= 1 || n <= 1 ? 1 : team(static_cast<unsigned>(std::min<std::size_t>(faeden, n)));
    if (t <= 1) {
        for (std::size_t i = 0; i < n; ++i) f(i);
        return;
    }
    omp_set_dynamic(0);
#pragma omp parallel for schedule(dynamic, 1) num_threads(static_cast<int>(t))
    for (std::size_t i = 0; i < n; ++i) f(i);
}

}  // namespace LangZahlRechnen::Kern
