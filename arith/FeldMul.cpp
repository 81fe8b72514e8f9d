// The product. Small factors use the extended-real schoolbook loop below; from
// kMulSchwelle limbs in the shorter factor on, the limb kernels take over
// (their schoolbook loop, then an exact number-theoretic transform, Karatsuba
// only past the longest transform) and give the same limbs, since both compute
// the exact product.
#include "FeldIntern.hpp"

#include <algorithm>
#include <cmath>

namespace LangZahlRechnen {
namespace {

// Row by row: every limb of r and every carry stays a whole number in
// [0, B - 1], so h = a[i] * b[j] + r[..] + carry <= B^2 - 1 < 2^60 is exact,
// and trunc(h / B) is exactly floor(h / B): the rounded quotient is below 2^30
// with an error below 2^-35, while a non-integral quotient lies at least 1/B
// from the next integer.
void schulProdukt(TFeld& r, const TFeld& a, const TFeld& b, std::size_t laenge) {
    const std::size_t nA = a.size() - 1;
    const std::size_t nB = b.size() - 1;
    r.resize(laenge);
    for (std::size_t i = 1; i < laenge; ++i) r[i] = 0;
    for (std::size_t j = 1; j <= nB; ++j) {
        long double uebertrag = 0;
        for (std::size_t i = 1; i <= nA; ++i) {
            const long double h = ((a[i] * b[j]) + r[i + j - 1]) + uebertrag;
            uebertrag = std::trunc(h / kBasis);
            r[i + j - 1] = h - uebertrag * kBasis;
        }
        r[nA + j] = uebertrag;
    }
}

void kernProdukt(TFeld& r, const TFeld& a, const TFeld& b, std::size_t laenge) {
    alsSpeicherfehler([&] {
        const auto x = Intern::alsKernLimbs(a, a.size() - 1);
        std::vector<Kern::Limb> produkt(laenge - 1);
        if (&a == &b) {
            Kern::quadriere(produkt, x);
        } else {
            const auto y = Intern::alsKernLimbs(b, b.size() - 1);
            Kern::multipliziere(produkt, x, y);
        }
        r.resize(laenge);
        std::copy(produkt.begin(), produkt.end(), r.data() + 1);
    });
}

void produktIn(TFeld& r, const TFeld& a, const TFeld& b) {
    const std::size_t laenge = a.size() + b.size() - 1;
    if (std::min(a.size(), b.size()) - 1 < kMulSchwelle)
        schulProdukt(r, a, b, laenge);
    else
        kernProdukt(r, a, b, laenge);
    std::size_t l = laenge;
    while (l > 2 && r[l - 1] == 0) --l;
    r.resize(l);
}

}  // namespace

void FeldMul(TFeld& r, TFeld a, TFeld b) {
    Intern::mitReservat(a);
    Intern::mitReservat(b);
    if (a == b)
        produktIn(r, a, a);
    else
        produktIn(r, a, b);
}

}  // namespace LangZahlRechnen
