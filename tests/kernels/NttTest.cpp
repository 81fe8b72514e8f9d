// The transform product on its own: both instruction sets against GMP and
// against each other, on power-of-two lengths and on lengths of several rows
// (c 2^k, c odd), the products that wrap around modulo B^L - 1, and the
// lengths at the limit of the primes, where the coefficients are largest;
// and the twiddle tables against their definition.
#include <gtest/gtest.h>

#include <algorithm>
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
// form. Every factor of the short levels, a spread of the long ones'.
TEST(Ntt, DrehfaktorenWieDefiniert) {
    const std::size_t laenge = 4 * kNttMontgomeryAb;
    for (std::size_t prim = 0; prim < 3; ++prim) {
        const Ntt::Primzahl& q = Ntt::kPrimzahlen[prim];
        const mpz_class p = q.p;
        const Ntt::Drehfaktoren& tafel = Ntt::drehfaktoren(prim, laenge);
        for (std::size_t h = 1; h <= laenge / 2; h *= 2) {
            SCOPED_TRACE("prime " + std::to_string(prim) + ", level " + std::to_string(h));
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

TEST(Ntt, BeideRechenwerkeExaktUndGleich) {
    std::mt19937_64 zufall(9);
    for (const std::size_t laenge : {64, 128, 256, 512, 4096, 1 << 15, 3 * 64, 5 * 256, 9 * 1024, 31 * 64}) {
        // Factors filling the length exactly (la + lb - 1 = laenge) and a square,
        // by two spectra and by a factor transformed for the one product.
        const Limbfolge a = operand(zufall, laenge / 2, Muster::Zufall);
        const Limbfolge b = operand(zufall, laenge / 2 + 1, Muster::Laeufe);
        std::vector<Limbfolge> ergebnisse;
        for (const Ntt::Rechenwerk* r : rechenwerke()) {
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
    for (const Ntt::Rechenwerk* r : rechenwerke()) {
        for (const std::size_t laenge : {64, 1024, 1 << 14, 3 * 64, 7 * 1024}) {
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
    // 31 rows: 256.
    const Fall faelle[] = {
        {3 * 4096, 1000, 1100},          {3 * 4096, 4096 + 37, 3001},
        {3 * 4096, 2049, 2047},          {3 * 4096, 6144, 6145},
        {9 * 2048, 5000, 4500},          {9 * 2048, 333, 9217 + 1},
        {31 * 1024, 300, 200},           {31 * 1024, 5 * 1024 + 77, 7 * 1024 + 3},
        {31 * 1024, 31 * 512, 31 * 512},
    };
    std::mt19937_64 zufall(14);
    for (const Fall& f : faelle) {
        const Limbfolge a = operand(zufall, f.la, Muster::Zufall), b = operand(zufall, f.lb, Muster::Laeufe);
        const mpz_class ab = gmpProdukt(a, b), aa = gmpProdukt(a, a);
        for (const Ntt::Rechenwerk* r : rechenwerke()) {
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
// x_s y_(r-s mod c) 2^-32 mod p, products and squares, for every c (the
// schoolbook product below the Karatsuba threshold, one level or two, even
// and uneven splits, the sums that need the first step of the reduction and
// those that do not), each prime and residues anywhere in [0, 2p): random
// ones, and columns all at the ends of the range and next to p/2, where the
// signed values and their sums are largest.
TEST(Ntt, SpaltenproduktWieDefiniert) {
    constexpr std::size_t kSpalten = 24;
    std::mt19937_64 zufall(12);
    for (const Ntt::Rechenwerk* r : rechenwerke()) {
        for (const Ntt::Primzahl& q : Ntt::kPrimzahlen) {
            const std::uint32_t p = q.p, invR = Ntt::inverse(static_cast<std::uint32_t>((1ull << 32) % p), p);
            // Columns 8 .. 15 x = y, the largest positive sums among them;
            // 16 .. 23 the largest negative ones and others of mixed sign.
            const std::uint32_t h = p / 2;
            const std::vector<std::uint32_t> xe = {0, 1,     h,     h + 1,     p - 1, p, p + h, 2 * p - 1,
                                                   h, h + 1, p + h, 2 * p - 1, h,     0, p,     1},
                                             ye = {0,         1,         h,     h + 1,    p - 1, p,
                                                   p + h,     2 * p - 1, h + 1, h,        h + 1, 1,
                                                   p + h + 1, 2 * p - 1, p + h, 2 * p - 1};
            for (std::size_t c = 1; c <= Ntt::kMaxZeilen; c += 2) {
                std::vector<std::uint32_t> x(c * kSpalten), y(c * kSpalten), z(c * kSpalten);
                for (std::size_t i = 0; i < x.size(); ++i) {
                    const std::size_t j = i % kSpalten;
                    x[i] = j < 8 ? static_cast<std::uint32_t>(zufall() % (2 * p)) : xe[j - 8];
                    y[i] = j < 8 ? static_cast<std::uint32_t>(zufall() % (2 * p)) : ye[j - 8];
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
// stages of their own and the two in one radix-4 stage: each Rechenwerk
// squares B^n - 1 as its closed form says, and random limbs as the other does.
TEST(Ntt, BeideFormenDerDrehfaktoren) {
    if (kSanitizer) GTEST_SKIP() << "transforms of millions of values on the portable kernels";
    std::mt19937_64 zufall(12);
    for (const std::size_t laenge : {2 * kNttMontgomeryAb, 4 * kNttMontgomeryAb}) {
        const std::size_t n = laenge / 2;
        const Limbfolge neunen(n, kBasis - 1), a = operand(zufall, n, Muster::Zufall);
        std::vector<Limbfolge> quadrate;
        for (const Ntt::Rechenwerk* r : rechenwerke()) {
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
    EXPECT_GT(Ntt::laengeFuer(Ntt::kMaxZeile + 1), Ntt::kMaxZeile);
    for (const std::size_t n : {Ntt::kMaxZeile / 2, Ntt::kMaxZeile / 2 + 1}) {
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
