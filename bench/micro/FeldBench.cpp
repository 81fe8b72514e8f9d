// FeldMul and FeldISqrt, the module's operations on 80-bit limbs, from 10 to
// 10^6 limbs.
#include <benchmark/benchmark.h>

#include "LangZahlRechnen.hpp"
#include "Operanden.hpp"

namespace LangZahlRechnen::Kern::Bench {
namespace {

BENCHMARK(feldMul)->Name("BM_FeldMul")->Apply(bisMillionLimbs);

// Radicands of n limbs.
void BM_FeldISqrt(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const TFeld a = feld(n, 3);
    TFeld r;
    for (auto _ : state) {
        FeldISqrt(r, a);
        benchmark::DoNotOptimize(r.data());
    }
}
BENCHMARK(BM_FeldISqrt)->Apply(bisMillionLimbs);

}  // namespace
}  // namespace LangZahlRechnen::Kern::Bench
