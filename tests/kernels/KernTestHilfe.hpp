// What the kernel tests share: the operands they feed the kernels and GMP's
// results to compare with (tests/orakel).
#pragma once

#include <cstddef>
#include <random>
#include <span>
#include <vector>

#include "Kerne.hpp"
#include "NttRechenwerk.hpp"
#include "Orakel.hpp"

namespace LangZahlRechnen::Kern::Test {

using Limbfolge = std::vector<Limb>;

inline mpz_class wert(std::span<const Limb> a) { return Orakel::wert(a); }
inline mpz_class gmpProdukt(std::span<const Limb> a, std::span<const Limb> b) { return wert(a) * wert(b); }
mpz_class gmpWurzel(std::span<const Limb> a);

// The kinds of operands: random limbs (top limb nonzero), every limb B - 1,
// and long runs of zero and of B - 1 limbs between random ones.
enum class Muster { Zufall, AlleNeunen, Laeufe };
Limbfolge operand(std::mt19937_64& zufall, std::size_t n, Muster muster);

// The transform's instruction sets that this processor runs, with the short
// primes; with the long ones; both.
std::vector<const Ntt::Rechenwerk*> rechenwerke();
std::vector<const Ntt::Rechenwerk*> langeRechenwerke();
std::vector<const Ntt::Rechenwerk*> alleRechenwerke();

}  // namespace LangZahlRechnen::Kern::Test
