// Building long numbers from limb lists and comparing them with GMP.
#pragma once

#include "LangZahlRechnen.hpp"

#include "Orakel.hpp"

#include <initializer_list>
#include <vector>

namespace Testhilfe {

using LangZahlRechnen::TFeld;

// A TFeld with the given limbs (least significant first) and reserved slot.
TFeld feld(std::initializer_list<long double> limbs, long double reservat = 0);
TFeld feld(const std::vector<long double>& limbs, long double reservat = 0);

// The limbs of f without the reserved slot.
std::vector<long double> limbs(const TFeld& f);

// The value of f's limbs and the normalized TFeld of z >= 0, by GMP alone
// (tests/orakel).
mpz_class wert(const TFeld& f);
TFeld ausMpz(const mpz_class& z, long double reservat = 0);

}  // namespace Testhilfe
