// Sum and difference, limb by limb with a carry or borrow of 0 or 1. Every
// intermediate is a whole number below 2B, exact in a significand of 64 bits or more.
#include "FeldIntern.hpp"

namespace LangZahlRechnen {

void FeldAdd(TFeld& r, TFeld a, TFeld b) {
    Intern::mitReservat(a);
    Intern::mitReservat(b);
    std::size_t n;
    if (a.size() > b.size()) {
        n = a.size() - 1;
        b.resize(a.size());
    } else {
        n = b.size() - 1;
        a.resize(b.size());
    }
    long double uebertrag = 0;
    r.resize(n + 1);
    for (std::size_t i = 1; i <= n; ++i) {
        long double t = (a[i] + b[i]) + uebertrag;
        if (t < kBasis) {
            uebertrag = 0;
        } else {
            t = t - kBasis;
            uebertrag = 1;
        }
        r[i] = t;
    }
    if (uebertrag > 0) {
        r.resize(n + 2);
        r[n + 1] = uebertrag;
    }
}

void FeldSub(TFeld& r, TFeld a, TFeld b) {
    Intern::mitReservat(a);
    Intern::mitReservat(b);
    if (Intern::kleiner(a, b)) {
        r.resize(2);
        r[0] = -1;
        r[1] = -1;
        return;
    }
    b.resize(a.size());
    r.resize(a.size());
    const std::size_t n = a.size() - 1;
    long double borgen = 0;
    for (std::size_t i = 1; i <= n; ++i) {
        long double t = (a[i] - b[i]) - borgen;
        if (t >= 0) {
            borgen = 0;
        } else {
            t = t + kBasis;
            borgen = 1;
        }
        r[i] = t;
    }
    std::size_t k = n;
    while (k > 1 && r[k] == 0) --k;
    r.resize(k + 1);
}

}  // namespace LangZahlRechnen
