// The run on arbitrary pairs of texts for the radicand and the number of
// places. Its lines must be those of W = floor(sqrt(N * 100^NK)) by GMP: W with
// a comma before its last NK digits and W^2 with one before its last 2 NK,
// each padded with zeros to one digit before the comma. Bad texts must raise
// the right error before the clock starts: the radicand's first, naming its
// last non-digit; then the places', naming the whole text (as no number or as
// a count beyond 2^64 - 1), or the range error for a negative number. Runs
// with more than kMaxStellen places are skipped so that each input stays
// fast; the radicand may be of any length.
#include "Orakel.hpp"
#include "Pruefung.hpp"
#include "Wurzellauf.hpp"

#include <fuzzer/FuzzedDataProvider.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace {

using LangZahlRechnen::Fehler;

constexpr std::uint64_t kMaxStellen = 3000;

// The places as the run must read them: optional blanks, an optional sign and
// decimal digits, up to 2^64 - 1; a negative number is out of range.
struct KeineZahl {};
struct Negativ {};
struct ZuGross {};
using Stellen = std::variant<std::uint64_t, KeineZahl, Negativ, ZuGross>;

Stellen stellenAus(std::string_view text) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) return KeineZahl{};
    const bool negativ = text[i] == '-';
    if (text[i] == '-' || text[i] == '+') ++i;
    if (i == text.size()) return KeineZahl{};
    std::uint64_t wert = 0;
    bool zuGross = false;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return KeineZahl{};
        const auto ziffer = static_cast<std::uint64_t>(text[i] - '0');
        zuGross |= wert > (~std::uint64_t{0} - ziffer) / 10;
        wert = wert * 10 + ziffer;
    }
    if (negativ && (wert > 0 || zuGross)) return Negativ{};
    if (zuGross) return ZuGross{};
    return wert;
}

// A clock that reads `zeiten`, checking the order of the busy sign and the
// readings.
class Begleiter : public Mirtabo::Laufbegleiter {
public:
    Begleiter(Uhr::time_point start, Uhr::time_point ende) : zeiten_{start, ende} {}
    void rechnungBeginnt() override {
        Fuzz::pruefe(begonnen_ == 0 && gelesen_ == 0, "busy sign set twice or after the clock");
        ++begonnen_;
    }
    void rechnungEndet() noexcept override {
        Fuzz::pruefe(begonnen_ == 1 && beendet_ == 0 && gelesen_ == 2, "busy sign ended out of order");
        ++beendet_;
    }
    Uhr::time_point uhr() override {
        Fuzz::pruefe(begonnen_ == 1 && beendet_ == 0 && gelesen_ < 2, "clock read out of order");
        return zeiten_[gelesen_++];
    }
    bool unberuehrt() const { return begonnen_ == 0 && gelesen_ == 0 && beendet_ == 0; }
    bool fertig() const { return begonnen_ == 1 && gelesen_ == 2 && beendet_ == 1; }

private:
    Uhr::time_point zeiten_[2];
    int begonnen_ = 0, gelesen_ = 0, beendet_ = 0;
};

void pruefeZeile(const std::string& ist, const std::string& soll, std::string_view was) {
    if (ist != soll)
        Fuzz::fehlschlag(std::string(was) + ": got \"" + ist.substr(0, 200) + "\", want \"" +
                         soll.substr(0, 200) + "\"");
}

void pruefeZeilen(const Mirtabo::Laufergebnis& e, const std::string& radikand, std::uint64_t stellen) {
    const auto soll = Orakel::vierZeilen(radikand, stellen);
    pruefeZeile(e.zeilen[0], soll[0], "first line");
    pruefeZeile(e.zeilen[1], soll[1], "root line");
    pruefeZeile(e.zeilen[2], soll[2], "third line");
    pruefeZeile(e.zeilen[3], soll[3], "check line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    FuzzedDataProvider eingabe(daten, groesse);
    const std::string radikand = eingabe.ConsumeRandomLengthString();
    const std::string stellenText = eingabe.ConsumeRemainingBytesAsString();

    const auto nichtziffer = Fuzz::letzteNichtziffer(radikand);
    const Stellen stellen = stellenAus(stellenText);
    const auto* anzahl = std::get_if<std::uint64_t>(&stellen);
    if (!nichtziffer && anzahl && *anzahl > kMaxStellen) return 0;

    using namespace std::chrono_literals;
    const Mirtabo::Laufbegleiter::Uhr::time_point start(1000s);
    Begleiter begleiter(start, start + 250ms);
    Mirtabo::Laufergebnis ergebnis;
    try {
        ergebnis = Mirtabo::wurzelLauf(radikand, stellenText, begleiter);
    } catch (const Fehler& e) {
        Fuzz::pruefe(begleiter.unberuehrt(), "an input error after the clock started");
        if (nichtziffer) {
            Fuzz::pruefeKonvertierungsfehler(e, Fuzz::genanntesZeichen(radikand, *nichtziffer));
        } else if (std::holds_alternative<KeineZahl>(stellen)) {
            Fuzz::pruefeKonvertierungsfehler(e, stellenText);
        } else if (std::holds_alternative<ZuGross>(stellen)) {
            Fuzz::pruefe(e.art() == Fehler::Art::Stellenzahl &&
                             e.meldung() == "'" + stellenText +
                                                "' ist größer als die größte mögliche Stellenzahl "
                                                "18446744073709551615",
                         std::string("unexpected error: ") + e.what());
        } else {
            Fuzz::pruefe(std::holds_alternative<Negativ>(stellen) && e.art() == Fehler::Art::Bereich &&
                             std::string(e.what()) == "Fehler bei Bereichsprüfung",
                         std::string("unexpected error: ") + e.what());
        }
        return 0;
    }
    Fuzz::pruefe(!nichtziffer && anzahl, "bad input gave a result");
    Fuzz::pruefe(begleiter.fertig(), "busy sign or clock not used once each");
    Fuzz::pruefe(ergebnis.sekunden == 0.25L, "seconds wrong");
    pruefeZeilen(ergebnis, radikand, *anzahl);
    return 0;
}
