// For a program that computes run after run in a process that stays, the
// window. Two settings of the process, made before anything runs:
//
// The kernels' idle workers spin 100,000 rounds before they sleep instead of
// the 1,000 of a process of one run (kernels/Parallel.hpp): the window's
// loops follow each other closely through a run, and a worker that sleeps
// after 1,000 rounds is woken for nearly every loop (bench/fenster, sweep in
// bench/micro/README.md); after a run the spinning stops within
// milliseconds.
//
// The C library keeps the heap that a run has grown for the next one. Left
// to itself it serves the lines' megabytes from the heap once such a block
// has been freed, and gives the top of the heap back to the system whenever
// more than twice that lies free there, so every run of a million places
// paged its strings in anew. Blocks up to 32 MiB come from the heap, and up
// to 64 MiB of its free top stay; the window's peak is the same over a
// benchmark's runs. Settings of the user's (MALLOC_MMAP_THRESHOLD_,
// MALLOC_TRIM_THRESHOLD_ or the same in GLIBC_TUNABLES) stand.
//
// A program takes both by linking the object (CMakeLists.txt).
#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "Parallel.hpp"

namespace {

bool vomNutzer(const char* variable, const char* tunable) {
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    return std::getenv(variable) != nullptr || (tunables != nullptr && std::strstr(tunables, tunable) != nullptr);
}

[[gnu::constructor(101)]] void richteDauerbetriebEin() {
    LangZahlRechnen::Kern::setzeLeerlaufRunden(100'000);
    if (!vomNutzer("MALLOC_MMAP_THRESHOLD_", "malloc.mmap_threshold")) mallopt(M_MMAP_THRESHOLD, 32 << 20);
    if (!vomNutzer("MALLOC_TRIM_THRESHOLD_", "malloc.trim_threshold")) mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

}  // namespace
