// Every size threshold of the long-number module and its kernels: where one
// algorithm starts to beat the next, in limbs unless said otherwise. A
// threshold is about speed only: every algorithm gives the same limbs.
//
// The values were measured on an AMD EPYC (Zen 3, family 25 model 1) with
// AVX2, 15 cores shared with other work, Debian 12, g++ 12 -O3 (the release
// build): by kalibrierung-bench (bench/micro) on one core, which ends with the
// crossover it finds for each threshold beside the value in force, by
// kernel-bench, or by whole runs of mirtabo-cli in pairs against a build with
// another value, as the line under each says. The figures and the method are
// in bench/micro/README.md.
#pragma once

#include <cstddef>

namespace LangZahlRechnen {

// FeldMul keeps its own extended-real schoolbook loop below this many limbs in
// the shorter factor, and goes through the kernels from it on.
//   kalibrierung-bench --benchmark_filter='BM_FeldMul(Klein|UeberKerne)' --benchmark_repetitions=7
inline constexpr std::size_t kMulSchwelle = 4;

// FeldISqrt on a TFeld leaves radicands of at most this many limbs to its own
// Newton iteration on long numbers and takes Kern::radiziere above. The run's
// roots (FeldISqrtRem on TLangzahl) always take Kern::radiziere.
//   Chosen, not measured.
inline constexpr std::size_t kWurzelSchwelle = 4;

}  // namespace LangZahlRechnen

namespace LangZahlRechnen::Intern {

// Linear work on TLangzahl (its text, the proof of a root) spreads over the
// module's threads from this many limbs on; below, a team's start costs more
// than it saves, most of all the first team of a process, which starts its
// threads.
//   kalibrierung-bench --benchmark_filter='linearerDurchlauf'
inline constexpr std::size_t kParallelAb = std::size_t{1} << 16;
// From there on, one thread for every this many limbs, up to faeden(): a
// pass of middling length wakes a few threads, not all.
//   kalibrierung-bench --benchmark_filter='linearerDurchlaufJeFaden', and mirtabo-cli 2 1000000 in pairs
//   against teams of faeden()
inline constexpr std::size_t kParallelProFaden = std::size_t{1} << 14;

}  // namespace LangZahlRechnen::Intern

namespace LangZahlRechnen::Kern {

// Kern::multipliziere and Kern::quadriere, by the limbs of the shorter factor
// (of the factor, for squares), each independent of the others: the transform
// wherever it fits from its threshold on; below that the schoolbook loop up to
// the Karatsuba threshold, which thus serves only past the longest transform.

// The transform against the schoolbook loop, products and squares.
//   kalibrierung-bench --benchmark_filter='Mit/(Schule|Ntt)/' --benchmark_repetitions=5
inline constexpr std::size_t kNttSchwelle = 96;
inline constexpr std::size_t kNttQuadratSchwelle = 112;

// The longest transform that a product takes, in rows of the long primes'
// longest row (2^26, NttPrimzahlen.hpp, which take up to 25 of them): past it
// Karatsuba's split halves the factors, so that the spectrum of the largest
// products, which holds the longest runs' peak, stays within 12 kNttLangeZeilen
// 2^26 bytes.
//   mirtabo-cli 2 10000000000 --output FILE in a memory control group of 21 GiB, peak and time, for each
//   odd count of rows whose memory estimate (FeldISqrtRemBytes) fits
inline constexpr std::size_t kNttLangeZeilen = 7;

// One Karatsuba level against the schoolbook loop, products and squares.
//   kalibrierung-bench --benchmark_filter='Mit/(Schule|Karatsuba)/' --benchmark_repetitions=5
inline constexpr std::size_t kKaratsubaSchwelle = 112;
inline constexpr std::size_t kKaratsubaQuadratSchwelle = 256;

// The transform spreads over threads from this transform length on (a power
// of two, not limbs: a square of n limbs has the length above 2n - 1), one
// thread for every kNttProFaden values of its three residue rows, up to
// faeden(); up to 2^18 a row is one block, so each loop is one item for each
// prime. Below it one thread is faster than waking a team.
//   kalibrierung-bench --benchmark_filter='transformTeam', built with kNttParallelAb at 2^14 here
inline constexpr std::size_t kNttParallelAb = std::size_t{1} << 16;
//   kalibrierung-bench --benchmark_filter='transformJeFaden', built with kNttProFaden at 2^12 here, and
//   mirtabo-cli 2 1000000 in pairs against 2^15
inline constexpr std::size_t kNttProFaden = std::size_t{1} << 16;

// A product whose one factor is transformed for it alone finishes that
// transform, multiplies and starts the inverse one block by block in the
// cache (verbunden) where that gives at least this many spans of one prime's
// columns for every thread; with fewer, a span takes the time of many blocks
// and threads wait, and the passes go one after another.
//   mirtabo-cli 2 10000000 and 2 100000000 on every core, in pairs against the passes one after another
inline constexpr std::size_t kNttVerbundenJeFaden = 2;

// On one thread, the transforms from this length c m on take the passes over
// memory that several threads take (mitPaessen): the first reads the limbs,
// and the blocks below them stay in the cache from a single-use factor's
// forward transform through the product to the inverse one (verbunden).
// Shorter ones take each row whole by the recursion, as their three primes'
// values fit the shared cache or nearly.
//   kernel-bench --benchmark_filter='BM_TransformEinFaden', against the recursion at every length
inline constexpr std::size_t kNttPaesseAb = std::size_t{1} << 22;

// The twiddle factors of the levels from this half width on are kept in
// Montgomery's form alone, one word each rather than a factor and Shoup's
// companion, and multiplied by Montgomery's reduction, which takes more
// products; the stages that read them go over memory (NttTransformation.hpp).
//   kernel-bench --benchmark_filter='BM_TransformEinFaden', against Shoup's factors at every level
inline constexpr std::size_t kNttMontgomeryAb = std::size_t{1} << 20;

// The passes over memory split a row into blocks of at most this many values,
// which one thread then transforms whole in its core's cache (NttPaesse.cpp).
//   kernel-bench --benchmark_filter='BM_TransformQuadratFaeden/4194304/(8|0)/'
inline constexpr std::size_t kNttBlockGrenze = std::size_t{1} << 18;

// Where the transform takes its passes over memory, transforms of this many
// rows and more go into the planes by setze's tiles first; fewer rows are
// gathered by the first pass itself from the limbs, each row from c runs of
// them, a pass of writing and one of reading fewer. The c runs lie a power of
// two apart and share the cache's sets, which the tiles avoid.
//   mirtabo-cli 2 100000000 on one and on every thread, in pairs against the tiles for every row count
inline constexpr std::size_t kNttKachelnAb = 5;

// Transforms up to this length are powers of two; longer ones are the
// length c 2^k (c odd) of least cost, which wastes less of the transform on a
// product just past a power of two.
//   kalibrierung-bench --benchmark_filter='zeilenQuadrat' --benchmark_repetitions=3
inline constexpr std::size_t kNttZeilenAb = std::size_t{1} << 16;

// While the memory of a run is bounded (setzeArbeitsspeicher, Transformgrenze.hpp),
// the transforms of one product may hold this share of it, in percent; the rest
// is left to the numbers the run holds beside them, whose pages the system
// writes out and reads back.
//   mirtabo-cli 2 1000000000 --root-only --scratch in 1 and 2 GiB memory control groups, against 25 and 75
inline constexpr std::size_t kTransformAnteilProzent = 50;
// Nor does the bound go below this transform length, whose working set of 2 MiB
// any run has: shorter pieces would cost Karatsuba's levels and save no memory.
//   Chosen, not measured.
inline constexpr std::size_t kKuerzesteTransformgrenze = std::size_t{1} << 16;

// The column products of a transform of several rows (NttTransformation.hpp)
// split their polynomials by Karatsuba from this many coefficients on,
// products and squares.
//   kalibrierung-bench --benchmark_filter='spaltenprodukt', built with each of 4, 8, 12 and 16
inline constexpr std::size_t kKaratsubaSpaltenAb = 8;
inline constexpr std::size_t kKaratsubaSpaltenQuadratAb = 12;

// The kernels' linear passes (sums, differences, halves, copies, the zeros of
// a new number, the long factor of a schoolbook product, a level of twiddle
// factors) spread over threads from this many limbs on, in pieces of at least
// 2^14 limbs.
//   kalibrierung-bench --benchmark_filter='summe', built with kLinearParallelAb at 2^12 here
inline constexpr std::size_t kLinearParallelAb = std::size_t{1} << 16;

// Of them, the passes of Linearzeit (all but the schoolbook product's and the
// twiddle factors') take one thread for every this many limbs, up to
// faeden(): a pass of middling length wakes a few threads, not all.
//   kalibrierung-bench --benchmark_filter='summeJeFaden', built with kLinearProFaden at 2^12 here, and
//   mirtabo-cli 2 1000000 in pairs against teams of faeden()
inline constexpr std::size_t kLinearProFaden = std::size_t{1} << 15;

}  // namespace LangZahlRechnen::Kern
