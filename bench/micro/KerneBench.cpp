// Kern::multipliziere, Kern::quadriere and Kern::radiziere from 10 to 10^6 limbs, the sizes of
// the real work: the root of 2 * 10^1999998 (a radicand of 222,223 limbs) and
// the square of that root (111,112 limbs), and the products of a billion
// places, on transforms of c rows of 2^22 and 2^23.
#include <benchmark/benchmark.h>

#include "Ntt.hpp"
#include "Operanden.hpp"

namespace LangZahlRechnen::Kern::Bench {
namespace {

BENCHMARK_CAPTURE(multipliziereMit, kern, multipliziere)->Apply(bisMillionLimbs);
BENCHMARK_CAPTURE(quadriereMit, kern, quadriere)->Apply(bisMillionLimbs);

// Radicands of n limbs.
void BM_ISqrt(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const auto a = zufallsLimbs(n, 4);
    std::vector<Limb> s((n + 1) / 2);
    for (auto _ : state) {
        radiziere(s, a);
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(BM_ISqrt)->Apply(bisMillionLimbs);

// 2 * 10^1999998 = 2 B^222222.
std::vector<Limb> zweiMalZehnHoch1999998() {
    std::vector<Limb> a(222'223, 0);
    a.back() = 2;
    return a;
}

void BM_ISqrtMillionStellen(benchmark::State& state) {
    const auto a = zweiMalZehnHoch1999998();
    std::vector<Limb> s((a.size() + 1) / 2);
    for (auto _ : state) {
        radiziere(s, a);
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(BM_ISqrtMillionStellen)->Unit(benchmark::kMillisecond);

void BM_SqrMillionStellen(benchmark::State& state) {
    const auto a = zweiMalZehnHoch1999998();
    std::vector<Limb> s((a.size() + 1) / 2);
    radiziere(s, a);
    std::vector<Limb> quadrat(2 * s.size());
    for (auto _ : state) {
        quadriere(quadrat, s);
        benchmark::DoNotOptimize(quadrat.data());
    }
}
BENCHMARK(BM_SqrMillionStellen)->Unit(benchmark::kMillisecond);

// Products of two factors of c 2^(k-1) limbs, filling a transform of c rows
// of 2^k as Kern::multipliziere takes it (a prime at a time), one iteration
// each: at c 2^23 up to 6 GB.
void BM_ProduktZeilen(benchmark::State& state) {
    const auto laenge = static_cast<std::size_t>(state.range(0)) << state.range(1);
    const auto a = zufallsLimbs(laenge / 2, 11), b = zufallsLimbs(laenge / 2, 12);
    std::vector<Limb> out(laenge);
    for (auto _ : state) {
        Ntt::produktNacheinander(out, a, b, laenge);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["ns_je_wert"] =
        benchmark::Counter(static_cast<double>(laenge),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ProduktZeilen)
    ->ArgsProduct({{3, 9, 15, 21, 31}, {22, 23}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

}  // namespace
}  // namespace LangZahlRechnen::Kern::Bench
