// For a program that computes run after run in a process that stays, the
// window. Two settings of the process, made before anything runs:
//
// Its idle threads spin 100,000 rounds before they sleep instead of the 1,000
// that kernels/Parallel.cpp sets for a process of one run. The window's team
// is started already when the button is pressed, and its loops follow each
// other closely through a run; a thread that sleeps after 1,000 rounds is
// woken for nearly every loop. At 999,999 places the click to the painted
// lines took 0.044 s with 1,000 rounds, 0.028 s with 30,000 to 300,000
// (bench/fenster, sweep in bench/micro/README.md); after a run the spinning
// stops within milliseconds. Priority 101 runs this before Parallel.cpp's
// setting, which leaves a value set already, and a setting of the user's
// (GOMP_SPINCOUNT or OMP_WAIT_POLICY) stands.
//
// The C library keeps the heap that a run has grown for the next one. Left
// to itself it serves the lines' megabytes from the heap once such a block
// has been freed, and gives the top of the heap back to the system whenever
// more than twice that lies free there, so every run of a million places
// paged its strings in anew: about 2,000 page faults and 5 ms of a click of
// 24 ms. Blocks up to 32 MiB now come from the heap, and up to 64 MiB of its
// free top stay; the window's peak is the same (46 MiB over a benchmark's
// runs). Settings of the user's (MALLOC_MMAP_THRESHOLD_, MALLOC_TRIM_THRESHOLD_
// or the same in GLIBC_TUNABLES) stand.
//
// A program takes both by linking the object (CMakeLists.txt).
#include <malloc.h>

#include <cstdlib>
#include <cstring>

namespace {

bool vomNutzer(const char* variable, const char* tunable) {
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    return std::getenv(variable) != nullptr || (tunables != nullptr && std::strstr(tunables, tunable) != nullptr);
}

[[gnu::constructor(101)]] void richteDauerbetriebEin() {
    if (std::getenv("GOMP_SPINCOUNT") == nullptr && std::getenv("OMP_WAIT_POLICY") == nullptr)
        setenv("GOMP_SPINCOUNT", "100000", 0);
    if (!vomNutzer("MALLOC_MMAP_THRESHOLD_", "malloc.mmap_threshold")) mallopt(M_MMAP_THRESHOLD, 32 << 20);
    if (!vomNutzer("MALLOC_TRIM_THRESHOLD_", "malloc.trim_threshold")) mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

}  // namespace
