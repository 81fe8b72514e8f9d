// The transform itself, written once over a policy `Ops` that supplies lanes
// of residues modulo one prime p and their arithmetic: NttSkalar.cpp gives one
// lane in plain C++, NttAvx2.cpp eight lanes in AVX2 registers.
//
// Forward (Gentleman-Sande, decimation in frequency): the butterfly of half
// width h on a block maps (u, v) at offsets j and j + h to
// (u + v, (u - v) w_{2h}^j), w_m a primitive m-th root of unity. Applied for
// h = n/2, n/4, ..., 1 it yields the values of the polynomial at the n-th
// roots of unity in bit-reversed order; a policy may leave the values of its
// last block size in another fixed order (the AVX2 leaf transposes). Either
// way the product of two transforms, value by value, is the transform of the
// cyclic convolution.
//
// Inverse (Cooley-Tukey, decimation in time): (U, V) -> (U + V w, U - V w).
// With w = w_{2h}^-j it undoes one forward butterfly up to the factor 2, so
// running the stages in the opposite order gives n times the convolution; the
// caller divides by n. (Ntt.cpp passes the forward factors w_{2h}^j instead and
// reads the result at -j.)
//
// Two stages at a time (radix 4) halve the passes over memory; the recursion
// over sub-blocks keeps every block in cache once it fits there.
//
// Lazy reduction (D. Harvey, Faster arithmetic for number-theoretic
// transforms, J. Symbolic Computation 60, 2014): forward values stay in
// [0, 2p), inverse values in [0, 4p); both fit 32 bits where p < 2^30.
// Multiplying by a twiddle factor uses Shoup's method (V. Shoup's NTL,
// MulModPrecon): for w < p and w' = floor(w 2^32 / p), any x < 2^32 gives
// x w - floor(x w' / 2^32) p in [0, 2p), for every p < 2^31. The long levels,
// which the passes over memory read, hold the factors in Montgomery's form
// y = w R mod p, R = 2^32, one word each where Shoup's method takes two, and
// multiply by Montgomery's reduction (P. L. Montgomery, Modular
// multiplication without trial division, Math. Comp. 44, 1985): for x < 4p,
// t = x y and m = t (-p^-1) mod R give (t + m p) / R = x w mod p, below
// 4p^2 / R + p < 2p as 4p < R.
//
// Other primes take other bounds, a multiple k = Ops::kSchranke of p
// (Primzahl::schranke): forward values in [0, k p), inverse values in
// [0, 2 k p), Ops::p2 = k p, Harvey's k = 2 above. A prime past 2^30 (the long
// set's last two, NttPrimzahlen.hpp), where 4p passes 2^32, takes k = 1 and
// reduces each twiddle product once more, from [0, 2p) into [0, p); one below
// 10^9 / 2 (the long set's first), where a limb may pass 2p, takes k = 4, as
// 8p < 2^32. For every k with 2 k p < 2^32, Shoup's product keeps its bound,
// and Montgomery's, for x < 2 k p and y < p, has t + m p < 2 k p^2 + R p <
// 2^64 and (t + m p) / R < 2 k p^2 / R + p < 2p. The butterflies then map
// [0, k p) to [0, k p) forward (u + v and u - v + k p below 2 k p, one
// subtraction of k p; (u - v) w below 2p, or p for k = 1) and [0, 2 k p) to
// itself inverse (u reduced to [0, k p), v w below 2p, or p for k = 1, their
// sum and u - v w + k p below 2 k p).
//
// Twiddle tables: level h = 1, 2, 4, ... holds w_{2h}^j for j < h with their
// Shoup companions, from kNttMontgomeryAb on their Montgomery forms alone; a
// level does not depend on the transform length.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <utility>

#include "NttPrimzahlen.hpp"
#include "Schwellen.hpp"

namespace LangZahlRechnen::Kern::Ntt {

struct Stufe {
    const std::uint32_t* w;   // w_{2h}^j, or w_{2h}^j 2^32 mod p (inMontgomeryForm)
    const std::uint32_t* ws;  // floor(w_{2h}^j 2^32 / p), or null (inMontgomeryForm)
};

// Whether level h holds its factors in Montgomery's form, without companions.
// The leaves of NttAvx2.cpp read the levels up to 32 with their companions.
constexpr bool inMontgomeryForm(std::size_t h) { return h >= kNttMontgomeryAb; }
static_assert(!inMontgomeryForm(32));

// The levels of one prime up to half a transform length.
struct Drehfaktoren {
    std::array<Stufe, kMaxLog> stufen;  // level h at index log2 h
    const Stufe& stufe(std::size_t h) const noexcept { return stufen[std::countr_zero(h)]; }
};

template <class Ops>
struct Schmetterling {
    using V = typename Ops::V;

    // x w mod p in [0, 2p) for x < 2 Ops::p2 (Ops::kSchranke 1: in [0, p)): by
    // Shoup's method with the companion ws, or (kMontgomery) with w in
    // Montgomery's form, ws unread.
    template <bool kMontgomery>
    static V mal(const Ops& o, V x, V w, [[maybe_unused]] V ws) {
        V r;
        if constexpr (kMontgomery)
            r = o.montgomery(x, w);
        else
            r = o.shoup(x, w, ws);
        if constexpr (Ops::kSchranke == 1) r = o.voll(r);
        return r;
    }

    // Forward: (u, v) -> (u + v, (u - v) w); [0, p2) in and out.
    template <bool kMontgomery = false>
    static void gs(const Ops& o, V& u, V& v, V w, V ws) {
        const V summe = o.add(u, v);
        const V differenz = o.add(o.sub(u, v), o.p2);
        u = o.reduziere(summe);
        v = mal<kMontgomery>(o, differenz, w, ws);
    }

    // Inverse: (u, v) -> (u + v w, u - v w); [0, 2 p2) in and out.
    template <bool kMontgomery = false>
    static void ct(const Ops& o, V& u, V& v, V w, V ws) {
        const V a = o.reduziere(u);
        const V t = mal<kMontgomery>(o, v, w, ws);
        u = o.add(a, t);
        v = o.add(o.sub(a, t), o.p2);
    }
};

template <class Ops>
class Transformation {
    using V = typename Ops::V;
    using S = Schmetterling<Ops>;
    static constexpr std::size_t kLanes = Ops::kLanes;

public:
    // x[0 .. n) in place; n a power of two, at least Ops::kBlatt.
    static void vorwaerts(const Ops& o, std::uint32_t* x, std::size_t n, const Drehfaktoren& t) {
        if (n == Ops::kBlatt) {
            o.blattVorwaerts(x, t);
        } else if (n >= 4 * Ops::kBlatt) {
            const std::size_t q = n / 4;
            radix4<true>(o, x, q, x, q, q, 0, q, t);
            for (std::size_t i = 0; i < 4; ++i) vorwaerts(o, x + i * q, q, t);
        } else {
            const std::size_t h = n / 2;
            radix2<true>(o, x, h, t);
            vorwaerts(o, x, h, t);
            vorwaerts(o, x + h, h, t);
        }
    }

    // The same for x whose upper half x[n/2 .. n) is zero, which is then not
    // read: the first stage maps (u, 0) to (u, u w_n^j), and the two halves go
    // on as they would (two stages of radix 4 are two stages of radix 2).
    static void vorwaertsObenNull(const Ops& o, std::uint32_t* x, std::size_t n, const Drehfaktoren& t) {
        const std::size_t h = n / 2;
        obenNullStufe(o, x, x, h, 0, h, t);
        vorwaerts(o, x, h, t);
        vorwaerts(o, x + h, h, t);
    }

    // The first stage of vorwaertsObenNull on a block of 2h for j0 <= j < j1,
    // value j read from von[j - j0]: von is x + j0 in place, or values not
    // yet in x, which then go there too.
    static void obenNullStufe(const Ops& o, std::uint32_t* x, const std::uint32_t* von, std::size_t h,
                              std::size_t j0, std::size_t j1, const Drehfaktoren& t) {
        if (inMontgomeryForm(h))
            obenNullStufeMit<true>(o, x, von, h, j0, j1, t.stufe(h));
        else
            obenNullStufeMit<false>(o, x, von, h, j0, j1, t.stufe(h));
    }

    static void rueckwaerts(const Ops& o, std::uint32_t* x, std::size_t n, const Drehfaktoren& t) {
        if (n == Ops::kBlatt) {
            o.blattRueckwaerts(x, t);
        } else if (n >= 4 * Ops::kBlatt) {
            const std::size_t q = n / 4;
            for (std::size_t i = 0; i < 4; ++i) rueckwaerts(o, x + i * q, q, t);
            radix4<false>(o, x, q, x, q, q, 0, q, t);
        } else {
            const std::size_t h = n / 2;
            rueckwaerts(o, x, h, t);
            rueckwaerts(o, x + h, h, t);
            radix2<false>(o, x, h, t);
        }
    }

    // Stages of half width 2q and q on a block of 4q for j0 <= j < j1: (x0, x2)
    // and (x1, x3) with w_{4q}^j and w_{4q}^{j+q} (level 2q), then (x0, x1) and
    // (x2, x3) with w_{2q}^j (level q). The parallel transform runs the upper
    // stages of long blocks by ranges of j. Value i q + j of the block is read
    // from von[i vonAbstand + j - j0] and written to nach[i nachAbstand + j -
    // j0]: in place both are the block's x + j0 with the distance q, but a
    // pass may read the values from the limbs, or from and into a piece of
    // the block held in the cache (NttPaesse.cpp). The inverse (kVorwaerts
    // false) takes the same stages in the opposite order as Cooley-Tukey
    // butterflies: (x0, x1) and (x2, x3) first, then the wide ones.
    template <bool kVorwaerts>
    static void radix4(const Ops& o, std::uint32_t* nach, std::size_t nachAbstand, const std::uint32_t* von,
                       std::size_t vonAbstand, std::size_t q, std::size_t j0, std::size_t j1,
                       const Drehfaktoren& t) {
        const Stufe &s1 = t.stufe(2 * q), &s2 = t.stufe(q);
        if (inMontgomeryForm(q))
            radix4Mit<kVorwaerts, true, true>(o, nach, nachAbstand, von, vonAbstand, q, j0, j1, s1, s2);
        else if (inMontgomeryForm(2 * q))
            radix4Mit<kVorwaerts, true, false>(o, nach, nachAbstand, von, vonAbstand, q, j0, j1, s1, s2);
        else
            radix4Mit<kVorwaerts, false, false>(o, nach, nachAbstand, von, vonAbstand, q, j0, j1, s1, s2);
    }

private:
    // Factor j of level s and its companion, which a level in Montgomery's
    // form does not have (then w again, unread).
    template <bool kMontgomery>
    static std::pair<V, V> faktor(const Ops& o, const Stufe& s, std::size_t j) {
        const V w = o.load(s.w + j);
        if constexpr (kMontgomery)
            return {w, w};
        else
            return {w, o.load(s.ws + j)};
    }

    template <bool kMontgomery>
    static void obenNullStufeMit(const Ops& o, std::uint32_t* x, const std::uint32_t* von, std::size_t h,
                                 std::size_t j0, std::size_t j1, const Stufe& s) {
        const bool kopieren = von != x + j0;
        for (std::size_t j = j0; j < j1; j += kLanes) {
            const V u = o.load(von + (j - j0));
            if (kopieren) o.store(x + j, u);
            const auto [w, ws] = faktor<kMontgomery>(o, s, j);
            o.store(x + h + j, S::template mal<kMontgomery>(o, u, w, ws));
        }
    }

    // radix4 with the forms of level 2q (kM1) and of level q (kM2).
    template <bool kVorwaerts, bool kM1, bool kM2>
    static void radix4Mit(const Ops& o, std::uint32_t* nach, std::size_t nachAbstand,
                          const std::uint32_t* von, std::size_t vonAbstand, std::size_t q, std::size_t j0,
                          std::size_t j1, const Stufe& s1, const Stufe& s2) {
        for (std::size_t j = j0; j < j1; j += kLanes) {
            const std::uint32_t* v = von + (j - j0);
            std::uint32_t* z = nach + (j - j0);
            V x0 = o.load(v), x1 = o.load(v + vonAbstand), x2 = o.load(v + 2 * vonAbstand),
              x3 = o.load(v + 3 * vonAbstand);
            const auto [w2, w2s] = faktor<kM2>(o, s2, j);
            const auto [w10, w10s] = faktor<kM1>(o, s1, j);
            const auto [w11, w11s] = faktor<kM1>(o, s1, q + j);
            if constexpr (kVorwaerts) {
                S::template gs<kM1>(o, x0, x2, w10, w10s);
                S::template gs<kM1>(o, x1, x3, w11, w11s);
                S::template gs<kM2>(o, x0, x1, w2, w2s);
                S::template gs<kM2>(o, x2, x3, w2, w2s);
            } else {
                S::template ct<kM2>(o, x0, x1, w2, w2s);
                S::template ct<kM2>(o, x2, x3, w2, w2s);
                S::template ct<kM1>(o, x0, x2, w10, w10s);
                S::template ct<kM1>(o, x1, x3, w11, w11s);
            }
            o.store(z, x0), o.store(z + nachAbstand, x1), o.store(z + 2 * nachAbstand, x2),
                o.store(z + 3 * nachAbstand, x3);
        }
    }

    // One stage of half width h on a block of 2h: Gentleman-Sande butterflies
    // forward, Cooley-Tukey ones for the inverse.
    template <bool kVorwaerts>
    static void radix2(const Ops& o, std::uint32_t* x, std::size_t h, const Drehfaktoren& t) {
        if (inMontgomeryForm(h))
            radix2Mit<kVorwaerts, true>(o, x, h, t.stufe(h));
        else
            radix2Mit<kVorwaerts, false>(o, x, h, t.stufe(h));
    }

    template <bool kVorwaerts, bool kMontgomery>
    static void radix2Mit(const Ops& o, std::uint32_t* x, std::size_t h, const Stufe& s) {
        for (std::size_t j = 0; j < h; j += kLanes) {
            V u = o.load(x + j), v = o.load(x + j + h);
            const auto [w, ws] = faktor<kMontgomery>(o, s, j);
            if constexpr (kVorwaerts)
                S::template gs<kMontgomery>(o, u, v, w, ws);
            else
                S::template ct<kMontgomery>(o, u, v, w, ws);
            o.store(x + j, u), o.store(x + j + h, v);
        }
    }
};

// z := x y R^-1 mod p value by value (Montgomery, R = 2^32), in [0, 2p) for x,
// y in [0, 2p): x y + m p < 4p^2 + 2^32 p < 2^33 p. For x, y in [0, k p),
// k = Ops::kSchranke, it is below k^2 p^2 / R + p < 2 k p (k = 4: 16 p < 7 R;
// k = 1: p^2 / R + p < 2p), the bound of the inverse transforms' entries.
template <class Ops>
void punktweise(const Ops& o, std::uint32_t* z, const std::uint32_t* x, const std::uint32_t* y,
                std::size_t n) {
    for (std::size_t j = 0; j < n; j += Ops::kLanes)
        o.store(z + j, o.montgomery(o.load(x + j), o.load(y + j)));
}

// The column products (Rechenwerk::faltung) are taken on signed values and
// exactly, modulo 2^64 as Ops::Summe holds them, and reduced once at the end:
// each residue becomes its value in [-(p-1)/2, (p-1)/2], a factor of 32 bits,
// so a coefficient of the cyclic product of two columns, a sum of c products,
// lies below c (p/2)^2 < 2^63 in magnitude (c <= 31, p < 2^30), and its value
// modulo 2^64 is the coefficient itself, whatever the wraps on the way (every
// step is a ring operation modulo 2^64). The product of the polynomials takes
// Karatsuba's split (A. Karatsuba, Yu. Ofman, Multiplication of multidigit
// numbers on automata, Soviet Physics Doklady 7, 1963): (A0 + u^h A1)(B0 +
// u^h B1) = P0 + u^h (P1 - P0 - P2) + u^2h P2 with P1 = (A0 + A1)(B0 + B1),
// for kKaratsubaStufen levels. The factors of P1 are sums of 2^k values after
// k levels, at most 2^k (p-1)/2 in magnitude, still 32-bit numbers for k <= 2
// (2p < 2^31), and P1 - P0 - P2 is exactly A0 B1 + A1 B0. Then coefficients
// t and t + c of the whole product add up to the cyclic one, and
// Ops::reduziereSumme (P. L. Montgomery, Modular multiplication without trial
// division, Math. Comp. 44, 1985) takes each to [0, 2p) times 2^-32; below
// 2^32 p in magnitude (kleineSummen: c p / 4 <= 2^32) it needs no first step.
// These bounds hold for the primes of Harvey's bounds (k = 2) of both sets;
// the others take engeSpalten.
inline constexpr unsigned kKaratsubaStufen = 2;
constexpr bool kleineSummen(std::size_t c, const Primzahl& q) {
    const std::uint64_t halb = q.p / 2;
    return c * halb * halb <= std::uint64_t{q.p} << 32;
}
static_assert([] {
    for (const Primsatz* satz : {&kKurzerSatz, &kLangerSatz}) {
        for (const Primzahl& q : satz->primzahlen) {
            const std::uint64_t halb = q.p / 2;
            if (q.schranke() == 2 && satz->maxZeilen * halb * halb >= std::uint64_t{1} << 63) return false;
        }
    }
    return true;
}());

// The polynomials split by Karatsuba from this many coefficients on
// (Schwellen.hpp), and the longest that a schoolbook product below
// kKaratsubaStufen levels takes, over every odd c up to kMaxZeilen: the larger
// half of a split has (n + 1) / 2 coefficients.
constexpr std::size_t karatsubaAb(bool quadrat) {
    return quadrat ? kKaratsubaSpaltenQuadratAb : kKaratsubaSpaltenAb;
}
constexpr std::size_t laengsteHaelfte(unsigned stufen) {
    std::size_t n = kMaxZeilen;
    for (unsigned k = 0; k < stufen; ++k) n = (n + 1) / 2;
    return n;
}
constexpr std::size_t laengstesBlatt(bool quadrat) {
    std::size_t laengstes = 0;
    for (std::size_t c = 1; c <= kMaxZeilen; c += 2) {
        std::size_t n = c;
        for (unsigned k = 0; k < kKaratsubaStufen && n >= karatsubaAb(quadrat); ++k) n = (n + 1) / 2;
        laengstes = std::max(laengstes, n);
    }
    return laengstes;
}

// out[0 .. 2n - 1) := the schoolbook product of the polynomials a and b of n
// coefficients, n fixed and the loops unrolled, so that each coefficient
// starts with its first product rather than with a zero the vector additions
// would not fold; a square (quadrat, b = a) takes each product a_i a_j, i < j,
// once and doubles the sum. The bounds are plain conditionals: std::min's
// references leave them unknown under the sanitizers, whose build would then
// unroll loops of unknown length. a, b and out are always the callers' own
// arrays of Summe, never null and aligned, so the sanitizers' null and
// alignment checks of each of the n^2 reads, which would lengthen the build
// of NttAvx2.cpp under them most, are left out; AddressSanitizer still checks
// every access.
template <class Ops, std::size_t n, bool quadrat>
__attribute__((no_sanitize("alignment", "null"))) void schulprodukt(const typename Ops::Summe* a,
                                                                    const typename Ops::Summe* b,
                                                                    typename Ops::Summe* out) {
    using S = typename Ops::Summe;
#pragma GCC unroll 64
    for (std::size_t k = 0; k < 2 * n - 1; ++k) {
        const std::size_t von = k < n ? 0 : k - n + 1, bis = quadrat ? (k + 1) / 2 : k < n ? k + 1 : n;
        S s = Ops::produkt(a[von], b[k - von]);
#pragma GCC unroll 32
        for (std::size_t i = von + 1; i < bis; ++i) s = Ops::plus(s, Ops::produkt(a[i], b[k - i]));
        if constexpr (quadrat) {
            const S mitte = Ops::produkt(a[k / 2], a[k / 2]);
            if (bis == von) {
                s = mitte;  // k = 0 or 2n - 2
            } else {
                s = Ops::plus(s, s);
                if (k % 2 == 0) s = Ops::plus(s, mitte);
            }
        }
        out[k] = s;
    }
}

// The schoolbook products by their length, 1 to laengstesBlatt: one function
// each, whatever the c above them, reached through a table.
template <class Ops, bool quadrat>
using Blatt = void (*)(const typename Ops::Summe*, const typename Ops::Summe*, typename Ops::Summe*);
template <class Ops, bool quadrat, std::size_t... i>
constexpr std::array<Blatt<Ops, quadrat>, sizeof...(i)> blaetter(std::index_sequence<i...>) {
    return {&schulprodukt<Ops, i + 1, quadrat>...};
}
template <class Ops, bool quadrat>
inline constexpr auto kBlaetter = blaetter<Ops, quadrat>(std::make_index_sequence<laengstesBlatt(quadrat)>());

// out[0 .. 2n - 1) := the product of the polynomials a and b of n
// coefficients (a square when quadrat, b = a), n at run time: Karatsuba's
// split for `stufen` levels from karatsubaAb on, the schoolbook product of
// kBlaetter below.
template <class Ops, unsigned stufen, bool quadrat>
void polynomprodukt(std::size_t n, const typename Ops::Summe* a, const typename Ops::Summe* b,
                    typename Ops::Summe* out) {
    using S = typename Ops::Summe;
    if (stufen == 0 || n < karatsubaAb(quadrat)) {
        kBlaetter<Ops, quadrat>[n - 1](a, b, out);
        return;
    }
    if constexpr (stufen > 0) {
        // A0, B0 of h coefficients, A1, B1 of l = h or h - 1: P0 goes to
        // out[0 .. 2h - 1), P2 to out[2h .. 2n - 1), P1 - P0 - P2 onto
        // out[h .. 3h - 1).
        constexpr std::size_t kHaelfte = laengsteHaelfte(kKaratsubaStufen - stufen + 1);
        const std::size_t h = (n + 1) / 2, l = n - h;
        S sa[kHaelfte], sb[kHaelfte], mitte[2 * kHaelfte - 1];
        for (std::size_t i = 0; i < l; ++i) {
            sa[i] = Ops::plus(a[i], a[h + i]);
            if constexpr (!quadrat) sb[i] = Ops::plus(b[i], b[h + i]);
        }
        if (l < h) sa[l] = a[l], sb[l] = b[l];
        polynomprodukt<Ops, stufen - 1, quadrat>(h, a, b, out);
        polynomprodukt<Ops, stufen - 1, quadrat>(l, a + h, b + h, out + 2 * h);
        polynomprodukt<Ops, stufen - 1, quadrat>(h, sa, quadrat ? sa : sb, mitte);
        out[2 * h - 1] = S{};
        for (std::size_t k = 0; k < 2 * h - 1; ++k) {
            mitte[k] = Ops::minus(mitte[k], out[k]);
            if (k < 2 * l - 1) mitte[k] = Ops::minus(mitte[k], out[2 * h + k]);
        }
        for (std::size_t k = 0; k < 2 * h - 1; ++k) out[h + k] = Ops::plus(out[h + k], mitte[k]);
    }
}

// faltung for c rows, a square when quadrat (y = x), klein when c's sums need
// no first step of the reduction. A column's values are read whole first, so
// z may be x or y. From memory (werteMultiplizieren) the 2c rows are as many
// streams, more than the processor's prefetchers follow: the values of a
// later column are asked for ahead, a cache line (16 values) at a time.
template <class Ops, bool quadrat, bool klein>
void spalten(const Ops& o, std::uint32_t* z, const std::uint32_t* x, const std::uint32_t* y, std::size_t m,
             std::size_t c, std::size_t j0, std::size_t j1) {
    using S = typename Ops::Summe;
    constexpr std::size_t kVoraus = 64, kZeile = 16;
    S xs[kMaxZeilen], ys[kMaxZeilen], voll[2 * kMaxZeilen - 1];
    for (std::size_t j = j0; j < j1; j += Ops::kLanes) {
        const bool voraus = j % kZeile == 0 && j + kVoraus < j1;
        for (std::size_t r = 0; r < c; ++r) {
            if (voraus) {
                __builtin_prefetch(x + r * m + j + kVoraus);
                if constexpr (!quadrat) __builtin_prefetch(y + r * m + j + kVoraus);
            }
            xs[r] = o.faktor(o.load(x + r * m + j));
            if constexpr (!quadrat) ys[r] = o.faktor(o.load(y + r * m + j));
        }
        polynomprodukt<Ops, kKaratsubaStufen, quadrat>(c, xs, quadrat ? xs : ys, voll);
        for (std::size_t r = 0; r + 1 < c; ++r)
            o.store(z + r * m + j, o.template reduziereSumme<klein>(Ops::plus(voll[r], voll[r + c])));
        o.store(z + (c - 1) * m + j, o.template reduziereSumme<klein>(voll[c - 1]));
    }
}

// faltung for the primes of the other bounds (Ops::kSchranke 1 and 4): those
// past 2^30, whose signed values would leave 32 bits in Karatsuba's sums and
// whose sums of c products pass 2^63 from c = 9 on, and the small one with
// them. The schoolbook product, each term x_s y_t 2^-32 mod p by Montgomery's
// reduction of factors reduced to [0, p) (Ops::rein; below 2p, as for
// punktweise), then taken to [0, p), and the sum kept in [0, p) by one
// subtraction after each term (two values below p add up to less than 2p <
// 2^32). A square takes each x_s x_t, s != t, once and doubles the sum, and
// adds x_h^2 for the one h with 2h = r mod c, h = r (c + 1) / 2 mod c as c is
// odd. The results go to z after the column is read whole.
template <class Ops, bool quadrat>
void engeSpalten(const Ops& o, std::uint32_t* z, const std::uint32_t* x, const std::uint32_t* y,
                 std::size_t m, std::size_t c, std::size_t j0, std::size_t j1) {
    using V = typename Ops::V;
    const auto term = [&](V a, V b) { return o.voll(o.montgomery(a, b)); };
    const auto plus = [&](V a, V b) { return o.voll(o.add(a, b)); };
    V xs[kMaxZeilen], ys[kMaxZeilen], zs[kMaxZeilen];
    for (std::size_t j = j0; j < j1; j += Ops::kLanes) {
        for (std::size_t r = 0; r < c; ++r) {
            xs[r] = o.rein(o.load(x + r * m + j));
            if constexpr (!quadrat) ys[r] = o.rein(o.load(y + r * m + j));
        }
        for (std::size_t r = 0; r < c; ++r) {
            if constexpr (quadrat) {
                const std::size_t h = r * ((c + 1) / 2) % c;
                V summe = term(xs[h], xs[h]);
                if (c > 1) {
                    V paare = term(xs[(h + 1) % c], xs[(h + c - 1) % c]);
                    for (std::size_t d = 2; d <= c / 2; ++d)
                        paare = plus(paare, term(xs[(h + d) % c], xs[(h + c - d) % c]));
                    summe = plus(summe, plus(paare, paare));
                }
                zs[r] = summe;
            } else {
                V summe = term(xs[0], ys[r]);
                for (std::size_t s = 1; s < c; ++s) summe = plus(summe, term(xs[s], ys[(r + c - s) % c]));
                zs[r] = summe;
            }
        }
        for (std::size_t r = 0; r < c; ++r) o.store(z + r * m + j, zs[r]);
    }
}

// The products of c rows as polynomials modulo u^c - 1 (Rechenwerk::faltung).
template <class Ops>
void faltung(const Ops& o, const Primzahl& q, std::uint32_t* z, const std::uint32_t* x,
             const std::uint32_t* y, std::size_t m, std::size_t c, std::size_t j0, std::size_t j1) {
    if constexpr (Ops::kSchranke != 2) {
        (x == y ? engeSpalten<Ops, true> : engeSpalten<Ops, false>)(o, z, x, y, m, c, j0, j1);
    } else {
        const bool klein = kleineSummen(c, q);
        if (x == y) {
            (klein ? spalten<Ops, true, true> : spalten<Ops, true, false>)(o, z, x, y, m, c, j0, j1);
        } else {
            (klein ? spalten<Ops, false, true> : spalten<Ops, false, false>)(o, z, x, y, m, c, j0, j1);
        }
    }
}

// Garner's x1, k2, k3 (NttPrimzahlen.hpp) value by value for the primes of
// `satz`; entries of r below 2^32 (below 2 k p, Primzahl::schranke).
// The steps hold for either kind of lanes: Shoup's product of any x < 2^32
// reduced once is below p, a < p1 is below 2 p2 and 2 p3, and the sums and
// differences of two values below p stay below 2p < 2^32.
template <class Ops>
void garner(const Garner& g, const Primsatz& satz, const std::uint32_t* r, std::size_t laenge, std::size_t n,
            std::uint32_t* x1, std::uint32_t* k2, std::uint32_t* k3) {
    const Ops o1(satz.primzahlen[0]), o2(satz.primzahlen[1]), o3(satz.primzahlen[2]);
    for (std::size_t j = 0; j < n; j += Ops::kLanes) {
        const auto a = o1.mal(o1.load(r + j), g.skala[0]);
        const auto b = o2.mal(o2.load(r + laenge + j), g.skala[1]);
        const auto c = o3.mal(o3.load(r + 2 * laenge + j), g.skala[2]);
        const auto zwei = o2.mal(o2.minus(b, o2.voll(a)), g.inv1);  // a < p1 < 2 p2
        const auto abzug = o3.voll(o3.add(o3.voll(a), o3.mal(zwei, g.p1mod3)));
        o1.store(x1 + j, a);
        o2.store(k2 + j, zwei);
        o3.store(k3 + j, o3.mal(o3.minus(c, abzug), g.inv12));
    }
}

// Rechenwerk's functions (NttRechenwerk.hpp) for the primes of `satz`, each
// instantiated where its instruction set is compiled in: with the lanes of
// the one of Ops whose bounds the prime takes (Primzahl::schranke).
template <const Primsatz& satz, class... Ops>
struct Einstiege {
    template <class F>
    static void mit(const Primzahl& p, const F& f) {
        if constexpr (sizeof...(Ops) == 1) {
            assert(p.schranke() == (Ops::kSchranke, ...));
            f((Ops(p), ...));
        } else {
            [[maybe_unused]] const bool gefunden =
                ((p.schranke() == Ops::kSchranke ? (f(Ops(p)), true) : false) || ...);
            assert(gefunden);
        }
    }

    static void vorwaerts(std::uint32_t* x, std::size_t n, const Primzahl& p, const Drehfaktoren& t) {
        mit(p, [&]<class L>(const L& o) { Transformation<L>::vorwaerts(o, x, n, t); });
    }
    static void vorwaertsObenNull(std::uint32_t* x, std::size_t n, const Primzahl& p, const Drehfaktoren& t) {
        mit(p, [&]<class L>(const L& o) { Transformation<L>::vorwaertsObenNull(o, x, n, t); });
    }
    static void rueckwaerts(std::uint32_t* x, std::size_t n, const Primzahl& p, const Drehfaktoren& t) {
        mit(p, [&]<class L>(const L& o) { Transformation<L>::rueckwaerts(o, x, n, t); });
    }
    static void vierVorwaerts(std::uint32_t* nach, std::size_t nachAbstand, const std::uint32_t* von,
                              std::size_t vonAbstand, std::size_t q, std::size_t j0, std::size_t j1,
                              const Primzahl& p, const Drehfaktoren& t) {
        mit(p, [&]<class L>(const L& o) {
            Transformation<L>::template radix4<true>(o, nach, nachAbstand, von, vonAbstand, q, j0, j1, t);
        });
    }
    static void vierRueckwaerts(std::uint32_t* nach, std::size_t nachAbstand, const std::uint32_t* von,
                                std::size_t vonAbstand, std::size_t q, std::size_t j0, std::size_t j1,
                                const Primzahl& p, const Drehfaktoren& t) {
        mit(p, [&]<class L>(const L& o) {
            Transformation<L>::template radix4<false>(o, nach, nachAbstand, von, vonAbstand, q, j0, j1, t);
        });
    }
    static void obenNullStufe(std::uint32_t* x, const std::uint32_t* von, std::size_t h, std::size_t j0,
                              std::size_t j1, const Primzahl& p, const Drehfaktoren& t) {
        mit(p, [&]<class L>(const L& o) { Transformation<L>::obenNullStufe(o, x, von, h, j0, j1, t); });
    }
    static void falte(std::uint32_t* z, const std::uint32_t* x, const std::uint32_t* y, std::size_t m,
                      std::size_t c, std::size_t j0, std::size_t j1, const Primzahl& p) {
        mit(p, [&]<class L>(const L& o) { faltung(o, p, z, x, y, m, c, j0, j1); });
    }
    static void mal(std::uint32_t* z, const std::uint32_t* x, const std::uint32_t* y, std::size_t n,
                    const Primzahl& p) {
        mit(p, [&]<class L>(const L& o) { punktweise(o, z, x, y, n); });
    }
    static void garnerTeile(const Garner& g, const std::uint32_t* r, std::size_t laenge, std::size_t n,
                            std::uint32_t* x1, std::uint32_t* k2, std::uint32_t* k3) {
        garner<std::tuple_element_t<0, std::tuple<Ops...>>>(g, satz, r, laenge, n, x1, k2, k3);
    }
};

}  // namespace LangZahlRechnen::Kern::Ntt
