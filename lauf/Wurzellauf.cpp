// The run. Rather than extending the root one digit per pass, it takes
// W = floor(sqrt(N * 100^NK)) at once: the passes find exactly the digits of
// this W, since after k passes they hold floor(sqrt(N * 100^k)). Its decimal
// text, with a comma before the last NK digits, is the root line; W^2 with a
// comma before its last 2 NK digits is the check line, found as N * 100^NK
// minus the remainder the root leaves. Before any of it is shown, a proof in
// linear time confirms both numbers.
#include "Wurzellauf.hpp"

#include "Speichergrenze.hpp"
#include "WurzellaufTesthaken.hpp"

#include <sys/random.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <limits>
#include <random>
#include <tuple>
#include <utility>

namespace Mirtabo {

using LangZahlRechnen::Fehler;
using LangZahlRechnen::TLangzahl;

void (*vorDerProbe)(TLangzahl& wurzel, TLangzahl& kontrolle) = nullptr;
FreierSpeicher (*speicherFreiHaken)() = nullptr;
std::uint64_t (*plattePlatzHaken)() = nullptr;

namespace {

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

constexpr std::uint64_t kVoll = std::numeric_limits<std::uint64_t>::max();

}  // namespace

// What the run takes at its peak beyond the radicand's limbs, which it
// holds when it asks, at least: while the root is taken, FeldISqrtRem's
// figures (the root, the remainder, the kernels' blocks at the final
// correction's square, the range the cache reserves for it and the
// transforms' tables) or, with the lines held as text, at the end, the root
// and both lines.
// The check value is left out: for a radicand that is a square it holds no
// more limbs than the radicand. How close the estimate comes to the need of
// sqrt(2) is measured in bench/vergleich/README.md.
// Of the address space, the estimate is the root's peak; the text's buffers
// come after it. The threads' stacks, 8 MiB and a guard page each by
// default, are not needed: they take what the run leaves (rechnung), and a
// thread that finds no room does not start. Of the memory written, it leaves
// out the blocks of Karp and Markstein's product, which sqrt(2) takes but not every
// radicand and which the cache keeps written, and the stacks, of which the
// threads touch a few pages.
// The root of 0 is 0, as many limbs as the radicand, none: all it takes is
// the lines, where they are held.
Speicherbedarf speicherbedarf(std::uint64_t radikandStellen, std::uint64_t nk, bool zeilenImSpeicher) {
    const std::uint64_t stellen =
        summeBegrenzt(std::max<std::uint64_t>(radikandStellen, 1), summeBegrenzt(nk, nk));
    const std::uint64_t wurzelStellen = stellen / 2 + stellen % 2;
    const std::uint64_t wurzel =
        radikandStellen == 0 ? 0 : 4 * (wurzelStellen / 9 + (wurzelStellen % 9 != 0));
    const std::uint64_t zeilen =
        zeilenImSpeicher ? summeBegrenzt(summeBegrenzt(wurzel, wurzelStellen), summeBegrenzt(stellen, 2)) : 0;
    if (radikandStellen == 0) return {zeilen, zeilen};
    return {std::max(LangZahlRechnen::FeldISqrtRemBytes(stellen), zeilen),
            std::max(LangZahlRechnen::FeldISqrtRemAdressraum(stellen), zeilen)};
}

namespace {

// A run that needs no more than this is not held against the limits: reading
// them from /proc and the control groups' files costs a short run a large
// share of its time, and a process left with less than this fails its
// first allocations with the same message anyway.
constexpr std::uint64_t kOhnePruefungBis = std::uint64_t{1} << 20;

// From the system's generator: std::random_device first asks the processor
// whether it has instructions for random numbers, and a virtual machine
// traps each such question to its hypervisor; in a fresh process it took
// 6.5 us against 1.3. It stays for a system without the call or with its
// generator not yet seeded.
std::uint64_t zufallszahl() {
    std::uint64_t zahl = 0;
    if (getrandom(&zahl, sizeof zahl, GRND_NONBLOCK) == sizeof zahl) return zahl;
    std::random_device quelle;
    return (std::uint64_t{quelle()} << 32) ^ quelle();
}

// The module's blocks go to disk while it stands, where the run's Ablage
// says so, its transforms bounded by `speicher`, the memory the run may hold
// (setzeArbeitsspeicher): refused before the run starts where it must go
// there and the folder's disk has less free than `bytes()` gives, the
// address space of the run under that bound.
class Platte {
public:
    Platte(Ablage ablage, std::uint64_t speicher, const std::function<std::uint64_t()>& bytes)
        : an_(ablage == Ablage::Platte || ablage == Ablage::PlatteOderSpeicher) {
        if (!an_) return;
        LangZahlRechnen::setzeArbeitsspeicher(speicher);
        const std::uint64_t brauchts = bytes();
        const std::uint64_t frei = plattePlatzHaken ? plattePlatzHaken() : LangZahlRechnen::auslagerungFrei();
        if (brauchts > frei) {
            an_ = false;
            LangZahlRechnen::setzeArbeitsspeicher(kVoll);
            if (ablage == Ablage::PlatteOderSpeicher) return;
            throw Auslagerungsfehler("Zu wenig Platz zum Auslagern: Der Lauf braucht dort " +
                                         megabyte(brauchts, true) + ", frei sind " + megabyte(frei, false),
                                     0);
        }
        LangZahlRechnen::lagereAus(true);
    }
    ~Platte() {
        if (!an_) return;
        LangZahlRechnen::lagereAus(false);
        LangZahlRechnen::setzeArbeitsspeicher(kVoll);
    }

    // f(), with a block that the disk refused raised as Auslagerungsfehler
    // rather than as the shortage of memory that the module makes of it.
    template <class F>
    decltype(auto) waehrend(F&& f) const {
        try {
            return std::forward<F>(f)();
        } catch (...) {
            if (const int grund = LangZahlRechnen::auslagerungsfehler(); an_ && grund != 0)
                throw Auslagerungsfehler("Das Auslagern auf die Platte ist gescheitert", grund);
            throw;
        }
    }
    Platte(const Platte&) = delete;
    Platte& operator=(const Platte&) = delete;

private:
    bool an_;
};

Wurzelergebnis rechnung(std::string_view radikand, std::string_view nachkommastellen,
                        Laufbegleiter& begleiter, bool zeilenImSpeicher) {
    LangZahlRechnen::maschineNeuLesen();
    TLangzahl m;
    LangZahlRechnen::FeldFromStr(radikand, m);
    Wurzelergebnis ergebnis;
    ergebnis.nachkommastellen = nachkommastellenAusText(nachkommastellen);
    const std::uint64_t nk = ergebnis.nachkommastellen;
    const std::uint64_t radikandStellen = LangZahlRechnen::FeldStellen(m);
    // The check line's 2 NK places and M's radikandStellen + 2 NK digits are
    // counted in 64 bits; more of them than that are more than any memory
    // or disk holds.
    if (nk > (kVoll - radikandStellen) / 2) throw Fehler::speicher();
    // The text holds digits alone by now: the radicand is 0 where they are all zeros.
    const bool null = radikand.find_first_not_of('0') == std::string_view::npos;
    const auto schaetzung = [&] { return speicherbedarf(null ? 0 : radikandStellen, nk, zeilenImSpeicher); };
    const Speicherbedarf bedarf = schaetzung();
    if (bedarf.geschrieben == kVoll || bedarf.adressraum == kVoll) throw Fehler::speicher();
    Ablage ablage = Ablage::Speicher;
    std::uint64_t speicher = kVoll;
    if (bedarf.geschrieben > kOhnePruefungBis) {
        const FreierSpeicher frei = speicherFreiHaken ? speicherFreiHaken() : speicherFrei();
        speicher = frei.speicher;
        if (bedarf.adressraum > frei.adressraum) throw Fehler::speicher();
        // Turning the disk on, which makes no block yet, says whether a folder is open.
        const bool platteOffen = LangZahlRechnen::lagereAus(true);
        LangZahlRechnen::lagereAus(false);
        ablage = ablageFuer(bedarf.geschrieben, frei.speicher, platteOffen);
        if (ablage == Ablage::Zuwenig) throw Fehler::speicher();
        // The estimate reaches 88 % of the address space needed at least
        // (bench/vergleich/README.md): the stacks leave the run a quarter
        // more than its estimate.
        const std::uint64_t rest = frei.adressraum - bedarf.adressraum, spiel = bedarf.adressraum / 4;
        LangZahlRechnen::setzeStapelraum(rest > spiel ? rest - spiel : 0);
    } else {
        LangZahlRechnen::setzeStapelraum(UINT64_MAX);
    }

    // W holds half of M 100^NK's digits, rounded up, and W^2 no fewer than
    // those less one.
    const std::uint64_t stellen = radikandStellen + 2 * nk;
    if (!null) begleiter.zeilenAngekuendigt(stellen / 2 + stellen % 2, stellen - 1);
    const Platte platte(ablage, speicher, [&] { return schaetzung().adressraum; });
    platte.waehrend([&] {
        TLangzahl rest;
        {
            Messung messung(begleiter);
            begleiter.abschnitt(Laufabschnitt::Wurzel);
            LangZahlRechnen::FeldMalZehnHoch(m, 2 * nk);
            LangZahlRechnen::FeldISqrtRem(ergebnis.wurzel, rest, m,
                                          [&](double anteil) { begleiter.fortschritt(anteil); });
            ergebnis.sekunden = messung.sekunden();
        }
        // W^2 = M - r in linear time, rather than by a square of the root with
        // its transforms; the proof below checks it against W all the same.
        begleiter.abschnitt(Laufabschnitt::Kontrolle);
        LangZahlRechnen::FeldDifferenz(ergebnis.kontrolle, m, rest);
        rest = TLangzahl();
        if (vorDerProbe) vorDerProbe(ergebnis.wurzel, ergebnis.kontrolle);
        begleiter.abschnitt(Laufabschnitt::Probe);
        if (!LangZahlRechnen::FeldWurzelStimmt(m, ergebnis.wurzel, ergebnis.kontrolle, zufallszahl(),
                                               [&](double anteil) { begleiter.fortschritt(anteil); }))
            throw Probenfehler();
    });
    return ergebnis;
}

}  // namespace

std::string megabyte(std::uint64_t bytes, bool aufrunden) {
    constexpr std::uint64_t kMb = 1'000'000;
    return std::to_string(bytes / kMb + (aufrunden && bytes % kMb != 0)) + " MB";
}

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

std::uint64_t nachkommastellenAusText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    const bool negativ = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    const std::string_view ziffern = text.substr(i);
    std::uint64_t wert = 0;
    const auto [ende, fehler] = std::from_chars(ziffern.data(), ziffern.data() + ziffern.size(), wert);
    const bool nurZiffern = !ziffern.empty() && ziffern.front() >= '0' && ziffern.front() <= '9' &&
                            ende == ziffern.data() + ziffern.size();
    if (!nurZiffern) throw Fehler::keinInteger(text);
    if (negativ && (fehler != std::errc() || wert != 0)) throw Fehler::bereich();
    if (fehler != std::errc()) throw Fehler::stellenzahl(text);
    return wert;
}

std::string sekundenText(long double sekunden, std::string_view dezimaltrenner) {
    char puffer[64];
    const auto [ende, fehler] =
        std::to_chars(puffer, puffer + sizeof puffer, sekunden, std::chars_format::fixed, 2);
    std::string s(puffer, fehler == std::errc() ? ende : puffer);
    if (const auto punkt = s.find('.'); punkt != std::string::npos) s.replace(punkt, 1, dezimaltrenner);
    return s + " sek.";
}

std::string meldungMitPunkt(std::string_view meldung) {
    std::string s(meldung);
    if (!s.empty() && static_cast<unsigned char>(s.back()) > '.') s.push_back('.');
    return s;
}

Probenfehler::Probenfehler()
    : std::runtime_error(
          "Interner Fehler: Die berechnete Wurzel hat ihre Probe nicht bestanden, "
          "das Ergebnis ist verworfen") {}

Auslagerungsfehler::Auslagerungsfehler(const std::string& meldung, int grund)
    : std::runtime_error(meldung), grund_(grund) {}

Laufergebnis wurzelLauf(std::string_view radikand, std::string_view nachkommastellen,
                        Laufbegleiter& begleiter) {
    return LangZahlRechnen::alsSpeicherfehler([&] {
        const Wurzelergebnis e = rechnung(radikand, nachkommastellen, begleiter, true);
        Laufergebnis ergebnis;
        ergebnis.sekunden = e.sekunden;
        ergebnis.zeilen[0] = "Wurzel=";
        ergebnis.zeilen[2] = "Kontrolle=";
        begleiter.abschnitt(Laufabschnitt::Text);
        for (const auto& [zahl, zeile, stellen] : {std::tuple{&e.wurzel, 1, e.nachkommastellen},
                                                   std::tuple{&e.kontrolle, 3, 2 * e.nachkommastellen}}) {
            std::string& text = ergebnis.zeilen[zeile];
            text.reserve(std::max(LangZahlRechnen::FeldStellen(*zahl), stellen + 1) + 1);
            LangZahlRechnen::FeldToStr(*zahl, stellen, [&](std::string_view stueck) { text.append(stueck); });
        }
        return ergebnis;
    });
}

Wurzelergebnis wurzelRechnung(std::string_view radikand, std::string_view nachkommastellen,
                              Laufbegleiter& begleiter) {
    return LangZahlRechnen::alsSpeicherfehler(
        [&] { return rechnung(radikand, nachkommastellen, begleiter, false); });
}

void zeilenSchreiben(const Wurzelergebnis& e, const std::function<void(std::string_view)>& ziel,
                     Laufbegleiter& begleiter, Zeilenwahl wahl) {
    begleiter.abschnitt(Laufabschnitt::Text);
    // The shares of the lines in the digits.
    const std::uint64_t w = LangZahlRechnen::FeldStellen(e.wurzel),
                        k = wahl == Zeilenwahl::Alle ? LangZahlRechnen::FeldStellen(e.kontrolle) : 0;
    const double anteilW = static_cast<double>(w) / static_cast<double>(w + k);
    LangZahlRechnen::Textpuffer puffer(
        std::max(w, k), wahl == Zeilenwahl::Alle ? 2 * e.nachkommastellen : e.nachkommastellen);
    LangZahlRechnen::alsSpeicherfehler([&] {
        ziel("Wurzel=\n");
        LangZahlRechnen::FeldToStr(e.wurzel, e.nachkommastellen, puffer, ziel,
                                   [&](double a) { begleiter.fortschritt(a * anteilW); });
        if (wahl == Zeilenwahl::NurWurzel) {
            ziel("\n");
            return 0;
        }
        ziel("\nKontrolle=\n");
        LangZahlRechnen::FeldToStr(e.kontrolle, 2 * e.nachkommastellen, puffer, ziel,
                                   [&](double a) { begleiter.fortschritt(anteilW + a * (1 - anteilW)); });
        ziel("\n");
        return 0;
    });
}

}  // namespace Mirtabo
