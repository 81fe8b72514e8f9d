// Random operands checked against GMP: every operation, fresh and aliased
// outputs, and square roots around perfect squares.
#include "FeldTestHilfe.hpp"

#include <gtest/gtest.h>

#include <random>

using namespace LangZahlRechnen;
using Testhilfe::wert;

namespace {

// Random numbers go through the module and through GMP, and the results are compared as decimal
// text or as GMP values. GoogleTest builds a new fixture for each test, so zufall starts from the
// same seed each time and a test's operands do not depend on which tests ran before. Comparing
// text is the stricter way, as a zero top limb left in a result prints as leading zeros that GMP's
// text lacks.
class GegenGmp : public ::testing::Test {
protected:
    std::mt19937_64 zufall{20261230};

    // n random limbs, biased towards 0 and B - 1 where carries and borrows live.
    TFeld zufallsFeld(std::size_t n) {
        // n must be at least 1, since back() below needs an element.
        std::vector<long double> v(n);
        for (auto& limb : v) {
            switch (zufall() % 4) {
                case 0: limb = 0; break;
                case 1: limb = 999'999'999; break;
                default: limb = static_cast<long double>(zufall() % 1'000'000'000);
            }
        }
        // A top limb of 0 is replaced by one from 1 to 999,999,999, so the number really has n
        // limbs and prints without leading zeros.
        if (v.back() == 0) v.back() = 1 + static_cast<long double>(zufall() % 999'999'999);
        return Testhilfe::feld(v, 3);
    }

    std::size_t zufallsLaenge(std::size_t max) { return 1 + zufall() % max; }

    static std::string text(const mpz_class& z) { return z.get_str(10); }
    static std::string text(const TFeld& f) {
        std::string s;
        FeldToStr(f, s);
        return s;
    }
};

TEST_F(GegenGmp, AddSubMulGemischteLaengenFrischUndAliasiert) {
    for (int runde = 0; runde < 3000; ++runde) {
        const TFeld a = zufallsFeld(zufallsLaenge(40));
        // size() counts the reserved slot, so size() - 1 is the limb count of a: about a third of
        // the rounds get operands of equal length on purpose.
        const TFeld b = zufallsFeld(zufall() % 3 == 0 ? a.size() - 1 : zufallsLaenge(40));
        const mpz_class za = wert(a), zb = wert(b);
        // The larger operand has to be the minuend below, or FeldSub would give its marker instead
        // of a difference.
        const bool groesser = za >= zb;

        mpz_class erwartet = za + zb;
        TFeld summe;
        FeldAdd(summe, a, b);
        ASSERT_EQ(text(summe), text(erwartet));

        erwartet = za * zb;
        TFeld produkt = a;
        FeldMul(produkt, produkt, b);
        ASSERT_EQ(text(produkt), text(erwartet));
        ASSERT_EQ(produkt[0], 3);

        const TFeld& gross = groesser ? a : b;
        const TFeld& klein = groesser ? b : a;
        erwartet = groesser ? za - zb : zb - za;
        TFeld differenz = klein;
        // The output is also the subtrahend here; in the product above it is the first factor.
        FeldSub(differenz, gross, differenz);
        ASSERT_EQ(text(differenz), text(erwartet));
    }
}

TEST_F(GegenGmp, QuadrateInDieselbeVariable) {
    for (std::size_t n = 1; n <= 40; ++n) {
        TFeld a = zufallsFeld(n);
        const mpz_class za = wert(a);
        FeldMul(a, a, a);
        ASSERT_EQ(text(a), text(za * za)) << n;
    }
}

TEST_F(GegenGmp, DivModZufaelligUndNaheVielfachen) {
    for (int runde = 0; runde < 4000; ++runde) {
        const TFeld b = zufallsFeld(zufallsLaenge(6));
        TFeld a;
        mpz_class za;
        const mpz_class zb = wert(b);
        if (runde % 2 == 0) {
            a = zufallsFeld(zufallsLaenge(40));
            za = wert(a);
        } else {
            // a multiple of the divisor plus a little: where estimates fall short
            const TFeld faktor = zufallsFeld(zufallsLaenge(6));
            // The remainder is this small addend, 0 to 999, whenever the divisor is larger than
            // it, so a quotient one too small or too large shows at once.
            za = wert(faktor) * zb + static_cast<unsigned long>(zufall() % 1000);
            a = Testhilfe::ausMpz(za);
        }
        mpz_class eq, er;
        mpz_tdiv_qr(eq.get_mpz_t(), er.get_mpz_t(), za.get_mpz_t(), zb.get_mpz_t());
        TFeld q, rem = a;
        FeldDivMod(q, rem, rem, b);
        ASSERT_EQ(text(q), text(eq)) << text(a) << " / " << text(b);
        // The remainder is compared by value because the early exit leaves it with a zero top
        // limb: 5 over 7 gives {5, 0}, which prints as "0000000005".
        ASSERT_EQ(wert(rem), er) << text(a) << " / " << text(b);
        // A limb of B or more could still add up to the right value, so each limb is checked by
        // itself, from index 1 to pass over the slot.
        for (std::size_t i = 1; i < q.size(); ++i) ASSERT_LT(q[i], 1e9L);
    }
}

// Divisors as FeldFromStr("0000000005") or an untrimmed FeldAdd leave them:
// zero top limbs above one limb or many, each dividing by its value.
TEST_F(GegenGmp, DivModDurchTeilerMitNullLimbsOben) {
    using Testhilfe::feld;
    std::vector<TFeld> teiler = {feld({1, 0}), feld({3, 5, 0}), feld({9, 0, 0}), feld({0, 0}),
                                 feld({0, 0, 0})};
    for (int runde = 0; runde < 600; ++runde) {
        TFeld b = zufallsFeld(runde % 2 == 0 ? 1 : zufallsLaenge(12));
        // Adds one to three limbs, which resize sets to 0, so the value of b stays the same.
        b.resize(b.size() + 1 + runde % 3);
        teiler.push_back(b);
    }
    for (const TFeld& b : teiler) {
        const mpz_class zb = wert(b);
        for (int runde = 0; runde < 8; ++runde) {
            // Dividends shorter than the divisor's array too, and with zero top limbs.
            TFeld a = zufallsFeld(zufallsLaenge(b.size() + 10));
            if (runde % 4 == 0) a.resize(a.size() + 1);
            const mpz_class za = wert(a);
            // The zero limbs on top may be passed over but not cut off in the caller's divisor,
            // which must come back unchanged.
            const TFeld vorher = b;
            TFeld q, rem;
            if (zb == 0) {
                // As the single limb 0 does, result or error.
                const auto ergebnis = [&](const TFeld& teiler) {
                    TFeld quotient, rest;
                    try {
                        FeldDivMod(quotient, rest, a, teiler);
                    } catch (const Fehler& e) {
                        return std::pair{std::vector<long double>{}, std::string(e.what())};
                    }
                    return std::pair{Testhilfe::limbs(quotient), text(rest)};
                };
                ASSERT_EQ(ergebnis(b), ergebnis(feld({0}))) << text(a);
                continue;
            }
            FeldDivMod(q, rem, a, b);
            ASSERT_EQ(b, vorher);
            mpz_class eq, er;
            mpz_tdiv_qr(eq.get_mpz_t(), er.get_mpz_t(), za.get_mpz_t(), zb.get_mpz_t());
            ASSERT_EQ(wert(q), eq) << text(a) << " / " << text(b) << " (" << b.size() - 1 << " limbs)";
            ASSERT_EQ(wert(rem), er) << text(a) << " / " << text(b) << " (" << b.size() - 1 << " limbs)";
            for (std::size_t i = 1; i < q.size(); ++i) ASSERT_LT(q[i], 1e9L);
            for (std::size_t i = 1; i < rem.size(); ++i) ASSERT_LT(rem[i], 1e9L);
        }
    }
}

TEST_F(GegenGmp, ISqrtZufaelligUndUmQuadratzahlen) {
    // An ASSERT in a lambda leaves only the lambda, so after a failure the loops go on and
    // gmp_randclear at the end is still reached.
    const auto pruefe = [&](const mpz_class& radikand) {
        const mpz_class s = sqrt(radikand);
        TFeld r;
        FeldISqrt(r, Testhilfe::ausMpz(radikand));
        ASSERT_EQ(text(r), text(s)) << text(radikand);
    };
    gmp_randstate_t staat;
    gmp_randinit_mt(staat);
    gmp_randseed_ui(staat, 42);
    const auto zehnHoch = [](unsigned long e) {
        mpz_class r;
        mpz_ui_pow_ui(r.get_mpz_t(), 10, e);
        return r;
    };
    mpz_class a, k;
    for (int runde = 0; runde < 3000; ++runde) {
        // mpz_urandomm draws from 0 up to one less than its bound, so the 60 bounds from 10 to
        // 10^60 take turns, and 0 itself may come up.
        mpz_urandomm(a.get_mpz_t(), staat, zehnHoch(1 + runde % 60).get_mpz_t());
        pruefe(a);
    }
    for (int stellen = 21; stellen <= 30; ++stellen) {
        // k^2 of `stellen` digits: k between sqrt(10^(stellen-1)) and sqrt(10^stellen)
        const mpz_class untere = sqrt(zehnHoch(stellen - 1)) + 1, spanne = sqrt(zehnHoch(stellen)) - untere;
        for (int runde = 0; runde < 300; ++runde) {
            mpz_urandomm(k.get_mpz_t(), staat, spanne.get_mpz_t());
            a = (k + untere) * (k + untere);
            pruefe(a);
            // The root of a - 1 is one less than that of a, while a + 1 has the same root as a, so
            // a result off by one in either direction is caught.
            pruefe(a - 1);
            pruefe(a + 1);
        }
    }
    gmp_randclear(staat);
}

}  // namespace
