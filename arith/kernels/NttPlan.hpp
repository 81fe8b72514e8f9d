// What the files of the products by transforms share.
#pragma once

#include <bit>
#include <cstddef>

#include "Ntt.hpp"

namespace LangZahlRechnen::Kern::Ntt {

// Transforms longer than 2^23 (Good 1958; Agarwal and Cooley 1977): for c odd
// and m a power of two, the map k -> (k mod c, k mod m) is a bijection of
// Z/(cm) onto Z/c x Z/m (Chinese remainder theorem), and X -> u v maps
// Z[X]/(X^cm - 1) onto Z[u, v]/(u^c - 1, v^m - 1), since X^k = u^(k mod c)
// v^(k mod m). So a cyclic convolution of length cm is one of c rows of
// length m in v, taken as polynomials in u modulo u^c - 1: coefficient k goes
// to row k mod c, column k mod m; the rows take the transform of length m,
// their values at each column j are multiplied as polynomials in u (by
// Karatsuba's split, Rechenwerk::faltung), and the inverse transforms of the
// rows give the coefficients back at the same places. No twiddle factors join
// the two dimensions, which is why the rows need no longer roots of unity.
struct Form {
    std::size_t laenge, zeilen, spalten, abstand,
        block;  // c m, c, m, row and prime apart
    explicit Form(std::size_t l)
        : laenge(l),
          zeilen(l >> std::countr_zero(l)),
          spalten(l / zeilen),
          abstand(zeilenAbstand(l)),
          block(primBlock(l)) {}
};

// The levels of prime `prim` up to half of `laenge`, grown on demand and kept
// for the life of the process; any number of threads may call it at once.
const Drehfaktoren& drehfaktoren(std::size_t prim, std::size_t laenge);

}  // namespace LangZahlRechnen::Kern::Ntt
