// The transform's scaling with threads: squares whose transform fills a power
// of two, on 1, 2, 4 and 8 threads and on every core the process may use.
// Wall-clock time, as the threads share the work. And one thread on the
// lengths where it starts to take the passes over memory of several.
#include <benchmark/benchmark.h>

#include <optional>

#include "Faeden.hpp"
#include "Multiplikation.hpp"
#include "Ntt.hpp"
#include "Operanden.hpp"

namespace LangZahlRechnen::Kern::Bench {
namespace {

void BM_TransformQuadratFaeden(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const auto faeden = state.range(1) == 0 ? verfuegbareKerne() : static_cast<unsigned>(state.range(1));
    const auto a = zufallsLimbs(n, 8);
    std::vector<Limb> out(2 * n);
    setzeFaeden(faeden);
    for (auto _ : state) {
        quadriereNtt(out, a);
        benchmark::DoNotOptimize(out.data());
    }
    setzeFaeden(0);
    state.counters["faeden"] = faeden;
}

// Transform lengths 2^15 to 2^23; thread count 0 stands for every core.
void faedenGroessen(benchmark::internal::Benchmark* b) {
    for (long log : {15, 17, 19, 21, 23}) {
        for (long f : {1, 2, 4, 8, 0}) b->Args({(1L << (log - 1)), f});
    }
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK(BM_TransformQuadratFaeden)->Apply(faedenGroessen);

// One thread on transforms of c rows of 2^k around kNttPaesseAb (Schwellen.hpp),
// factors of half the length, in the run's four kinds of work: 0 a spectrum
// made, 1 the square of a factor transformed for it alone, 2 the product of
// two such factors prime by prime, 3 the product of two spectra held.
void BM_TransformEinFaden(benchmark::State& state) {
    const auto laenge = static_cast<std::size_t>(state.range(0) << state.range(1));
    const long art = state.range(2);
    const auto a = zufallsLimbs(laenge / 2, 8), b = zufallsLimbs(laenge / 2, 9);
    std::vector<Limb> out(a.size() + b.size());
    setzeFaeden(1);
    std::optional<Ntt::Spektrum> sa, sb;
    if (art == 3) sa.emplace(a, laenge), sb.emplace(b, laenge);
    for (auto _ : state) {
        if (art == 0) {
            const Ntt::Spektrum s(a, laenge);
            benchmark::DoNotOptimize(s.werte(0));
        } else if (art == 1) {
            Ntt::quadrat(out, a, laenge);
        } else if (art == 2) {
            Ntt::produktNacheinander(out, a, b, laenge);
        } else {
            Ntt::produkt(out, *sa, *sb);
        }
        benchmark::DoNotOptimize(out.data());
    }
    setzeFaeden(0);
}
BENCHMARK(BM_TransformEinFaden)
    ->ArgsProduct({{1}, {21, 22, 23}, {0, 1, 2, 3}})
    ->ArgsProduct({{3}, {20, 21, 22}, {0, 1, 2, 3}})
    ->ArgsProduct({{9}, {19}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace LangZahlRechnen::Kern::Bench
