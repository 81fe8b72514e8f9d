// Every size threshold of the long-number module and its kernels: where one
// algorithm starts to beat the next, in limbs unless said otherwise. Each comes
// from the benchmarks in bench/micro (figures and method in its README;
// kalibrierung-bench prints the crossovers it finds beside these values); a
// threshold is about speed only, every algorithm gives the same limbs.
#pragma once

#include <cstddef>

namespace LangZahlRechnen {

// FeldMul keeps its own extended-real schoolbook loop below this many limbs in
// the shorter factor, and goes through the kernels from it on.
//   Measured 2026-12-30, AMD EPYC Zen 3, one core, Debian 12, g++ 12 -O3:
//   kalibrierung-bench --benchmark_filter='BM_FeldMul(Klein|UeberKerne)' --benchmark_repetitions=7
inline constexpr std::size_t kMulSchwelle = 4;

// FeldISqrt leaves radicands of at most this many limbs to its own Newton
// iteration on long numbers (the radicands the window admits without places).
//   Not measured but chosen, 2026-12-30: 30 digits are four limbs, so every
//   run of the window without places keeps the module's own iteration.
inline constexpr std::size_t kWurzelSchwelle = 4;

}  // namespace LangZahlRechnen

namespace LangZahlRechnen::Kern {

// Kern::multipliziere and Kern::quadriere, by the limbs of the shorter factor
// (of the factor, for squares), each independent of the others: the transform
// wherever it fits from its threshold on; below that the schoolbook loop up to
// the Karatsuba threshold, which thus serves only past the longest transform.

// The transform against the schoolbook loop, products and squares.
//   Measured 2026-12-30, AMD EPYC Zen 3, AVX2, one core, Debian 12, g++ 12 -O3:
//   kalibrierung-bench --benchmark_filter='(multipliziere|quadriere)Mit/(Schule|Ntt)'
//   --benchmark_repetitions=5
inline constexpr std::size_t kNttSchwelle = 96;
inline constexpr std::size_t kNttQuadratSchwelle = 112;

// One Karatsuba level against the schoolbook loop, products and squares.
//   Measured 2026-12-30, AMD EPYC Zen 3, AVX2, one core, Debian 12, g++ 12 -O3:
//   kalibrierung-bench --benchmark_filter='(multipliziere|quadriere)Mit/(Schule|Karatsuba)'
//   --benchmark_repetitions=5
inline constexpr std::size_t kKaratsubaSchwelle = 112;
inline constexpr std::size_t kKaratsubaQuadratSchwelle = 256;

// The transform spreads over threads from this transform length on (a power
// of two, not limbs: a square of n limbs has the length above 2n - 1), one
// thread for every kNttProFaden values of its three residue rows, up to
// faeden(); up to 2^18 a row is one block, so each loop is one item for each
// prime. Below it one thread is faster than waking a team: a warm team wins
// from 2^16 (BM_TransformQuadratFaeden). In a fresh process 2^16 lost as long
// as a team smaller than the last made libgomp end threads and start new
// ones; with teams that keep the pool's size (Parallel.cpp) it wins there too.
//   Measured 2026-12-30, AMD EPYC Zen 3, AVX2, 15 cores (load 3 to 8), g++ 12 -O3, whole runs
//   `mirtabo-cli 2 P` in turn (in pairs, medians of 15 to 21), 2^16 against 2^18: 0.99 times the
//   time at 100,000 places, 0.93 at 300,000, 0.89 at 999,999, 0.90 at 2 million, 0.95 at 10^7; on two
//   cores (taskset) 0.79 at 999,999 and 0.95 at 2 million; 2^17: 0.90 at 999,999. The window's click
//   to painted at 999,999 places (bench/fenster): 21-22 ms against 15-17 ms.
inline constexpr std::size_t kNttParallelAb = std::size_t{1} << 16;
inline constexpr std::size_t kNttProFaden = std::size_t{1} << 15;

// A product whose one factor is transformed for it alone finishes that
// transform, multiplies and starts the inverse one block by block in the
// cache (Ntt.cpp, verbunden) where that gives at least this many spans of
// one prime's columns for every thread; with fewer, a span takes the time of
// many blocks and threads wait, and the passes go one after another.
//   Measured 2026-12-30, AMD EPYC Zen 3, AVX2, 15 cores (load 4 to 9), g++ 12 -O3, 21 whole runs
//   in pairs against the passes one after another: `mirtabo-cli 2 10^7` (rows of 2^19, 12 spans) took
//   1.06 times as long, `mirtabo-cli 2 10^8` (rows of 2^21 and 2^22, 48 spans) less
inline constexpr std::size_t kNttVerbundenJeFaden = 2;

// On one thread, the transforms from this length c m on take the passes over
// memory that several threads take (Ntt.cpp, mitPaessen): the first reads the
// limbs, and the blocks below them stay in the cache from a single-use
// factor's forward transform through the product to the inverse one
// (verbunden). Shorter ones take each row whole by the recursion, as their
// three primes' values fit the shared cache or nearly.
//   Measured 2026-12-30, AMD EPYC Zen 3, one core of 15 shared: BM_TransformEinFaden, bench/micro/README.md
inline constexpr std::size_t kNttPaesseAb = std::size_t{1} << 22;

// Where the transform takes its passes over memory, transforms of this many
// rows and more go into the planes by setze's tiles first; fewer rows are
// gathered by the first pass itself from the limbs, each row from c runs of
// them, a pass of writing and one of reading fewer. The c runs lie a power of
// two apart and share the cache's sets, which the tiles avoid.
//   Measured 2026-12-30, AMD EPYC Zen 3, 15 cores shared, g++ 12 -O3: whole runs `mirtabo-cli 2 10^8`
//   (3 rows) in pairs, the gather against the tiles: 0.97 on 15 threads, 0.95 on one (medians of 11);
//   15 rows of 2^23, the first pass alone: the tiles 6.4 / 4.6 against 6.8 / 7.5 ns per value on one
//   thread, 1.20 / 1.12 against 1.30 / 1.55 on 15. Between 3 and 15 rows not measured.
inline constexpr std::size_t kNttKachelnAb = 5;

// Transforms up to this length are powers of two; longer ones are the
// length c 2^k (c odd) of least cost, which wastes less of the transform on a
// product just past a power of two.
//   Measured 2026-12-30, AMD EPYC Zen 3, AVX2, one core of 15 shared with other work, g++ 12 -O3:
//   kalibrierung-bench --benchmark_filter='zeilenQuadrat' --benchmark_repetitions=3
inline constexpr std::size_t kNttZeilenAb = std::size_t{1} << 16;

// The column products of a transform of several rows (NttTransformation.hpp)
// split their polynomials by Karatsuba from this many coefficients on,
// products and squares.
//   Measured 2026-12-30, AMD EPYC Zen 3, AVX2, one core of 15 shared (load 2 to 11), g++ 12 -O3, builds
//   with 4, 8, 12, 16 (squares 8 and 12 again with the leaves by length): kalibrierung-bench
//   --benchmark_filter='spaltenprodukt' (least of 3 to 5 in turn)
inline constexpr std::size_t kKaratsubaSpaltenAb = 8;
inline constexpr std::size_t kKaratsubaSpaltenQuadratAb = 12;

// The kernels' linear passes (sums, differences, halves, copies, the zeros of
// a new number, the long factor of a schoolbook product, a level of twiddle
// factors) spread over threads from this many limbs on, in pieces of at least
// 2^14 limbs.
//   Measured 2026-12-30, AMD EPYC Zen 3, 15 cores shared (load 6 to 10), g++ 12 -O3, built with
//   this threshold at 2^12 (below the one in force the team runs on one thread):
//   kalibrierung-bench --benchmark_filter='summe' --benchmark_repetitions=3
//   (2^15 limbs: 44 us on the team against 33 alone; 2^16: 47 against 78; 2^20: 287 against 1,103)
inline constexpr std::size_t kLinearParallelAb = std::size_t{1} << 16;

}  // namespace LangZahlRechnen::Kern
