// Building, printing and comparing long numbers, and the conversion error.
#include "FeldTestHilfe.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace LangZahlRechnen;
using Testhilfe::feld;
using Testhilfe::limbs;

namespace {

using Limbs = std::vector<long double>;

// Tables drive text and 32-bit integers into limbs, limbs back into text, and pairs of numbers
// through FeldLess. The limb lists run from the lowest group of nine digits to the highest, and
// element 0 of a TFeld, the reserved slot, stands before them. Outputs are filled with old content
// first where a test has to show that it is replaced or, for the slot, kept.
struct StrFall {
    std::string text;
    Limbs limbs;
};

// The length of the text sets the number of limbs, not the value: the 13 digits of "0000000001234"
// are cut from the right into 000001234 and 0000, which gives {1234, 0}. An empty text gives no
// limb at all, unlike "0".
TEST(FeldFromStr, NeunerGruppenVonHintenMitNullLimbs) {
    const std::vector<StrFall> faelle = {
        {"2", {2}},
        {"0", {0}},
        {"000000000", {0}},
        {"1000000000", {0, 1}},
        {"", {}},
        {"123456789", {123456789}},
        {"123456789123456789", {123456789, 123456789}},
        {"100000000200000000300000000", {300000000, 200000000, 100000000}},
        {"1123456789", {123456789, 1}},
        {"0000000001234", {1234, 0}},
        {"0000000000", {0, 0}},
        {"0000000005", {5, 0}},
        {"999999999999999999999999999999", {999999999, 999999999, 999999999, 999}},
    };
    for (const auto& f : faelle) {
        // The 9 in the slot must become 0: FeldFromStr resets the slot, whereas FeldFromCardinal
        // keeps it.
        TFeld r = feld({7, 7, 7}, 9);
        FeldFromStr(f.text, r);
        EXPECT_EQ(r, feld(f.limbs, 0)) << '"' << f.text << '"';
    }
}

// The error names a whole UTF-8 character, so "x€5" gives the three bytes of €, not its last one.
// The rows with \xED and \xF4 sit on both sides of a limit: U+D7FF and U+10FFFF are named whole,
// while a surrogate and a code point above U+10FFFF count as malformed.
TEST(FeldFromStr, NenntDieRechtesteNichtziffer) {
    const std::vector<std::pair<std::string, std::string>> faelle = {
        {"12a", "a"},
        {"a1b", "b"},
        {"12a4", "a"},
        {" 7", " "},
        {"-5", "-"},
        {"+7", "+"},
        {"1.5", "."},
        {"1,5", ","},
        {"1\t", "\t"},
        {"1\n2", "\n"},
        {"€5", "€"},
        {"5€x€", "€"},
        {"x€5", "€"},
        {"1\xE9", "\xE9"},
        {"😀1", "😀"},
        {"1234567890123456789012345678x", "x"},
        // malformed UTF-8 names only its last byte
        {"1\xF8\x80\x80", "\x80"},
        {"1\xFF\x80\x80", "\x80"},
        {"\xF5\x80\x80\x80", "\x80"},
        {"\xE0\x80\x80", "\x80"},
        {"\xF0\x80\x80\x80", "\x80"},
        {"\xED\xA0\x80", "\x80"},
        {"\xF4\x90\x80\x80", "\x80"},
        {"\xE2\x82", "\x82"},
        {"\xE2\x82\xAC\x80", "\x80"},
        {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"\xED\x9F\xBF", "\xED\x9F\xBF"},
    };
    for (const auto& [text, zeichen] : faelle) {
        TFeld r;
        try {
            FeldFromStr(text, r);
            ADD_FAILURE() << "no error for " << text;
        } catch (const Fehler& e) {
            EXPECT_EQ(e.art(), Fehler::Art::Konvertierung);
            EXPECT_EQ(std::string(e.what()), "'" + zeichen + "' ist kein gültiger Integerwert") << text;
        }
    }
}

// Each limb below the top one is padded to nine digits, or {5, 1} would read 15 instead of
// 1000000005. A zero top limb is printed too, as a single 0 in front: {5, 0} gives "0000000005".
TEST(FeldToStr, ObersterLimbOhneNullenUntereMitNeunZiffern) {
    const std::vector<std::pair<TFeld, std::string>> faelle = {
        {feld({1}), "1"},
        {feld({0, 1}), "1000000000"},
        {feld({5, 1}), "1000000005"},
        {feld({0}), "0"},
        {feld({5, 0}), "0000000005"},
        {feld({}, 0), "0"},
        {feld({-1}, -1), "-1"},
        {feld({999999999, 999999999, 12}), "12999999999999999999"},
    };
    for (const auto& [f, text] : faelle) {
        // The old text must be replaced, not appended to.
        std::string s = "old";
        FeldToStr(f, s);
        EXPECT_EQ(s, text);
    }
}

// Zeros are lost only within the top group: "0000000001234" becomes {1234, 0}, whose top limb
// prints as one 0 instead of four, so 13 digits come back as 10.
TEST(FeldToStr, HinUndZurueckVerliertNurFuehrendeNullen) {
    const std::vector<std::pair<std::string, std::string>> faelle = {
        {"123456789012345678901234567890", "123456789012345678901234567890"},
        {"1000000000000000000", "1000000000000000000"},
        {"0000000001234", "0000001234"},
        {"0000000000", "0000000000"},
        {"000000001", "1"},
        {"", "0"},
    };
    for (const auto& [ein, aus] : faelle) {
        TFeld f;
        FeldFromStr(ein, f);
        std::string s;
        FeldToStr(f, s);
        EXPECT_EQ(s, aus) << ein;
    }
}

// The largest 32-bit value, 4,294,967,295, splits into 4 x 10^9 + 294,967,295, so two limbs are
// enough; the five old limbs in alt must shrink to that while its 9 stays.
TEST(FeldFromCardinal, TeiltInLimbsUndBehaeltReservat) {
    const std::vector<std::pair<std::uint32_t, Limbs>> faelle = {
        {0, {0}},
        {999'999'999, {999999999}},
        {1'000'000'000, {0, 1}},
        {4'294'967'295, {294967295, 4}},
    };
    for (const auto& [n, erwartet] : faelle) {
        TFeld frisch;
        FeldFromCardinal(frisch, n);
        EXPECT_EQ(frisch, feld(erwartet, 0)) << n;
        TFeld alt = feld({1, 2, 3, 4, 5}, 9);
        FeldFromCardinal(alt, n);
        EXPECT_EQ(alt, feld(erwartet, 9)) << n;
    }
}

// With more limbs {5, 0} counts as larger than {7}. At equal length the highest differing limb
// decides, so {9, 1} is less than {0, 2}; numbers without limbs are told apart by their slots.
TEST(FeldLess, VergleichtLaengenVorLimbs) {
    const TFeld leer = feld({}, 0);
    const TFeld null = feld({0});
    const TFeld fuenfMitNull = feld({5, 0});
    const TFeld sieben = feld({7});
    const struct {
        TFeld a, b;
        bool kleiner;
    } faelle[] = {
        {leer, null, true},
        {null, leer, false},
        {leer, leer, false},
        {feld({}, 1), feld({}, 2), true},
        {fuenfMitNull, sieben, false},
        {sieben, fuenfMitNull, true},
        {sieben, sieben, false},
        {feld({4, 9}), feld({5, 9}), true},
        {feld({5, 9}), feld({4, 9}), false},
        {feld({9, 1}), feld({0, 2}), true},
    };
    for (const auto& f : faelle) EXPECT_EQ(FeldLess(f.a, f.b), f.kleiner);
}

TEST(TFeld, ResizeBehaeltElementeUndNulltNeue) {
    TFeld f;
    // The size counts the reserved slot, so 3 elements make two limbs.
    f.resize(3);
    EXPECT_EQ(f, feld({0, 0}, 0));
    // -0 compares equal to 0, so the comparison above would not notice a negative zero.
    EXPECT_FALSE(std::signbit(f[1]));
    f[0] = 9;
    f[2] = 4;
    TFeld kopie = f;
    f.resize(5);
    EXPECT_EQ(f, feld({0, 4, 0, 0}, 9));
    f.resize(2);
    EXPECT_EQ(f, feld({0}, 9));
    EXPECT_EQ(kopie, feld({0, 4}, 9)) << "a copy is a value of its own";
}

}  // namespace
