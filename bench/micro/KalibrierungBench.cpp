// The calibration of the thresholds in Multiplikation.hpp: at each size, every
// algorithm that could take it, balanced factors. Karatsuba and the transform
// are each one level over the dispatch of Kern::multipliziere, which is the choice the
// dispatch makes at that size; a threshold belongs where the faster one changes.
// Also the scalar transform against AVX2, which the dispatch picks at run time.
#include <benchmark/benchmark.h>

#include "Operanden.hpp"
#include "Multiplikation.hpp"
#include "Ntt.hpp"

namespace LangZahlRechnen::Kern::Bench {
namespace {

// Sizes from where Karatsuba could start to well past where the transform
// takes over.
void groessen(benchmark::internal::Benchmark* b) {
    for (long n : {32, 48, 64, 80, 96, 112, 128, 144, 160, 192, 224, 256, 320, 384, 448, 512, 768, 1024})
        b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK_CAPTURE(multipliziereMit, Schule, multipliziereSchule)->Apply(groessen);
BENCHMARK_CAPTURE(multipliziereMit, Karatsuba, multipliziereKaratsuba)->Apply(groessen);
BENCHMARK_CAPTURE(multipliziereMit, Ntt, multipliziereNtt)->Apply(groessen);
BENCHMARK_CAPTURE(quadriereMit, Schule, quadriereSchule)->Apply(groessen);
BENCHMARK_CAPTURE(quadriereMit, Karatsuba, quadriereKaratsuba)->Apply(groessen);
BENCHMARK_CAPTURE(quadriereMit, Ntt, quadriereNtt)->Apply(groessen);

// One square by transform of a factor of n limbs with the given kernels.
void transformQuadrat(benchmark::State& state, const Ntt::Rechenwerk* r) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const auto a = zufallsLimbs(n, 8);
    std::vector<Limb> out(2 * n);
    const std::size_t laenge = Ntt::laengeFuer(2 * n - 1, *r);
    for (auto _ : state) {
        const Ntt::Spektrum s(a, laenge, *r);
        Ntt::produkt(out, s, s);
        benchmark::DoNotOptimize(out.data());
    }
}

void transformGroessen(benchmark::internal::Benchmark* b) {
    for (long n : {1000, 10'000, 111'112}) b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
}

// Squares filling a transform of c rows of 2^k, c odd: the weight of the
// pointwise products against the stages in laengeFuer's cost (Ntt.cpp).
void zeilenQuadrat(benchmark::State& state) {
    const auto laenge = static_cast<std::size_t>(state.range(0) << state.range(1));
    const auto a = zufallsLimbs(laenge / 2, 8);
    std::vector<Limb> out(2 * a.size());
    for (auto _ : state) {
        Ntt::Spektrum s(a, laenge);
        Ntt::produkt(out, std::move(s), s);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["ns_je_wert"] = benchmark::Counter(static_cast<double>(laenge), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(zeilenQuadrat)
    ->ArgsProduct({{1, 3, 5, 9, 17, 31}, {14, 18}})
    ->Unit(benchmark::kMillisecond);

// Past the longest row: one Karatsuba level over the dispatch against the
// transform of several rows.
void jenseitsGroessen(benchmark::internal::Benchmark* b) {
    for (long n : {(1L << 22) + 1, 6'000'000L, 12'000'000L}) b->Arg(n);
    b->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
}
BENCHMARK_CAPTURE(quadriereMit, JenseitsKaratsuba, quadriereKaratsuba)->Apply(jenseitsGroessen);
BENCHMARK_CAPTURE(quadriereMit, JenseitsNtt, quadriereNtt)->Apply(jenseitsGroessen);

BENCHMARK_CAPTURE(transformQuadrat, Skalar, &Ntt::kSkalar)->Apply(transformGroessen);
BENCHMARK_CAPTURE(transformQuadrat, Avx2, &Ntt::kAvx2)->Apply(transformGroessen);

}  // namespace
}  // namespace LangZahlRechnen::Kern::Bench
