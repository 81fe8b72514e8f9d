// The bound on the transforms that setzeArbeitsspeicher sets: products,
// squares and residues modulo B^N - 1 past it take Karatsuba's split and
// give GMP's limbs, as does a root whose steps all pass it; the root's
// estimate follows it, and without a bound nothing changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Faktor.hpp"
#include "KernTestHilfe.hpp"
#include "Multiplikation.hpp"
#include "Ntt.hpp"
#include "Transformgrenze.hpp"

namespace LangZahlRechnen::Kern::Test {
namespace {

class Transformgrenze : public ::testing::Test {
protected:
    void TearDown() override { setzeArbeitsspeicher(UINT64_MAX); }
};

// The bound lies between the shortest and the longest; from a memory between
// them, the products it lets take the transform hold no more than half of
// it, two spectra and the limbs, and the longest of them, a length c 2^j,
// more than three quarters of that.
TEST_F(Transformgrenze, LiegtZwischenDerKuerzestenUndDerLaengsten) {
    setzeArbeitsspeicher(1);
    EXPECT_EQ(laengsteTransformation(), kKuerzesteTransformgrenze);
    constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
    setzeArbeitsspeicher(kGiB);
    const std::size_t laenge = laengsteTransformation();
    std::size_t laengstes = 0;
    for (std::size_t n = laenge / 2; n <= laenge + 2; n += laenge / 64) {
        if (!transformPasst(n)) continue;
        laengstes = n;
        EXPECT_LE(2 * Ntt::spektrumBytes(n) + 8 * (n + 1), kGiB / 2 * 101 / 100) << n;
    }
    EXPECT_GE(laengstes, laenge / 4 * 3);
    setzeArbeitsspeicher(UINT64_MAX);
    EXPECT_EQ(laengsteTransformation(), Ntt::kMaxLaenge);
}

// Factors whose product passes the shortest bound by one coefficient and by
// more, balanced and not, each by the split under the bound and by the
// transform without it; the residue modulo B^N - 1 of a modulus the bound
// makes a Karatsuba length, products and squares of Faktor.
TEST_F(Transformgrenze, ProdukteDarueberGebenDieLimbsVonGmp) {
    struct Fall {
        std::size_t a, b;
    };
    const std::size_t knapp = kKuerzesteTransformgrenze / 2 + 1;
    const Fall faelle[] = {{knapp, knapp}, {40'000, 40'001}, {100'000, 30'000}};
    std::mt19937_64 zufall(21);
    for (const Fall f : faelle) {
        SCOPED_TRACE(std::to_string(f.a) + " x " + std::to_string(f.b));
        const Limbfolge a = operand(zufall, f.a, Muster::Laeufe), b = operand(zufall, f.b, Muster::Zufall);
        ASSERT_TRUE(mitTransform(f.a, f.b, false));
        setzeArbeitsspeicher(1);
        EXPECT_FALSE(mitTransform(f.a, f.b, false));
        EXPECT_FALSE(mitTransform(f.a, f.a, true));
        Limbfolge produkt(f.a + f.b), quadrat(2 * f.a);
        multipliziere(produkt, a, b);
        quadriere(quadrat, a);
        EXPECT_EQ(wert(produkt), gmpProdukt(a, b));
        EXPECT_EQ(wert(quadrat), gmpProdukt(a, a));

        const std::size_t n = zyklischeLaenge(f.a + f.b - 1);
        EXPECT_EQ(n, f.a + f.b - 1 + (f.a + f.b - 1) % 2);
        mpz_class modul = Orakel::potenzVonB(n);
        modul -= 1;
        Faktor fa(a, 2), fb(b);
        Limbfolge rest(n), restQuadrat(n);
        multipliziereZyklisch(rest, fa, fb);
        multipliziereZyklisch(restQuadrat, fa, fa);
        EXPECT_EQ(wert(rest) % modul, gmpProdukt(a, b) % modul);
        EXPECT_EQ(wert(restQuadrat) % modul, gmpProdukt(a, a) % modul);
        setzeArbeitsspeicher(UINT64_MAX);
    }
}

// A root of 100,000 limbs and more under the shortest bound, its remainder
// beside it: GMP's, and its estimate with the split in place of the
// spectra, less than without the bound.
TEST_F(Transformgrenze, WurzelDarueberWieGmpUndIhrBedarfFolgtDerGrenze) {
    std::mt19937_64 zufall(22);
    const Limbfolge a = operand(zufall, 200'001, Muster::Zufall);
    const std::size_t k = (a.size() + 1) / 2;
    const Wurzelbedarf ohne = wurzelbedarf(k);
    setzeArbeitsspeicher(1);
    const Wurzelbedarf mit = wurzelbedarf(k);
    EXPECT_LT(mit.bloecke, ohne.bloecke);
    EXPECT_LT(mit.reserviert, ohne.reserviert);
    Limbfolge s(k), r(k + 1);
    radiziere(s, a, 0, r);
    mpz_class w, rest;
    const mpz_class m = wert(a);
    mpz_sqrtrem(w.get_mpz_t(), rest.get_mpz_t(), m.get_mpz_t());
    EXPECT_EQ(wert(s), w);
    EXPECT_EQ(wert(r), rest);
}

}  // namespace
}  // namespace LangZahlRechnen::Kern::Test
