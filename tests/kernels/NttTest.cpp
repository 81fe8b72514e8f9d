// The transform product on its own: both instruction sets with both sets of
// primes against GMP and against each other, on power-of-two lengths and on
// lengths of several rows (c 2^k, c odd), the products that wrap around
// modulo B^L - 1, and the lengths at the limit of the short primes, where the
// coefficients are largest; the transform of the long primes and the twiddle
// tables against their definitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "Groessen.hpp"
#include "KernTestHilfe.hpp"
#include "Multiplikation.hpp"
#include "Ntt.hpp"
#include "NttPlan.hpp"
#include "NttTransformation.hpp"

namespace LangZahlRechnen::Kern::Test {
namespace {

using Ntt::Ergebnis;
using Ntt::Spektrum;

// The value of x modulo m.
mpz_class rest(const mpz_class& x, const mpz_class& m) {
    mpz_class r;
    mpz_mod(r.get_mpz_t(), x.get_mpz_t(), m.get_mpz_t());
    return r;
}

// Factor j of level h is w^j for w = einheitswurzel(2h), a primitive 2h-th
// root of unity (w^h = -1), as GMP's powers give it: w^j with Shoup's
// companion floor(w^j 2^32 / p) below kNttMontgomeryAb, w^j 2^32 mod p alone
// from there on, for the three primes up to the level past the change of
// form, of both sets. Every factor of the short levels, a spread of the long
// ones'.
TEST(Ntt, DrehfaktorenWieDefiniert) {
    const std::size_t laenge = 4 * kNttMontgomeryAb;
    for (std::size_t prim = 0; prim < 6; ++prim) {
        const Ntt::Primsatz& satz = prim < 3 ? Ntt::kKurzerSatz : Ntt::kLangerSatz;
        const Ntt::Primzahl& q = satz.primzahlen[prim % 3];
        const mpz_class p = q.p;
        const Ntt::Drehfaktoren& tafel = Ntt::drehfaktoren(satz, prim % 3, laenge);
        for (std::size_t h = 1; h <= laenge / 2; h *= 2) {
            SCOPED_TRACE("prime " + std::to_string(q.p) + ", level " + std::to_string(h));
            const Ntt::Stufe& s = tafel.stufe(h);
            const bool montgomery = Ntt::inMontgomeryForm(h);
            ASSERT_EQ(s.ws == nullptr, montgomery);
            const mpz_class w = q.einheitswurzel(2 * h);
            mpz_class wj;
            mpz_powm_ui(wj.get_mpz_t(), w.get_mpz_t(), h, p.get_mpz_t());
            EXPECT_EQ(wj, p - 1) << "w^h = -1";
            std::vector<std::size_t> stellen;
            for (std::size_t j = 0; j < h; j += h <= 4096 ? 1 : 97) stellen.push_back(j);
            stellen.push_back(h - 1);
            for (const std::size_t j : stellen) {
                mpz_powm_ui(wj.get_mpz_t(), w.get_mpz_t(), j, p.get_mpz_t());
                const mpz_class oben = wj << 32;
                if (montgomery) {
                    ASSERT_EQ(s.w[j], mpz_class(oben % p).get_ui()) << j;
                } else {
                    ASSERT_EQ(s.w[j], wj.get_ui()) << j;
                    ASSERT_EQ(s.ws[j], mpz_class(oben / p).get_ui()) << j;
                }
            }
        }
    }
}

// The forward transform of the long primes against its definition: the
// scalar kernels leave X_k = sum_j x_j w^(jk), w = einheitswurzel(n), at the
// bit reversal of k, AVX2 the same values in an order of its own; below 4p
// for the prime under 10^9 / 2, whose limbs reach past 2p, below p for those
// past 2^30 (Primzahl::schranke). The inverse stages with the forward
// factors then give n x_(-j mod n), below 8p or 2p.
TEST(Ntt, LangePrimzahlenTransformationWieDefiniert) {
    std::mt19937_64 zufall(15);
    for (const Ntt::Rechenwerk* r : langeRechenwerke()) {
        for (const std::size_t n :
             {std::size_t{64}, std::size_t{128}, std::size_t{256}, std::size_t{512}, std::size_t{1024}}) {
            for (std::size_t prim = 0; prim < 3; ++prim) {
                const Ntt::Primzahl& q = Ntt::kLangerSatz.primzahlen[prim];
                const std::uint32_t p = q.p;
                const std::uint64_t schranke = std::uint64_t{q.schranke()} * p;
                SCOPED_TRACE(std::string(r->name) + ", p " + std::to_string(p) + ", n " + std::to_string(n));
                std::vector<std::uint32_t> x(n);
                for (std::uint32_t& v : x) v = static_cast<std::uint32_t>(zufall() % kBasis);
                x[0] = kBasis - 1;
                std::vector<std::uint32_t> y = x, soll(n), ist(n);
                const Ntt::Drehfaktoren& t = Ntt::drehfaktoren(Ntt::kLangerSatz, prim, n);
                r->vorwaerts(y.data(), n, q, t);
                const std::uint32_t w = q.einheitswurzel(n);
                for (std::size_t k = 0; k < n; ++k) {
                    const std::uint32_t wk = Ntt::potenz(w, k, p);
                    std::uint32_t wjk = 1, summe = 0;
                    for (std::size_t j = 0; j < n; ++j, wjk = Ntt::mulmod(wjk, wk, p))
                        summe = static_cast<std::uint32_t>(
                            (summe + std::uint64_t{Ntt::mulmod(x[j] % p, wjk, p)}) % p);
                    soll[k] = summe;
                }
                const unsigned bits = static_cast<unsigned>(std::countr_zero(n));
                for (std::size_t k = 0; k < n; ++k) {
                    ASSERT_LT(y[k], schranke) << k;
                    std::size_t umgekehrt = 0;
                    for (unsigned b = 0; b < bits; ++b) umgekehrt |= (k >> b & 1) << (bits - 1 - b);
                    ist[r == &Ntt::kSkalarLang ? umgekehrt : k] = y[k] % p;
                }
                if (r != &Ntt::kSkalarLang) {
                    std::ranges::sort(ist);
                    std::ranges::sort(soll);
                }
                for (std::size_t k = 0; k < n; ++k) EXPECT_EQ(ist[k], soll[k]) << k;
                r->rueckwaerts(y.data(), n, q, t);
                for (std::size_t j = 0; j < n; ++j) {
                    ASSERT_LT(y[j], 2 * schranke) << j;
                    ASSERT_EQ(y[j] % p, Ntt::mulmod(static_cast<std::uint32_t>(n), x[(n - j) % n] % p, p))
                        << j;
                }
            }
        }
    }
}

TEST(Ntt, AlleRechenwerkeExaktUndGleich) {
    std::mt19937_64 zufall(9);
    for (const std::size_t laenge :
         {64, 128, 256, 512, 4096, 1 << 15, 3 * 64, 5 * 256, 9 * 1024, 17 * 256, 25 * 256, 31 * 64}) {
        // Factors filling the length exactly (la + lb - 1 = laenge) and a square,
        // by two spectra and by a factor transformed for the one product.
        const Limbfolge a = operand(zufall, laenge / 2, Muster::Zufall);
        const Limbfolge b = operand(zufall, laenge / 2 + 1, Muster::Laeufe);
        std::vector<Limbfolge> ergebnisse;
        for (const Ntt::Rechenwerk* r : alleRechenwerke()) {
            if (!Ntt::istLaenge(laenge, *r)) continue;  // 31 rows: the short primes alone
            const Spektrum sa(a, laenge, *r), sb(b, laenge, *r);
            Limbfolge produkt(a.size() + b.size()), quadrat(2 * a.size()), einmal(a.size() + b.size()),
                einmalQuadrat(2 * a.size());
            Ntt::produkt(produkt, sa, sb);
            Ntt::produkt(quadrat, sa, sa);
            Ntt::produkt(einmal, b, sa);
            Ntt::quadrat(einmalQuadrat, a, laenge, Ergebnis::Exakt, *r);
            EXPECT_EQ(wert(produkt), gmpProdukt(a, b)) << r->name << ", length " << laenge;
            EXPECT_EQ(wert(quadrat), gmpProdukt(a, a)) << r->name << ", length " << laenge;
            EXPECT_EQ(einmal, produkt) << r->name << ", length " << laenge;
            EXPECT_EQ(einmalQuadrat, quadrat) << r->name << ", length " << laenge;
            ergebnisse.push_back(produkt);
        }
        for (const Limbfolge& e : ergebnisse) EXPECT_EQ(e, ergebnisse.front()) << "length " << laenge;
    }
}

// A factor's transform serves several products, and the product that uses it
// up gives the same limbs.
TEST(Ntt, SpektrumWiederverwendetUndVerbraucht) {
    std::mt19937_64 zufall(10);
    const std::size_t laenge = 2048;
    const Limbfolge a = operand(zufall, 1000, Muster::Zufall), b = operand(zufall, 900, Muster::Zufall),
                    c = operand(zufall, 1024, Muster::AlleNeunen);
    Spektrum sa(a, laenge);
    const Spektrum sb(b, laenge), sc(c, laenge);
    Limbfolge ab(a.size() + b.size()), ac(a.size() + c.size()), aa(2 * a.size());
    Ntt::produkt(ab, sa, sb);
    Ntt::produkt(ac, sa, sc);
    EXPECT_EQ(wert(ab), gmpProdukt(a, b));
    EXPECT_EQ(wert(ac), gmpProdukt(a, c));
    Ntt::produkt(aa, std::move(sa), sa);
    EXPECT_EQ(wert(aa), gmpProdukt(a, a));
}

TEST(Ntt, ZyklischModuloBHochLMinus1) {
    std::mt19937_64 zufall(11);
    for (const Ntt::Rechenwerk* r : alleRechenwerke()) {
        for (const std::size_t laenge : {64, 1024, 1 << 14, 3 * 64, 7 * 1024, 25 * 512}) {
            const mpz_class modul = [&] {
                mpz_class m = Orakel::potenzVonB(laenge);
                m -= 1;
                return m;
            }();
            for (const Muster m : {Muster::Zufall, Muster::AlleNeunen}) {
                const Limbfolge a = operand(zufall, laenge, m),
                                b = operand(zufall, laenge - 3, Muster::Zufall);
                const Spektrum sa(a, laenge, *r), sb(b, laenge, *r);
                Limbfolge produkt(laenge), quadrat(laenge), einmal(laenge), einmalQuadrat(laenge);
                Ntt::produkt(produkt, sa, sb, Ergebnis::Zyklisch);
                Ntt::produkt(quadrat, sa, sa, Ergebnis::Zyklisch);
                Ntt::produkt(einmal, a, sb, Ergebnis::Zyklisch);
                Ntt::quadrat(einmalQuadrat, a, laenge, Ergebnis::Zyklisch, *r);
                EXPECT_EQ(rest(wert(produkt), modul), rest(gmpProdukt(a, b), modul))
                    << r->name << ", " << laenge;
                EXPECT_EQ(rest(wert(quadrat), modul), rest(gmpProdukt(a, a), modul))
                    << r->name << ", " << laenge;
                EXPECT_EQ(rest(wert(einmal), modul), rest(wert(produkt), modul)) << r->name << ", " << laenge;
                EXPECT_EQ(rest(wert(einmalQuadrat), modul), rest(wert(quadrat), modul))
                    << r->name << ", " << laenge;
            }
        }
    }
}

// Several rows, whose limbs go into the rows and whose coefficients come out
// of them by tiles of columns across all rows: factors and products that end
// inside a row, inside a tile and inside a piece of the carries, shorter
// than one row and up to the whole length; every way into the transform
// (two spectra, one factor for the one product, a square, a prime at a time,
// and a prime at a time with factors that go as they are transformed: each
// is overwritten when let go, and the product is asked for after both).
TEST(Ntt, ZeilenRaenderWieGmp) {
    struct Fall {
        std::size_t laenge, la, lb;
    };
    // 3 rows: tiles of 2048 columns, pieces of 1024; 9 rows: 512 for both;
    // 17 and 25 rows (the most of the long primes): 128; 31 rows (the most of
    // the short ones): 256.
    const Fall faelle[] = {
        {3 * 4096, 1000, 1100},
        {3 * 4096, 4096 + 37, 3001},
        {3 * 4096, 2049, 2047},
        {3 * 4096, 6144, 6145},
        {9 * 2048, 5000, 4500},
        {9 * 2048, 333, 9217 + 1},
        {17 * 1024, 8 * 1024 + 5, 9 * 1024 - 5},
        {25 * 1024, 300, 200},
        {25 * 1024, 25 * 512, 25 * 512},
        {31 * 1024, 300, 200},
        {31 * 1024, 5 * 1024 + 77, 7 * 1024 + 3},
        {31 * 1024, 31 * 512, 31 * 512},
    };
    std::mt19937_64 zufall(14);
    for (const Fall& f : faelle) {
        const Limbfolge a = operand(zufall, f.la, Muster::Zufall), b = operand(zufall, f.lb, Muster::Laeufe);
        const mpz_class ab = gmpProdukt(a, b), aa = gmpProdukt(a, a);
        for (const Ntt::Rechenwerk* r : alleRechenwerke()) {
            if (!Ntt::istLaenge(f.laenge, *r)) continue;
            const Spektrum sa(a, f.laenge, *r), sb(b, f.laenge, *r);
            Limbfolge produkt(a.size() + b.size()), einmal(a.size() + b.size()),
                nacheinander(a.size() + b.size()), quadrat(2 * a.size());
            Ntt::produkt(produkt, sa, sb);
            Ntt::produkt(einmal, b, sa);
            Ntt::produktNacheinander(nacheinander, a, b, f.laenge, Ergebnis::Exakt, *r);
            Ntt::quadrat(quadrat, a, f.laenge, Ergebnis::Exakt, *r);
            Limbfolge x = a, y = b, verbraucht;
            std::string folge;
            Ntt::produktNacheinander(
                [&](std::size_t n) {
                    folge += "p";
                    verbraucht.assign(n, 7);
                    return std::span<Limb>(verbraucht);
                },
                x,
                [&] {
                    folge += "x";
                    std::ranges::fill(x, kBasis - 1);
                },
                y,
                [&] {
                    folge += "y";
                    std::ranges::fill(y, kBasis - 1);
                },
                f.laenge, Ergebnis::Exakt, *r);
            const auto fall = [&] {
                return std::string(r->name) + ", " + std::to_string(f.laenge) + ": " + std::to_string(f.la) +
                       " x " + std::to_string(f.lb);
            };
            EXPECT_EQ(wert(produkt), ab) << fall();
            EXPECT_EQ(einmal, produkt) << fall();
            EXPECT_EQ(nacheinander, produkt) << fall();
            EXPECT_EQ(verbraucht, produkt) << fall();
            EXPECT_EQ(folge, "xyp") << fall();
            EXPECT_EQ(wert(quadrat), aa) << fall();
        }
    }
}

// The column products of several rows against their definition, z_r = sum
// x_s y_(r-s mod c) 2^-32 mod p, products and squares, for every c of each
// set (the schoolbook product below the Karatsuba threshold, one level or
// two, even and uneven splits, the sums that need the first step of the
// reduction and those that do not; the long primes past 2^30 by their own
// schoolbook product), each prime and residues anywhere in [0, k p), the
// bound of its forward transforms (2p for the short primes): random ones, and
// columns all at the ends of the range and next to p/2, where the signed
// values and their sums are largest.
TEST(Ntt, SpaltenproduktWieDefiniert) {
    constexpr std::size_t kSpalten = 24;
    std::mt19937_64 zufall(12);
    for (const Ntt::Rechenwerk* r : alleRechenwerke()) {
        for (const Ntt::Primzahl& q : r->satz->primzahlen) {
            const std::uint32_t p = q.p, invR = Ntt::inverse(static_cast<std::uint32_t>((1ull << 32) % p), p);
            // The forward transforms' bound k p (Primzahl::schranke).
            const std::uint64_t schranke = std::uint64_t{q.schranke()} * p;
            // Columns 8 .. 15 x = y, the largest positive sums among them;
            // 16 .. 23 the largest negative ones and others of mixed sign.
            const std::uint32_t h = p / 2;
            const auto oben = static_cast<std::uint32_t>(schranke - 1);
            const std::vector<std::uint32_t> xe = {0, 1,     h,     h + 1, p - 1, p, p + h, oben,
                                                   h, h + 1, p + h, oben,  h,     0, p,     1},
                                             ye = {0,     1, h,     h + 1, p - 1,     p,    p + h, oben,
                                                   h + 1, h, h + 1, 1,     p + h + 1, oben, p + h, oben};
            for (std::size_t c = 1; c <= r->satz->maxZeilen; c += 2) {
                std::vector<std::uint32_t> x(c * kSpalten), y(c * kSpalten), z(c * kSpalten);
                for (std::size_t i = 0; i < x.size(); ++i) {
                    const std::size_t j = i % kSpalten;
                    x[i] = static_cast<std::uint32_t>((j < 8 ? zufall() : xe[j - 8]) % schranke);
                    y[i] = static_cast<std::uint32_t>((j < 8 ? zufall() : ye[j - 8]) % schranke);
                }
                // A product, then in place; a square (y = x), then in place.
                for (const int fall : {0, 1, 2, 3}) {
                    const bool quadrat = fall >= 2, aufX = fall % 2 == 1;
                    const std::vector<std::uint32_t>& ys = quadrat ? x : y;
                    std::vector<std::uint32_t> ziel = aufX ? x : z;
                    const std::uint32_t* xp = aufX ? ziel.data() : x.data();
                    r->faltung(ziel.data(), xp, quadrat ? xp : y.data(), kSpalten, c, 0, kSpalten, q);
                    for (std::size_t zeile = 0; zeile < c; ++zeile) {
                        for (std::size_t j = 0; j < kSpalten; ++j) {
                            std::uint64_t soll = 0;
                            for (std::size_t s2 = 0; s2 < c; ++s2)
                                soll += Ntt::mulmod(x[s2 * kSpalten + j] % p,
                                                    ys[(zeile + c - s2) % c * kSpalten + j] % p, p);
                            const std::uint32_t ist = ziel[zeile * kSpalten + j];
                            ASSERT_LT(ist, 2 * p) << r->name << ", c " << c << ", row " << zeile;
                            ASSERT_EQ(ist % p, Ntt::mulmod(static_cast<std::uint32_t>(soll % p), invR, p))
                                << r->name << ", p " << p << ", c " << c << ", row " << zeile << ", column "
                                << j << (quadrat ? ", square" : "") << (aufX ? ", in place" : "");
                        }
                    }
                }
            }
        }
    }
}

// (B^n - 1)^2 = B^2n - 2 B^n + 1: limbs 1, n - 1 zeros, B - 2, n - 1 limbs B - 1.
void pruefeNeunenQuadrat(const Limbfolge& quadrat, std::size_t n) {
    ASSERT_EQ(quadrat.size(), 2 * n);
    EXPECT_EQ(quadrat[0], 1u);
    EXPECT_EQ(quadrat[n], kBasis - 2);
    for (std::size_t i = 1; i < n; ++i) ASSERT_EQ(quadrat[i], 0u) << i;
    for (std::size_t i = n + 1; i < 2 * n; ++i) ASSERT_EQ(quadrat[i], kBasis - 1) << i;
}

// Rows of 2 and 4 kNttMontgomeryAb take twiddle factors of both forms, in
// stages of their own and the two in one radix-4 stage: each Rechenwerk, with
// either set of primes, squares B^n - 1 as its closed form says, and random
// limbs as the others do.
TEST(Ntt, BeideFormenDerDrehfaktoren) {
    if (kSanitizer) GTEST_SKIP() << "transforms of millions of values on the portable kernels";
    std::mt19937_64 zufall(12);
    for (const std::size_t laenge : {2 * kNttMontgomeryAb, 4 * kNttMontgomeryAb}) {
        const std::size_t n = laenge / 2;
        const Limbfolge neunen(n, kBasis - 1), a = operand(zufall, n, Muster::Zufall);
        std::vector<Limbfolge> quadrate;
        for (const Ntt::Rechenwerk* r : alleRechenwerke()) {
            SCOPED_TRACE(std::string(r->name) + ", length " + std::to_string(laenge));
            Limbfolge quadrat(2 * n), zufallsQuadrat(2 * n);
            Ntt::quadrat(quadrat, neunen, laenge, Ergebnis::Exakt, *r);
            pruefeNeunenQuadrat(quadrat, n);
            Ntt::quadrat(zufallsQuadrat, a, laenge, Ergebnis::Exakt, *r);
            quadrate.push_back(zufallsQuadrat);
        }
        for (const Limbfolge& q : quadrate) EXPECT_EQ(q, quadrate.front()) << "length " << laenge;
    }
}

// At the longest row every coefficient of (B^n - 1)^2 is near its bound
// n (B - 1)^2; one limb more takes several rows.
TEST(Ntt, LaengsteZeileUndDarueber) {
    if (kSanitizer) GTEST_SKIP() << "hundreds of megabytes of transforms";
    const std::size_t zeile = Ntt::kKurzerSatz.maxZeile();
    EXPECT_GT(Ntt::laengeFuer(zeile + 1), zeile);
    for (const std::size_t n : {zeile / 2, zeile / 2 + 1}) {
        const Limbfolge neunen(n, kBasis - 1);
        Limbfolge quadrat(2 * n);
        quadriere(quadrat, neunen);
        pruefeNeunenQuadrat(quadrat, n);
        multipliziere(quadrat, neunen, neunen);
        pruefeNeunenQuadrat(quadrat, n);
    }
}

}  // namespace
}  // namespace LangZahlRechnen::Kern::Test
