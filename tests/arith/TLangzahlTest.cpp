// TLangzahl against GMP: digits in, powers of ten, root, remainder, square,
// difference and text with the comma; the proof of a root accepts every right result and rejects
// wrong ones, a single flipped bit among them.
#include "FeldTestHilfe.hpp"
#include "LangZahlRechnenTesthaken.hpp"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <thread>

using namespace LangZahlRechnen;

namespace {

std::string text(const TLangzahl& a, std::uint64_t nachkommastellen = 0) {
    std::string s;
    FeldToStr(a, nachkommastellen, [&](std::string_view stueck) { s.append(stueck); });
    return s;
}

// The decimal text without the comma that FeldToStr puts behind the last digit.
std::string ziffern(const TLangzahl& a) {
    std::string s = text(a);
    s.pop_back();
    return s;
}

std::string gmpText(const mpz_class& z) { return z.get_str(10); }

// digits * 10^exponent.
TLangzahl zahl(const std::string& digits, std::uint64_t exponent) {
    TLangzahl r;
    FeldFromStr(digits, r);
    FeldMalZehnHoch(r, exponent);
    return r;
}

mpz_class gmpZahl(const std::string& digits, std::uint64_t exponent) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, exponent);
    return (digits.empty() ? mpz_class(0) : mpz_class(digits, 10)) * p;
}

// n random digits, the first of them `erste` unless that is 0.
std::string zufallsZiffern(std::mt19937_64& zufall, std::size_t n, char erste = 0) {
    std::string s(n, '0');
    for (char& c : s) c = static_cast<char>('0' + zufall() % 10);
    if (erste != 0 && n > 0) s[0] = erste;
    return s;
}

TEST(TLangzahl, ZiffernMalZehnerpotenzenWieGmp) {
    std::mt19937_64 zufall(1);
    for (int runde = 0; runde < 300; ++runde) {
        // Leading zeros, lengths around whole limbs, exponents around them.
        std::string digits = zufallsZiffern(zufall, zufall() % 40);
        digits.insert(0, zufall() % 3, '0');
        const std::uint64_t exponent = zufall() % 50;
        const TLangzahl a = zahl(digits, exponent);
        const std::string gmp = gmpText(gmpZahl(digits, exponent));
        ASSERT_EQ(ziffern(a), gmp) << digits << " e" << exponent;
        EXPECT_EQ(FeldStellen(a), gmp.size());
    }
}

TEST(TLangzahl, TextMitDemKommaVorDenLetztenStellen) {
    const struct {
        const char* digits;
        std::uint64_t exponent, nachkommastellen;
        const char* text;
    } faelle[] = {
        {"141421", 0, 5, "1,41421"},
        {"141421", 0, 0, "141421,"},
        {"141421", 0, 6, "0,141421"},
        {"141421", 0, 9, "0,000141421"},
        {"0", 0, 3, "0,000"},
        {"", 0, 0, "0,"},
        {"7", 20, 20, "7,00000000000000000000"},
        {"7", 20, 3, "700000000000000000,000"},
        {"123456789123456789", 0, 9, "123456789,123456789"},
        {"1", 9, 9, "1,000000000"},
        {"1", 9, 10, "0,1000000000"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(text(zahl(f.digits, f.exponent), f.nachkommastellen), f.text)
            << f.digits << " e" << f.exponent << " / " << f.nachkommastellen;
}

// Pieces of at most a megabyte, the comma in the right one.
TEST(TLangzahl, LangerTextInStueckenDerReiheNach) {
    std::mt19937_64 zufall(2);
    const std::string digits = zufallsZiffern(zufall, 2'000'000, '9');
    const TLangzahl a = zahl(digits, 1'000'003);
    std::vector<std::size_t> groessen;
    std::string s;
    FeldToStr(a, 1'500'000, [&](std::string_view stueck) {
        groessen.push_back(stueck.size());
        s.append(stueck);
    });
    EXPECT_GT(groessen.size(), 3u);
    for (const std::size_t g : groessen) EXPECT_LE(g, std::size_t{1} << 20);
    const std::string erwartet = digits + std::string(1'000'003, '0');
    EXPECT_TRUE(s == erwartet.substr(0, erwartet.size() - 1'500'000) + "," +
                         erwartet.substr(erwartet.size() - 1'500'000));
}

// Texts of several rounds of the conversion (64 blocks of 4,096 limbs below
// the top one, in a ring of four rounds): exactly one round, one limb into a
// second, past the ring's wrap to a last round of one block. Every thread
// count gives the digits, in pieces of at most a megabyte handed over on the
// calling thread.
TEST(TLangzahl, TextUeberRundenAufDemRufendenFaden) {
    constexpr std::size_t kRunde = 64 * 4096;
    std::mt19937_64 zufall(4);
    const struct {
        const char* name;
        std::size_t limbs, vorKomma;
    } faelle[] = {
        {"one round, the comma in the top limb", kRunde + 1, 1},
        {"one limb into a second round, the comma at the seam", kRunde + 2, 9 + 9 * kRunde},
        {"past the ring's wrap, the comma in a short last round", 5 * kRunde + 4097, 9 + 45 * kRunde + 100},
    };
    const std::thread::id rufer = std::this_thread::get_id();
    for (const auto& f : faelle) {
        const std::string digits = zufallsZiffern(zufall, 9 * f.limbs, '7');
        const TLangzahl a = zahl(digits, 0);
        const std::string erwartet = digits.substr(0, f.vorKomma) + "," + digits.substr(f.vorKomma);
        for (const unsigned n : {1u, 3u, 0u}) {
            SCOPED_TRACE(std::string(f.name) + ", " + std::to_string(n) + " threads");
            setzeFaeden(n);
            std::string s;
            bool klein = true, hier = true;
            FeldToStr(a, digits.size() - f.vorKomma, [&](std::string_view stueck) {
                klein = klein && stueck.size() <= std::size_t{1} << 20;
                hier = hier && std::this_thread::get_id() == rufer;
                s.append(stueck);
            });
            EXPECT_TRUE(s == erwartet);
            EXPECT_TRUE(klein);
            EXPECT_TRUE(hier);
        }
    }
    setzeFaeden(0);
}

// What the target throws ends the text there, with every thread stopped.
TEST(TLangzahl, TextBrichtMitDemFehlerDesZielsAb) {
    std::mt19937_64 zufall(5);
    const TLangzahl a = zahl(zufallsZiffern(zufall, 9 * 6 * 64 * 4096, '3'), 0);
    for (const unsigned n : {1u, 3u, 0u}) {
        setzeFaeden(n);
        int stuecke = 0;
        EXPECT_THROW(FeldToStr(a, 0,
                               [&](std::string_view) {
                                   if (++stuecke == 7) throw std::runtime_error("voll");
                               }),
                     std::runtime_error)
            << n << " threads";
        EXPECT_EQ(stuecke, 7);
    }
    setzeFaeden(0);
}

// Counts past 32 bits and up to the last one of 64, on numbers of a limb or
// two: the digits, the comma and the zeros before and after the limbs, as far
// as a test reads the text (the start, up to a first piece of at most a
// megabyte), and the numbers whose digits no longer fit in 64 bits refused
// before they are made.
TEST(TLangzahl, StellenzahlenUeber32BitBisZurLetztenVon64) {
    constexpr std::uint64_t kVoll = ~std::uint64_t{0};
    const auto anfang = [](const TLangzahl& a, std::uint64_t nachkommastellen) {
        std::string s;
        struct Genug {};
        try {
            FeldToStr(a, nachkommastellen, [&](std::string_view stueck) {
                s.append(stueck);
                throw Genug{};
            });
        } catch (const Genug&) {
        }
        return s.substr(0, 12);
    };
    const std::uint64_t p32 = std::uint64_t{1} << 32;
    const struct {
        const char* digits;
        std::uint64_t exponent, stellen, nachkommastellen;
        const char* text;
    } faelle[] = {
        {"4", 2 * p32 + 2, 2 * p32 + 3, 2 * p32 + 2, "4,0000000000"},
        {"4", 2 * p32 + 2, 2 * p32 + 3, 2 * p32 + 3, "0,4000000000"},
        {"4", 2 * p32 + 2, 2 * p32 + 3, 2 * p32, "400,00000000"},
        {"1234567891", p32 - 1, p32 + 9, p32 + 9, "0,1234567891"},
        {"1234567891", p32 - 1, p32 + 9, p32 + 11, "0,0012345678"},
        {"7", kVoll - 1, kVoll, kVoll - 1, "7,0000000000"},
        {"7", kVoll - 1, kVoll, kVoll, "0,7000000000"},
        {"7", 0, 1, kVoll, "0,0000000000"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.digits) + " e" + std::to_string(f.exponent) + " / " +
                     std::to_string(f.nachkommastellen));
        const TLangzahl a = zahl(f.digits, f.exponent);
        EXPECT_EQ(FeldStellen(a), f.stellen);
        EXPECT_EQ(anfang(a, f.nachkommastellen), f.text);
    }
    const auto speicherfehler = [](auto&& f) {
        try {
            f();
        } catch (const Fehler& e) {
            return e.art() == Fehler::Art::Speicher;
        }
        return false;
    };
    EXPECT_TRUE(speicherfehler([] { zahl("7", kVoll); }));
    EXPECT_TRUE(speicherfehler([] { zahl("70", kVoll - 1); }));
    EXPECT_TRUE(speicherfehler([&] {
        TLangzahl a = zahl("7", kVoll - 1);
        FeldMalZehnHoch(a, 1);
    }));
    EXPECT_TRUE(speicherfehler([] {
        TLangzahl a = zahl("7", kVoll / 2);
        FeldSqr(a, a);
    }));
    TLangzahl null = zahl("", kVoll);
    FeldMalZehnHoch(null, kVoll);
    EXPECT_EQ(FeldStellen(null), 1u) << "zero has no digits to count";
}

TEST(TLangzahl, FalscheZiffernMitDerMeldungVonFeldFromStr) {
    for (const char* s : {"12a4", "-4", " 2", "2 ", "1,5", "€", "12\xE2\x82", "x9999999999999999999"}) {
        std::string erwartet;
        try {
            TFeld f;
            FeldFromStr(s, f);
        } catch (const Fehler& e) {
            erwartet = e.meldung();
        }
        try {
            TLangzahl a;
            FeldFromStr(s, a);
            ADD_FAILURE() << "no error for " << s;
        } catch (const Fehler& e) {
            EXPECT_EQ(e.art(), Fehler::Art::Konvertierung);
            EXPECT_EQ(e.meldung(), erwartet) << s;
        }
    }
}

// Radicands from one limb to past the transform thresholds, with and without
// zeros of a power of ten; squares of the roots.
TEST(TLangzahl, WurzelUndQuadratWieGmp) {
    std::mt19937_64 zufall(3);
    for (const std::size_t stellen : {1, 2, 9, 10, 18, 40, 100, 1'000, 2'000, 10'000, 60'000}) {
        for (const std::uint64_t exponent : {0, 1, 9, 17, 2'000}) {
            const std::string digits = zufallsZiffern(zufall, stellen, '1');
            SCOPED_TRACE(std::to_string(stellen) + " digits e" + std::to_string(exponent));
            const TLangzahl m = zahl(digits, exponent);
            TLangzahl w, k;
            FeldISqrt(w, m);
            FeldSqr(k, w);
            const mpz_class gw = sqrt(gmpZahl(digits, exponent));
            ASSERT_EQ(ziffern(w), gmpText(gw));
            ASSERT_EQ(ziffern(k), gmpText(gw * gw));
            EXPECT_TRUE(FeldWurzelStimmt(m, w, k, zufall()));
            TLangzahl wr, r, kr;
            FeldISqrtRem(wr, r, m);
            FeldDifferenz(kr, m, r);
            ASSERT_EQ(ziffern(wr), gmpText(gw));
            ASSERT_EQ(ziffern(r), gmpText(gmpZahl(digits, exponent) - gw * gw));
            ASSERT_EQ(ziffern(kr), gmpText(gw * gw));
            EXPECT_TRUE(FeldWurzelStimmt(m, wr, kr, zufall()));
        }
    }
}

TEST(TLangzahl, WurzelnVonNullEinsUndQuadraten) {
    const struct {
        const char* digits;
        std::uint64_t exponent;
        const char *wurzel, *quadrat;
    } faelle[] = {
        {"", 0, "0", "0"},
        {"0", 40, "0", "0"},
        {"1", 0, "1", "1"},
        {"3", 0, "1", "1"},
        {"4", 0, "2", "4"},
        {"4", 2, "20", "400"},
        {"99", 0, "9", "81"},
        {"1", 18, "1000000000", "1000000000000000000"},
        {"999999999999999999", 0, "999999999", "999999998000000001"},
    };
    for (const auto& f : faelle) {
        const TLangzahl m = zahl(f.digits, f.exponent);
        TLangzahl w, k;
        FeldISqrt(w, m);
        FeldSqr(k, w);
        EXPECT_EQ(ziffern(w), f.wurzel) << f.digits << " e" << f.exponent;
        EXPECT_EQ(ziffern(k), f.quadrat) << f.digits << " e" << f.exponent;
        EXPECT_TRUE(FeldWurzelStimmt(m, w, k, 7)) << f.digits << " e" << f.exponent;
        TLangzahl r;
        FeldISqrtRem(w, r, m);
        FeldDifferenz(k, m, r);
        EXPECT_EQ(ziffern(w), f.wurzel) << f.digits << " e" << f.exponent;
        EXPECT_EQ(ziffern(k), f.quadrat) << f.digits << " e" << f.exponent;
    }
}

// a - b where the two hold their limbs at different places: the borrow runs
// through zeros only counted, the result may be one of the operands, and a
// subtrahend larger than the minuend is a range error.
TEST(TLangzahl, DifferenzUeberVerschiebungenWieGmp) {
    const struct {
        const char* a;
        std::uint64_t ea;
        const char* b;
        std::uint64_t eb;
    } faelle[] = {
        {"2", 90, "7", 0},        {"2", 90, "", 0},
        {"2", 90, "2", 90},       {"123456789123", 27, "5", 36},
        {"1", 0, "1", 0},         {"1000000000000000001", 0, "2", 0},
        {"7", 9, "999999999", 0}, {"", 0, "", 0},
    };
    for (const auto& f : faelle) {
        const mpz_class erwartet = gmpZahl(f.a, f.ea) - gmpZahl(f.b, f.eb);
        TLangzahl a = zahl(f.a, f.ea), r;
        const TLangzahl b = zahl(f.b, f.eb);
        FeldDifferenz(r, a, b);
        EXPECT_EQ(ziffern(r), gmpText(erwartet)) << f.a << " e" << f.ea << " - " << f.b << " e" << f.eb;
        FeldDifferenz(a, a, b);
        EXPECT_EQ(ziffern(a), gmpText(erwartet)) << "into a: " << f.a << " e" << f.ea;
    }
    for (const auto& [a, b] : {std::pair{zahl("2", 90), zahl("3", 90)}, std::pair{zahl("", 0), zahl("1", 0)},
                               std::pair{zahl("9", 0), zahl("1", 9)}}) {
        TLangzahl r;
        try {
            FeldDifferenz(r, a, b);
            ADD_FAILURE() << "no error for " << ziffern(a) << " - " << ziffern(b);
        } catch (const Fehler& e) {
            EXPECT_EQ(e.art(), Fehler::Art::Bereich);
        }
    }
}

// The root of 2 * 100^nk and its square: large enough for the proof's pieces
// to run on several threads.
class WurzelZweiBeweis : public ::testing::Test {
protected:
    static constexpr std::uint64_t kStellen = 1'000'000;
    TLangzahl m, w, k;
    void SetUp() override {
        m = zahl("2", 2 * kStellen);
        FeldISqrt(w, m);
        FeldSqr(k, w);
    }
};

TEST_F(WurzelZweiBeweis, NimmtDasRichtigeErgebnisBeiJedenPrimzahlenUndFaeden) {
    for (const unsigned n : {1u, 2u, 7u}) {
        setzeFaeden(n);
        for (std::uint64_t zufall = 0; zufall < 5; ++zufall)
            EXPECT_TRUE(FeldWurzelStimmt(m, w, k, zufall)) << n;
    }
    setzeFaeden(0);
}

TEST_F(WurzelZweiBeweis, VerwirftEinGekipptesBitUeberall) {
    const std::size_t wLimbs = (2 * kStellen + 1 + 17) / 18, kLimbs = 2 * wLimbs;
    for (const std::size_t index : {std::size_t{0}, std::size_t{1}, wLimbs / 3, wLimbs - 2}) {
        FeldKippeBit(w, index);
        EXPECT_FALSE(FeldWurzelStimmt(m, w, k, index)) << "root, limb " << index;
        FeldKippeBit(w, index);
    }
    for (const std::size_t index : {std::size_t{0}, wLimbs - 1, wLimbs, kLimbs / 2 + 5, kLimbs - 2}) {
        FeldKippeBit(k, index);
        EXPECT_FALSE(FeldWurzelStimmt(m, w, k, index)) << "square, limb " << index;
        FeldKippeBit(k, index);
    }
    EXPECT_TRUE(FeldWurzelStimmt(m, w, k, 1));
}

// Roots one off with their own squares: only the bounds between the squares
// tell them from the true root.
TEST_F(WurzelZweiBeweis, VerwirftDenNachbarnDerWurzelMitSeinemQuadrat) {
    for (const char* nachbar : {"plus", "minus"}) {
        const mpz_class gw = mpz_class(ziffern(w), 10) + (std::string_view(nachbar) == "plus" ? 1 : -1);
        TLangzahl falschW, falschK;
        FeldFromStr(gmpText(gw), falschW);
        FeldFromStr(gmpText(gw * gw), falschK);
        EXPECT_FALSE(FeldWurzelStimmt(m, falschW, falschK, 3)) << nachbar;
    }
}

TEST_F(WurzelZweiBeweis, MeldetSeinenFortschrittBisZumGanzen) {
    std::vector<double> anteile;
    EXPECT_TRUE(FeldWurzelStimmt(m, w, k, 4, [&](double a) { anteile.push_back(a); }));
    ASSERT_FALSE(anteile.empty());
    EXPECT_DOUBLE_EQ(anteile.back(), 1.0);
    for (const double a : anteile) {
        EXPECT_GE(a, 0.0);
        EXPECT_LE(a, 1.0);
    }
}

}  // namespace
