// The run's parts on TLangzahl at the sizes of 10^6, 10^7 and 10^8 places of
// sqrt(2): the root with its remainder, the check value from the remainder,
// the square it saves, the proof of root and check value and the text of the
// two lines, so that the proof's share of a run can be read off.
#include <benchmark/benchmark.h>

#include "LangZahlRechnen.hpp"

#include <cstdint>
#include <string_view>

namespace LangZahlRechnen::bench {
namespace {

struct Lauf {
    TLangzahl m, w, r, k;
    std::uint64_t nk;
};

// 2 * 100^nk, its root, the remainder and the square of the root.
Lauf lauf(std::uint64_t nk) {
    Lauf l;
    l.nk = nk;
    FeldFromStr("2", l.m);
    FeldMalZehnHoch(l.m, 2 * nk);
    FeldISqrtRem(l.w, l.r, l.m);
    FeldDifferenz(l.k, l.m, l.r);
    return l;
}

void stellen(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime();
    for (long nk : {1'000'000, 10'000'000, 100'000'000}) b->Arg(nk);
}

void BM_LaufWurzel(benchmark::State& state) {
    const auto nk = static_cast<std::uint64_t>(state.range(0));
    TLangzahl m, w, r;
    FeldFromStr("2", m);
    FeldMalZehnHoch(m, 2 * nk);
    for (auto _ : state) FeldISqrtRem(w, r, m);
}
BENCHMARK(BM_LaufWurzel)->Apply(stellen);

void BM_LaufKontrolle(benchmark::State& state) {
    const Lauf l = lauf(static_cast<std::uint64_t>(state.range(0)));
    TLangzahl k;
    for (auto _ : state) FeldDifferenz(k, l.m, l.r);
}
BENCHMARK(BM_LaufKontrolle)->Apply(stellen);

void BM_LaufQuadrat(benchmark::State& state) {
    const Lauf l = lauf(static_cast<std::uint64_t>(state.range(0)));
    TLangzahl k;
    for (auto _ : state) FeldSqr(k, l.w);
}
BENCHMARK(BM_LaufQuadrat)->Apply(stellen);

void BM_LaufProbe(benchmark::State& state) {
    const Lauf l = lauf(static_cast<std::uint64_t>(state.range(0)));
    std::uint64_t zufall = 1;
    for (auto _ : state) {
        if (!FeldWurzelStimmt(l.m, l.w, l.k, zufall++)) state.SkipWithError("the proof failed");
    }
}
BENCHMARK(BM_LaufProbe)->Apply(stellen);

// Both lines' text, handed on and dropped as a face writes it to a file.
void BM_LaufText(benchmark::State& state) {
    const Lauf l = lauf(static_cast<std::uint64_t>(state.range(0)));
    for (auto _ : state) {
        std::uint64_t zeichen = 0;
        const auto ziel = [&](std::string_view s) { zeichen += s.size(); };
        FeldToStr(l.w, l.nk, ziel);
        FeldToStr(l.k, 2 * l.nk, ziel);
        benchmark::DoNotOptimize(zeichen);
    }
}
BENCHMARK(BM_LaufText)->Apply(stellen);

}  // namespace
}  // namespace LangZahlRechnen::bench
