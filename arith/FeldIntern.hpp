// Helpers the module's operations share; not part of its interface.
#pragma once

#include "Faeden.hpp"
#include "Kerne.hpp"
#include "LangZahlRechnen.hpp"
#include "Schwellen.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace LangZahlRechnen::Intern {

static_assert(kBasis == Kern::kBasis, "the module and its kernels count in one base");

// The team of a linear pass over `limbs` limbs of a TLangzahl (its text, the
// proof of a root): one thread for every kParallelProFaden limbs from
// kParallelAb on, one below it.
inline unsigned linearesTeam(std::uint64_t limbs) {
    return Kern::teamFuer(static_cast<std::size_t>(limbs), kParallelProFaden, kParallelAb);
}

// 10^0 .. 10^8: the weight of a digit within a limb.
inline constexpr std::array<Kern::Limb, 9> kZehnerpotenz = {
    1, 10, 100, 1'000, 10'000, 100'000, 1'000'000, 10'000'000, 100'000'000};

// The character of s at byte i as the user sees it: the whole UTF-8 sequence
// when i lies inside a well-formed one, otherwise the single byte.
std::string_view zeichenBei(std::string_view s, std::size_t i);

// FeldLess without the copies of its by-value operands.
bool kleiner(const TFeld& a, const TFeld& b) noexcept;

// Operands without even the reserved slot are outside every contract; the
// operations give them one so that they count as limbless (zero).
inline void mitReservat(TFeld& a) {
    if (a.size() == 0) a.resize(1);
}

// Number of limbs once zero top limbs are ignored (0 for zero or no limb).
std::size_t signifikanteLimbs(const TFeld& a) noexcept;

// -1, 0 or 1 as a is below, equal to or above b by value (zero top limbs and a
// missing limb count as zero).
int wertVergleich(const TFeld& a, const TFeld& b) noexcept;

// The first `anzahl` limbs of a as integer limbs for the kernels.
std::vector<Kern::Limb> alsKernLimbs(const TFeld& a, std::size_t anzahl);

// r := the limbs, trimmed of zero top limbs down to one; r's reserved slot stays.
void ausKernLimbs(TFeld& r, std::span<const Kern::Limb> limbs);

}  // namespace LangZahlRechnen::Intern

namespace LangZahlRechnen {

// The operations' access to the inside of a TLangzahl.
struct LangzahlZugriff {
    using Speicher = std::unique_ptr<Kern::Limb[], TLangzahl::Rueckgabe>;

    static std::span<const Kern::Limb> limbs(const TLangzahl& a) noexcept {
        return {a.limbs_.get(), a.anzahl_};
    }
    static std::span<Kern::Limb> limbs(TLangzahl& a) noexcept { return {a.limbs_.get(), a.anzahl_}; }
    static std::uint64_t verschiebung(const TLangzahl& a) noexcept { return a.verschiebung_; }
    static void verschiebe(TLangzahl& a, std::uint64_t limbs) noexcept {
        if (a.anzahl_ > 0) a.verschiebung_ += limbs;
    }
    // a := the first `anzahl` limbs of `speicher` without zero top limbs,
    // times B^verschiebung.
    static void setze(TLangzahl& a, Speicher speicher, std::size_t anzahl,
                      std::uint64_t verschiebung) noexcept {
        while (anzahl > 0 && speicher[anzahl - 1] == 0) --anzahl;
        a.limbs_ = std::move(speicher);
        a.anzahl_ = anzahl;
        a.verschiebung_ = anzahl > 0 ? verschiebung : 0;
    }
};

namespace Intern {

// Room for n limbs, not initialized; running out of memory raises
// Fehler::speicher().
LangzahlZugriff::Speicher neueLimbs(std::size_t n);

}  // namespace Intern
}  // namespace LangZahlRechnen
