// Kern::radiziere against GMP's mpz_sqrt and its remainder against
// mpz_sqrtrem: around perfect squares, at the forms where a root's digits are
// most regular, and across every size class of the products inside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Groessen.hpp"
#include "KernTestHilfe.hpp"
#include "Multiplikation.hpp"
#include "Ntt.hpp"
#include "Vorrat.hpp"

namespace LangZahlRechnen::Kern::Test {
namespace {

Limbfolge wurzel(const Limbfolge& a) {
    Limbfolge s((a.size() + 1) / 2);
    radiziere(s, a);
    return s;
}

Limbfolge gmpWurzelLimbs(const Limbfolge& a) { return Orakel::limbs(gmpWurzel(a), (a.size() + 1) / 2); }

// Root sizes in limbs: the smallest, those lifted inside radiziere (below 4), and
// roots whose inner products cross the thresholds (they work at half the
// root's length and at the root's length).
std::vector<std::size_t> wurzelGroessen() {
    std::vector<std::size_t> g = {1, 2, 3, 4, 5, 6, 7, 9, 16, 17, 31, 33};
    for (const std::size_t t :
         {kKaratsubaSchwelle, kKaratsubaQuadratSchwelle, kNttSchwelle, kNttQuadratSchwelle}) {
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
            const mpz_class rGmp = wert(r), quadrat = rGmp * rGmp, rMinus1 = rGmp - 1;
            struct Fall {
                long abstand;  // radicand r^2 + abstand
                const mpz_class& erwartet;
            };
            for (const Fall f : {Fall{-1, rMinus1}, Fall{0, rGmp}, Fall{1, rGmp}}) {
                const mpz_class a = quadrat + f.abstand;
                EXPECT_EQ(wert(wurzel(Orakel::limbs(a, 2 * k))), f.erwartet)
                    << k << " limbs, r^2 + " << f.abstand;
            }
            const mpz_class a = quadrat + 2 * rGmp;  // (r + 1)^2 - 1
            EXPECT_EQ(wert(wurzel(Orakel::limbs(a, 2 * k + 1))), rGmp) << k << " limbs, (r + 1)^2 - 1";
            // Roots about j / B above r and below r + 1, where the first limb
            // past the root's last decides whether the root needs its square.
            for (const int j : {1, 2}) {
                const mpz_class d = 2 * j * rGmp / Orakel::potenzVonB(1);
                for (const mpz_class& nah : {mpz_class(quadrat + d), mpz_class(a - d)}) {
                    EXPECT_EQ(wert(wurzel(Orakel::limbs(nah, 2 * k + 1))), rGmp)
                        << k << " limbs, " << j << " / B";
                }
            }
        }
    }
}

// B^n - 1, 10^e and 100^e = (10^e)^2 for every radicand length up to 80 limbs.
TEST(Radiziere, NeunenUndZehnerpotenzen) {
    for (std::size_t n = 1; n <= 80; ++n) {
        const Limbfolge neunen(n, kBasis - 1);
        EXPECT_EQ(wurzel(neunen), gmpWurzelLimbs(neunen)) << "B^" << n << " - 1";
    }
    for (unsigned e = 0; e <= 720; ++e) {
        mpz_class zehnHoch;
        mpz_ui_pow_ui(zehnHoch.get_mpz_t(), 10, e);
        const Limbfolge a = Orakel::limbs(zehnHoch, e / 9 + 1);
        EXPECT_EQ(wurzel(a), gmpWurzelLimbs(a)) << "10^" << e;
    }
}

TEST(Radiziere, ZufaelligeRadikandenJederLaenge) {
    std::mt19937_64 zufall(6);
    for (std::size_t n = 1; n <= 100; ++n) {
        for (int wiederholung = 0; wiederholung < 20; ++wiederholung) {
            const Limbfolge a = operand(zufall, n, wiederholung % 2 ? Muster::Laeufe : Muster::Zufall);
            ASSERT_EQ(wurzel(a), gmpWurzelLimbs(a)) << n << " limbs";
        }
    }
}

// Zero top limbs do not change the root; the upper limbs of s come out zero.
TEST(Radiziere, NullenObenAufDemRadikanden) {
    std::mt19937_64 zufall(7);
    for (const std::size_t n : {1, 2, 5, 9, 200, 3001}) {
        Limbfolge a = operand(zufall, n, Muster::Zufall);
        const Limbfolge erwartet = gmpWurzelLimbs(a);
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

// a B^unten with the zero limbs below only counted gives the root of the
// radicand with them in place: few limbs held under many zeros (as in the
// run's N 100^P, whose products with the radicand's top are then short) and
// many held over a few, lengths odd and even.
TEST(Radiziere, NullenUntenNurGezaehlt) {
    std::mt19937_64 zufall(9);
    for (const std::size_t n : {1, 2, 3, 5, 40, 301, 3000}) {
        for (const std::size_t unten : {1, 2, 3, 6, 7, 200, 5001, 40'000}) {
            const Limbfolge a = operand(zufall, n, n % 2 ? Muster::Zufall : Muster::AlleNeunen);
            Limbfolge voll(unten, 0);
            voll.insert(voll.end(), a.begin(), a.end());
            Limbfolge s((n + unten + 1) / 2);
            radiziere(s, a, unten);
            ASSERT_EQ(s, gmpWurzelLimbs(voll)) << n << " limbs over " << unten << " zero limbs";
        }
    }
    const Limbfolge zwei{2};
    Limbfolge s((kGross + 1) / 2);
    radiziere(s, zwei, kGross - 1);
    EXPECT_EQ(s, gmpWurzelLimbs(Orakel::limbs(2 * Orakel::potenzVonB(kGross - 1), kGross)));
}

// The remainder a B^unten - s^2 beside the root, against GMP's mpz_sqrtrem:
// r^2 - 1, r^2 and (r + 1)^2 - 1 (the largest remainder, 2 r) and random
// radicands across the size classes; few limbs held over many zero limbs, as
// in the run's N 100^P; zero top limbs, which leave the remainder's upper
// limbs zero; and 2 * 10^1999998.
TEST(Radiziere, RestWieGmp) {
    const auto pruefe = [](const Limbfolge& a, std::size_t unten, const std::string& fall) {
        const std::size_t k = (a.size() + unten + 1) / 2;
        Limbfolge s(k, 3), rest(k + 1, 7);
        radiziere(s, a, unten, rest);
        const mpz_class m = wert(a) * Orakel::potenzVonB(unten);
        mpz_class w, r;
        mpz_sqrtrem(w.get_mpz_t(), r.get_mpz_t(), m.get_mpz_t());
        ASSERT_EQ(wert(s), w) << fall;
        ASSERT_EQ(wert(rest), r) << fall;
    };
    std::mt19937_64 zufall(10);
    for (const std::size_t k : wurzelGroessen()) {
        const Limbfolge r = operand(zufall, k, k % 2 ? Muster::Zufall : Muster::AlleNeunen);
        const mpz_class rGmp = wert(r), quadrat = rGmp * rGmp;
        const std::string limbs = std::to_string(k) + " root limbs";
        for (const long abstand : {-1, 0, 1})
            pruefe(Orakel::limbs(quadrat + abstand, 2 * k), 0, limbs + ", r^2 + " + std::to_string(abstand));
        pruefe(Orakel::limbs(quadrat + 2 * rGmp, 2 * k + 1), 0, limbs + ", (r + 1)^2 - 1");
        pruefe(operand(zufall, 2 * k - 1, Muster::Laeufe), 0, limbs + ", random");
    }
    for (const std::size_t n : {1, 2, 3, 5, 40, 3001})
        for (const std::size_t unten : {1, 2, 3, 7, 200, 5001})
            pruefe(operand(zufall, n, Muster::Zufall), unten,
                   std::to_string(n) + " limbs over " + std::to_string(unten));
    for (const std::size_t n : {1, 2, 5, 200}) {
        Limbfolge a = operand(zufall, n, Muster::Zufall);
        a.resize(n + 5, 0);
        pruefe(a, 0, std::to_string(n) + " limbs under 5 zero limbs");
    }
    pruefe(Limbfolge{2}, kGross - 1, "2 B^(kGross - 1)");
}

// Outputs asked for at the end, once each, the root's k limbs before the
// remainder's k + 1: their blocks are cut from the ranges the root's steps
// let go, with no memory beyond what the steps took.
TEST(Radiziere, AusgabenAmEndeAusDemVorrat) {
    const Limbfolge a = Orakel::limbs(2 * Orakel::potenzVonB(kGross - 1), kGross);
    const std::size_t k = (kGross + 1) / 2;
    struct Ausgabe {
        std::size_t limbs = 0, vorratDavor = 0, vorratDanach = 0;
        Limb* block = nullptr;
    };
    std::vector<Ausgabe> ausgaben;
    const auto ziel = [&ausgaben](std::size_t limbs) {
        Ausgabe& neu = ausgaben.emplace_back();
        neu.limbs = limbs;
        neu.vorratDavor = vorratBytes();
        neu.block = static_cast<Limb*>(nimmBlock(limbs * sizeof(Limb)));
        neu.vorratDanach = vorratBytes();
        return std::span<Limb>(neu.block, limbs);
    };
    radiziere(a, 0, ziel, ziel);
    ASSERT_EQ(ausgaben.size(), 2u);
    EXPECT_EQ(ausgaben[0].limbs, k);
    EXPECT_EQ(ausgaben[1].limbs, k + 1);
    mpz_class w, r;
    const mpz_class m = wert(a);
    mpz_sqrtrem(w.get_mpz_t(), r.get_mpz_t(), m.get_mpz_t());
    EXPECT_EQ(wert(Limbfolge(ausgaben[0].block, ausgaben[0].block + k)), w);
    EXPECT_EQ(wert(Limbfolge(ausgaben[1].block, ausgaben[1].block + k + 1)), r);
    for (const Ausgabe& e : ausgaben) {
        EXPECT_EQ(e.vorratDanach, e.vorratDavor) << e.limbs << " limbs";
        gibBlock(e.block, e.limbs * sizeof(Limb));
    }
}

// The shares of the work told along the way: at least one for each Newton
// step and Karp and Markstein's three products, never falling, the last
// exactly 1 and told before the root's output is asked for, whether the
// correction runs or, without the remainder, may be left out; for a zero
// radicand, 1 alone. The root stays GMP's.
TEST(Radiziere, AnteileSteigenBisEins) {
    std::mt19937_64 zufall(11);
    struct Fall {
        Limbfolge a;
        std::size_t unten;
        const char* name;
    };
    const Fall faelle[] = {
        {Limbfolge(3, 0), 0, "zero"},
        {Limbfolge{7}, 0, "one limb, lifted"},
        {operand(zufall, 9, Muster::Zufall), 0, "9 limbs"},
        {Limbfolge{2}, kGross - 1, "2 B^(kGross - 1)"},
        {operand(zufall, 2 * kNttSchwelle + 5, Muster::AlleNeunen), 0, "past the transform's threshold"},
        {operand(zufall, kGross, Muster::Zufall), 0, "kGross limbs"},
    };
    for (const Fall& f : faelle) {
        for (const bool mitRest : {true, false}) {
            SCOPED_TRACE(std::string(f.name) + (mitRest ? ", with the remainder" : ", root alone"));
            const std::size_t k = (f.a.size() + f.unten + 1) / 2;
            Limbfolge s(k), rest(k + 1);
            std::vector<double> anteile;
            std::size_t vorDerAusgabe = 0;
            const Ziel wurzelZiel = [&](std::size_t) {
                vorDerAusgabe = anteile.size();
                return std::span<Limb>(s);
            };
            radiziere(f.a, f.unten, wurzelZiel,
                      mitRest ? Ziel([&rest](std::size_t) { return std::span<Limb>(rest); }) : Ziel(),
                      [&anteile](double a) { anteile.push_back(a); });
            Limbfolge voll(f.unten, 0);
            voll.insert(voll.end(), f.a.begin(), f.a.end());
            EXPECT_EQ(s, gmpWurzelLimbs(voll));
            ASSERT_FALSE(anteile.empty());
            EXPECT_EQ(anteile.back(), 1.0);
            EXPECT_EQ(vorDerAusgabe, anteile.size());
            EXPECT_GE(anteile.front(), 0.0);
            EXPECT_TRUE(std::is_sorted(anteile.begin(), anteile.end()));
            if (std::ranges::any_of(f.a, [](Limb l) { return l != 0; })) {
                EXPECT_GE(anteile.size(), 5u);
            }
        }
    }
}

// The real work: floor(sqrt(2 * 10^1999998)), and a random radicand as long.
// Where the final square passes the longest transform and becomes
// Karatsuba's split modulo B^n - 1, the need the run is told goes on at
// about its level: beside the root and its residue (8 bytes a limb of n) the
// split holds the half's sum, its Karatsuba level and the quarter's spectrum
// (2 + 2 + 6 bytes) where the transform held one spectrum (12), nine tenths
// of the whole, and less the long primes' tables, which the split's shorter
// transforms do not take (0.82 GB), 85 %; the full square alone (8) counted
// four fifths. Past it the
// need told lies below the peak that sqrt 2 was measured to reach on 15
// threads, so that no run that fits is refused, and close to it, so that one
// that cannot fit is refused rather than killed.
TEST(Wurzelbedarf, ZaehltDasQuadratUeberDieLaengsteTransformationHinaus) {
    const auto bedarf = [](std::size_t k) {
        const Wurzelbedarf b = wurzelbedarf(k);
        return b.bloecke + b.tafeln;
    };
    const std::size_t davor = bedarf(Ntt::kMaxLaenge - 1);
    for (std::size_t k = Ntt::kMaxLaenge; k <= Ntt::kMaxLaenge + 8; ++k)
        EXPECT_GE(bedarf(k), davor / 100 * 84) << k << " limbs";
    struct Messung {
        std::size_t stellen, kib;  // peak resident set to a file: 3 * 10^9 root only, 10^10 both lines
    };
    for (const Messung m : {Messung{3'000'000'000, 7'548'772}, Messung{10'000'000'000, 20'268'852}}) {
        const std::size_t gemessen = m.kib * 1024, b = bedarf(m.stellen / 9 + 1);
        EXPECT_LE(b, gemessen) << m.stellen << " places";
        EXPECT_GE(b, gemessen / 100 * 80) << m.stellen << " places";
    }
}

TEST(Radiziere, GrosseRadikanden) {
    const mpz_class zwei = 2 * Orakel::potenzVonB(kGross - 1);
    std::mt19937_64 zufall(8);
    for (const Limbfolge& a : {Orakel::limbs(zwei, kGross), operand(zufall, kGross - 1, Muster::Zufall)}) {
        EXPECT_EQ(wurzel(a), gmpWurzelLimbs(a)) << a.size() << " limbs";
    }
}

}  // namespace
}  // namespace LangZahlRechnen::Kern::Test
