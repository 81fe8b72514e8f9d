// The root alone against GMP's mpz_sqrt of the same radicand, 2 * 10^(2P) for
// P places, which the root of a run of sqrt(2) to P places takes: Kern::radiziere
// on the limbs, mpz_sqrt on the binary number, neither converting. Each
// reports the page faults and the system time of its runs (fresh pages are
// system time), so that the share of faults in the time shows.
#include <benchmark/benchmark.h>
#include <gmp.h>
#include <sys/resource.h>

#include <vector>

#include "Kerne.hpp"

namespace LangZahlRechnen::Kern::Bench {
namespace {

struct Nutzung {
    long seitenfehler;
    double systemSekunden;
    static Nutzung jetzt() {
        rusage r{};
        getrusage(RUSAGE_SELF, &r);
        return {r.ru_minflt + r.ru_majflt,
                static_cast<double>(r.ru_stime.tv_sec) + 1e-6 * r.ru_stime.tv_usec};
    }
};

void berichte(benchmark::State& state, const Nutzung& vorher) {
    const Nutzung nachher = Nutzung::jetzt();
    const auto runs = static_cast<double>(state.iterations());
    state.counters["seitenfehler"] = static_cast<double>(nachher.seitenfehler - vorher.seitenfehler) / runs;
    state.counters["system_s"] = (nachher.systemSekunden - vorher.systemSekunden) / runs;
}

// 2 * 10^(2P) in limbs: 2P = 9q + r, so the limb q is 2 * 10^r.
std::vector<Limb> radikand(std::size_t stellen) {
    const std::size_t q = 2 * stellen / 9, r = 2 * stellen % 9;
    std::vector<Limb> a(q + 1, 0);
    a[q] = 2;
    for (std::size_t i = 0; i < r; ++i) a[q] *= 10;
    return a;
}

void BM_RadiziereZweiMalZehnHoch(benchmark::State& state) {
    const auto a = radikand(static_cast<std::size_t>(state.range(0)));
    std::vector<Limb> s((a.size() + 1) / 2);
    const Nutzung vorher = Nutzung::jetzt();
    for (auto _ : state) {
        radiziere(s, a);
        benchmark::DoNotOptimize(s.data());
    }
    berichte(state, vorher);
}

void BM_GmpSqrtZweiMalZehnHoch(benchmark::State& state) {
    mpz_t a, s;
    mpz_init(a);
    mpz_init(s);
    mpz_ui_pow_ui(a, 10, 2 * static_cast<unsigned long>(state.range(0)));
    mpz_mul_ui(a, a, 2);
    const Nutzung vorher = Nutzung::jetzt();
    for (auto _ : state) {
        mpz_sqrt(s, a);
        benchmark::DoNotOptimize(mpz_limbs_read(s));
    }
    berichte(state, vorher);
    mpz_clear(a);
    mpz_clear(s);
}

void stellen(benchmark::internal::Benchmark* b) {
    for (long p : {1'000L, 10'000L, 100'000L, 1'000'000L, 10'000'000L, 100'000'000L}) b->Arg(p);
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK(BM_RadiziereZweiMalZehnHoch)->Apply(stellen);
BENCHMARK(BM_GmpSqrtZweiMalZehnHoch)->Apply(stellen);

}  // namespace
}  // namespace LangZahlRechnen::Kern::Bench
