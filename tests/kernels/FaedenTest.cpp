// Threads: the count of cores the process may use follows its affinity mask;
// the thread setting holds for every thread; every thread count gives the
// limbs of one thread; and the kernels used from several threads at once,
// each with numbers of its own, give GMP's results.
#include <gtest/gtest.h>

#include <sched.h>

#include <array>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "Fadenfalle.hpp"
#include "Faeden.hpp"
#include "Groessen.hpp"
#include "KernTestHilfe.hpp"
#include "Kerne.hpp"
#include "Linearzeit.hpp"
#include "Ntt.hpp"
#include "Parallel.hpp"
#include "Schwellen.hpp"
#include "Umgebung.hpp"
#include "Vorrat.hpp"

namespace LangZahlRechnen::Kern::Test {
namespace {

TEST(Faeden, KerneFolgenDerAffinitaet) {
    cpu_set_t vorher;
    ASSERT_EQ(sched_getaffinity(0, sizeof vorher, &vorher), 0);
    const unsigned alle = verfuegbareKerne();
    EXPECT_GE(alle, 1u);
    EXPECT_LE(alle, static_cast<unsigned>(CPU_COUNT(&vorher)));
    int erste = 0;
    while (!CPU_ISSET(erste, &vorher)) ++erste;
    cpu_set_t eine;
    CPU_ZERO(&eine);
    CPU_SET(erste, &eine);
    ASSERT_EQ(sched_setaffinity(0, sizeof eine, &eine), 0);
    EXPECT_EQ(verfuegbareKerne(), 1u);
    ASSERT_EQ(sched_setaffinity(0, sizeof vorher, &vorher), 0);
    EXPECT_EQ(verfuegbareKerne(), alle);
}

TEST(Faeden, EinstellungGiltFuerJedenThread) {
    const unsigned standard = faeden();
    EXPECT_GE(standard, 1u);
    setzeFaeden(3);
    unsigned gesehen = 0;
    std::thread([&] { gesehen = faeden(); }).join();
    EXPECT_EQ(gesehen, 3u);
    setzeFaeden(0);
    EXPECT_EQ(faeden(), standard);
}

// A step's team: one thread for every whole grain of its work, at least one,
// at most the threads set.
TEST(Faeden, TeamNachArbeit) {
    struct Fall {
        unsigned gesetzt;
        std::size_t arbeit, korn;
        unsigned team;
    };
    for (const Fall& f : std::initializer_list<Fall>{{8, 0, 100, 1},
                                                     {8, 199, 100, 1},
                                                     {8, 200, 100, 2},
                                                     {8, 799, 100, 7},
                                                     {8, 800, 100, 8},
                                                     {8, SIZE_MAX, 1, 8},
                                                     {1, SIZE_MAX, 1, 1},
                                                     {3, 1u << 20, 1u << 15, 3}}) {
        setzeFaeden(f.gesetzt);
        EXPECT_EQ(teamFuer(f.arbeit, f.korn), f.team) << f.arbeit << " / " << f.korn << " on " << f.gesetzt;
    }
    setzeFaeden(0);
}

Limbfolge produkt(const Limbfolge& a, const Limbfolge& b) {
    Limbfolge out(a.size() + b.size());
    multipliziere(out, a, b);
    return out;
}

Limbfolge quadrat(const Limbfolge& a) {
    Limbfolge out(2 * a.size());
    quadriere(out, a);
    return out;
}

Limbfolge wurzel(const Limbfolge& a) {
    Limbfolge s((a.size() + 1) / 2);
    radiziere(s, a);
    return s;
}

// Products, squares and roots on the sizes where the transform spreads over
// threads (lengths from 2^16, several pieces of carries, twiddle levels long
// enough to be grown by several threads), with runs of B - 1 limbs whose
// carries cross the pieces.
TEST(Faeden, JedeFadenzahlGibtDieLimbsEinesFadens) {
    std::mt19937_64 zufall(12);
    struct Fall {
        Limbfolge a, b;
    };
    std::vector<Fall> faelle;
    const std::vector<std::size_t> groessen = kSanitizer ? std::vector<std::size_t>{40'000, 70'000}
                                                         : std::vector<std::size_t>{40'000, 70'000, kGross};
    for (const std::size_t n : groessen) {
        faelle.push_back({operand(zufall, n, Muster::Zufall), operand(zufall, n + 3, Muster::Laeufe)});
        faelle.push_back({Limbfolge(n, kBasis - 1), Limbfolge(n, kBasis - 1)});
    }
    faelle.push_back({operand(zufall, 3000, Muster::Zufall), operand(zufall, 2 * kGross, Muster::Zufall)});
    // Schoolbook rows over a factor long enough to be cut into pieces, and
    // the pieces into stretches whose top limbs carry into the next: the
    // shortest and the longest second factor, all limbs B - 1 for the longest
    // carries.
    faelle.push_back(
        {operand(zufall, 50, Muster::Laeufe), operand(zufall, kLinearParallelAb + 7, Muster::Zufall)});
    faelle.push_back({Limbfolge(1, kBasis - 1), Limbfolge(kLinearParallelAb + 7, kBasis - 1)});
    faelle.push_back(
        {Limbfolge(kKaratsubaSchwelle - 1, kBasis - 1), Limbfolge(kLinearParallelAb + 7, kBasis - 1)});

    setzeFaeden(1);
    std::vector<Limbfolge> einFaden;
    for (const Fall& f : faelle) {
        einFaden.push_back(produkt(f.a, f.b));
        ASSERT_EQ(wert(einFaden.back()), gmpProdukt(f.a, f.b)) << f.a.size() << " x " << f.b.size();
        einFaden.push_back(quadrat(f.a));
        einFaden.push_back(wurzel(f.b));
        ASSERT_EQ(wert(einFaden.back()), gmpWurzel(f.b)) << f.b.size();
    }
    for (const unsigned n : {2u, 3u, verfuegbareKerne()}) {
        setzeFaeden(n);
        std::size_t i = 0;
        for (const Fall& f : faelle) {
            EXPECT_EQ(produkt(f.a, f.b), einFaden[i++])
                << n << " threads, " << f.a.size() << " x " << f.b.size();
            EXPECT_EQ(quadrat(f.a), einFaden[i++]) << n << " threads, square of " << f.a.size();
            EXPECT_EQ(wurzel(f.b), einFaden[i++]) << n << " threads, root of " << f.b.size();
        }
    }
    setzeFaeden(0);
}

// Sums, differences, halves and comparisons long enough to be cut into pieces
// for the threads: carries that cross pieces, pieces that pass a carry on
// (every limb B - 1 in a sum, 0 in a difference), and carries that run far
// past the shorter operand.
TEST(Faeden, LineareDurchlaeufeJedeFadenzahlGleich) {
    constexpr std::size_t n = 2 * kLinearParallelAb + 17;
    std::mt19937_64 zufall(14);
    const auto mit = [](Limbfolge x, std::size_t i, Limb l) {
        x[i] = l;
        return x;
    };
    const Limbfolge eins = {1}, nullen(n, 0), neunen(n, kBasis - 1);
    const Limbfolge zufaellig = operand(zufall, n, Muster::Zufall),
                    laeufe = operand(zufall, n, Muster::Laeufe);
    struct Fall {
        bool summe;
        Limbfolge r, x;
    };
    const std::vector<Fall> faelle = {
        {true, zufaellig, laeufe},
        {true, neunen, eins},
        {true, mit(neunen, n - 5, 3), eins},
        {true, neunen, mit(Limbfolge(n / 2, 0), 0, 1)},
        {false, mit(nullen, n - 1, 1), eins},
        {false, laeufe, Limbfolge(zufaellig.begin(), zufaellig.end() - 3)},
        {false, mit(nullen, n - 1, 7), mit(Limbfolge(n / 2, 0), 0, 1)},
    };
    const mpz_class bn = Orakel::potenzVonB(n);
    struct Ergebnis {
        Limbfolge r;
        Limb carry;
        int vergleich;
        bool operator==(const Ergebnis&) const = default;
    };
    const auto rechne = [&](const Fall& f) {
        Ergebnis e{f.r, 0, 0};
        e.carry = f.summe ? addiere(e.r, f.x) : subtrahiere(e.r, f.x);
        e.vergleich = vergleiche(e.r, f.r);
        return e;
    };
    const auto halb = [](Limbfolge r) {
        halbiere(r);
        return r;
    };
    setzeFaeden(1);
    std::vector<Ergebnis> einFaden;
    for (const Fall& f : faelle) {
        einFaden.push_back(rechne(f));
        const Ergebnis& e = einFaden.back();
        // r + x = r' + carry B^n, r - x = r' - borrow B^n
        const mpz_class x = wert(f.x), ueber = mpz_class(e.carry) * bn;
        const mpz_class vorher =
            f.summe ? mpz_class(wert(e.r) + ueber - x) : mpz_class(wert(e.r) - ueber + x);
        ASSERT_EQ(vorher, wert(f.r)) << &f - faelle.data();
        ASSERT_EQ(e.vergleich, cmp(wert(e.r), wert(f.r))) << &f - faelle.data();
    }
    const Limbfolge halbeZufall = halb(zufaellig);
    ASSERT_EQ(wert(halbeZufall), wert(zufaellig) / 2);
    for (const unsigned t : {2u, 3u, verfuegbareKerne()}) {
        setzeFaeden(t);
        for (std::size_t i = 0; i < faelle.size(); ++i)
            EXPECT_EQ(rechne(faelle[i]), einFaden[i]) << t << " threads, case " << i;
        EXPECT_EQ(halb(zufaellig), halbeZufall) << t << " threads";
        EXPECT_EQ(vergleiche(zufaellig, mit(zufaellig, 5, zufaellig[5] ^ 1)), zufaellig[5] % 2 == 1 ? 1 : -1);
        EXPECT_EQ(vergleiche(laeufe, laeufe), 0);
    }
    setzeFaeden(0);
}

// The transform's products at lengths of the parallel transform, on both
// instruction sets: one row and several, rows long enough for passes over
// memory on several threads (of radix 4 and, from rows of 2^21, of radix 16
// after one of radix 2 or none, with and without the zero upper half, so
// that the blocks the forward transform leaves are shorter, as long as and
// longer than those the inverse one starts with); by two spectra, by one
// factor transformed for the one product, and squares that way. When the run
// is not instrumented, the lengths from kNttPaesseAb on too, where one thread
// takes those passes as well, one row and nine, and the longest rows and past
// the longest (their exactness is NttTest's); the lengths on several threads
// with the long primes too.
TEST(Faeden, TransformJedeFadenzahlGleich) {
    std::mt19937_64 zufall(13);
    std::vector<std::size_t> laengen = {std::size_t{1} << 19, std::size_t{1} << 20, std::size_t{3} << 15,
                                        std::size_t{9} << 13, std::size_t{3} << 19, std::size_t{1} << 21};
    static_assert(std::has_single_bit(kNttPaesseAb) && kNttPaesseAb > std::size_t{1} << 21);
    if (!kSanitizer) laengen.insert(laengen.end(), {kNttPaesseAb, 9 * kNttPaesseAb / 8});
    for (const std::size_t laenge : laengen) {
        // a fills more than half of the length, b and the square less.
        const Limbfolge a = operand(zufall, laenge / 2 + 1, Muster::Zufall),
                        b = operand(zufall, laenge / 2 - 1, Muster::Laeufe);
        const auto produkteBei = [&](unsigned n, const Ntt::Rechenwerk& r) {
            setzeFaeden(n);
            const Ntt::Spektrum sa(a, laenge, r), sb(b, laenge, r);
            std::array<Limbfolge, 4> out = {Limbfolge(a.size() + b.size()), Limbfolge(a.size() + b.size()),
                                            Limbfolge(2 * b.size()), Limbfolge(2 * b.size())};
            Ntt::produkt(out[0], sa, sb);
            Ntt::produkt(out[1], a, sb);
            Ntt::produkt(out[2], sb, sb);
            Ntt::quadrat(out[3], b, laenge, Ntt::Ergebnis::Exakt, r);
            return out;
        };
        // The other thread counts are held to one thread, which takes each
        // row whole by the recursion below kNttPaesseAb; GMP checks it where
        // that is cheap, and once where it takes the passes.
        const bool mitGmp = laenge <= std::size_t{1} << 20 || laenge == kNttPaesseAb;
        const mpz_class ab = mitGmp ? gmpProdukt(a, b) : mpz_class();
        for (const Ntt::Rechenwerk* r : alleRechenwerke()) {
            // The slower ones where the processor has both, at the shortest
            // row with passes over memory only.
            const Ntt::Rechenwerk& standard = Ntt::standardRechenwerk();
            if (r != &standard && r != standard.lang && laenge != std::size_t{1} << 19) continue;
            // The long primes take the same passes; on several threads only.
            if (r == standard.lang && laenge >= kNttPaesseAb) continue;
            const auto einFaden = produkteBei(1, *r);
            if (mitGmp) {
                EXPECT_EQ(wert(einFaden[0]), ab) << r->name << ", " << laenge;
            }
            EXPECT_EQ(einFaden[1], einFaden[0]) << r->name << ", " << laenge;
            EXPECT_EQ(einFaden[3], einFaden[2]) << r->name << ", " << laenge;
            for (const unsigned n : {2u, 3u, verfuegbareKerne()})
                EXPECT_EQ(produkteBei(n, *r), einFaden) << r->name << ", " << n << ", " << laenge;
        }
    }
    if (!kSanitizer) {
        const Limbfolge a = operand(zufall, Ntt::kKurzerSatz.maxZeile() / 2 + 1, Muster::Zufall);
        setzeFaeden(1);
        const Limbfolge einFaden = quadrat(a);
        setzeFaeden(verfuegbareKerne());
        EXPECT_EQ(quadrat(a), einFaden);
    }
    setzeFaeden(0);
}

// One call on each thread of the team, the first on the calling thread.
TEST(Faeden, JederFadenEinmalDerErsteImRufer) {
    const std::thread::id rufer = std::this_thread::get_id();
    for (const unsigned n : {1u, 3u, 8u}) {
        std::array<std::atomic<int>, 8> aufrufe{};
        std::atomic<bool> ersterImRufer{false};
        jederFaden(n, [&](std::size_t i) {
            aufrufe[i].fetch_add(1);
            if (i == 0) ersterImRufer = std::this_thread::get_id() == rufer;
        });
        EXPECT_TRUE(ersterImRufer) << n;
        for (std::size_t i = 0; i < aufrufe.size(); ++i)
            EXPECT_EQ(aufrufe[i], i < n ? 1 : 0) << n << ", " << i;
    }
}

// In a fresh process, with the third thread start and every later one
// refused: a team is as large as the threads that started, each of its calls
// once, and the transform's products give GMP's limbs; after
// maschineNeuLesen, with the starts allowed again, the pool grows to the team
// asked for. Exit status 0 when all of it holds.
[[noreturn]] void teamMitVerweigertenFaeden() {
    Fadenfalle::stelle(2);
    bool gut = true;
    const std::thread::id rufer = std::this_thread::get_id();
    const auto aufrufe = [&](unsigned n) {
        std::array<std::atomic<int>, 8> zahl{};
        jederFaden(n, [&](std::size_t i) {
            zahl[i].fetch_add(1);
            if (i == 0 && std::this_thread::get_id() != rufer) zahl[0].fetch_add(100);
        });
        std::array<int, 8> z{};
        for (std::size_t i = 0; i < z.size(); ++i) z[i] = zahl[i];
        return z;
    };
    gut &= aufrufe(6) == std::array<int, 8>{1, 1, 1, 0, 0, 0, 0, 0};
    std::vector<std::atomic<int>> gesehen(1000);
    jedes(gesehen.size(), 6, [&](std::size_t i) { gesehen[i].fetch_add(1); });
    for (const std::atomic<int>& g : gesehen) gut &= g == 1;
    std::mt19937_64 zufall(15);
    const Limbfolge a = operand(zufall, 70'000, Muster::Zufall), b = operand(zufall, 50'000, Muster::Laeufe);
    setzeFaeden(6);
    gut &= wert(produkt(a, b)) == gmpProdukt(a, b);
    const Fadenfalle::Befund befund = Fadenfalle::raeume();
    gut &= befund.gestartet == 2 && befund.verweigert == 1;
    gut &= aufrufe(6) == std::array<int, 8>{1, 1, 1, 0, 0, 0, 0, 0};
    maschineNeuLesen();
    gut &= aufrufe(6) == std::array<int, 8>{1, 1, 1, 1, 1, 1, 0, 0};
    std::exit(gut ? 0 : 1);
}

TEST(Faeden, VerweigerterFadenstartVerkleinertNurDasTeam) {
    if (Umgebung::kEmuliert)
        GTEST_SKIP() << "the fresh process of a threadsafe death test cannot be started under qemu-user";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(teamMitVerweigertenFaeden(), ::testing::ExitedWithCode(0), "");
}

// Each thread grows its sizes from a few limbs to past the parallel threshold,
// so that the twiddle tables grow while others read them, the block cache
// serves all of them, and the transforms' own teams run side by side.
TEST(Faeden, VieleThreadsZugleichMitEigenenZahlen) {
    setzeFaeden(3);
    constexpr int kThreads = 6;
    std::vector<int> fehler(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &fehler] {
            std::mt19937_64 zufall(100 + t);
            for (const std::size_t n :
                 {std::size_t{5}, std::size_t{300}, std::size_t{5'000}, std::size_t{40'000}}) {
                const std::size_t m = n + static_cast<std::size_t>(t) * 997;
                const Limbfolge a = operand(zufall, m, Muster::Zufall),
                                b = operand(zufall, m / 2 + 1, Muster::Laeufe);
                if (!(wert(produkt(a, b)) == gmpProdukt(a, b))) ++fehler[t];
                if (!(wert(wurzel(a)) == gmpWurzel(a))) ++fehler[t];
            }
        });
    }
    for (std::thread& t : threads) t.join();
    setzeFaeden(0);
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(fehler[t], 0) << "thread " << t;
}

// Blocks cut from shared ranges and joined again by several threads at once:
// each block keeps the bytes its thread wrote until it is given back.
TEST(Faeden, VorratGibtJedemThreadEigeneBloecke) {
    constexpr int kThreads = 4, kRunden = 300, kPlaetze = 3;
    std::vector<int> fehler(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &fehler] {
            std::mt19937_64 zufall(7 + t);
            std::array<std::pair<unsigned char*, std::size_t>, kPlaetze> bloecke{};
            const auto pruefe = [&](int platz) {
                const auto [block, bytes] = bloecke[platz];
                const auto zeichen = static_cast<unsigned char>(kPlaetze * t + platz + 1);
                for (std::size_t i = 0; i < bytes; i += 4093) fehler[t] += block[i] != zeichen;
                fehler[t] += block[bytes - 1] != zeichen;
                gibBlock(block, bytes);
            };
            for (int runde = 0; runde < kRunden; ++runde) {
                const int platz = static_cast<int>(zufall() % kPlaetze);
                if (bloecke[platz].first != nullptr) pruefe(platz);
                if (zufall() % 16 == 0)
                    reserviere((std::size_t{1} << 20) + zufall() % (std::size_t{4} << 20));
                const std::size_t bytes = (std::size_t{64} << 10) + zufall() % (std::size_t{2} << 20);
                auto* block = static_cast<unsigned char*>(nimmBlock(bytes));
                std::memset(block, kPlaetze * t + platz + 1, bytes);
                bloecke[platz] = {block, bytes};
            }
            for (int platz = 0; platz < kPlaetze; ++platz) {
                if (bloecke[platz].first != nullptr) pruefe(platz);
            }
        });
    }
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(fehler[t], 0) << "thread " << t;
}

}  // namespace
}  // namespace LangZahlRechnen::Kern::Test
