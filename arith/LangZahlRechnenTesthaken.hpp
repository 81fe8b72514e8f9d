// A hook for the tests of what checks a result, apart from the module's
// contract: only the tests and its definition include this header.
#pragma once

#include <cstddef>

#include "LangZahlRechnen.hpp"

namespace LangZahlRechnen {

// Flips the lowest bit of the `index`-th limb held (0 the lowest), which
// changes the value and keeps a valid limb. index < the limbs held.
void FeldKippeBit(TLangzahl& a, std::size_t index) noexcept;

}  // namespace LangZahlRechnen
