// Sum, difference and product: carries, trimming, the marker, the reserved slot
// and outputs that are also operands.
#include "FeldTestHilfe.hpp"

#include <gtest/gtest.h>

#include <functional>

using namespace LangZahlRechnen;
using Testhilfe::feld;

namespace {

// Table rows and a few hand-worked numbers pin down FeldAdd, FeldSub and FeldMul. Numbers are
// written as limbs in base B = 10^9, lowest first, so feld({0, 1}) is 1,000,000,000; a second
// argument sets the reserved slot, element 0. The first test sends its rows into fresh outputs,
// the second also uses outputs that already hold limbs and a slot value.
constexpr long double kMaxLimb = 999'999'999;  // B - 1

using Op = std::function<void(TFeld&, TFeld, TFeld)>;

struct Fall {
    const char* name;
    Op op;
    TFeld a, b, erwartet;
};

// A sum keeps a zero top limb, a product drops it: {5, 0} + 1 is {6, 0}, but {5, 0} x 7 is {35}.
// FeldSub goes by limb count before value, so 7 - {5, 0} gives the marker, -1 in slot and limb,
// although 7 is larger; between two limbless numbers the slots decide.
TEST(FeldAddSubMul, Randfaelle) {
    const Fall faelle[] = {
        {"carry into new limb", FeldAdd, feld({kMaxLimb}), feld({1}), feld({0, 1})},
        {"carry through all limbs", FeldAdd, feld({kMaxLimb, kMaxLimb, kMaxLimb}), feld({1}),
         feld({0, 0, 0, 1})},
        {"zero plus zero", FeldAdd, feld({0}), feld({0}), feld({0})},
        {"limbless adds nothing", FeldAdd, feld({}), feld({3, 4}), feld({3, 4})},
        {"two limbless", FeldAdd, feld({}), feld({}), feld({})},
        {"zero top limb survives", FeldAdd, feld({5, 0}), feld({1}), feld({6, 0})},
        {"a - a", FeldSub, feld({3, 4}), feld({3, 4}), feld({0})},
        {"marker", FeldSub, feld({5}), feld({7}), feld({-1}, -1)},
        {"borrow through all limbs", FeldSub, feld({0, 0, 1}), feld({1}), feld({kMaxLimb, kMaxLimb})},
        {"longer subtrahend", FeldSub, feld({7}), feld({5, 0}), feld({-1}, -1)},
        {"limbless minus limbless", FeldSub, feld({}, 2), feld({}, 1), feld({})},
        {"limbless minus larger limbless", FeldSub, feld({}, 1), feld({}, 2), feld({-1}, -1)},
        {"zero top limb of minuend", FeldSub, feld({5, 0}), feld({7}),
         feld({999999998, 999999999})},  // a - b + B^2: the final borrow is dropped
        {"2 x 3", FeldMul, feld({2}), feld({3}), feld({6})},
        {"(B^2-1)^2", FeldMul, feld({kMaxLimb, kMaxLimb}), feld({kMaxLimb, kMaxLimb}),
         feld({1, 0, kMaxLimb - 1, kMaxLimb})},
        {"zero times", FeldMul, feld({0}), feld({1, 2, 3}), feld({0})},
        {"limbless times limbs", FeldMul, feld({}), feld({1, 2}), feld({0})},
        {"limbless times limbless", FeldMul, feld({}), feld({}), feld({})},
        {"zero top limb trimmed", FeldMul, feld({5, 0}), feld({7}), feld({35})},
    };
    for (const auto& f : faelle) {
        TFeld r;
        f.op(r, f.a, f.b);
        EXPECT_EQ(r, f.erwartet) << f.name;
    }
}

TEST(FeldAddSubMul, BehaltenReservatDerAusgabeUndErlaubenAliasing) {
    const TFeld zahl = feld({123456789, 987654321, 5}, 9);
    const TFeld zehn = feld({10});
    const TFeld eins = feld({1});
    const Op ops[] = {FeldAdd, FeldSub, FeldMul};
    for (const auto& op : ops) {
        TFeld frisch;
        op(frisch, zahl, eins);
        // zahl has 9 in its slot, so a 0 here shows that the slot is not taken over from an
        // operand.
        EXPECT_EQ(frisch[0], 0) << "a fresh output holds 0 in its reserved slot";

        TFeld getrennt = feld({1, 2, 3, 4, 5, 6}, 9);
        op(getrennt, zahl, eins);
        TFeld selbst = zahl;
        op(selbst, selbst, eins);
        EXPECT_EQ(selbst, getrennt);
        EXPECT_EQ(selbst[0], 9);
    }
    TFeld w = zahl;
    // 123456789 x 10 leaves 234567890 and carries 1, 9876543210 + 1 leaves 876543211 and carries
    // 9, and 50 + 9 is the top limb 59.
    FeldMul(w, w, zehn);
    EXPECT_EQ(w, feld({234567890, 876543211, 59}, 9));
    FeldMul(w, w, w);
    TFeld q;
    // The same square from separate operands; only limbs are compared, as w holds 9 in its slot
    // and q holds 0.
    FeldMul(q, feld({234567890, 876543211, 59}), feld({234567890, 876543211, 59}));
    EXPECT_EQ(Testhilfe::limbs(w), Testhilfe::limbs(q));
}

}  // namespace
