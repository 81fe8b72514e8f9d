// The multiplication algorithms behind kern::mul and kern::sqr, one by one,
// for the dispatch in natmul.cpp and for the calibration benchmark that sets
// its thresholds (bench/micro/kalibrierung.cpp).
#pragma once

#include <cstddef>
#include <span>

#include "Limbs.hpp"

namespace LangZahlRechnen::kern {

// Karatsuba from this many limbs in the shorter factor. Calibration on the
// development machine (AMD EPYC, Zen 3, one thread), schoolbook against one
// Karatsuba level, balanced factors: see the figures in bench/micro/README.md.
inline constexpr std::size_t kKaratsubaSchwelle = 40;
inline constexpr std::size_t kKaratsubaQuadratSchwelle = 60;

// The transform from this many limbs in the shorter factor (and, for a square,
// in the factor), against one Karatsuba level; same benchmark.
inline constexpr std::size_t kNttSchwelle = 1000;
inline constexpr std::size_t kNttQuadratSchwelle = 1000;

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
