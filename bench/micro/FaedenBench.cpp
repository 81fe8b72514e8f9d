// The transform's scaling with threads: squares whose transform fills a power
// of two, on 1, 2, 4 and 8 threads and on every core the process may use.
// Wall-clock time, as the threads share the work.
#include <benchmark/benchmark.h>

#include "Faeden.hpp"
#include "Multiplikation.hpp"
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

}  // namespace
}  // namespace LangZahlRechnen::Kern::Bench
