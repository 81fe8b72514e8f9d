// The model of a root's work (Wurzelanteil.hpp says what it counts).
#include "Wurzelanteil.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "Faktor.hpp"

namespace LangZahlRechnen::Kern {
namespace {

// T(l), one transform of length l.
double transform(std::size_t l) {
    const auto x = static_cast<double>(std::max<std::size_t>(l, 2));
    return x * std::log2(x);
}

// A product of l limbs with the radicand's top t limbs, h of them held.
double mitRadikand(std::size_t l, std::size_t t, std::size_t h) {
    return std::min(3 * transform(l), static_cast<double>(l) * static_cast<double>(std::min(t, h)));
}

bool transformiert(std::size_t l, std::size_t t, std::size_t h) {
    return mitRadikand(l, t, h) == 3 * transform(l);
}

double sigmaKosten(std::size_t f) { return 2 * transform(zyklischeLaenge(f + 2)); }
double korrekturKosten(std::size_t k) { return 2 * transform(zyklischeLaenge(k + 1)); }

}  // namespace

double Wurzelanteil::newtonKosten(std::size_t g) const {
    return 4 * transform(2 * g + 4) + mitRadikand(zyklischeLaenge(3 * g + 2), 2 * g + 2, gehalten_);
}

double Wurzelanteil::naeherungKosten() const { return mitRadikand(2 * f_ + 4, f_ + 2, gehalten_); }

double Wurzelanteil::karpMarksteinKosten() const {
    return (transformiert(2 * f_ + 4, f_ + 2, gehalten_) ? 2 : 3) * transform(2 * f_ + 4);
}

Wurzelanteil::Wurzelanteil(std::span<const std::size_t> stufen, std::size_t k, std::size_t gehalten,
                           const Anteil& melde)
    : melde_(melde), f_(stufen.front()), k_(k), gehalten_(gehalten) {
    assert(!stufen.empty());
    // In the order the root takes them, so that the last partial sum is the total.
    for (std::size_t i = stufen.size(); i-- > 0;)
        gesamt_ += newtonKosten(i + 1 < stufen.size() ? stufen[i + 1] : 2);
    for (const double kosten :
         {naeherungKosten(), sigmaKosten(f_), karpMarksteinKosten(), korrekturKosten(k_)})
        gesamt_ += kosten;
}

void Wurzelanteil::weiter(double kosten) {
    erledigt_ += kosten;
    if (melde_) melde_(std::min(erledigt_ / gesamt_, 1.0));
}

void Wurzelanteil::newtonSchritt(std::size_t g) { weiter(newtonKosten(g)); }
void Wurzelanteil::naeherung() { weiter(naeherungKosten()); }
void Wurzelanteil::sigma() { weiter(sigmaKosten(f_)); }
void Wurzelanteil::karpMarkstein() { weiter(karpMarksteinKosten()); }
void Wurzelanteil::korrektur() { weiter(korrekturKosten(k_)); }

void Wurzelanteil::fertig() {
    if (melde_) melde_(1.0);
}

}  // namespace LangZahlRechnen::Kern
