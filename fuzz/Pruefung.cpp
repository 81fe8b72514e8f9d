/*
 * Compares the contents of a TFeld with GMP numbers and ends the process with a message at the
 * first mismatch. Limbs pass through Orakel in both directions, while slot 0 stays out of the
 * value: wertVon skips it, feld sets it and pruefeFeld compares it separately. The text helpers
 * find the character a conversion error has to name and check the error's kind and wording against
 * it.
 */
#include "Pruefung.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Fuzz {

using LangZahlRechnen::kBasis;
using LangZahlRechnen::TFeld;

namespace {

// One decimal place makes a fraction such as 2.5 visible; snprintf cuts a huge value to 63
// characters.
std::string limbText(long double x) {
    char puffer[64];
    std::snprintf(puffer, sizeof puffer, "%.1Lf", x);
    return puffer;
}

std::string feldText(const TFeld& a) {
    std::string s = "[";
    for (std::size_t i = 0; i < a.size() && i < 12; ++i) s += (i ? ", " : "") + limbText(a[i]);
    if (a.size() > 12) s += ", ... (" + std::to_string(a.size()) + " elements)";
    return s + "]";
}

// Well-formed UTF-8 (Unicode, table 3-7): the range of the second byte depends
// on the lead byte, every further byte is 80..BF.
bool wohlgeformt(std::string_view folge) {
    // Bytes compare as unsigned, since a signed char would make 0x80 and above negative.
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(folge[k]); };
    const unsigned char lead = b(0);
    std::size_t laenge;
    unsigned char min2 = 0x80, max2 = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        laenge = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        laenge = 3;
        // Without the narrower ranges E0 80 AF would pass as an overlong '/' and ED A0 80 as the
        // surrogate U+D800.
        if (lead == 0xE0) min2 = 0xA0;
        if (lead == 0xED) max2 = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        laenge = 4;
        if (lead == 0xF0) min2 = 0x90;
        if (lead == 0xF4) max2 = 0x8F;
    } else {
        return false;
    }
    if (folge.size() != laenge || b(1) < min2 || b(1) > max2) return false;
    for (std::size_t k = 2; k < laenge; ++k)
        if (b(k) < 0x80 || b(k) > 0xBF) return false;
    return true;
}

}  // namespace

void fehlschlag(std::string_view was) {
    std::fprintf(stderr, "\n*** FAULT: %.*s\n", static_cast<int>(was.size()), was.data());
    std::abort();
}

mpz_class wertVon(const TFeld& a) {
    for (std::size_t i = 1; i < a.size(); ++i) {
        const long double x = a[i];
        // Written as a negation so that NaN, which fails the comparisons, is reported too.
        if (!(x >= 0 && x < kBasis && std::trunc(x) == x))
            fehlschlag("limb " + std::to_string(i) + " is " + limbText(x) + " in " + feldText(a));
    }
    // Sizes 0 and 1 both mean no limb; the test also keeps size() - 1 from wrapping on an empty
    // TFeld.
    return a.size() < 2 ? mpz_class(0)
                        : Orakel::wert(std::span<const long double>(a.data() + 1, a.size() - 1));
}

mpz_class wertVon(std::span<const std::uint32_t> limbs) { return Orakel::wert(limbs); }

Limbs limbsVon(const mpz_class& x) {
    const std::vector<std::uint32_t> limbs = Orakel::limbs(x);
    return Limbs(limbs.begin(), limbs.end());
}

TFeld feld(std::span<const std::uint32_t> limbs, long double reservat) {
    TFeld f;
    f.resize(limbs.size() + 1);
    f[0] = reservat;
    for (std::size_t i = 0; i < limbs.size(); ++i) f[i + 1] = limbs[i];
    return f;
}

void pruefeFeld(const TFeld& ist, const Limbs& limbs, long double reservat, std::string_view was) {
    // The size is tested first: once it matches, ist has at least one element, so ist[0] and ist[i
    // + 1] exist.
    bool gleich = ist.size() == limbs.size() + 1 && ist[0] == reservat;
    for (std::size_t i = 0; gleich && i < limbs.size(); ++i) gleich = ist[i + 1] == limbs[i];
    if (gleich) return;
    TFeld soll;
    soll.resize(limbs.size() + 1);
    soll[0] = reservat;
    for (std::size_t i = 0; i < limbs.size(); ++i) soll[i + 1] = limbs[i];
    fehlschlag(std::string(was) + ": got " + feldText(ist) + ", want " + feldText(soll));
}

std::optional<std::size_t> letzteNichtziffer(std::string_view s) {
    for (std::size_t i = s.size(); i-- > 0;)
        if (s[i] < '0' || s[i] > '9') return i;
    return std::nullopt;
}

// Needs i < s.size(). At most one length can match, because a lead byte is never a continuation
// byte: for "ü" (C3 BC) and i = 1 both bytes are returned, for "xa" and i = 1 the 'a' alone. The
// result points into s.
std::string_view genanntesZeichen(std::string_view s, std::size_t i) {
    for (std::size_t laenge = 2; laenge <= 4 && laenge <= i + 1; ++laenge) {
        const std::string_view folge = s.substr(i + 1 - laenge, laenge);
        if (wohlgeformt(folge)) return folge;
    }
    return s.substr(i, 1);
}

void pruefeKonvertierungsfehler(const LangZahlRechnen::Fehler& e, std::string_view genannt) {
    // what() is a C string: a named NUL character cuts the message short there.
    std::string soll = "'" + std::string(genannt) + "' ist kein gültiger Integerwert";
    soll.resize(soll.find('\0') == std::string::npos ? soll.size() : soll.find('\0'));
    if (e.art() != LangZahlRechnen::Fehler::Art::Konvertierung || e.what() != soll)
        fehlschlag("error \"" + std::string(e.what()) + "\", want \"" + soll + "\"");
}

}  // namespace Fuzz
