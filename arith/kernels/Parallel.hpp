// The kernels' parallel loop, on a pool of worker threads of the process's
// own (Parallel.cpp): started on demand, each with pthread_create and its
// error checked, and kept for the process's life. A thread that cannot start
// leaves the team smaller; the work is done all the same, by the threads
// there are, the calling thread always among them.
#pragma once

#include <cstddef>
#include <cstdint>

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

// f(i) for every i < n, on up to `faeden` threads; with one thread, or one
// item, in the calling thread alone. f must not throw. Each i is one item of
// work, taken by whichever thread is free.
void jedes(std::size_t n, unsigned faeden, Aufgabe f);

// f(i) once on each thread of a team of up to `faeden` threads, all at once:
// f(0) on the calling thread, f(1) to f(t - 1) on the others, t the threads
// the pool has or can start now, up to `faeden`; with one thread f(0) alone.
// For work the threads share out among themselves, where one step must stay
// on the calling thread: f(0) must get all of the work done when it runs
// alone, and f must not throw. Called from a thread of a team (f calling
// into the kernels), the team is that thread alone.
void jederFaden(unsigned faeden, Aufgabe f);

// The address space that the stacks of the threads started from now on may
// take, in all; no bound at the process's start. A stack is the C library's
// default (ulimit -s) with its guard page; the threads map nothing else: no
// work of theirs calls malloc, which would give each an arena of its own, 64
// MiB of address space. A thread whose stack would
// pass it does not start, as if the system had refused it: a run whose
// memory is short thus leaves its threads the room that it does not need
// itself rather than failing for their stacks.
void setzeStapelraum(std::size_t bytes) noexcept;

// How many rounds an idle worker checks for work before it sleeps in the
// kernel: long enough to catch the next loop of a transform, short enough to
// leave the cores to others between runs. A process that computes run after
// run (the window) sets more.
void setzeLeerlaufRunden(std::uint32_t runden) noexcept;
std::uint32_t leerlaufRunden() noexcept;

// A pool in which a thread failed to start tries again at its next growth
// (Faeden.hpp, maschineNeuLesen).
void erlaubeNeueFaeden() noexcept;

}  // namespace LangZahlRechnen::Kern
