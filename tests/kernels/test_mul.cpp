// kern::mul and kern::sqr against GMP, across every threshold of the dispatch.
#include <gtest/gtest.h>

#include <vector>

#include "GmpHilfe.hpp"
#include "Groessen.hpp"
#include "natmul.hpp"

namespace LangZahlRechnen::kern::test {
namespace {

// Multiplies and squares through the kernels, computes each product again with GMP's mpz_mul and
// compares the two. Random operands come from a generator with a fixed seed per test, so a failing
// size fails again on the next run. The caller supplies the output, sized to the sum of the factor
// lengths before the call. Many sizes derive from the dispatch constants and move with them when a
// threshold is tuned.
Gmp gmpProdukt(const Zahl& a, const Zahl& b) {
    Gmp r;
    mpz_mul(r.z(), Gmp(a).z(), Gmp(b).z());
    return r;
}

constexpr Muster kMuster[] = {Muster::Zufall, Muster::AlleNeunen, Muster::Laeufe};

// Sizes at and around each threshold, and where the transform length doubles
// (2n - 1 just below, at and above a power of two).
std::vector<std::size_t> schwellenGroessen(std::size_t karatsuba, std::size_t ntt) {
    // Example for the last sizes: 2048 limbs give 2n - 1 = 4095, just below 4096, while 2049 limbs
    // give 4097, just past it.
    return {1,          2,          3,           karatsuba - 1, karatsuba,     karatsuba + 1,
            2 * karatsuba - 1, 2 * karatsuba + 1, 3 * karatsuba + 2, ntt - 1, ntt, ntt + 1,
            2 * ntt + 3, 2048,      2049,        4096,          4097,          9000};
}

TEST(Mul, GleichLangeUeberAlleSchwellen) {
    std::mt19937_64 zufall(1);
    for (const std::size_t n : schwellenGroessen(kKaratsubaSchwelle, kNttSchwelle)) {
        for (const Muster m : kMuster) {
            // The declarators are initialised left to right, so a draws from the generator before
            // b; swapping them changes the operands behind a given seed.
            const Zahl a = operand(zufall, n, m), b = operand(zufall, n, Muster::Zufall);
            Zahl out(2 * n);
            mul(out, a, b);
            ASSERT_EQ(Gmp(out), gmpProdukt(a, b)) << n << " limbs";
        }
    }
}

TEST(Mul, UngleichLang) {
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
            const Zahl a = operand(zufall, f.a, m), b = operand(zufall, f.b, m);
            Zahl out(f.a + f.b);
            mul(out, a, b);
            ASSERT_EQ(Gmp(out), gmpProdukt(a, b)) << f.a << " x " << f.b;
            // The swapped call puts the other length first; the expected product stays the same
            // because multiplication commutes.
            mul(out, b, a);
            ASSERT_EQ(Gmp(out), gmpProdukt(a, b)) << f.b << " x " << f.a;
        }
    }
}

// Each algorithm on its own, whatever the dispatch would choose: balanced
// factors and, for Karatsuba, the shortest second factor it takes (a / 2 + 1).
TEST(Mul, JedesVerfahrenEinzeln) {
    struct Verfahren {
        const char* name;
        void (*mul)(std::span<Limb>, std::span<const Limb>, std::span<const Limb>);
        void (*sqr)(std::span<Limb>, std::span<const Limb>);
    };
    const Verfahren verfahren[] = {
        {"Schule", mulSchule, sqrSchule}, {"Karatsuba", mulKaratsuba, sqrKaratsuba}, {"Ntt", mulNtt, sqrNtt}};
    std::mt19937_64 zufall(12);
    for (const Verfahren& v : verfahren) {
        for (const std::size_t n : {2, 3, 17, 33, 95, 96, 112, 255, 256, 257, 600, 1500}) {
            for (const Muster m : kMuster) {
                const Zahl a = operand(zufall, n, m), b = operand(zufall, n, Muster::Zufall),
                           kurz = operand(zufall, n / 2 + 1, m);
                // With n = 17, kurz has 17 / 2 + 1 = 9 limbs and the unbalanced product 26. At n =
                // 2 it has 2 limbs, as long as a itself.
                Zahl produkt(2 * n), quadrat(2 * n), unbalanciert(n + kurz.size());
                v.mul(produkt, a, b);
                v.sqr(quadrat, a);
                // The longer factor goes first: these calls bypass the dispatch, and kurz is never
                // longer than a.
                v.mul(unbalanciert, a, kurz);
                ASSERT_EQ(Gmp(produkt), gmpProdukt(a, b)) << v.name << ", " << n << " limbs";
                ASSERT_EQ(Gmp(quadrat), gmpProdukt(a, a)) << v.name << ", " << n << " limbs squared";
                ASSERT_EQ(Gmp(unbalanciert), gmpProdukt(a, kurz)) << v.name << ", " << n << " x " << kurz.size();
            }
        }
    }
}

TEST(Mul, NullFaktorUndLeererFaktor) {
    const Zahl a = {5, 7, 9}, null = {0, 0};
    // Filled with ones so that a kernel returning early without writing its zeros is caught.
    Zahl out(5, 1);
    mul(out, a, null);
    EXPECT_EQ(out, Zahl(5, 0));
    Zahl out3(3, 1);
    mul(out3, a, {});
    EXPECT_EQ(out3, Zahl(3, 0));
}

// Squaring has thresholds of its own, so its sizes are built from those and not from the ones for
// products.
TEST(Sqr, UeberAlleSchwellen) {
    std::mt19937_64 zufall(3);
    for (const std::size_t n : schwellenGroessen(kKaratsubaQuadratSchwelle, kNttQuadratSchwelle)) {
        for (const Muster m : kMuster) {
            const Zahl a = operand(zufall, n, m);
            Zahl out(2 * n);
            sqr(out, a);
            ASSERT_EQ(Gmp(out), gmpProdukt(a, a)) << n << " limbs";
        }
    }
}

// (B - 1)^2 = B^2 - 2B + 1, limbs [1, 0, B - 2, B - 1]: every column of the
// schoolbook loop at its largest.
TEST(Sqr, KleinsteFaelleExakt) {
    Zahl out(4);
    sqr(out, Zahl{kBase - 1, kBase - 1});
    // Limbs run from lowest to highest. The operand is B^2 - 1, its square B^4 - 2B^2 + 1; with B
    // = 10 that is 99 * 99 = 9801, limbs 1, 0, 8, 9.
    EXPECT_EQ(out, (Zahl{1, 0, kBase - 2, kBase - 1}));
    Zahl out2(2);
    sqr(out2, Zahl{0});
    EXPECT_EQ(out2, (Zahl{0, 0}));
}

TEST(MulUndSqr, GrosseOperanden) {
    std::mt19937_64 zufall(4);
    for (const Muster m : {Muster::Zufall, Muster::AlleNeunen}) {
        // The lengths differ by one limb, so the product takes the path for unequal factors while
        // the square below has 2 * (kGross / 2) limbs.
        const Zahl a = operand(zufall, kGross / 2, m), b = operand(zufall, kGross / 2 + 1, m);
        Zahl produkt(a.size() + b.size()), quadrat(2 * a.size());
        mul(produkt, a, b);
        sqr(quadrat, a);
        EXPECT_EQ(Gmp(produkt), gmpProdukt(a, b));
        EXPECT_EQ(Gmp(quadrat), gmpProdukt(a, a));
    }
}

}  // namespace
}  // namespace LangZahlRechnen::kern::test
