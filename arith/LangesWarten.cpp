// For a program that computes run after run in a process that stays, the
// window: its idle threads spin 100,000 rounds before they sleep instead of
// the 1,000 that kernels/Parallel.cpp sets for a process of one run. The
// window's team is started already when the button is pressed, and its loops
// follow each other closely through a run; a thread that sleeps after 1,000
// rounds is woken for nearly every loop. At 999,999 places the click to the
// painted lines took 0.044 s with 1,000 rounds, 0.028 s with 30,000 to
// 300,000 (bench/fenster, sweep in bench/micro/README.md); after a run the
// spinning stops within milliseconds. A program takes this by linking the
// object (CMakeLists.txt); priority 101 runs it before Parallel.cpp's
// setting, which leaves a value set already, and a setting of the user's
// (GOMP_SPINCOUNT or OMP_WAIT_POLICY) stands.
#include <cstdlib>

namespace {

[[gnu::constructor(101)]] void wartenLang() {
    if (std::getenv("GOMP_SPINCOUNT") == nullptr && std::getenv("OMP_WAIT_POLICY") == nullptr)
        setenv("GOMP_SPINCOUNT", "100000", 0);
}

}  // namespace
