// The calibration of every threshold in Schwellen.hpp, a program of its own
// (kalibrierung-bench): at each size every algorithm that could take it,
// balanced factors, and at the end the size from which each challenger beats
// the algorithm below it, beside the threshold in force. Karatsuba and the
// transform are each one level over the dispatch of Kern::multipliziere, which
// is the choice the dispatch makes at that size. kMulSchwelle: FeldMul's own
// extended-real loop against the way through the kernels (limbs converted to
// integers and back). Intern::kParallelAb: a linear pass in one thread
// against a team; kLinearParallelAb the same for the kernels' sums;
// kNttParallelAb for a square by the transform; the grains of their teams
// (kParallelProFaden, kLinearProFaden, kNttProFaden), each step on teams of
// n / g threads. Also the scalar transform against AVX2, where the processor
// has it, each with the short primes and the long ones.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

// The module's internals, which only arith/ touches otherwise: the calibration
// of kMulSchwelle times FeldMul's own conversion of limbs along with the
// kernels it hands them to.
#include "Faeden.hpp"
#include "FeldIntern.hpp"
#include "LangZahlRechnen.hpp"
#include "Linearzeit.hpp"
#include "Multiplikation.hpp"
#include "Ntt.hpp"
#include "Operanden.hpp"
#include "Parallel.hpp"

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
// pointwise products against the stages in laengeFuer's cost (NttLaenge.cpp).
void zeilenQuadrat(benchmark::State& state) {
    const auto laenge = static_cast<std::size_t>(state.range(0) << state.range(1));
    const auto a = zufallsLimbs(laenge / 2, 8);
    std::vector<Limb> out(2 * a.size());
    for (auto _ : state) {
        Ntt::Spektrum s(a, laenge);
        Ntt::produkt(out, std::move(s), s);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["ns_je_wert"] =
        benchmark::Counter(static_cast<double>(laenge),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(zeilenQuadrat)->ArgsProduct({{1, 3, 5, 9, 17, 31}, {14, 18}})->Unit(benchmark::kMillisecond);

// The column products alone (Rechenwerk::faltung) of c rows of 2^k values
// laid out as in a spectrum, the first prime, products and squares (second
// argument 1): in the cache (k = 12), as verbunden takes them, and from memory
// (k = 20), as werteMultiplizieren does; kKaratsubaSpaltenAb,
// kKaratsubaSpaltenQuadratAb (by builds with other values) and the weight of
// the columns in laengeFuer's cost.
void spaltenprodukt(benchmark::State& state) {
    const std::size_t spalten = std::size_t{1} << state.range(2);
    const auto c = static_cast<std::size_t>(state.range(0));
    const std::size_t abstand = Ntt::zeilenAbstand(c * spalten);
    const auto a = zufallsLimbs(c * abstand, 8), b = zufallsLimbs(c * abstand, 9);
    std::vector<std::uint32_t> z(c * abstand);
    const Ntt::Rechenwerk& r = Ntt::standardRechenwerk();
    for (auto _ : state) {
        r.faltung(z.data(), a.data(), state.range(1) == 1 ? a.data() : b.data(), abstand, c, 0, spalten,
                  Ntt::kKurzerSatz.primzahlen[0]);
        benchmark::DoNotOptimize(z.data());
    }
    state.counters["ns_je_wert"] =
        benchmark::Counter(static_cast<double>(c * spalten),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(spaltenprodukt)
    ->ArgsProduct({benchmark::CreateDenseRange(3, 31, 2), {0, 1}, {12, 20}})
    ->Unit(benchmark::kMicrosecond);

// Past the longest row: one Karatsuba level over the dispatch against the
// transform of several rows.
void jenseitsGroessen(benchmark::internal::Benchmark* b) {
    for (long n : {(1L << 22) + 1, 6'000'000L, 12'000'000L}) b->Arg(n);
    b->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
}
BENCHMARK_CAPTURE(quadriereMit, JenseitsKaratsuba, quadriereKaratsuba)->Apply(jenseitsGroessen);
BENCHMARK_CAPTURE(quadriereMit, JenseitsNtt, quadriereNtt)->Apply(jenseitsGroessen);

BENCHMARK_CAPTURE(transformQuadrat, Skalar, &Ntt::kSkalar)->Apply(transformGroessen);
// The long primes at the same sizes, whose lengths serve past the short ones'.
BENCHMARK_CAPTURE(transformQuadrat, SkalarLang, &Ntt::kSkalarLang)->Apply(transformGroessen);

// The thread thresholds compare one thread with a team as a run meets it:
// after a stretch of work on the calling thread longer than the workers'
// spin, asleep. Each timed step comes after such a pause, wall-clock time,
// the team of every core the process may use.
void pause(benchmark::State& state) {
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::microseconds(300));
    state.ResumeTiming();
}

// A linear pass over n limbs, as the proof of a root and the digits of its
// text make them: pieces of 4096 limbs, each limb a step of Horner's rule
// modulo a prime, on a team of `team` threads (0: every core the process may
// use).
void linearerDurchlauf(benchmark::State& state, unsigned team) {
    constexpr std::size_t kStueck = 4096;
    const auto n = static_cast<std::size_t>(state.range(0));
    const auto limbs = zufallsLimbs(n, 10);
    std::vector<std::uint64_t> reste((n + kStueck - 1) / kStueck);
    for (auto _ : state) {
        pause(state);
        jedes(reste.size(), team == 0 ? faeden() : team, [&](std::size_t j) {
            std::uint64_t r = 0;
            for (std::size_t i = j * kStueck; i < std::min(n, (j + 1) * kStueck); ++i)
                r = (r * kBasis + limbs[i]) % 2'147'483'647;
            reste[j] = r;
        });
        benchmark::DoNotOptimize(reste.data());
    }
}

// Each timed step after a pause: a fixed count of them, the median of three.
void linearGroessen(benchmark::internal::Benchmark* b) {
    for (long n = 1L << 12; n <= 1L << 22; n *= 2) b->Arg(n);
    b->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(200)->Repetitions(3);
}

BENCHMARK_CAPTURE(linearerDurchlauf, Allein, 1u)->Apply(linearGroessen);
BENCHMARK_CAPTURE(linearerDurchlauf, Team, 0u)->Apply(linearGroessen);

// The team of a linear pass over n limbs, n / g threads (at least one, at
// most every core the process may use), for g limbs per thread from 2^12 to
// 2^18: the grain, kParallelProFaden.
unsigned jeFadenTeam(const benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0)), g = static_cast<std::size_t>(state.range(1));
    return static_cast<unsigned>(std::clamp<std::size_t>(n / g, 1, verfuegbareKerne()));
}
void jeFadenGroessen(benchmark::internal::Benchmark* b) {
    for (long n = 1L << 16; n <= 1L << 21; n *= 2)
        for (long g = 1L << 12; g <= 1L << 18; g *= 2) b->Args({n, g});
    b->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(200)->Repetitions(3);
}
void linearerDurchlaufJeFaden(benchmark::State& state) { linearerDurchlauf(state, jeFadenTeam(state)); }
BENCHMARK(linearerDurchlaufJeFaden)->Apply(jeFadenGroessen);

// r += x over n limbs, with the module's threads set to one, to every core
// the process may use, or to a team of a given size.
void summeMit(benchmark::State& state, unsigned team) {
    const auto n = static_cast<std::size_t>(state.range(0));
    auto r = zufallsLimbs(n, 11);
    const auto x = zufallsLimbs(n, 12);
    setzeFaeden(team);
    for (auto _ : state) {
        pause(state);
        addiere(r, x);
        benchmark::DoNotOptimize(r.data());
    }
    setzeFaeden(0);
}

// The same on a team of n / g threads: kLinearProFaden, in a build with a
// finer grain than these, which then leaves the team as set here.
void summeJeFaden(benchmark::State& state) { summeMit(state, jeFadenTeam(state)); }
BENCHMARK(summeJeFaden)->Apply(jeFadenGroessen);

// r += x over n limbs by Kern::addiere, with the module's threads set to one
// or to every core the process may use.
void summe(benchmark::State& state, bool team) { summeMit(state, team ? 0 : 1); }
BENCHMARK_CAPTURE(summe, Allein, false)->Apply(linearGroessen);
BENCHMARK_CAPTURE(summe, Team, true)->Apply(linearGroessen);

// A square of n limbs by the transform of the length that fits it, with the
// module's threads set to `team` (0: every core).
void transformMit(benchmark::State& state, unsigned team) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const auto a = zufallsLimbs(n, 13);
    std::vector<Limb> out(2 * n);
    setzeFaeden(team);
    for (auto _ : state) {
        pause(state);
        quadriereNtt(out, a);
        benchmark::DoNotOptimize(out.data());
    }
    setzeFaeden(0);
}
void transformTeamGroessen(benchmark::internal::Benchmark* b) {
    for (long n = 1L << 14; n <= 1L << 20; n *= 2) b->Arg(n);
    b->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(100)->Repetitions(3);
}
// One thread against every core, for transforms of a power of two from 2^15
// to 2^21: kNttParallelAb, by the transform's length (twice n).
void transformTeam(benchmark::State& state, bool team) { transformMit(state, team ? 0 : 1); }
BENCHMARK_CAPTURE(transformTeam, Allein, false)->Apply(transformTeamGroessen);
BENCHMARK_CAPTURE(transformTeam, Team, true)->Apply(transformTeamGroessen);

// The square of n limbs on a team of one thread for every g values of its
// three residue rows (the transform's length twice n), g from 2^12 to 2^18:
// kNttProFaden, in a build with a finer grain than these.
void transformJeFaden(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0)), g = static_cast<std::size_t>(state.range(1));
    transformMit(state, static_cast<unsigned>(std::clamp<std::size_t>(3 * 2 * n / g, 1, verfuegbareKerne())));
}
BENCHMARK(transformJeFaden)
    ->ArgsProduct({{1L << 15, 1L << 16, 1L << 17, 1L << 18, 1L << 19},
                   {1L << 12, 1L << 13, 1L << 14, 1L << 15, 1L << 16, 1L << 17, 1L << 18}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Iterations(100)
    ->Repetitions(3);

void kleineGroessen(benchmark::internal::Benchmark* b) {
    for (long n : {1, 2, 3, 4, 5, 6, 8, 10, 12, 16, 20, 24, 32, 48, 64}) b->Arg(n);
}

// FeldMul as it is at small sizes: its own loop below kMulSchwelle.
BENCHMARK(feldMul)->Name("BM_FeldMulKlein")->Apply(kleineGroessen);

// The way FeldMul takes from kMulSchwelle on, at every size: operands copied
// as FeldMul takes them, limbs converted, Kern::multipliziere, limbs back.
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

// The console's report, and the time of each benchmark at each size kept: the
// median where repetitions give one, else the run itself.
class Uebergaenge : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type == Run::RT_Aggregate && !median) continue;
            const std::string& args = r.run_name.args;
            if (args.empty()) continue;
            const std::size_t schnitt = args.find('/');
            auto& zeiten = schnitt == std::string::npos
                               ? zeiten_[r.run_name.function_name]
                               : jeArgument_[r.run_name.function_name][std::stoul(args.substr(0, schnitt))];
            Messung& m = zeiten[std::stoul(args.substr(schnitt == std::string::npos ? 0 : schnitt + 1))];
            if (median || !m.median) m = {r.GetAdjustedRealTime(), median};
        }
    }

    // The smallest size from which `schneller` beats `langsamer` at every
    // size measured for both below `bis`.
    void uebergang(const char* schwelle, std::size_t inKraft, const char* langsamer, const char* schneller,
                   std::size_t bis = SIZE_MAX) const {
        const auto a = zeiten_.find(langsamer), b = zeiten_.find(schneller);
        if (a == zeiten_.end() || b == zeiten_.end()) return;
        std::size_t ab = 0;
        bool gefunden = false;
        for (auto it = a->second.rbegin(); it != a->second.rend(); ++it) {
            const auto gegen = b->second.find(it->first);
            if (gegen == b->second.end() || it->first >= bis) continue;
            if (gegen->second.zeit >= it->second.zeit) break;
            ab = it->first;
            gefunden = true;
        }
        if (gefunden)
            std::printf("%s: %s beats %s from %zu limbs on (in force: %zu)\n", schwelle, schneller, langsamer,
                        ab, inKraft);
        else
            std::printf("%s: %s does not beat %s at the largest size compared (in force: %zu)\n", schwelle,
                        schneller, langsamer, inKraft);
    }

    // For each size of the benchmark `name` (first argument), the grain
    // (second argument) that took the least time there.
    void korn(const char* schwelle, std::size_t inKraft, const char* name) const {
        const auto a = jeArgument_.find(name);
        if (a == jeArgument_.end()) return;
        std::printf("%s (in force: %zu), fastest grain:", schwelle, inKraft);
        for (const auto& [n, zeiten] : a->second) {
            const auto bestes =
                std::min_element(zeiten.begin(), zeiten.end(),
                                 [](const auto& x, const auto& y) { return x.second.zeit < y.second.zeit; });
            std::printf(" %zu at %zu limbs,", bestes->first, n);
        }
        std::printf("\n");
    }

private:
    struct Messung {
        double zeit = 0;
        bool median = false;
    };
    std::map<std::string, std::map<std::size_t, Messung>> zeiten_;
    std::map<std::string, std::map<std::size_t, std::map<std::size_t, Messung>>> jeArgument_;
};

}  // namespace
}  // namespace LangZahlRechnen::Kern::Bench

int main(int argc, char** argv) {
    using namespace LangZahlRechnen::Kern;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx2")) {
        benchmark::RegisterBenchmark("transformQuadrat/Avx2", Bench::transformQuadrat, &Ntt::kAvx2)
            ->Apply(Bench::transformGroessen);
        benchmark::RegisterBenchmark("transformQuadrat/Avx2Lang", Bench::transformQuadrat, &Ntt::kAvx2Lang)
            ->Apply(Bench::transformGroessen);
    } else
#endif
        std::fprintf(stderr, "This processor has no AVX2: the AVX2 transform is left out.\n");
    Bench::Uebergaenge bericht;
    benchmark::RunSpecifiedBenchmarks(&bericht);
    std::printf("\nCrossovers, medians where repeated:\n");
    // FeldMul runs its own loop only below the threshold in force, so that
    // pair is compared there alone: a crossover at the threshold means that
    // the kernels lose below it.
    bericht.uebergang("kMulSchwelle", LangZahlRechnen::kMulSchwelle, "BM_FeldMulKlein",
                      "BM_FeldMulUeberKerne", LangZahlRechnen::kMulSchwelle);
    bericht.uebergang("kNttSchwelle", kNttSchwelle, "multipliziereMit/Schule", "multipliziereMit/Ntt");
    bericht.uebergang("kNttQuadratSchwelle", kNttQuadratSchwelle, "quadriereMit/Schule", "quadriereMit/Ntt");
    bericht.uebergang("kKaratsubaSchwelle", kKaratsubaSchwelle, "multipliziereMit/Schule",
                      "multipliziereMit/Karatsuba");
    bericht.uebergang("kKaratsubaQuadratSchwelle", kKaratsubaQuadratSchwelle, "quadriereMit/Schule",
                      "quadriereMit/Karatsuba");
    bericht.uebergang("kParallelAb", LangZahlRechnen::Intern::kParallelAb, "linearerDurchlauf/Allein",
                      "linearerDurchlauf/Team");
    bericht.uebergang("kLinearParallelAb", kLinearParallelAb, "summe/Allein", "summe/Team");
    bericht.korn("kParallelProFaden", LangZahlRechnen::Intern::kParallelProFaden, "linearerDurchlaufJeFaden");
    bericht.korn("kLinearProFaden", kLinearProFaden, "summeJeFaden");
    bericht.korn("kNttProFaden", kNttProFaden, "transformJeFaden");
    bericht.uebergang("kNttParallelAb / 2", kNttParallelAb / 2, "transformTeam/Allein", "transformTeam/Team");
    benchmark::Shutdown();
    return 0;
}
