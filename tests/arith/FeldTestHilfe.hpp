// Building long numbers from limb lists and comparing them with GMP.
#pragma once

#include "LangZahlRechnen.hpp"

#include <gmp.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace Testhilfe {

using LangZahlRechnen::TFeld;

// A TFeld with the given limbs (least significant first) and reserved slot.
TFeld feld(std::initializer_list<long double> limbs, long double reservat = 0);
TFeld feld(const std::vector<long double>& limbs, long double reservat = 0);

// The limbs of f without the reserved slot.
std::vector<long double> limbs(const TFeld& f);

// Owns an mpz_t.
struct Mpz {
    mpz_t z;
    Mpz() { mpz_init(z); }
    explicit Mpz(const char* dezimal) { mpz_init_set_str(z, dezimal, 10); }
    Mpz(const Mpz&) = delete;
    Mpz& operator=(const Mpz&) = delete;
    ~Mpz() { mpz_clear(z); }
    std::string str() const;
};

// The value of f's limbs, computed by GMP alone.
void wert(mpz_t out, const TFeld& f);
// The normalized TFeld of a non-negative z, computed by GMP alone.
TFeld ausMpz(const mpz_t z, long double reservat = 0);

}  // namespace Testhilfe
