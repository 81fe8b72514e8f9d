// Limb kernels behind the long-number module: plain spans of 32-bit limbs in
// base 10^9, least significant first. The fast algorithms live here; the module
// converts its extended-real limbs to these at its boundary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace LangZahlRechnen::Kern {

using Limb = std::uint32_t;
inline constexpr Limb kBasis = 1'000'000'000;

// out := a * b. out.size() == a.size() + b.size(); out overlaps neither operand.
void multipliziere(std::span<Limb> out, std::span<const Limb> a, std::span<const Limb> b);

// out := a * a. out.size() == 2 * a.size(); out does not overlap a.
void quadriere(std::span<Limb> out, std::span<const Limb> a);

// s := floor(sqrt(a B^unten)), and, when rest is not empty, rest := a B^unten
// - s^2, which lies in [0, 2 s], at the cost of a few linear passes (the last
// step of the root finds it anyway). s.size() == (a.size() + unten + 1) / 2;
// rest is empty or rest.size() == s.size() + 1; a may have zero top limbs.
// Neither output overlaps a or the other. The zero limbs below a are read,
// not held.
void radiziere(std::span<Limb> s, std::span<const Limb> a, std::size_t unten = 0, std::span<Limb> rest = {});

// As radiziere, with the outputs asked for only once the root is known, so
// that they are not held beside its steps: wurzel(k) gives the span of the
// root's k = (a.size() + unten + 1) / 2 limbs, then, when rest is not empty,
// rest(k + 1) that of the remainder. The spans overlap neither a nor each
// other; what either call throws comes out of radiziere. anteil, when not
// empty, is told the share of the root's work done (Wurzelanteil.hpp), on
// the calling thread between the root's products, once after each Newton
// step and a few times after them: shares that never fall, the last
// exactly 1, told before wurzel is called.
using Ziel = std::function<std::span<Limb>(std::size_t limbs)>;
using Anteil = std::function<void(double anteil)>;
void radiziere(std::span<const Limb> a, std::size_t unten, const Ziel& wurzel, const Ziel& rest = {},
               const Anteil& anteil = {});

// What radiziere of a radicand of 2k limbs, with its remainder, takes beside
// the radicand, in bytes, for a check against the memory left before it
// starts (Wurzel.cpp says what is counted): `bloecke`, written at once at its
// peak whatever the radicand, the outputs included, asked for by Ziel as the
// cache's blocks; `reserviert`, the range it reserves in the cache first,
// mapped though not all of it written; `tafeln`, the transforms' tables it
// adds to those made already. The stacks of its
// threads take what the caller leaves them (Parallel.hpp, setzeStapelraum).
struct Wurzelbedarf {
    std::size_t bloecke, reserviert, tafeln;
};
Wurzelbedarf wurzelbedarf(std::size_t k) noexcept;

}  // namespace LangZahlRechnen::Kern
