/*
 * Builds the module's error values, pairing each kind of error with its German message; two of
 * them quote the offending text.
 */
#include "LangZahlRechnen.hpp"

#include <cstdint>
#include <limits>
#include <string>

namespace LangZahlRechnen {

Fehler Fehler::keinInteger(std::string_view text) {
    std::string meldung;
    meldung.reserve(text.size() + 40);
    meldung.append("'").append(text).append("' ist kein gültiger Integerwert");
    return {Art::Konvertierung, meldung};
}

Fehler Fehler::speicher() { return {Art::Speicher, "Zu wenig Arbeitsspeicher"}; }

Fehler Fehler::divisionDurchNull() { return {Art::DivisionDurchNull, "Gleitkommadivision durch Null"}; }

Fehler Fehler::bereich() { return {Art::Bereich, "Fehler bei Bereichsprüfung"}; }

Fehler Fehler::stellenzahl(std::string_view text) {
    std::string meldung;
    // The fixed words take 55 bytes in UTF-8 and the 64-bit maximum 20 digits, 75 in all, so one
    // allocation is enough.
    meldung.reserve(text.size() + 80);
    meldung.append("'").append(text).append("' ist größer als die größte mögliche Stellenzahl ");
    meldung.append(std::to_string(std::numeric_limits<std::uint64_t>::max()));
    return {Art::Stellenzahl, meldung};
}

}  // namespace LangZahlRechnen
