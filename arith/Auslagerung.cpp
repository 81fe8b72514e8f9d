// The module hands the switch for blocks on disk on to the kernels' cache,
// and the memory of a run on disk to the bound of their transforms.
#include "LangZahlRechnen.hpp"

#include "Auslagerung.hpp"
#include "Transformgrenze.hpp"

namespace LangZahlRechnen {

int oeffneAuslagerung(const std::string& ordner) { return Kern::oeffneAuslagerung(ordner); }

bool lagereAus(bool an) noexcept { return Kern::lagereAus(an); }

std::uint64_t auslagerungFrei() noexcept { return Kern::auslagerungFrei(); }

int auslagerungsfehler() noexcept { return Kern::auslagerungsfehler(); }

void setzeArbeitsspeicher(std::uint64_t bytes) noexcept { Kern::setzeArbeitsspeicher(bytes); }

}  // namespace LangZahlRechnen
