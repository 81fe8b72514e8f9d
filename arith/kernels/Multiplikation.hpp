// The multiplication algorithms behind Kern::multipliziere and Kern::quadriere, one by one,
// for the dispatch in Multiplikation.cpp and Faktor.cpp and for the calibration benchmark
// that sets its thresholds (bench/micro/KalibrierungBench.cpp).
#pragma once

#include <cstddef>
#include <span>

#include "Kerne.hpp"
#include "Schwellen.hpp"

namespace LangZahlRechnen::Kern {

// r := a b by rows of 64-bit column sums; any sizes, r.size() == a.size() + b.size().
// Products of up to kSchulStapel limbs hold their sums on the stack, longer
// ones on the heap.
inline constexpr std::size_t kSchulStapel = 256;
void multipliziereSchule(std::span<Limb> r, std::span<const Limb> a, std::span<const Limb> b);
void quadriereSchule(std::span<Limb> r, std::span<const Limb> a);

// One level of Karatsuba's method, the three half-size products through
// multipliziere (quadriere). Needs a.size() >= b.size() > a.size() / 2.
void multipliziereKaratsuba(std::span<Limb> r, std::span<const Limb> a, std::span<const Limb> b);
void quadriereKaratsuba(std::span<Limb> r, std::span<const Limb> a);
// r := a b mod (B^N - 1), N = r.size() even, a.size(), b.size() <= N; a
// square when a and b are one span. The result may be B^N - 1 for 0. Holds
// beside r the halves' sums (N/2 limbs for a square, N for a product), then
// one quarter-size product of about N/2 limbs and its factors' sums.
void multipliziereKaratsubaZyklisch(std::span<Limb> r, std::span<const Limb> a, std::span<const Limb> b);

// Whether the transform pays for a product whose shorter factor has `kuerzer`
// limbs, a square if quadrat (Schwellen.hpp).
constexpr bool transformLohnt(std::size_t kuerzer, bool quadrat) {
    return kuerzer >= (quadrat ? kNttQuadratSchwelle : kNttSchwelle);
}

// Whether a product of na and nb limbs takes the transform: it pays, and the
// product fits the longest transform allowed (Transformgrenze.hpp).
bool mitTransform(std::size_t na, std::size_t nb, bool quadrat);

// The transform product; transformPasst(a.size() + b.size() - 1).
void multipliziereNtt(std::span<Limb> r, std::span<const Limb> a, std::span<const Limb> b);
void quadriereNtt(std::span<Limb> r, std::span<const Limb> a);

}  // namespace LangZahlRechnen::Kern
