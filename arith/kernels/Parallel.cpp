// OpenMP from the compiler (libgomp) runs the kernels' parallel loops; see
// Parallel.hpp for the reasons.
#include "Parallel.hpp"

#include <omp.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>

namespace LangZahlRechnen::Kern {
namespace {

// The cores a loop may use: the machine's CPUs less the runnable threads of
// the last minute (the 1-minute load average; this thread counts as its
// own). Every thread of an OpenMP team must reach the loop's end before it
// returns, so a team larger than the idle cores waits on descheduled threads,
// and a loaded machine makes a wide team slower than one thread
// (bench/micro/README.md). libgomp's own dynamic adjustment does the same by
// the 15-minute average, which lags a quarter of an hour behind the machine.
// OMP_DYNAMIC=false in the environment asks for fixed teams, for benchmarks
// of the scaling.
unsigned freieKerne() {
    static const bool fest = [] {
        const char* wert = std::getenv("OMP_DYNAMIC");
        return wert != nullptr && (strcasecmp(wert, "false") == 0 || std::strcmp(wert, "0") == 0);
    }();
    double last = 0;
    if (fest || getloadavg(&last, 1) != 1) return std::numeric_limits<unsigned>::max();
    const double frei = static_cast<double>(std::thread::hardware_concurrency()) - last + 1;
    return frei < 2 ? 1 : static_cast<unsigned>(frei);
}

// The threads of this thread's pool, itself included. libgomp keeps a pool
// for every thread that starts teams, lets the threads beyond a smaller team
// exit and makes new ones when a team grows again: with each team sized to
// its loop's items, a run of 10^8 places made 68 to 186 threads (by the
// load), each with its stack mapped anew and, as it allocated, an arena of
// the C library. So a team is as large as the largest one before, lowered
// only to the idle cores, and its threads beyond the loop's share go back to
// sleep without an item: a run makes a thread for every idle core at most
// (14 at 10^8 places with fixed teams, against 186), and is no slower.
thread_local unsigned bestand = 1;

// The largest the pool has been: the threads it lost under load left their
// stacks to the C library, which keeps some for the next threads.
thread_local unsigned hoechstens = 1;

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

// The threads to start for a team of t that work, while `frei` cores are
// idle: the pool as it is, lowered to those cores; the threads beyond t go
// back to sleep at once.
unsigned teamMitBestand(unsigned t, unsigned frei) {
    bestand = std::max(t, std::min(bestand, frei));
    hoechstens = std::max(hoechstens, bestand);
    omp_set_dynamic(0);
    return bestand;
}

}  // namespace

void jedes(std::size_t n, unsigned faeden, Aufgabe f) {
    const auto t = static_cast<unsigned>(std::min<std::size_t>(faeden, n));
    if (t <= 1) {
        for (std::size_t i = 0; i < n; ++i) f(i);
        return;
    }
    std::atomic<std::size_t> naechstes{0};
    jederFaden(t, [&](std::size_t) {
        for (std::size_t i; (i = naechstes.fetch_add(1, std::memory_order_relaxed)) < n;) f(i);
    });
}

std::size_t neueFaedenBytes(unsigned faeden) noexcept {
    // No larger than the pool has been, the team adds nothing whatever the
    // load: every estimate of a small run asks this.
    if (faeden <= hoechstens) return 0;
    const unsigned team = std::min(faeden, freieKerne());
    pthread_attr_t art;
    if (team <= hoechstens || std::getenv("OMP_STACKSIZE") != nullptr ||
        std::getenv("GOMP_STACKSIZE") != nullptr || pthread_getattr_default_np(&art) != 0)
        return 0;
    std::size_t stapel = 0, wache = 0;
    pthread_attr_getstacksize(&art, &stapel);
    pthread_attr_getguardsize(&art, &wache);
    pthread_attr_destroy(&art);
    return (team - hoechstens) * (stapel + wache);
}

void jederFaden(unsigned faeden, Aufgabe f) {
    const unsigned frei = faeden <= 1 ? 1 : freieKerne();
    const unsigned t = std::min(faeden, frei);
    if (t <= 1) {
        f(0);
        return;
    }
    const unsigned team = teamMitBestand(t, frei);
#pragma omp parallel num_threads(static_cast<int>(team))
    if (const auto i = static_cast<unsigned>(omp_get_thread_num()); i < t) f(i);
}

}  // namespace LangZahlRechnen::Kern
