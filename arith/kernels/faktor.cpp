#include "faktor.hpp"

#include "limbops.hpp"
#include "natmul.hpp"

namespace LangZahlRechnen::kern {
namespace {

// Both factors long enough for the transform to beat Karatsuba.
bool transformiere(const Faktor& x, const Faktor& y) {
    const std::size_t schwelle = &x == &y ? kNttQuadratSchwelle : kNttSchwelle;
    return std::min(x.limbs().size(), y.limbs().size()) >= schwelle;
}

}  // namespace

const ntt::Spektrum& Faktor::spektrum(std::size_t laenge) {
    if (!spektrum_ || spektrum_->laenge() != laenge) spektrum_.emplace(x_, laenge);
    return *spektrum_;
}

void mal(std::span<Limb> out, Faktor& x, Faktor& y) {
    const std::size_t n = x.x_.size() + y.x_.size();
    if (transformiere(x, y) && n - 1 <= ntt::kMaxLaenge) {
        const std::size_t laenge = ntt::laengeFuer(n - 1);
        ntt::produkt(out, x.spektrum(laenge), y.spektrum(laenge));
    } else if (&x == &y) {
        sqr(out, x.x_);
    } else {
        mul(out, x.x_, y.x_);
    }
}

void malZyklisch(std::span<Limb> out, Faktor& x, Faktor& y) {
    const std::size_t laenge = out.size();
    if (transformiere(x, y) && laenge <= ntt::kMaxLaenge && ntt::laengeFuer(laenge) == laenge) {
        ntt::produktZyklisch(out, x.spektrum(laenge), y.spektrum(laenge));
        return;
    }
    Zahl voll(x.x_.size() + y.x_.size());
    mal(voll, x, y);
    const Zahl rest = falte(voll, laenge);
    std::copy(rest.begin(), rest.end(), out.begin());
}

std::size_t zyklischeLaenge(std::size_t n) {
    return n >= kNttQuadratSchwelle && n <= ntt::kMaxLaenge ? ntt::laengeFuer(n) : n;
}

}  // namespace LangZahlRechnen::kern
