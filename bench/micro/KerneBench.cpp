// Kern::multipliziere, Kern::quadriere and Kern::radiziere from 10 to 10^6 limbs, and the sizes of
// the real work: the root of 2 * 10^1999998 (a radicand of 222,223 limbs) and
// the square of that root (111,112 limbs).
#include <benchmark/benchmark.h>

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

}  // namespace
}  // namespace LangZahlRechnen::Kern::Bench
