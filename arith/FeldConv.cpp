// Building, printing and comparing long numbers.
#include "FeldIntern.hpp"

#include <array>
#include <cmath>
#include <cstdio>

namespace LangZahlRechnen {
namespace {

// Adds the digits s[von, von + anzahl) into limb `index` of r, the last digit
// with weight 1.
void ziffernHinzu(std::string_view s, std::size_t von, std::size_t anzahl, TFeld& r, std::size_t index) {
    for (std::size_t w = 0; w < anzahl; ++w) {
        const std::size_t pos = von + anzahl - 1 - w;
        const char c = s[pos];
        // The scan runs from the last digit back and FeldFromStr starts with the lowest group, so
        // the rightmost bad character is the one reported.
        if (c < '0' || c > '9') throw Fehler::keinInteger(Intern::zeichenBei(s, pos));
        // Adds up, so the limb must be zero beforehand; the largest term, 900,000,000, fits 32
        // bits.
        r[index] += static_cast<long double>(static_cast<std::uint32_t>(c - '0') * Intern::kZehnerpotenz[w]);
    }
}

// "%0.0f" of an integral extended real.
std::string festOhneNachkomma(long double v) {
    if (std::fabs(v) < 9.2e18L) return std::to_string(static_cast<long long>(v));
    std::array<char, 64> puffer{};
    std::snprintf(puffer.data(), puffer.size(), "%.0Lf", v);
    return puffer.data();
}

// The last nine characters of twenty zeros followed by "%0.0f" of v.
void neunStellenAnhaengen(long double v, std::string& s) {
    if (v >= 0 && v < kBasis) {
        auto rest = static_cast<std::uint32_t>(v);
        std::array<char, 9> ziffern;
        for (int k = 8; k >= 0; --k) {
            ziffern[k] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        }
        s.append(ziffern.data(), ziffern.size());
        return;
    }
    // Takes negative limbs and those from B on: 1234567890 gives "234567890". The zeros guarantee
    // nine characters to cut.
    std::string lang(20, '0');
    lang.append(festOhneNachkomma(v));
    s.append(lang, lang.size() - 9, 9);
}

}  // namespace

void FeldFromCardinal(TFeld& r, std::uint32_t n) {
    constexpr std::uint32_t basis = 1'000'000'000;
    r.resize(1);
    // Runs at least once, so that 0 gets one zero limb; 4,294,967,295 becomes the limbs
    // 294,967,295 and 4.
    do {
        r.resize(r.size() + 1);
        r[r.size() - 1] = static_cast<long double>(n % basis);
        n /= basis;
    } while (n != 0);
}

void FeldFromStr(std::string_view s, TFeld& r) {
    r.resize(1);
    r[0] = 0;
    const std::size_t laenge = s.size();
    // Whole groups are cut from the end: of eleven digits, the last nine fill limb 1 and the first
    // two, below, limb 2. Leading zeros can leave zero top limbs, and an empty string leaves no
    // limb.
    for (std::size_t j = 1; j <= laenge / 9; ++j) {
        r.resize(r.size() + 1);
        ziffernHinzu(s, laenge - 9 * j, 9, r, j);
    }
    if (laenge % 9 > 0) {
        r.resize(r.size() + 1);
        ziffernHinzu(s, 0, laenge % 9, r, r.size() - 1);
    }
}

void FeldToStr(TFeld a, std::string& s) {
    if (a.size() == 0) {  // outside the contract: nothing to print but zero
        s.assign(1, '0');
        return;
    }
    // Only the top limb goes without padding, so FeldSub's -1 prints as "-1"; the limbs below it
    // need their leading zeros.
    std::string text = festOhneNachkomma(a[a.size() - 1]);
    text.reserve(text.size() + 9 * (a.size() - 1));
    for (std::size_t i = a.size() - 1; i-- > 1;) neunStellenAnhaengen(a[i], text);
    s = std::move(text);
}

bool FeldLess(TFeld a, TFeld b) { return Intern::kleiner(a, b); }

namespace Intern {

std::string_view zeichenBei(std::string_view s, std::size_t i) {
    for (std::size_t zurueck = 0; zurueck <= 3 && zurueck <= i; ++zurueck) {
        const std::size_t anfang = i - zurueck;
        char32_t zeichen;
        const std::size_t laenge = utf8Folge(s, anfang, zeichen);
        // A sequence counts only if it reaches byte i: from the second byte of "ü", one step back
        // finds length 2 > 1.
        if (laenge > zurueck) return s.substr(anfang, laenge);
        if ((static_cast<unsigned char>(s[anfang]) & 0xC0) != 0x80) break;  // no continuation byte
    }
    return s.substr(i, 1);
}

bool kleiner(const TFeld& a, const TFeld& b) noexcept {
    // Size decides first, so a zero top limb makes a number larger here; wertVergleich ignores
    // such limbs.
    if (b.size() != a.size()) return b.size() > a.size();
    if (a.size() == 0) return false;
    std::size_t i = a.size() - 1;
    while (a[i] == b[i] && i > 1) --i;
    return a[i] < b[i];
}

std::size_t signifikanteLimbs(const TFeld& a) noexcept {
    std::size_t n = a.size() > 0 ? a.size() - 1 : 0;
    while (n > 0 && a[n] == 0) --n;
    return n;
}

int wertVergleich(const TFeld& a, const TFeld& b) noexcept {
    const std::size_t na = signifikanteLimbs(a);
    const std::size_t nb = signifikanteLimbs(b);
    // The top limbs counted are nonzero, so more of them means a larger value.
    if (na != nb) return na < nb ? -1 : 1;
    for (std::size_t i = na; i >= 1; --i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

// The caller must keep `anzahl` within a's limbs, since a[anzahl] is read; slot 0 is skipped.
std::vector<Kern::Limb> alsKernLimbs(const TFeld& a, std::size_t anzahl) {
    std::vector<Kern::Limb> limbs(anzahl);
    for (std::size_t i = 0; i < anzahl; ++i) limbs[i] = static_cast<Kern::Limb>(a[i + 1]);
    return limbs;
}

void ausKernLimbs(TFeld& r, std::span<const Kern::Limb> limbs) {
    // All zeros keep one zero limb, while an empty span leaves r with its slot alone.
    std::size_t n = limbs.size();
    while (n > 1 && limbs[n - 1] == 0) --n;
    r.resize(n + 1);
    for (std::size_t i = 0; i < n; ++i) r[i + 1] = static_cast<long double>(limbs[i]);
}

}  // namespace Intern
}  // namespace LangZahlRechnen
