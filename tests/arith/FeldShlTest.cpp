// The shift by whole limbs: limbs moved up over zero limbs, the reserved slot
// and zero top limbs carried along, zero left alone, aliasing allowed.
#include "FeldTestHilfe.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>

using namespace LangZahlRechnen;
using Testhilfe::feld;

namespace {

TEST(FeldShl, SchiebtLimbsUeberNullenUndBehaeltReservat) {
    struct Fall {
        const char* name;
        TFeld a;
        std::size_t n;
        TFeld erwartet;
    };
    const Fall faelle[] = {
        {"um null", feld({7, 8}, 3), 0, feld({7, 8}, 3)},
        {"ein Limb um eins", feld({5}, 2), 1, feld({0, 5}, 2)},
        {"drei Limbs um zwei", feld({1, 2, 3}, -1), 2, feld({0, 0, 1, 2, 3}, -1)},
        {"Null-Limb oben bleibt", feld({4, 0}), 3, feld({0, 0, 0, 4, 0})},
        {"Null bleibt Null", feld({0}, 9), 5, feld({0}, 9)},
        {"Null mit Null-Limbs bleibt", feld({0, 0}), 2, feld({0, 0})},
        {"ohne Limb bleibt ohne", feld({}, 1), 4, feld({}, 1)},
    };
    for (const Fall& f : faelle) {
        TFeld frisch;
        FeldShl(frisch, f.a, f.n);
        EXPECT_EQ(frisch, f.erwartet) << f.name;
        TFeld selbst = f.a;
        FeldShl(selbst, selbst, f.n);
        EXPECT_EQ(selbst, f.erwartet) << f.name << ", in place";
    }
}

TEST(FeldShl, WertIstDasProduktMitBHochN) {
    TFeld a, r;
    FeldFromStr("123456789012345678901", a);
    FeldShl(r, a, 3);
    std::string s;
    FeldToStr(r, s);
    EXPECT_EQ(s, "123456789012345678901" + std::string(27, '0'));
}

TEST(FeldShl, UnmoeglicheLaengeIstSpeichermangel) {
    for (const std::size_t n : {std::numeric_limits<std::size_t>::max(), std::numeric_limits<std::size_t>::max() / 2}) {
        TFeld r = feld({1});
        try {
            FeldShl(r, feld({1, 2}), n);
            FAIL() << n;
        } catch (const Fehler& e) {
            EXPECT_EQ(e.art(), Fehler::Art::Speicher);
        }
        EXPECT_EQ(r, feld({1})) << "the output is untouched";
    }
}

}  // namespace
