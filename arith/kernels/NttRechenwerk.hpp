// One instruction set's transform kernels for the primes of one set
// (NttPrimzahlen.hpp). All of them give the same residues; the order of the
// transformed values is each one's own, so a product uses a single one
// throughout. The bounds below are those of Harvey's (Primzahl::schranke 2);
// for a prime of bound k every 2p is k p and every 4p is 2 k p
// (NttTransformation.hpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "NttPrimzahlen.hpp"
#include "NttTransformation.hpp"

namespace LangZahlRechnen::Kern::Ntt {

struct Rechenwerk {
    const char* name;
    // Smallest transform length it handles.
    std::size_t mindestlaenge;
    // Its primes, and the same instruction set's kernels for the long set
    // where this one is the short set's (else null), which take the lengths
    // past satz->maxLaenge() (werkFuer, NttLaenge.cpp).
    const Primsatz* satz;
    const Rechenwerk* lang;
    // x[0 .. n) := its transform; entries in [0, 2p) in and out.
    void (*vorwaerts)(std::uint32_t* x, std::size_t n, const Primzahl& p, const Drehfaktoren& t);
    // The same for x with x[n/2 .. n) = 0, not read; n at least twice the
    // smallest length.
    void (*vorwaertsObenNull)(std::uint32_t* x, std::size_t n, const Primzahl& p, const Drehfaktoren& t);
    // x[0 .. n) := the inverse stages with the factors of t; with the factors
    // w^-j that is n times the inverse transform (Ntt.cpp passes w^j and
    // reads the result at -j). Entries in [0, 4p) in and out.
    void (*rueckwaerts)(std::uint32_t* x, std::size_t n, const Primzahl& p, const Drehfaktoren& t);
    // The pieces of the above that the parallel transform spreads over
    // threads, each for j0 <= j < j1 (multiples of the lanes): the two upper
    // stages of vorwaerts (rueckwaerts: the two last) on a block of 4q, and the
    // first stage of vorwaertsObenNull on a block of 2h. A block at least four
    // times the smallest length takes these stages, so running them and then
    // the sub-blocks gives the very residues of the whole. The radix-4 ones
    // read value i q + j of the block at von[i vonAbstand + j - j0] and write
    // it to nach[i nachAbstand + j - j0], both the block's x + j0 and q in
    // place; the stage of the zero upper half reads value j at von[j - j0],
    // x + j0 in place, or values that go into x only now.
    void (*vierVorwaerts)(std::uint32_t* nach, std::size_t nachAbstand, const std::uint32_t* von,
                          std::size_t vonAbstand, std::size_t q, std::size_t j0, std::size_t j1,
                          const Primzahl& p, const Drehfaktoren& t);
    void (*vierRueckwaerts)(std::uint32_t* nach, std::size_t nachAbstand, const std::uint32_t* von,
                            std::size_t vonAbstand, std::size_t q, std::size_t j0, std::size_t j1,
                            const Primzahl& p, const Drehfaktoren& t);
    void (*obenNullStufe)(std::uint32_t* x, const std::uint32_t* von, std::size_t h, std::size_t j0,
                          std::size_t j1, const Primzahl& p, const Drehfaktoren& t);
    // The c rows of m values of x and y as polynomials in u modulo u^c - 1,
    // multiplied value by value: z_r := sum_s x_s y_(r-s mod c) 2^-32 mod p
    // for j0 <= j < j1; entries in [0, 2p); z may be x or y.
    void (*faltung)(std::uint32_t* z, const std::uint32_t* x, const std::uint32_t* y, std::size_t m,
                    std::size_t c, std::size_t j0, std::size_t j1, const Primzahl& p);
    // z := x y 2^-32 mod p, entries in [0, 2p).
    void (*punktweise)(std::uint32_t* z, const std::uint32_t* x, const std::uint32_t* y, std::size_t n,
                       const Primzahl& p);
    // x1, k2, k3 of Garner's form for n coefficients from the inverse
    // transforms r, r + laenge, r + 2 laenge; n a multiple of the lanes.
    void (*garner)(const Garner& g, const std::uint32_t* r, std::size_t laenge, std::size_t n,
                   std::uint32_t* x1, std::uint32_t* k2, std::uint32_t* k3);
};

// The Rechenwerk of the lanes of Ops (Einstiege) for the primes of satz, for
// NttSkalar.cpp and NttAvx2.cpp.
template <const Primsatz& satz, class... Ops>
constexpr Rechenwerk rechenwerkVon(const char* name, std::size_t mindestlaenge, const Rechenwerk* lang) {
    using E = Einstiege<satz, Ops...>;
    return {name,
            mindestlaenge,
            &satz,
            lang,
            E::vorwaerts,
            E::vorwaertsObenNull,
            E::rueckwaerts,
            E::vierVorwaerts,
            E::vierRueckwaerts,
            E::obenNullStufe,
            E::falte,
            E::mal,
            E::garnerTeile};
}

// The short set's kernels and the long set's of each instruction set.
extern const Rechenwerk kSkalar, kSkalarLang;
#if defined(__x86_64__)
extern const Rechenwerk kAvx2, kAvx2Lang;
#endif

// AVX2 where the processor has it, the scalar kernels otherwise (and on every
// processor other than x86-64); the short set's, whose `lang` takes the
// lengths past it.
const Rechenwerk& standardRechenwerk();

}  // namespace LangZahlRechnen::Kern::Ntt
