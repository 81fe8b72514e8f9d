// The multiplication algorithms behind kern::mul and kern::sqr, one by one,
// for the dispatch in natmul.cpp and for the calibration benchmark that sets
// its thresholds (bench/micro/bench_kalibrierung.cpp).
#pragma once

#include <cstddef>
#include <span>

#include "Limbs.hpp"

namespace LangZahlRechnen::kern {

// Thresholds in limbs of the shorter factor (of the factor, for squares),
// each independent of the others: the transform wherever it fits from its
// threshold on; below that the schoolbook loop up to the Karatsuba threshold.
// Calibrated by bench/micro/bench_kalibrierung.cpp on the development machine
// (AMD EPYC Zen 3, AVX2, one thread; medians, figures in bench/micro/README.md):
// the transform beats the schoolbook loop from about 96 limbs (96: 3.3 against
// 3.7 us; 80: 3.1 against 2.8 us) and squares from about 112 (3.6 against
// 3.9 us; 96: 3.8 against 2.9 us), and it beats one Karatsuba level at every
// size from 64 limbs on (1024: 33 against 66 us). So Karatsuba serves only
// past the longest transform, whose halves fit again; one level of it beats
// the schoolbook loop from about 112 limbs (128: 6.3 against 6.2 us, 224: 16.0
// against 18.6 us) and for squares from about 256 (256: 16.6 against 16.6 us,
// 384: 31 against 35 us).
inline constexpr std::size_t kNttSchwelle = 96;
inline constexpr std::size_t kNttQuadratSchwelle = 112;
inline constexpr std::size_t kKaratsubaSchwelle = 112;
inline constexpr std::size_t kKaratsubaQuadratSchwelle = 256;

// out := a b by rows of 64-bit column sums; any sizes, out.size() == a.size() + b.size().
void mulSchule(std::span<Limb> out, std::span<const Limb> a, std::span<const Limb> b);
void sqrSchule(std::span<Limb> out, std::span<const Limb> a);

// One level of Karatsuba's method, the three half-size products through mul
// (sqr). Needs a.size() >= b.size() > a.size() / 2.
void mulKaratsuba(std::span<Limb> out, std::span<const Limb> a, std::span<const Limb> b);
void sqrKaratsuba(std::span<Limb> out, std::span<const Limb> a);

// The transform product; a.size() + b.size() - 1 <= ntt::kMaxLaenge.
void mulNtt(std::span<Limb> out, std::span<const Limb> a, std::span<const Limb> b);
void sqrNtt(std::span<Limb> out, std::span<const Limb> a);

}  // namespace LangZahlRechnen::kern
