// The run. Rather than extending the root one digit per pass, it takes
// W = floor(sqrt(N * 100^NK)) at once: the passes find exactly the digits of
// this W, since after k passes they hold floor(sqrt(N * 100^k)). Its decimal
// text, with a comma before the last NK digits, is the root line; W^2 with a
// comma before its last 2 NK digits is the check line.
#include "Wurzellauf.hpp"

#include "LangZahlRechnen.hpp"

#include <charconv>
#include <chrono>
#include <ctime>

namespace Mirtabo {

using LangZahlRechnen::Fehler;
using LangZahlRechnen::TFeld;

namespace {

constexpr std::uint32_t kZehnerpotenz[9] = {1,         10,         100,        1'000,      10'000,
                                            100'000,   1'000'000,  10'000'000, 100'000'000};

// N * 10^stellen: one product by the power of ten below a limb, then a shift
// by whole limbs.
TFeld malZehnHoch(const TFeld& n, std::uint64_t stellen) {
    TFeld klein, r;
    LangZahlRechnen::FeldFromCardinal(klein, kZehnerpotenz[stellen % 9]);
    LangZahlRechnen::FeldMul(r, n, klein);
    LangZahlRechnen::FeldShl(r, r, stellen / 9);
    return r;
}

std::string text(const TFeld& f) {
    std::string s;
    LangZahlRechnen::FeldToStr(f, s);
    return s;
}

// Calls rechnungEndet() however the timed part ends.
class Messung {
public:
    explicit Messung(Laufbegleiter& b) : begleiter_(b) {
        begleiter_.rechnungBeginnt();
        try {
            start_ = begleiter_.uhr();
        } catch (...) {
            begleiter_.rechnungEndet();
            throw;
        }
    }
    ~Messung() { begleiter_.rechnungEndet(); }
    Messung(const Messung&) = delete;
    Messung& operator=(const Messung&) = delete;

    long double sekunden() { return std::chrono::duration<long double>(begleiter_.uhr() - start_).count(); }

private:
    Laufbegleiter& begleiter_;
    Laufbegleiter::Uhr::time_point start_;
};

Laufergebnis lauf(std::string_view radikand, std::string_view nachkommastellen,
                  Laufbegleiter& begleiter) {
    TFeld n, w, k;
    LangZahlRechnen::FeldFromStr(radikand, n);
    const std::uint64_t nk = nachkommastellenAusText(nachkommastellen);

    Laufergebnis ergebnis;
    {
        Messung messung(begleiter);
        LangZahlRechnen::FeldISqrt(w, malZehnHoch(n, 2 * nk));
        ergebnis.sekunden = messung.sekunden();
    }
    LangZahlRechnen::FeldMul(k, w, w);
    ergebnis.zeilen = {"Wurzel=", mitKomma(text(w), nk), "Kontrolle=", mitKomma(text(k), 2 * nk)};
    return ergebnis;
}

}  // namespace

long double tageszeitSekunden() {
    using namespace std::chrono;
    const auto jetzt = system_clock::now();
    const std::time_t sekunden = system_clock::to_time_t(jetzt);
    std::tm ortszeit{};
    localtime_r(&sekunden, &ortszeit);
    const auto ms = duration_cast<milliseconds>(jetzt.time_since_epoch()).count() % 1000;
    const long double h = ortszeit.tm_hour, m = ortszeit.tm_min, s = ortszeit.tm_sec;
    return ((h * 3600 + m * 60) + s) + static_cast<long double>(ms) / 1000;
}

std::uint32_t nachkommastellenAusText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    const bool negativ = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    const std::string_view ziffern = text.substr(i);
    std::uint32_t wert = 0;
    const auto [ende, fehler] = std::from_chars(ziffern.data(), ziffern.data() + ziffern.size(), wert);
    const bool nurZiffern = !ziffern.empty() && ziffern.front() >= '0' && ziffern.front() <= '9' &&
                            ende == ziffern.data() + ziffern.size();
    if (!nurZiffern) throw Fehler::keinInteger(text);
    if (negativ && (fehler != std::errc() || wert != 0)) throw Fehler::bereich();
    if (fehler != std::errc()) throw Fehler::keinInteger(text);
    return wert;
}

std::string mitKomma(std::string ziffern, std::uint64_t nachkommastellen) {
    if (ziffern.size() <= nachkommastellen)
        ziffern.insert(0, nachkommastellen + 1 - ziffern.size(), '0');
    ziffern.insert(ziffern.size() - nachkommastellen, 1, ',');
    return ziffern;
}

std::string sekundenText(long double sekunden, std::string_view dezimaltrenner) {
    char puffer[64];
    const auto [ende, fehler] =
        std::to_chars(puffer, puffer + sizeof puffer, sekunden, std::chars_format::fixed, 2);
    std::string s(puffer, fehler == std::errc() ? ende : puffer);
    if (const auto punkt = s.find('.'); punkt != std::string::npos)
        s.replace(punkt, 1, dezimaltrenner);
    return s + " sek.";
}

std::string meldungMitPunkt(std::string_view meldung) {
    std::string s(meldung);
    if (!s.empty() && static_cast<unsigned char>(s.back()) > '.') s.push_back('.');
    return s;
}

Laufergebnis wurzelLauf(std::string_view radikand, std::string_view nachkommastellen,
                        Laufbegleiter& begleiter) {
    return LangZahlRechnen::alsSpeicherfehler([&] { return lauf(radikand, nachkommastellen, begleiter); });
}

}  // namespace Mirtabo
