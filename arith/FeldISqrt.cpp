// The integer square root floor(sqrt(a)).
#include "FeldIntern.hpp"

#include <algorithm>

namespace LangZahlRechnen {
namespace {

// r := t, limbs only: r's reserved slot is its own.
void limbsUebernehmen(TFeld& r, const TFeld& t) {
    r.resize(t.size());
    for (std::size_t i = 1; i < t.size(); ++i) r[i] = t[i];
}

// Newton's iteration x := (x + a div x) div 2 from x = a div 2. For a >= 4 the
// estimates fall to floor(sqrt(a)) or, for a = k^2 - 1, possibly to k, and the
// loop ends once two of them differ by less than 2; the final check lowers k
// to k - 1. Small radicands and zero limbs are traced in the tests.
void newtonWurzel(TFeld& r, const TFeld& a) {
    TFeld zwei, t, d, rest, quadrat, eins;
    FeldFromCardinal(zwei, 2);
    FeldDivMod(r, rest, a, zwei);
    bool fertig = false;
    while (!fertig) {
        FeldDivMod(t, rest, a, r);
        FeldAdd(t, t, r);
        FeldDivMod(t, rest, t, zwei);
        if (Intern::kleiner(t, r))
            FeldSub(d, r, t);
        else
            FeldSub(d, t, r);
        fertig = Intern::kleiner(d, zwei);
        limbsUebernehmen(r, t);
    }
    FeldMul(quadrat, r, r);
    if (Intern::wertVergleich(quadrat, a) > 0) {
        FeldFromCardinal(eins, 1);
        FeldSub(r, r, eins);
    }
}

void kernWurzel(TFeld& r, const TFeld& a, std::size_t limbs) {
    alsSpeicherfehler([&] {
        const auto radikand = Intern::alsKernLimbs(a, limbs);
        std::vector<Kern::Limb> wurzel((limbs + 1) / 2);
        Kern::radiziere(wurzel, radikand);
        Intern::ausKernLimbs(r, wurzel);
    });
}

}  // namespace

void FeldISqrt(TFeld& r, TFeld a) {
    Intern::mitReservat(a);
    if (a.size() - 1 <= kWurzelSchwelle) {
        newtonWurzel(r, a);
        return;
    }
    kernWurzel(r, a, std::max<std::size_t>(1, Intern::signifikanteLimbs(a)));
}

}  // namespace LangZahlRechnen
