// What the fuzz targets share: the checks of a TFeld against GMP (tests/orakel),
// the character a conversion error names, and the one way a target reports a
// fault (a message and abort(), which libFuzzer keeps as a crash with its input).
#pragma once

#include "LangZahlRechnen.hpp"

#include "Orakel.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Fuzz {

using Limbs = std::vector<long double>;  // least significant first, no reserved slot

[[noreturn]] void fehlschlag(std::string_view was);

inline void pruefe(bool gilt, std::string_view was) {
    if (!gilt) fehlschlag(was);
}

// The value of a's limbs (a limbless TFeld is 0). Every limb must be a whole
// number from 0 to 999,999,999.
mpz_class wertVon(const LangZahlRechnen::TFeld& a);
mpz_class wertVon(std::span<const std::uint32_t> limbs);

// The limbs of x, trimmed down to one (zero is the single limb 0).
Limbs limbsVon(const mpz_class& x);

// A TFeld holding exactly these limbs after the reserved slot.
LangZahlRechnen::TFeld feld(std::span<const std::uint32_t> limbs, long double reservat);

// ist must hold the reserved slot and then exactly the limbs.
void pruefeFeld(const LangZahlRechnen::TFeld& ist, const Limbs& limbs, long double reservat,
                std::string_view was);

// The position of the last character of s that is not '0' .. '9'.
std::optional<std::size_t> letzteNichtziffer(std::string_view s);

// What a conversion error names for the non-digit at byte i of s: the whole
// UTF-8 sequence that ends at i when there is a well-formed one (RFC 3629:
// no overlong forms, no surrogates, nothing above U+10FFFF), else the byte.
std::string_view genanntesZeichen(std::string_view s, std::size_t i);

// e must be the conversion error naming `genannt`.
void pruefeKonvertierungsfehler(const LangZahlRechnen::Fehler& e, std::string_view genannt);

}  // namespace Fuzz
