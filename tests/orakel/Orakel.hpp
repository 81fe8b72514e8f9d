// GMP as the oracle of the tests, the fuzz targets and the peer benchmark:
// numbers in base-10^9 limbs to and from GMP integers, and a run's four lines
// computed by GMP alone. Never linked into the product.
#pragma once

#include <gmpxx.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Orakel {

// The value of limbs in base 10^9, least significant first; no limb is 0.
// Every limb is a whole number from 0 to 999,999,999.
mpz_class wert(std::span<const std::uint32_t> limbs);
mpz_class wert(std::span<const long double> limbs);

// The limbs of z >= 0, least significant first: as many as it needs (one for
// 0), or exactly n, which z must fit.
std::vector<std::uint32_t> limbs(const mpz_class& z);
std::vector<std::uint32_t> limbs(const mpz_class& z, std::size_t n);

// B^n, B = 10^9.
mpz_class potenzVonB(std::size_t n);

// The digits with a "," before their last `stellen`, leading zeros filling in
// so that one digit stands before it.
std::string mitKomma(std::string ziffern, std::uint64_t stellen);

// A run's four lines for the radicand's decimal digits (none: 0) and nk
// places: "Wurzel=", W = floor(sqrt(N * 100^nk)) with a comma before its last
// nk digits, "Kontrolle=", W^2 with a comma before its last 2 nk digits.
std::array<std::string, 4> vierZeilen(std::string_view radikand, std::uint64_t nk);

}  // namespace Orakel
