#include "LangZahlRechnen.hpp"

#include <new>

namespace LangZahlRechnen {

// Every allocation of a TFeld goes through these three, so that running out of
// memory always surfaces as the module's own error.

TFeld::TFeld(const TFeld& other) try : elemente_(other.elemente_) {
} catch (const std::bad_alloc&) {
    throw Fehler::speicher();
}

TFeld& TFeld::operator=(const TFeld& other) {
    try {
        elemente_ = other.elemente_;
    } catch (const std::bad_alloc&) {
        throw Fehler::speicher();
    }
    return *this;
}

void TFeld::resize(std::size_t n) {
    try {
        elemente_.resize(n);  // new elements are value-initialised: +0.0
    } catch (const std::bad_alloc&) {
        throw Fehler::speicher();
    } catch (const std::length_error&) {
        throw Fehler::speicher();
    }
}

}  // namespace LangZahlRechnen
