// The model of a root's work (Wurzelanteil.hpp says what it counts).
#include "Wurzelanteil.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "Faktor.hpp"

namespace LangZahlRechnen::Kern {
namespace {

// One transform of length l.
double transform(std::size_t l) {
    const auto x = static_cast<double>(std::max<std::size_t>(l, 2));
    return x * std::log2(x);
}

double newtonKosten(std::size_t g) {
    return 4 * transform(2 * g + 4) + 3 * transform(zyklischeLaenge(3 * g + 2));
}
double naeherungKosten(std::size_t f) { return 3 * transform(2 * f + 4); }
double sigmaKosten(std::size_t f) { return 2 * transform(zyklischeLaenge(f + 2)); }
double karpMarksteinKosten(std::size_t f) { return 2 * transform(2 * f + 4); }
double korrekturKosten(std::size_t k) { return 2 * transform(zyklischeLaenge(k + 1)); }

}  // namespace

Wurzelanteil::Wurzelanteil(std::span<const std::size_t> stufen, std::size_t k, const Anteil& melde)
    : melde_(melde), f_(stufen.front()), k_(k) {
    assert(!stufen.empty());
    // In the order the root takes them, so that the last partial sum is the total.
    for (std::size_t i = stufen.size(); i-- > 0;)
        gesamt_ += newtonKosten(i + 1 < stufen.size() ? stufen[i + 1] : 2);
    for (const double kosten :
         {naeherungKosten(f_), sigmaKosten(f_), karpMarksteinKosten(f_), korrekturKosten(k_)})
        gesamt_ += kosten;
}

void Wurzelanteil::weiter(double kosten) {
    erledigt_ += kosten;
    if (melde_) melde_(std::min(erledigt_ / gesamt_, 1.0));
}

void Wurzelanteil::newtonSchritt(std::size_t g) { weiter(newtonKosten(g)); }
void Wurzelanteil::naeherung() { weiter(naeherungKosten(f_)); }
void Wurzelanteil::sigma() { weiter(sigmaKosten(f_)); }
void Wurzelanteil::karpMarkstein() { weiter(karpMarksteinKosten(f_)); }
void Wurzelanteil::korrektur() { weiter(korrekturKosten(k_)); }

void Wurzelanteil::fertig() {
    if (melde_) melde_(1.0);
}

}  // namespace LangZahlRechnen::Kern
