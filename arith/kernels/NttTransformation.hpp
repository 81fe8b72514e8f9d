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
// [0, 2p), inverse values in [0, 4p); both fit 32 bits since p < 2^30.
// Multiplying by a twiddle factor uses Shoup's method (V. Shoup's NTL,
// MulModPrecon): for w < p and w' = floor(w 2^32 / p), any x < 2^32 gives
// x w - floor(x w' / 2^32) p in [0, 2p).
//
// Twiddle tables: level h = 1, 2, 4, ... holds w_{2h}^j for j < h with their
// Shoup companions; a level does not depend on the transform length.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "NttPrimzahlen.hpp"

namespace LangZahlRechnen::Kern::Ntt {

struct Stufe {
    const std::uint32_t* w;   // w_{2h}^j
    const std::uint32_t* ws;  // floor(w_{2h}^j 2^32 / p)
};

// The levels of one prime up to half a transform length.
struct Drehfaktoren {
    std::array<Stufe, kMaxLog> stufen;  // level h at index log2 h
    const Stufe& stufe(std::size_t h) const noexcept { return stufen[std::countr_zero(h)]; }
};

template <class Ops>
struct Schmetterling {
    using V = typename Ops::V;

    // Forward: (u, v) -> (u + v, (u - v) w); [0, 2p) in and out.
    static void gs(const Ops& o, V& u, V& v, V w, V ws) {
        const V summe = o.add(u, v);
        const V differenz = o.add(o.sub(u, v), o.p2);
        u = o.reduziere(summe);
        v = o.shoup(differenz, w, ws);
    }

    // Inverse: (u, v) -> (u + v w, u - v w); [0, 4p) in and out.
    static void ct(const Ops& o, V& u, V& v, V w, V ws) {
        const V a = o.reduziere(u);
        const V t = o.shoup(v, w, ws);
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
            radix4Vorwaerts(o, x, q, x, q, q, 0, q, t);
            for (std::size_t i = 0; i < 4; ++i) vorwaerts(o, x + i * q, q, t);
        } else {
            const std::size_t h = n / 2;
            radix2Vorwaerts(o, x, h, t);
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
        const Stufe& s = t.stufe(h);
        const bool kopieren = von != x + j0;
        for (std::size_t j = j0; j < j1; j += kLanes) {
            const V u = o.load(von + (j - j0));
            if (kopieren) o.store(x + j, u);
            o.store(x + h + j, o.shoup(u, o.load(s.w + j), o.load(s.ws + j)));
        }
    }

    static void rueckwaerts(const Ops& o, std::uint32_t* x, std::size_t n, const Drehfaktoren& t) {
        if (n == Ops::kBlatt) {
            o.blattRueckwaerts(x, t);
        } else if (n >= 4 * Ops::kBlatt) {
            const std::size_t q = n / 4;
            for (std::size_t i = 0; i < 4; ++i) rueckwaerts(o, x + i * q, q, t);
            radix4Rueckwaerts(o, x, q, x, q, q, 0, q, t);
        } else {
            const std::size_t h = n / 2;
            rueckwaerts(o, x, h, t);
            rueckwaerts(o, x + h, h, t);
            radix2Rueckwaerts(o, x, h, t);
        }
    }

    // Stages of half width 2q and q on a block of 4q for j0 <= j < j1: (x0, x2)
    // and (x1, x3) with w_{4q}^j and w_{4q}^{j+q} (level 2q), then (x0, x1) and
    // (x2, x3) with w_{2q}^j (level q). The parallel transform runs the upper
    // stages of long blocks by ranges of j. Value i q + j of the block is read
    // from von[i vonAbstand + j - j0] and written to nach[i nachAbstand + j -
    // j0]: in place both are the block's x + j0 with the distance q, but a
    // pass may read the values from the limbs, or from and into a piece of
    // the block held in the cache (Ntt.cpp).
    static void radix4Vorwaerts(const Ops& o, std::uint32_t* nach, std::size_t nachAbstand,
                                const std::uint32_t* von, std::size_t vonAbstand, std::size_t q,
                                std::size_t j0, std::size_t j1, const Drehfaktoren& t) {
        const Stufe &s1 = t.stufe(2 * q), &s2 = t.stufe(q);
        for (std::size_t j = j0; j < j1; j += kLanes) {
            const std::uint32_t* v = von + (j - j0);
            std::uint32_t* z = nach + (j - j0);
            V x0 = o.load(v), x1 = o.load(v + vonAbstand), x2 = o.load(v + 2 * vonAbstand),
              x3 = o.load(v + 3 * vonAbstand);
            const V w2 = o.load(s2.w + j), w2s = o.load(s2.ws + j);
            S::gs(o, x0, x2, o.load(s1.w + j), o.load(s1.ws + j));
            S::gs(o, x1, x3, o.load(s1.w + q + j), o.load(s1.ws + q + j));
            S::gs(o, x0, x1, w2, w2s);
            S::gs(o, x2, x3, w2, w2s);
            o.store(z, x0), o.store(z + nachAbstand, x1), o.store(z + 2 * nachAbstand, x2),
                o.store(z + 3 * nachAbstand, x3);
        }
    }

    static void radix4Rueckwaerts(const Ops& o, std::uint32_t* nach, std::size_t nachAbstand,
                                  const std::uint32_t* von, std::size_t vonAbstand, std::size_t q,
                                  std::size_t j0, std::size_t j1, const Drehfaktoren& t) {
        const Stufe &s1 = t.stufe(2 * q), &s2 = t.stufe(q);
        for (std::size_t j = j0; j < j1; j += kLanes) {
            const std::uint32_t* v = von + (j - j0);
            std::uint32_t* z = nach + (j - j0);
            V x0 = o.load(v), x1 = o.load(v + vonAbstand), x2 = o.load(v + 2 * vonAbstand),
              x3 = o.load(v + 3 * vonAbstand);
            const V w2 = o.load(s2.w + j), w2s = o.load(s2.ws + j);
            S::ct(o, x0, x1, w2, w2s);
            S::ct(o, x2, x3, w2, w2s);
            S::ct(o, x0, x2, o.load(s1.w + j), o.load(s1.ws + j));
            S::ct(o, x1, x3, o.load(s1.w + q + j), o.load(s1.ws + q + j));
            o.store(z, x0), o.store(z + nachAbstand, x1), o.store(z + 2 * nachAbstand, x2),
                o.store(z + 3 * nachAbstand, x3);
        }
    }

private:
    static void radix2Vorwaerts(const Ops& o, std::uint32_t* x, std::size_t h, const Drehfaktoren& t) {
        const Stufe& s = t.stufe(h);
        for (std::size_t j = 0; j < h; j += kLanes) {
            V u = o.load(x + j), v = o.load(x + j + h);
            S::gs(o, u, v, o.load(s.w + j), o.load(s.ws + j));
            o.store(x + j, u), o.store(x + j + h, v);
        }
    }

    static void radix2Rueckwaerts(const Ops& o, std::uint32_t* x, std::size_t h, const Drehfaktoren& t) {
        const Stufe& s = t.stufe(h);
        for (std::size_t j = 0; j < h; j += kLanes) {
            V u = o.load(x + j), v = o.load(x + j + h);
            S::ct(o, u, v, o.load(s.w + j), o.load(s.ws + j));
            o.store(x + j, u), o.store(x + j + h, v);
        }
    }
};

// z := x y R^-1 mod p value by value (Montgomery, R = 2^32), in [0, 2p) for x,
// y in [0, 2p): x y + m p < 4p^2 + 2^32 p < 2^33 p.
template <class Ops>
void punktweise(const Ops& o, std::uint32_t* z, const std::uint32_t* x, const std::uint32_t* y,
                std::size_t n) {
    for (std::size_t j = 0; j < n; j += Ops::kLanes)
        o.store(z + j, o.montgomery(o.load(x + j), o.load(y + j)));
}

// The products of c rows as polynomials modulo u^c - 1 (Rechenwerk::faltung).
// A column's residues are brought below p and kept apart first, so z may be
// x or y. Products of residues below p are below p^2, and four of them below
// p 2^32 (4p < 2^32): each group of four takes one Montgomery reduction, to
// [0, 2p), and the groups' sums stay in [0, 2p) as they grow.
template <class Ops>
void faltung(const Ops& o, std::uint32_t* z, const std::uint32_t* x, const std::uint32_t* y, std::size_t m,
             std::size_t c, std::size_t j0, std::size_t j1) {
    using V = typename Ops::V;
    V xs[kMaxZeilen], ys[2 * kMaxZeilen];  // ys twice over, so that y_(r-i mod c) = ys[c + r - i]
    for (std::size_t j = j0; j < j1; j += Ops::kLanes) {
        for (std::size_t r = 0; r < c; ++r) {
            xs[r] = o.voll(o.load(x + r * m + j));
            ys[r] = ys[c + r] = o.voll(o.load(y + r * m + j));
        }
        for (std::size_t r = 0; r < c; ++r) {
            const V* yr = ys + c + r;  // yr[-i] = y_(r-i mod c)
            V s{};
            for (std::size_t i = 0; i < c; i += 4) {
                auto t = Ops::summe(xs[i], yr[-static_cast<std::ptrdiff_t>(i)]);
                for (std::size_t k = i + 1; k < std::min(c, i + 4); ++k) {
                    Ops::addiere(t, xs[k], yr[-static_cast<std::ptrdiff_t>(k)]);
                }
                s = i == 0 ? o.reduziereSumme(t) : o.reduziere(o.add(s, o.reduziereSumme(t)));
            }
            o.store(z + r * m + j, s);
        }
    }
}

// Garner's x1, k2, k3 (NttPrimzahlen.hpp) value by value; entries of r below 4p.
template <class Ops>
void garner(const Garner& g, const std::uint32_t* r, std::size_t laenge, std::size_t n, std::uint32_t* x1,
            std::uint32_t* k2, std::uint32_t* k3) {
    const Ops o1(kPrimzahlen[0]), o2(kPrimzahlen[1]), o3(kPrimzahlen[2]);
    for (std::size_t j = 0; j < n; j += Ops::kLanes) {
        const auto a = o1.mal(o1.load(r + j), g.skala[0]);
        const auto b = o2.mal(o2.load(r + laenge + j), g.skala[1]);
        const auto c = o3.mal(o3.load(r + 2 * laenge + j), g.skala[2]);
        const auto zwei = o2.mal(o2.minus(b, o2.voll(a)), Garner::inv1);  // a < p1 < 2 p2
        const auto abzug = o3.voll(o3.add(o3.voll(a), o3.mal(zwei, Garner::p1mod3)));
        o1.store(x1 + j, a);
        o2.store(k2 + j, zwei);
        o3.store(k3 + j, o3.mal(o3.minus(c, abzug), Garner::inv12));
    }
}

// Rechenwerk's functions (NttRechenwerk.hpp) for the lanes of Ops, each
// instantiated where its instruction set is compiled in.
template <class Ops>
struct Einstiege {
    static void vorwaerts(std::uint32_t* x, std::size_t n, const Primzahl& p, const Drehfaktoren& t) {
        Transformation<Ops>::vorwaerts(Ops(p), x, n, t);
    }
    static void vorwaertsObenNull(std::uint32_t* x, std::size_t n, const Primzahl& p, const Drehfaktoren& t) {
        Transformation<Ops>::vorwaertsObenNull(Ops(p), x, n, t);
    }
    static void rueckwaerts(std::uint32_t* x, std::size_t n, const Primzahl& p, const Drehfaktoren& t) {
        Transformation<Ops>::rueckwaerts(Ops(p), x, n, t);
    }
    static void vierVorwaerts(std::uint32_t* nach, std::size_t nachAbstand, const std::uint32_t* von,
                              std::size_t vonAbstand, std::size_t q, std::size_t j0, std::size_t j1,
                              const Primzahl& p, const Drehfaktoren& t) {
        Transformation<Ops>::radix4Vorwaerts(Ops(p), nach, nachAbstand, von, vonAbstand, q, j0, j1, t);
    }
    static void vierRueckwaerts(std::uint32_t* nach, std::size_t nachAbstand, const std::uint32_t* von,
                                std::size_t vonAbstand, std::size_t q, std::size_t j0, std::size_t j1,
                                const Primzahl& p, const Drehfaktoren& t) {
        Transformation<Ops>::radix4Rueckwaerts(Ops(p), nach, nachAbstand, von, vonAbstand, q, j0, j1, t);
    }
    static void obenNullStufe(std::uint32_t* x, const std::uint32_t* von, std::size_t h, std::size_t j0,
                              std::size_t j1, const Primzahl& p, const Drehfaktoren& t) {
        Transformation<Ops>::obenNullStufe(Ops(p), x, von, h, j0, j1, t);
    }
    static void falte(std::uint32_t* z, const std::uint32_t* x, const std::uint32_t* y, std::size_t m,
                      std::size_t c, std::size_t j0, std::size_t j1, const Primzahl& p) {
        faltung(Ops(p), z, x, y, m, c, j0, j1);
    }
    static void mal(std::uint32_t* z, const std::uint32_t* x, const std::uint32_t* y, std::size_t n,
                    const Primzahl& p) {
        punktweise(Ops(p), z, x, y, n);
    }
    static void garnerTeile(const Garner& g, const std::uint32_t* r, std::size_t laenge, std::size_t n,
                            std::uint32_t* x1, std::uint32_t* k2, std::uint32_t* k3) {
        garner<Ops>(g, r, laenge, n, x1, k2, k3);
    }
};

}  // namespace LangZahlRechnen::Kern::Ntt
