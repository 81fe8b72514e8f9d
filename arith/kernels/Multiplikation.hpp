// The multiplication algorithms behind Kern::multipliziere and Kern::quadriere, one by one,
// for the dispatch in Multiplikation.cpp and for the calibration benchmark that sets
// its thresholds (bench/micro/KalibrierungBench.cpp).
#pragma once

#include <cstddef>
#include <span>

#include "Kerne.hpp"
#include "Schwellen.hpp"

namespace LangZahlRechnen::Kern {

// out := a b by rows of 64-bit column sums; any sizes, out.size() == a.size() + b.size().
void multipliziereSchule(std::span<Limb> out, std::span<const Limb> a, std::span<const Limb> b);
void quadriereSchule(std::span<Limb> out, std::span<const Limb> a);

// One level of Karatsuba's method, the three half-size products through
// multipliziere (quadriere). Needs a.size() >= b.size() > a.size() / 2.
void multipliziereKaratsuba(std::span<Limb> out, std::span<const Limb> a, std::span<const Limb> b);
void quadriereKaratsuba(std::span<Limb> out, std::span<const Limb> a);

// The transform product; a.size() + b.size() - 1 <= Ntt::kMaxLaenge.
void multipliziereNtt(std::span<Limb> out, std::span<const Limb> a, std::span<const Limb> b);
void quadriereNtt(std::span<Limb> out, std::span<const Limb> a);

}  // namespace LangZahlRechnen::Kern
