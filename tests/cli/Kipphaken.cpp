// Linked into a variant of mirtabo-cli for the tests: between computing a
// result and proving it, flips the lowest bit of one limb, named by the
// environment as MIRTABO_KIPPEN=wurzel:INDEX or kontrolle:INDEX; with
// MIRTABO_KIPPEN=werfen, throws an exception the program does not expect.
#include "LangZahlRechnenTesthaken.hpp"
#include "Wurzellauf.hpp"
#include "WurzellaufTesthaken.hpp"

#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace {

const bool eingehaengt = [] {
    Mirtabo::vorDerProbe = [](LangZahlRechnen::TLangzahl& wurzel, LangZahlRechnen::TLangzahl& kontrolle) {
        const char* wert = std::getenv("MIRTABO_KIPPEN");
        if (wert == nullptr) return;
        const std::string_view w = wert;
        if (w == "werfen") throw std::logic_error("unerwartet");
        const auto doppelpunkt = w.find(':');
        const std::size_t index = std::strtoull(wert + doppelpunkt + 1, nullptr, 10);
        LangZahlRechnen::FeldKippeBit(w.substr(0, doppelpunkt) == "wurzel" ? wurzel : kontrolle, index);
    };
    return true;
}();

}  // namespace
