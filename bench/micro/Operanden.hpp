// Operands, sizes and loops the micro benchmarks share.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <span>
#include <vector>

#include "Kerne.hpp"
#include "LangZahlRechnen.hpp"

namespace LangZahlRechnen::Kern::Bench {

inline std::vector<Limb> zufallsLimbs(std::size_t n, std::uint64_t saat) {
    std::mt19937_64 zufall(saat);
    std::uniform_int_distribution<Limb> limb(1, kBasis - 1);
    std::vector<Limb> r(n);
    for (Limb& l : r) l = limb(zufall);
    return r;
}

// A TFeld of n random limbs.
inline TFeld feld(std::size_t n, std::uint64_t saat) {
    const auto limbs = zufallsLimbs(n, saat);
    TFeld r;
    r.resize(n + 1);
    for (std::size_t i = 0; i < n; ++i) r[i + 1] = limbs[i];
    return r;
}

// FeldMul of two random factors of n limbs.
inline void feldMul(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const TFeld a = feld(n, 1), b = feld(n, 2);
    TFeld r;
    for (auto _ : state) {
        FeldMul(r, a, b);
        benchmark::DoNotOptimize(r.data());
    }
}

// 10 to 10^6 limbs.
inline void bisMillionLimbs(benchmark::internal::Benchmark* b) {
    for (long n : {10, 30, 100, 300, 1000, 3000, 10'000, 30'000, 100'000, 300'000, 1'000'000}) b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
}

using Verfahren = void (*)(std::span<Limb>, std::span<const Limb>, std::span<const Limb>);
using QuadratVerfahren = void (*)(std::span<Limb>, std::span<const Limb>);

// A product of two random factors of n limbs by v.
inline void multipliziereMit(benchmark::State& state, Verfahren v) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const auto a = zufallsLimbs(n, 5), b = zufallsLimbs(n, 6);
    std::vector<Limb> out(2 * n);
    for (auto _ : state) {
        v(out, a, b);
        benchmark::DoNotOptimize(out.data());
    }
}

// The square of a random factor of n limbs by v.
inline void quadriereMit(benchmark::State& state, QuadratVerfahren v) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const auto a = zufallsLimbs(n, 7);
    std::vector<Limb> out(2 * n);
    for (auto _ : state) {
        v(out, a);
        benchmark::DoNotOptimize(out.data());
    }
}

}  // namespace LangZahlRechnen::Kern::Bench
