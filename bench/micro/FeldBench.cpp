// FeldMul and FeldISqrt, the module's operations on 80-bit limbs, from 10 to
// 10^6 limbs, and the calibration of LangZahlRechnen::kMulSchwelle: FeldMul's own
// extended-real schoolbook loop against the way through the kernels (limbs
// converted to integers and back) for small factors.
#include <benchmark/benchmark.h>

#include "FeldIntern.hpp"
#include "LangZahlRechnen.hpp"
#include "Operanden.hpp"

namespace LangZahlRechnen::Kern::Bench {
namespace {

TFeld feld(std::size_t n, std::uint64_t saat) {
    const auto limbs = zufallsLimbs(n, saat);
    TFeld r;
    r.resize(n + 1);
    for (std::size_t i = 0; i < n; ++i) r[i + 1] = limbs[i];
    return r;
}

void BM_FeldMul(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const TFeld a = feld(n, 1), b = feld(n, 2);
    TFeld r;
    for (auto _ : state) {
        FeldMul(r, a, b);
        benchmark::DoNotOptimize(r.data());
    }
}
BENCHMARK(BM_FeldMul)->Apply(bisMillionLimbs);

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

void kleineGroessen(benchmark::internal::Benchmark* b) {
    for (long n : {1, 2, 3, 4, 5, 6, 8, 10, 12, 16, 20, 24, 32, 48, 64}) b->Arg(n);
}

// FeldMul as it is at small sizes: its own loop below LangZahlRechnen::kMulSchwelle.
BENCHMARK(BM_FeldMul)->Name("BM_FeldMulKlein")->Apply(kleineGroessen);

// The way FeldMul takes from LangZahlRechnen::kMulSchwelle on, at every size: operands
// copied as FeldMul takes them, limbs converted, Kern::multipliziere, limbs back.
void BM_FeldMulUeberKerne(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const TFeld a = feld(n, 4), b = feld(n, 5);
    TFeld r;
    for (auto _ : state) {
        const TFeld x = a, y = b;
        std::vector<Limb> produkt(2 * n);
        multipliziere(produkt, Intern::alsKernLimbs(x, n), Intern::alsKernLimbs(y, n));
        Intern::ausKernLimbs(r, produkt);
        benchmark::DoNotOptimize(r.data());
    }
}
BENCHMARK(BM_FeldMulUeberKerne)->Apply(kleineGroessen);

}  // namespace
}  // namespace LangZahlRechnen::Kern::Bench
