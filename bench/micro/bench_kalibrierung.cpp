// The calibration of the thresholds in natmul.hpp: at each size, every
// algorithm that could take it, balanced factors. Karatsuba and the transform
// are each one level over the dispatch of kern::mul, which is the choice the
// dispatch makes at that size; a threshold belongs where the faster one changes.
// Also the scalar transform against AVX2, which the dispatch picks at run time.
#include <benchmark/benchmark.h>

#include "Operanden.hpp"
#include "natmul.hpp"
#include "ntt.hpp"

namespace LangZahlRechnen::kern::bench {
namespace {

// Sizes from where Karatsuba could start to well past where the transform
// takes over.
void groessen(benchmark::internal::Benchmark* b) {
    for (long n : {32, 48, 64, 80, 96, 112, 128, 144, 160, 192, 224, 256, 320, 384, 448, 512, 768, 1024})
        b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK_CAPTURE(mulMit, Schule, mulSchule)->Apply(groessen);
BENCHMARK_CAPTURE(mulMit, Karatsuba, mulKaratsuba)->Apply(groessen);
BENCHMARK_CAPTURE(mulMit, Ntt, mulNtt)->Apply(groessen);
BENCHMARK_CAPTURE(sqrMit, Schule, sqrSchule)->Apply(groessen);
BENCHMARK_CAPTURE(sqrMit, Karatsuba, sqrKaratsuba)->Apply(groessen);
BENCHMARK_CAPTURE(sqrMit, Ntt, sqrNtt)->Apply(groessen);

// One square by transform of a factor of n limbs with the given kernels.
void transformQuadrat(benchmark::State& state, const ntt::Rechenwerk* r) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const auto a = zufallsLimbs(n, 8);
    std::vector<Limb> out(2 * n);
    const std::size_t laenge = ntt::laengeFuer(2 * n - 1, *r);
    for (auto _ : state) {
        const ntt::Spektrum s(a, laenge, *r);
        ntt::produkt(out, s, s);
        benchmark::DoNotOptimize(out.data());
    }
}

void transformGroessen(benchmark::internal::Benchmark* b) {
    for (long n : {1000, 10'000, 111'112}) b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK_CAPTURE(transformQuadrat, Skalar, &ntt::kSkalar)->Apply(transformGroessen);
BENCHMARK_CAPTURE(transformQuadrat, Avx2, &ntt::kAvx2)->Apply(transformGroessen);

}  // namespace
}  // namespace LangZahlRechnen::kern::bench
