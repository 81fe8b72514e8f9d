#include "LangZahlRechnen.hpp"

namespace LangZahlRechnen {

// Every allocation of a TFeld goes through these three, so that running out of
// memory always surfaces as the module's own error.

TFeld::TFeld(const TFeld& other) : elemente_(alsSpeicherfehler([&] { return other.elemente_; })) {}

TFeld& TFeld::operator=(const TFeld& other) {
    alsSpeicherfehler([&] { elemente_ = other.elemente_; });
    return *this;
}

void TFeld::resize(std::size_t n) {
    if (n > elemente_.max_size()) throw Fehler::speicher();
    alsSpeicherfehler([&] { elemente_.resize(n); });  // new elements are value-initialised: +0.0
}

}  // namespace LangZahlRechnen
