// Limb kernels behind the long-number module: plain spans of 32-bit limbs in
// base 10^9, least significant first. The fast algorithms live here; the module
// converts its extended-real limbs to these at its boundary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace LangZahlRechnen::Kern {

using Limb = std::uint32_t;
inline constexpr Limb kBasis = 1'000'000'000;

// out := a * b. out.size() == a.size() + b.size(); out overlaps neither operand.
void multipliziere(std::span<Limb> out, std::span<const Limb> a, std::span<const Limb> b);

// out := a * a. out.size() == 2 * a.size(); out does not overlap a.
void quadriere(std::span<Limb> out, std::span<const Limb> a);

// s := floor(sqrt(a B^unten)). s.size() == (a.size() + unten + 1) / 2; a may
// have zero top limbs. The zero limbs below a are read, not held.
void radiziere(std::span<Limb> s, std::span<const Limb> a, std::size_t unten = 0);

// The most bytes the kernels hold at once for radiziere of a radicand whose
// root has n limbs, and for quadriere of n limbs, the transforms' tables
// included and the caller's operands not: an estimate for a check against the
// memory a process has left. It is meant to fall short of the peak rather
// than pass it, so that such a check never refuses what would fit: it counts
// the transforms of the largest step (three of the root's length at once, one
// of the square's length) and the tables for their rows, and leaves out the
// smaller numbers beside them. Calibrated on the roots of
// 2 * 10^(2P), the peak resident memory of the benchmark less its own
// operands: at P = 10^7 about 68 MB (estimate 62 MB), at P = 10^8 about
// 700 MB (estimate 642 MB); kernel-bench
// --benchmark_filter='Radiziere.*ZweiMalZehnHoch/(10000000|100000000)/' under /usr/bin/time -v.
std::size_t spitzenbedarfWurzel(std::size_t n) noexcept;
std::size_t spitzenbedarfQuadrat(std::size_t n) noexcept;

}  // namespace LangZahlRechnen::Kern
