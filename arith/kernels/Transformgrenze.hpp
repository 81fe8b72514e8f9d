// The longest transform a product takes: Ntt::kMaxLaenge, or less while the
// memory of the run is bounded (setzeArbeitsspeicher), so that a run that
// keeps its blocks on disk takes no transform whose working set outgrows a
// share of the memory it has: the transforms' blocks then stay in memory
// (TransformImSpeicher), where their strided passes neither read pages back
// nor have them written out. The products past it go by Karatsuba's split
// (Karatsuba.cpp), whose pieces run one after another, each within the
// bound, with the operands and results between them read and written in
// sequence. Safe from any number of threads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Auslagerung.hpp"

namespace LangZahlRechnen::Kern {

// The longest transform length a product may take now, at most Ntt::kMaxLaenge.
std::size_t laengsteTransformation() noexcept;

// Whether a product of n coefficients (na + nb - 1 for factors of na and nb
// limbs, the modulus length of a cyclic one) fits the longest transform
// allowed now: n <= Ntt::kMaxLaenge and Ntt::laengeFuer(n) no longer.
bool transformPasst(std::size_t n);

// Bounds the transforms by `bytes`, the memory the run may hold: a product of
// transform length L holds at most two spectra of L values of three primes, 4
// bytes each (the rows' gaps, under 1 %, left out), its factors' L + 1 limbs
// and its own L + 1, so 32 bytes a value; of `bytes`, a share
// (kTransformAnteilProzent, Schwellen.hpp) is theirs, the rest is left to the
// numbers the run holds beside them; the bound goes no lower than
// kKuerzesteTransformgrenze. UINT64_MAX (the default) for no bound.
// Not while products run.
void setzeArbeitsspeicher(std::uint64_t bytes) noexcept;

// Whether a bound is set: setzeArbeitsspeicher of less than UINT64_MAX.
bool transformBegrenzt() noexcept;

// Around a product by transform: where a bound is set, the blocks the cache
// gives while it lives stay in memory though the run keeps its blocks on
// disk (ImSpeicher). The bound keeps them within a share of the memory, and
// the transforms' strided passes, which dirty every page of their spectra
// again and again, are then never written out to the files and read back.
class TransformImSpeicher {
public:
    TransformImSpeicher() noexcept : speicher_(transformBegrenzt()) {}

private:
    ImSpeicher speicher_;
};

}  // namespace LangZahlRechnen::Kern
