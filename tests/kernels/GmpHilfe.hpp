// GMP as the oracle of the kernel tests: numbers in base 10^9 limbs to and
// from GMP integers, and the operands the tests feed the kernels.
#pragma once

#include <gmp.h>

#include <cstddef>
#include <random>
#include <span>
#include <vector>

#include "Kerne.hpp"

namespace LangZahlRechnen::Kern::Test {

using Limbfolge = std::vector<Limb>;

// A GMP integer with value semantics.
class Gmp {
public:
    Gmp() { mpz_init(z_); }
    explicit Gmp(std::span<const Limb> limbs);
    Gmp(const Gmp& o) { mpz_init_set(z_, o.z_); }
    Gmp& operator=(const Gmp& o) {
        mpz_set(z_, o.z_);
        return *this;
    }
    ~Gmp() { mpz_clear(z_); }

    mpz_ptr z() noexcept { return z_; }
    mpz_srcptr z() const noexcept { return z_; }

    // Exactly n limbs; the value must fit.
    Limbfolge limbs(std::size_t n) const;

    friend bool operator==(const Gmp& a, const Gmp& b) { return mpz_cmp(a.z_, b.z_) == 0; }

private:
    mpz_t z_;
};

// B^n as a GMP integer.
Gmp potenzVonB(std::size_t n);

// The kinds of operands: random limbs (top limb nonzero), every limb B - 1,
// and long runs of zero and of B - 1 limbs between random ones.
enum class Muster { Zufall, AlleNeunen, Laeufe };
Limbfolge operand(std::mt19937_64& zufall, std::size_t n, Muster muster);

}  // namespace LangZahlRechnen::Kern::Test
