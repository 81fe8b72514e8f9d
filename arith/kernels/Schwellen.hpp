// Every size threshold of the long-number module and its kernels, in limbs:
// where one algorithm starts to beat the next. Each was read off the
// calibration benchmarks in bench/micro (figures and method in its README);
// a threshold is about speed only, every algorithm gives the same limbs.
#pragma once

#include <cstddef>

namespace LangZahlRechnen {

// FeldMul keeps its own extended-real schoolbook loop below this many limbs in
// the shorter factor, and goes through the kernels from it on.
//   Measured 2026-12-30, AMD EPYC Zen 3, one core, Debian 12, g++ 12 -O3:
//   kernel-bench --benchmark_filter='BM_FeldMul(Klein|UeberKerne)' --benchmark_repetitions=7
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
//   kernel-bench --benchmark_filter='(multipliziere|quadriere)Mit/(Schule|Ntt)' --benchmark_repetitions=5
inline constexpr std::size_t kNttSchwelle = 96;
inline constexpr std::size_t kNttQuadratSchwelle = 112;

// One Karatsuba level against the schoolbook loop, products and squares.
//   Measured 2026-12-30, AMD EPYC Zen 3, AVX2, one core, Debian 12, g++ 12 -O3:
//   kernel-bench --benchmark_filter='(multipliziere|quadriere)Mit/(Schule|Karatsuba)' --benchmark_repetitions=5
inline constexpr std::size_t kKaratsubaSchwelle = 112;
inline constexpr std::size_t kKaratsubaQuadratSchwelle = 256;

}  // namespace LangZahlRechnen::Kern
