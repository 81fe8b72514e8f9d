// The module hands the switch for blocks on disk on to the kernels' cache.
#include "LangZahlRechnen.hpp"

#include "Auslagerung.hpp"

namespace LangZahlRechnen {

int oeffneAuslagerung(const std::string& ordner) { return Kern::oeffneAuslagerung(ordner); }

bool lagereAus(bool an) noexcept { return Kern::lagereAus(an); }

std::uint64_t auslagerungFrei() noexcept { return Kern::auslagerungFrei(); }

int auslagerungsfehler() noexcept { return Kern::auslagerungsfehler(); }

}  // namespace LangZahlRechnen
