/*
 * Multiplies by B^n by moving the limbs up n places; zero is returned unshifted.
 */
#include "FeldIntern.hpp"

#include <algorithm>
#include <limits>

namespace LangZahlRechnen {

void FeldShl(TFeld& r, TFeld a, std::size_t n) {
    Intern::mitReservat(a);
    if (n > 0 && Intern::signifikanteLimbs(a) > 0) {
        if (n > std::numeric_limits<std::size_t>::max() - a.size()) throw Fehler::speicher();
        const std::size_t alt = a.size();
        a.resize(alt + n);
        // Source and target can overlap, so the copy starts at the top.
        std::copy_backward(a.data() + 1, a.data() + alt, a.data() + alt + n);
        std::fill(a.data() + 1, a.data() + 1 + n, 0.0L);
    }
    r = std::move(a);
}

}  // namespace LangZahlRechnen
