// Kern::multipliziere and Kern::quadriere against GMP, across every threshold of the dispatch.
#include <gtest/gtest.h>

#include <vector>

#include "Groessen.hpp"
#include "KernTestHilfe.hpp"
#include "Multiplikation.hpp"

namespace LangZahlRechnen::Kern::Test {
namespace {

constexpr Muster kMuster[] = {Muster::Zufall, Muster::AlleNeunen, Muster::Laeufe};

// Sizes at and around each threshold, and where the transform length doubles
// (2n - 1 just below, at and above a power of two).
std::vector<std::size_t> schwellenGroessen(std::size_t karatsuba, std::size_t ntt) {
    return {1,
            2,
            3,
            karatsuba - 1,
            karatsuba,
            karatsuba + 1,
            2 * karatsuba - 1,
            2 * karatsuba + 1,
            3 * karatsuba + 2,
            ntt - 1,
            ntt,
            ntt + 1,
            2 * ntt + 3,
            2048,
            2049,
            4096,
            4097,
            9000};
}

TEST(Multipliziere, GleichLangeUeberAlleSchwellen) {
    std::mt19937_64 zufall(1);
    for (const std::size_t n : schwellenGroessen(kKaratsubaSchwelle, kNttSchwelle)) {
        for (const Muster m : kMuster) {
            const Limbfolge a = operand(zufall, n, m), b = operand(zufall, n, Muster::Zufall);
            Limbfolge out(2 * n);
            multipliziere(out, a, b);
            ASSERT_EQ(wert(out), gmpProdukt(a, b)) << n << " limbs";
        }
    }
}

TEST(Multipliziere, UngleichLang) {
    struct Fall {
        std::size_t a, b;
    };
    const Fall faelle[] = {
        {1, 5000},
        {17, 3 * kNttSchwelle + 1},
        {kNttSchwelle - 1, 40'000},  // schoolbook rows over a long factor
        {kNttSchwelle, 5 * kNttSchwelle + 7},
        {kKaratsubaSchwelle, 2 * kKaratsubaSchwelle},
        {3000, 100'000},
        {2048, 2049},  // a.size() + b.size() - 1 = 4096, a transform length exactly
    };
    std::mt19937_64 zufall(2);
    for (const Fall f : faelle) {
        for (const Muster m : kMuster) {
            const Limbfolge a = operand(zufall, f.a, m), b = operand(zufall, f.b, m);
            Limbfolge out(f.a + f.b);
            multipliziere(out, a, b);
            ASSERT_EQ(wert(out), gmpProdukt(a, b)) << f.a << " x " << f.b;
            multipliziere(out, b, a);
            ASSERT_EQ(wert(out), gmpProdukt(a, b)) << f.b << " x " << f.a;
        }
    }
}

// Each algorithm on its own, whatever the dispatch would choose: balanced
// factors and, for Karatsuba, the shortest second factor it takes (a / 2 + 1).
TEST(Multipliziere, JedesVerfahrenEinzeln) {
    struct Verfahren {
        const char* name;
        void (*multipliziere)(std::span<Limb>, std::span<const Limb>, std::span<const Limb>);
        void (*quadriere)(std::span<Limb>, std::span<const Limb>);
    };
    const Verfahren verfahren[] = {{"Schule", multipliziereSchule, quadriereSchule},
                                   {"Karatsuba", multipliziereKaratsuba, quadriereKaratsuba},
                                   {"Ntt", multipliziereNtt, quadriereNtt}};
    std::mt19937_64 zufall(12);
    for (const Verfahren& v : verfahren) {
        for (const std::size_t n : {2, 3, 17, 33, 95, 96, 112, 255, 256, 257, 600, 1500}) {
            for (const Muster m : kMuster) {
                const Limbfolge a = operand(zufall, n, m), b = operand(zufall, n, Muster::Zufall),
                                kurz = operand(zufall, n / 2 + 1, m);
                Limbfolge produkt(2 * n), quadrat(2 * n), unbalanciert(n + kurz.size());
                v.multipliziere(produkt, a, b);
                v.quadriere(quadrat, a);
                v.multipliziere(unbalanciert, a, kurz);
                ASSERT_EQ(wert(produkt), gmpProdukt(a, b)) << v.name << ", " << n << " limbs";
                ASSERT_EQ(wert(quadrat), gmpProdukt(a, a)) << v.name << ", " << n << " limbs squared";
                ASSERT_EQ(wert(unbalanciert), gmpProdukt(a, kurz))
                    << v.name << ", " << n << " x " << kurz.size();
            }
        }
    }
}

TEST(Multipliziere, NullFaktorUndLeererFaktor) {
    const Limbfolge a = {5, 7, 9}, null = {0, 0};
    Limbfolge out(5, 1);
    multipliziere(out, a, null);
    EXPECT_EQ(out, Limbfolge(5, 0));
    Limbfolge out3(3, 1);
    multipliziere(out3, a, {});
    EXPECT_EQ(out3, Limbfolge(3, 0));
}

TEST(Quadriere, UeberAlleSchwellen) {
    std::mt19937_64 zufall(3);
    for (const std::size_t n : schwellenGroessen(kKaratsubaQuadratSchwelle, kNttQuadratSchwelle)) {
        for (const Muster m : kMuster) {
            const Limbfolge a = operand(zufall, n, m);
            Limbfolge out(2 * n);
            quadriere(out, a);
            ASSERT_EQ(wert(out), gmpProdukt(a, a)) << n << " limbs";
        }
    }
}

// (B - 1)^2 = B^2 - 2B + 1, limbs [1, 0, B - 2, B - 1]: every column of the
// schoolbook loop at its largest.
TEST(Quadriere, KleinsteFaelleExakt) {
    Limbfolge out(4);
    quadriere(out, Limbfolge{kBasis - 1, kBasis - 1});
    EXPECT_EQ(out, (Limbfolge{1, 0, kBasis - 2, kBasis - 1}));
    Limbfolge out2(2);
    quadriere(out2, Limbfolge{0});
    EXPECT_EQ(out2, (Limbfolge{0, 0}));
}

// Karatsuba's split modulo B^N - 1 against GMP's full product reduced: the
// halves' sums with and without a carry (every limb B - 1), factors shorter
// than a half (an empty upper half) and of all N limbs, N = B^N - 1's
// multiple (the residue 0, which may come as B^N - 1), and half-size
// products on each side of the Karatsuba and the transform thresholds.
TEST(MultipliziereZyklisch, KaratsubaModuloBHochNMinus1) {
    struct Fall {
        std::size_t n, a, b;
    };
    const Fall faelle[] = {
        {2, 1, 1},
        {2, 2, 2},
        {4, 3, 1},
        {10, 10, 4},
        {2 * kKaratsubaSchwelle, 2 * kKaratsubaSchwelle, 2 * kKaratsubaSchwelle - 1},
        {2 * kKaratsubaSchwelle + 2, kKaratsubaSchwelle / 2, 2 * kKaratsubaSchwelle + 2},
        {2 * kNttSchwelle + 6, 2 * kNttSchwelle + 5, 2 * kNttSchwelle + 6},
        {3000, 3000, 2999},
        {3002, 1400, 1600},
    };
    std::mt19937_64 zufall(13);
    for (const Fall f : faelle) {
        mpz_class modul = Orakel::potenzVonB(f.n);
        modul -= 1;
        const auto rest = [&modul](const mpz_class& x) -> mpz_class { return x % modul; };
        for (const Muster m : kMuster) {
            const Limbfolge a = operand(zufall, f.a, m), b = operand(zufall, f.b, m);
            Limbfolge produkt(f.n), quadrat(f.n);
            multipliziereKaratsubaZyklisch(produkt, a, b);
            multipliziereKaratsubaZyklisch(quadrat, a, a);
            ASSERT_EQ(rest(wert(produkt)), rest(gmpProdukt(a, b))) << f.n << ": " << f.a << " x " << f.b;
            ASSERT_EQ(rest(wert(quadrat)), rest(gmpProdukt(a, a))) << f.n << ": " << f.a << " squared";
        }
    }
}

TEST(MultipliziereUndQuadriere, GrosseOperanden) {
    std::mt19937_64 zufall(4);
    for (const Muster m : {Muster::Zufall, Muster::AlleNeunen}) {
        const Limbfolge a = operand(zufall, kGross / 2, m), b = operand(zufall, kGross / 2 + 1, m);
        Limbfolge produkt(a.size() + b.size()), quadrat(2 * a.size());
        multipliziere(produkt, a, b);
        quadriere(quadrat, a);
        EXPECT_EQ(wert(produkt), gmpProdukt(a, b));
        EXPECT_EQ(wert(quadrat), gmpProdukt(a, a));
    }
}

}  // namespace
}  // namespace LangZahlRechnen::Kern::Test
