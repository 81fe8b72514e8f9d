// Random operands checked against GMP: every operation, fresh and aliased
// outputs, and square roots around perfect squares.
#include "FeldTestHilfe.hpp"

#include <gtest/gtest.h>

#include <random>

using namespace LangZahlRechnen;
using Testhilfe::Mpz;

namespace {

class GegenGmp : public ::testing::Test {
protected:
    std::mt19937_64 zufall{20261230};

    // n random limbs, biased towards 0 and B - 1 where carries and borrows live.
    TFeld zufallsFeld(std::size_t n) {
        std::vector<long double> v(n);
        for (auto& limb : v) {
            switch (zufall() % 4) {
                case 0: limb = 0; break;
                case 1: limb = 999'999'999; break;
                default: limb = static_cast<long double>(zufall() % 1'000'000'000);
            }
        }
        if (v.back() == 0) v.back() = 1 + static_cast<long double>(zufall() % 999'999'999);
        return Testhilfe::feld(v, 3);
    }

    std::size_t zufallsLaenge(std::size_t max) { return 1 + zufall() % max; }

    static std::string text(const mpz_t z) {
        Mpz kopie;
        mpz_set(kopie.z, z);
        return kopie.str();
    }
    static std::string text(const TFeld& f) {
        std::string s;
        FeldToStr(f, s);
        return s;
    }
    static void wert(Mpz& z, const TFeld& f) { Testhilfe::wert(z.z, f); }
};

TEST_F(GegenGmp, AddSubMulGemischteLaengenFrischUndAliasiert) {
    for (int runde = 0; runde < 3000; ++runde) {
        const TFeld a = zufallsFeld(zufallsLaenge(40));
        const TFeld b = zufallsFeld(zufall() % 3 == 0 ? a.size() - 1 : zufallsLaenge(40));
        Mpz za, zb, erwartet, ist;
        wert(za, a);
        wert(zb, b);
        const bool groesser = mpz_cmp(za.z, zb.z) >= 0;

        mpz_add(erwartet.z, za.z, zb.z);
        TFeld summe;
        FeldAdd(summe, a, b);
        ASSERT_EQ(text(summe), text(erwartet.z));

        mpz_mul(erwartet.z, za.z, zb.z);
        TFeld produkt = a;
        FeldMul(produkt, produkt, b);
        ASSERT_EQ(text(produkt), text(erwartet.z));
        ASSERT_EQ(produkt[0], 3);

        const TFeld& gross = groesser ? a : b;
        const TFeld& klein = groesser ? b : a;
        mpz_sub(erwartet.z, groesser ? za.z : zb.z, groesser ? zb.z : za.z);
        TFeld differenz = klein;
        FeldSub(differenz, gross, differenz);
        ASSERT_EQ(text(differenz), text(erwartet.z));
    }
}

TEST_F(GegenGmp, QuadrateInDieselbeVariable) {
    for (std::size_t n = 1; n <= 40; ++n) {
        TFeld a = zufallsFeld(n);
        Mpz za, erwartet;
        wert(za, a);
        mpz_mul(erwartet.z, za.z, za.z);
        FeldMul(a, a, a);
        ASSERT_EQ(text(a), text(erwartet.z)) << n;
    }
}

TEST_F(GegenGmp, DivModZufaelligUndNaheVielfachen) {
    for (int runde = 0; runde < 4000; ++runde) {
        const TFeld b = zufallsFeld(zufallsLaenge(6));
        TFeld a;
        Mpz za, zb;
        wert(zb, b);
        if (runde % 2 == 0) {
            a = zufallsFeld(zufallsLaenge(40));
            wert(za, a);
        } else {
            // a multiple of the divisor plus a little: where estimates fall short
            const TFeld faktor = zufallsFeld(zufallsLaenge(6));
            Mpz zf;
            wert(zf, faktor);
            mpz_mul(za.z, zf.z, zb.z);
            mpz_add_ui(za.z, za.z, zufall() % 1000);
            a = Testhilfe::ausMpz(za.z);
        }
        Mpz eq, er;
        mpz_tdiv_qr(eq.z, er.z, za.z, zb.z);
        TFeld q, rem = a;
        FeldDivMod(q, rem, rem, b);
        ASSERT_EQ(text(q), text(eq.z)) << text(a) << " / " << text(b);
        Mpz zr;
        wert(zr, rem);
        ASSERT_EQ(mpz_cmp(zr.z, er.z), 0) << text(a) << " / " << text(b);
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
        b.resize(b.size() + 1 + runde % 3);
        teiler.push_back(b);
    }
    for (const TFeld& b : teiler) {
        Mpz zb;
        wert(zb, b);
        for (int runde = 0; runde < 8; ++runde) {
            // Dividends shorter than the divisor's array too, and with zero top limbs.
            TFeld a = zufallsFeld(zufallsLaenge(b.size() + 10));
            if (runde % 4 == 0) a.resize(a.size() + 1);
            Mpz za, eq, er, zq, zr;
            wert(za, a);
            const TFeld vorher = b;
            TFeld q, rem;
            if (mpz_sgn(zb.z) == 0) {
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
            mpz_tdiv_qr(eq.z, er.z, za.z, zb.z);
            wert(zq, q);
            wert(zr, rem);
            ASSERT_EQ(mpz_cmp(zq.z, eq.z), 0) << text(a) << " / " << text(b) << " (" << b.size() - 1 << " limbs)";
            ASSERT_EQ(mpz_cmp(zr.z, er.z), 0) << text(a) << " / " << text(b) << " (" << b.size() - 1 << " limbs)";
            for (std::size_t i = 1; i < q.size(); ++i) ASSERT_LT(q[i], 1e9L);
            for (std::size_t i = 1; i < rem.size(); ++i) ASSERT_LT(rem[i], 1e9L);
        }
    }
}

TEST_F(GegenGmp, ISqrtZufaelligUndUmQuadratzahlen) {
    const auto pruefe = [&](const Mpz& radikand) {
        Mpz s;
        mpz_sqrt(s.z, radikand.z);
        TFeld r;
        FeldISqrt(r, Testhilfe::ausMpz(radikand.z));
        ASSERT_EQ(text(r), text(s.z)) << text(radikand.z);
    };
    gmp_randstate_t staat;
    gmp_randinit_mt(staat);
    gmp_randseed_ui(staat, 42);
    Mpz a, k, nachbar, zehn;
    mpz_set_ui(zehn.z, 10);
    for (int runde = 0; runde < 3000; ++runde) {
        mpz_urandomm(a.z, staat, [&] {
            Mpz grenze;
            mpz_ui_pow_ui(grenze.z, 10, 1 + runde % 60);
            mpz_set(nachbar.z, grenze.z);
            return nachbar.z;
        }());
        pruefe(a);
    }
    for (int stellen = 21; stellen <= 30; ++stellen) {
        Mpz untere, obere;
        mpz_ui_pow_ui(untere.z, 10, (stellen - 1 + 1) / 2);
        for (int runde = 0; runde < 300; ++runde) {
            // k^2 of `stellen` digits: k between sqrt(10^(stellen-1)) and sqrt(10^stellen)
            mpz_ui_pow_ui(obere.z, 10, stellen - 1);
            mpz_sqrt(untere.z, obere.z);
            mpz_add_ui(untere.z, untere.z, 1);
            mpz_ui_pow_ui(obere.z, 10, stellen);
            mpz_sqrt(obere.z, obere.z);
            mpz_sub(obere.z, obere.z, untere.z);
            mpz_urandomm(k.z, staat, obere.z);
            mpz_add(k.z, k.z, untere.z);
            mpz_mul(a.z, k.z, k.z);
            pruefe(a);
            mpz_sub_ui(nachbar.z, a.z, 1);
            pruefe(nachbar);
            mpz_add_ui(nachbar.z, a.z, 1);
            pruefe(nachbar);
        }
    }
    gmp_randclear(staat);
}

}  // namespace
