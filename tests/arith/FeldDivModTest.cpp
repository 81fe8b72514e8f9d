// Long division: early exit, trimming, refinement, add-back, the zero divisor,
// divisors with zero top limbs, and the quotient limbs a rounded re-estimate
// would get wrong.
#include "FeldTestHilfe.hpp"

#include <gtest/gtest.h>

using namespace LangZahlRechnen;
using Testhilfe::feld;

namespace {

// Quotients and remainders worked out by hand are held against FeldDivMod, for divisors from zero
// to several limbs. The first test looks at the numbers, starting from outputs with old limbs in
// them; the next two follow the reserved slots, also when the quotient goes into the dividend's
// variable. The last two cover the error for a zero divisor and an exact division.
constexpr long double kMaxLimb = 999'999'999;

struct Fall {
    const char* name;
    TFeld a, b, q, rem;
};

// In the add-back row the top limbs suggest 2, but twice the divisor exceeds the dividend by 1, so
// the quotient is 1. Dividing a single limb by 0 is no error: it gives B - 1 and leaves the
// dividend as the remainder. A plain 5 over 7 comes back as {5, 0}, while {5, 0} over 7 comes back
// as {5}.
TEST(FeldDivMod, Randfaelle) {
    const Fall faelle[] = {
        {"early exit lengthens the remainder", feld({5}, 4), feld({7}), feld({0}), feld({5, 0}, 4)},
        {"zero top quotient limb dropped", feld({3, 5}), feld({7}), feld({714285714}), feld({5})},
        {"10^18 div 3", feld({0, 0, 1}), feld({3}), feld({333333333, 333333333}), feld({1})},
        {"10^27 div 10^9", feld({0, 0, 0, 1}), feld({0, 1}), feld({0, 0, 1}), feld({0})},
        {"equal", feld({0, 5}), feld({0, 5}), feld({1}), feld({0})},
        {"equal top limbs and refinement", feld({0, 3, 5}), feld({7, 5}), feld({kMaxLimb}), feld({7, 1})},
        {"add-back", feld({999999997, 1, 2}), feld({kMaxLimb, 0, 1}), feld({1}), feld({999999998, 0, 1})},
        {"0 div 0", feld({0}), feld({0}), feld({kMaxLimb}), feld({0})},
        {"1 div 0", feld({1}), feld({0}), feld({kMaxLimb}), feld({1})},
        {"one limb div 0", feld({123}), feld({0}), feld({kMaxLimb}), feld({123})},
        {"zero top limb", feld({5, 0}), feld({7}), feld({0}), feld({5})},
        {"two zero top limbs", feld({5, 0, 0}), feld({2}), feld({2}), feld({1})},
        {"limbless dividend", feld({}), feld({2}), feld({0}), feld({0})},
        {"divisor 1 with a zero top limb", feld({0, 0, 1}), feld({1, 0}), feld({0, 0, 1}), feld({0})},
        {"divisor 9 with two zero top limbs", feld({0, 1}), feld({9, 0, 0}), feld({111111111}), feld({1})},
    };
    for (const auto& f : faelle) {
        TFeld q = feld({1, 1, 1}, 0), rem = feld({2, 2}, 0);
        FeldDivMod(q, rem, f.a, f.b);
        EXPECT_EQ(q, f.q) << f.name;
        EXPECT_EQ(Testhilfe::limbs(rem), Testhilfe::limbs(f.rem)) << f.name;
    }
}

// On this path the remainder takes the dividend's slot, 4, and loses its own 8, while the quotient
// keeps its 6. In a full division, as in the next test, the remainder keeps its own slot.
TEST(FeldDivMod, FruehesEndeGibtReservatDesDividenden) {
    TFeld q = feld({1}, 6), rem = feld({1}, 8);
    FeldDivMod(q, rem, feld({5}, 4), feld({7}, 3));
    EXPECT_EQ(q, feld({0}, 6));
    EXPECT_EQ(rem, feld({5, 0}, 4));
}

TEST(FeldDivMod, BehaeltReservateUndErlaubtAusgabeAlsDividend) {
    TFeld t = feld({1, 2, 3}, 9);
    TFeld frisch, rest = feld({0}, 5);
    FeldDivMod(frisch, rest, t, feld({2}));
    FeldDivMod(t, rest, t, feld({2}));
    EXPECT_EQ(Testhilfe::limbs(t), Testhilfe::limbs(frisch));
    EXPECT_EQ(t[0], 9);
    EXPECT_EQ(frisch[0], 0);
    EXPECT_EQ(rest, feld({1}, 5));
}

// Both dividends have a non-zero limb above the lowest one, which is where a zero divisor raises
// the error instead of giving B - 1.
TEST(FeldDivMod, NullteilerWirftBeimErstenKopflimbUngleichNull) {
    for (const TFeld& a : {feld({0, 1}), feld({7, 0, 3})}) {
        TFeld q = feld({4}, 1), rem = feld({5}, 2);
        try {
            FeldDivMod(q, rem, a, feld({0}));
            ADD_FAILURE() << "no error";
        } catch (const Fehler& e) {
            EXPECT_EQ(e.art(), Fehler::Art::DivisionDurchNull);
            EXPECT_STREQ(e.what(), "Gleitkommadivision durch Null");
        }
        // The error must leave both outputs as they were, slots included.
        EXPECT_EQ(q, feld({4}, 1));
        EXPECT_EQ(rem, feld({5}, 2));
    }
}

// 123,456,789 x (10^16 + 999,999,999): a rounded three-limb re-estimate
// makes the last quotient limb one too small.
TEST(FeldDivMod, ExaktWoEineGerundeteSchaetzungZuKurzGreift) {
    const TFeld divisor = feld({999999999, 10000000});
    TFeld produkt, q, rem;
    FeldMul(produkt, feld({123456789}), divisor);
    // The product is an exact multiple, so a last limb one too small would show as 123,456,788
    // with the whole divisor left as remainder.
    FeldDivMod(q, rem, produkt, divisor);
    EXPECT_EQ(q, feld({123456789}));
    EXPECT_EQ(rem, feld({0}));
}

}  // namespace
