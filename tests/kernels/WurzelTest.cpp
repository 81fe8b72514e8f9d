// Kern::radiziere against GMP's mpz_sqrt: around perfect squares, at the forms
// where a root's digits are most regular, and across every size class of the
// products inside it.
#include <gtest/gtest.h>

#include <vector>

#include "GmpHilfe.hpp"
#include "Groessen.hpp"
#include "Multiplikation.hpp"

namespace LangZahlRechnen::Kern::Test {
namespace {

Limbfolge wurzel(const Limbfolge& a) {
    Limbfolge s((a.size() + 1) / 2);
    radiziere(s, a);
    return s;
}

Limbfolge gmpWurzel(const Limbfolge& a) {
    Gmp r;
    mpz_sqrt(r.z(), Gmp(a).z());
    return r.limbs((a.size() + 1) / 2);
}

// Root sizes in limbs: the smallest, those lifted inside radiziere (below 4), and
// roots whose inner products cross the thresholds (they work at half the
// root's length and at the root's length).
std::vector<std::size_t> wurzelGroessen() {
    std::vector<std::size_t> g = {1, 2, 3, 4, 5, 6, 7, 9, 16, 17, 31, 33};
    for (const std::size_t t : {kKaratsubaSchwelle, kKaratsubaQuadratSchwelle, kNttSchwelle, kNttQuadratSchwelle}) {
        for (const std::size_t n : {t / 2 - 3, t / 2 + 3, t - 1, t + 1, 2 * t + 5}) g.push_back(n);
    }
    g.push_back(4097);
    g.push_back(20'000);
    return g;
}

TEST(Radiziere, EinLimbVollstaendig) {
    for (Limb a = 0; a < 200'000; ++a) {
        Limbfolge s(1);
        radiziere(s, Limbfolge{a});
        const Limb w = s[0];
        ASSERT_TRUE(std::uint64_t{w} * w <= a && std::uint64_t{w + 1} * (w + 1) > a) << a;
    }
}

// For a root r: r^2 - 1 gives r - 1; r^2, r^2 + 1 and (r + 1)^2 - 1 give r.
TEST(Radiziere, UmQuadratzahlen) {
    std::mt19937_64 zufall(5);
    for (const std::size_t k : wurzelGroessen()) {
        for (const Muster m : {Muster::Zufall, Muster::AlleNeunen, Muster::Laeufe}) {
            const Limbfolge r = operand(zufall, k, m);
            Gmp quadrat;
            mpz_mul(quadrat.z(), Gmp(r).z(), Gmp(r).z());
            Gmp rMinus1;
            mpz_sub_ui(rMinus1.z(), Gmp(r).z(), 1);
            struct Fall {
                long abstand;  // radicand r^2 + abstand
                const Gmp& erwartet;
            };
            Gmp zweiR;
            mpz_mul_ui(zweiR.z(), Gmp(r).z(), 2);
            const Gmp rGmp(r);
            for (const Fall f : {Fall{-1, rMinus1}, Fall{0, rGmp}, Fall{1, rGmp}}) {
                Gmp a = quadrat;
                if (f.abstand < 0) mpz_sub_ui(a.z(), a.z(), 1);
                if (f.abstand > 0) mpz_add_ui(a.z(), a.z(), 1);
                EXPECT_EQ(Gmp(wurzel(a.limbs(2 * k))), f.erwartet) << k << " limbs, r^2 + " << f.abstand;
            }
            Gmp a = quadrat;
            mpz_add(a.z(), a.z(), zweiR.z());  // (r + 1)^2 - 1
            EXPECT_EQ(Gmp(wurzel(a.limbs(2 * k + 1))), rGmp) << k << " limbs, (r + 1)^2 - 1";
        }
    }
}

// B^n - 1, 10^e and 100^e = (10^e)^2 for every radicand length up to 80 limbs.
TEST(Radiziere, NeunenUndZehnerpotenzen) {
    for (std::size_t n = 1; n <= 80; ++n) {
        const Limbfolge neunen(n, kBasis - 1);
        EXPECT_EQ(wurzel(neunen), gmpWurzel(neunen)) << "B^" << n << " - 1";
    }
    for (unsigned e = 0; e <= 720; ++e) {
        Gmp zehnHoch;
        mpz_ui_pow_ui(zehnHoch.z(), 10, e);
        const Limbfolge a = zehnHoch.limbs(e / 9 + 1);
        EXPECT_EQ(wurzel(a), gmpWurzel(a)) << "10^" << e;
    }
}

TEST(Radiziere, ZufaelligeRadikandenJederLaenge) {
    std::mt19937_64 zufall(6);
    for (std::size_t n = 1; n <= 100; ++n) {
        for (int wiederholung = 0; wiederholung < 20; ++wiederholung) {
            const Limbfolge a = operand(zufall, n, wiederholung % 2 ? Muster::Laeufe : Muster::Zufall);
            ASSERT_EQ(wurzel(a), gmpWurzel(a)) << n << " limbs";
        }
    }
}

// Zero top limbs do not change the root; the upper limbs of s come out zero.
TEST(Radiziere, NullenObenAufDemRadikanden) {
    std::mt19937_64 zufall(7);
    for (const std::size_t n : {1, 2, 5, 9, 200, 3001}) {
        Limbfolge a = operand(zufall, n, Muster::Zufall);
        const Limbfolge erwartet = gmpWurzel(a);
        for (std::size_t nullen : {1, 2, 3, 7, 40}) {
            Limbfolge mitNullen = a;
            mitNullen.resize(n + nullen, 0);
            Limbfolge s = wurzel(mitNullen);
            ASSERT_TRUE(std::all_of(s.begin() + erwartet.size(), s.end(), [](Limb l) { return l == 0; }));
            s.resize(erwartet.size());
            EXPECT_EQ(s, erwartet) << n << " limbs and " << nullen << " zero limbs";
        }
    }
    Limbfolge s(3, 7);
    radiziere(s, Limbfolge(6, 0));
    EXPECT_EQ(s, Limbfolge(3, 0));
}

// The real work: floor(sqrt(2 * 10^1999998)), and a random radicand as long.
TEST(Radiziere, GrosseRadikanden) {
    Gmp zwei;
    mpz_ui_pow_ui(zwei.z(), 10, 9 * (kGross - 1));
    mpz_mul_ui(zwei.z(), zwei.z(), 2);
    std::mt19937_64 zufall(8);
    for (const Limbfolge& a : {zwei.limbs(kGross), operand(zufall, kGross - 1, Muster::Zufall)}) {
        EXPECT_EQ(wurzel(a), gmpWurzel(a)) << a.size() << " limbs";
    }
}

}  // namespace
}  // namespace LangZahlRechnen::Kern::Test
