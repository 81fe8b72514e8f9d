// Linked into a variant of mirtabo-cli for the tests: with
// MIRTABO_SPEICHER=BYTES in the environment, the run takes BYTES for the
// memory it may still write, whatever the system says, so that a run of a
// test's size finds too little memory for it; with MIRTABO_PLATTE=BYTES,
// BYTES for the space free in the folder of --scratch, as if the disk filled
// after the run looked.
#include "Speichergrenze.hpp"
#include "WurzellaufTesthaken.hpp"

#include "LangZahlRechnen.hpp"

#include <cstdlib>

namespace {

const bool eingehaengt = [] {
    Mirtabo::speicherFreiHaken = [] {
        Mirtabo::FreierSpeicher frei = Mirtabo::speicherFrei();
        if (const char* wert = std::getenv("MIRTABO_SPEICHER"))
            frei.speicher = std::strtoull(wert, nullptr, 10);
        return frei;
    };
    Mirtabo::plattePlatzHaken = []() -> std::uint64_t {
        const char* wert = std::getenv("MIRTABO_PLATTE");
        return wert ? std::strtoull(wert, nullptr, 10) : LangZahlRechnen::auslagerungFrei();
    };
    return true;
}();

}  // namespace
