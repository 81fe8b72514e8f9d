// Helpers the module's operations share; not part of its interface.
#pragma once

#include "LangZahlRechnen.hpp"
#include "Kerne.hpp"
#include "Schwellen.hpp"

#include <cstddef>
#include <span>
#include <vector>

namespace LangZahlRechnen::Intern {

static_assert(kBasis == Kern::kBasis, "the module and its kernels count in one base");

// FeldLess without the copies of its by-value operands.
bool kleiner(const TFeld& a, const TFeld& b) noexcept;

// Operands without even the reserved slot are outside every contract; the
// operations give them one so that they count as limbless (zero).
inline void mitReservat(TFeld& a) {
    if (a.size() == 0) a.resize(1);
}

// Number of limbs once zero top limbs are ignored (0 for zero or no limb).
std::size_t signifikanteLimbs(const TFeld& a) noexcept;

// -1, 0 or 1 as a is below, equal to or above b by value (zero top limbs and a
// missing limb count as zero).
int wertVergleich(const TFeld& a, const TFeld& b) noexcept;

// The first `anzahl` limbs of a as integer limbs for the kernels.
std::vector<Kern::Limb> alsKernLimbs(const TFeld& a, std::size_t anzahl);

// r := the limbs, trimmed of zero top limbs down to one; r's reserved slot stays.
void ausKernLimbs(TFeld& r, std::span<const Kern::Limb> limbs);

}  // namespace LangZahlRechnen::Intern
