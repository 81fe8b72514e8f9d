// FeldFromStr and FeldToStr on arbitrary bytes. A digit text of L characters
// gives ceil(L / 9) limbs, nine characters each from the end, zero limbs kept,
// and comes back from FeldToStr with only the leading zeros of its top group
// (the first L mod 9 characters, or nine) lost, one digit of that group kept.
// Any other text raises the conversion error naming its last non-digit.
#include "Pruefung.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

using LangZahlRechnen::TFeld;

Fuzz::Limbs gruppenAlsLimbs(std::string_view ziffern) {
    Fuzz::Limbs limbs;
    for (std::size_t ende = ziffern.size(); ende > 0; ende = ende > 9 ? ende - 9 : 0) {
        const std::size_t anfang = ende > 9 ? ende - 9 : 0;
        long double limb = 0;
        for (std::size_t k = anfang; k < ende; ++k) limb = limb * 10 + (ziffern[k] - '0');
        limbs.push_back(limb);
    }
    return limbs;
}

std::string ohneFuehrendeNullenDerSpitze(std::string_view ziffern) {
    if (ziffern.empty()) return "0";
    const std::size_t spitze = ziffern.size() % 9 == 0 ? 9 : ziffern.size() % 9;
    std::size_t weg = 0;
    while (weg + 1 < spitze && ziffern[weg] == '0') ++weg;
    return std::string(ziffern.substr(weg));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    const std::string_view text(reinterpret_cast<const char*>(daten), groesse);
    const auto nichtziffer = Fuzz::letzteNichtziffer(text);

    TFeld r;  // an output that held something: nothing of it may survive
    r.resize(4);
    r[0] = 7;
    r[1] = r[2] = r[3] = 5;
    try {
        LangZahlRechnen::FeldFromStr(text, r);
    } catch (const LangZahlRechnen::Fehler& e) {
        Fuzz::pruefe(nichtziffer.has_value(), "a digit text raised an error");
        Fuzz::pruefeKonvertierungsfehler(e, Fuzz::genanntesZeichen(text, *nichtziffer));
        return 0;
    }
    Fuzz::pruefe(!nichtziffer.has_value(), "a text with a non-digit converted");
    Fuzz::pruefeFeld(r, gruppenAlsLimbs(text), 0, "FeldFromStr");

    std::string zurueck = "old";
    LangZahlRechnen::FeldToStr(r, zurueck);
    Fuzz::pruefe(zurueck == ohneFuehrendeNullenDerSpitze(text), "FeldToStr(FeldFromStr(s)) wrong");
    return 0;
}
