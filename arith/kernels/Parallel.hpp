// The kernels' parallel loop, on OpenMP from the compiler (libgomp). Measured
// against oneTBB on the transform (bench/micro/FaedenBench.cpp, README
// there), TBB held up better on a machine loaded by other work, but Debian
// ships TBB as a shared library only: the statically linked command line,
// which starts in a third of the time of a dynamic one, would lose that for
// every small run. libgomp links statically; its teams are sized to the idle
// cores (Parallel.cpp), which removes most of the gap under load. A
// ThreadSanitizer build uses clang's OpenMP runtime with its Archer
// annotations instead, as libgomp's own synchronization is invisible to it.
#pragma once

#include <cstddef>

namespace LangZahlRechnen::Kern {

// A callable held by reference, for one call of jedes.
class Aufgabe {
public:
    template <class F>
    Aufgabe(const F& f) noexcept  // NOLINT: stands for the lambda it is made from
        : objekt_(&f), aufruf_([](const void* o, std::size_t i) { (*static_cast<const F*>(o))(i); }) {}
    void operator()(std::size_t i) const { aufruf_(objekt_, i); }

private:
    const void* objekt_;
    void (*aufruf_)(const void*, std::size_t);
};

// f(i) for every i < n, on up to `faeden` threads, fewer while other work
// keeps the machine's cores busy (Parallel.cpp); with one thread, or one item,
// in the calling thread without the runtime. f must not throw. Each i is one
// item of work, taken by whichever thread is free.
void jedes(std::size_t n, unsigned faeden, Aufgabe f);

// The address space that the threads of a team of `faeden` started now from
// this thread would add, beyond those it has had: the stacks of the threads
// its pool lacks, as the C library's default makes them, the team lowered to
// the idle cores as jedes lowers it. 0 where OMP_STACKSIZE or GOMP_STACKSIZE
// sets the stacks, whose size it leaves to the runtime. The threads map
// nothing else: no work of theirs calls malloc, which would give each an
// arena of its own, 64 MiB of address space.
std::size_t neueFaedenBytes(unsigned faeden) noexcept;

// f(i) once on each thread of a team of up to `faeden` threads, sized as for
// jedes, all at once: f(0) on the calling thread, f(1) to f(t - 1) on the
// others; with one thread f(0) alone in the calling thread without the
// runtime. For work the threads share out among themselves, where one step
// must stay on the calling thread: f(0) must get all of the work done when it
// runs alone, and f must not throw.
void jederFaden(unsigned faeden, Aufgabe f);

}  // namespace LangZahlRechnen::Kern
