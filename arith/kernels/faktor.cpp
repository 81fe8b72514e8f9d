/*
 * Multiplies factors that keep their last transform, so that a factor used again at the same
 * length is not transformed anew. Both products choose their method by size and count the use off
 * only afterwards, since the transform path reads the counts to find a spectrum it may consume.
 */
#include "faktor.hpp"

#include "limbops.hpp"
#include "natmul.hpp"

namespace LangZahlRechnen::kern {
namespace {

// Both factors long enough for the transform to pay (natmul.hpp).
bool transformiere(const Faktor& x, const Faktor& y) {
    // Two factors of 100 limbs are transformed, but one such factor squared is not (96 against
    // 112).
    const std::size_t schwelle = &x == &y ? kNttQuadratSchwelle : kNttSchwelle;
    return std::min(x.limbs().size(), y.limbs().size()) >= schwelle;
}

}  // namespace

const ntt::Spektrum& Faktor::spektrum(std::size_t laenge) {
    // Only one length is kept: asking for another ends references to the old spectrum.
    if (!spektrum_ || spektrum_->laenge() != laenge) spektrum_.emplace(x_, laenge);
    return *spektrum_;
}

void Faktor::verwendet(Faktor& x, Faktor& y) noexcept {
    if (x.verwendungen_ > 0) --x.verwendungen_;
    if (&y != &x && y.verwendungen_ > 0) --y.verwendungen_;
}

void Faktor::transformiert(std::span<Limb> out, Faktor& x, Faktor& y, std::size_t laenge, ntt::Ergebnis e) {
    const ntt::Spektrum& sx = x.spektrum(laenge);
    const ntt::Spektrum& sy = y.spektrum(laenge);
    // The counts still include this product, so 1 means the last use.
    Faktor* letzter = x.verwendungen_ <= 1 ? &x : y.verwendungen_ <= 1 ? &y : nullptr;
    if (letzter == nullptr) {
        ntt::produkt(out, sx, sy, e);
        return;
    }
    ntt::Spektrum verbraucht = std::move(*letzter->spektrum_);
    letzter->spektrum_.reset();
    // The reset ended the reference to the consumed spectrum; a square must read the moved one
    // twice.
    const ntt::Spektrum& anderer = &x == &y ? verbraucht : letzter == &x ? sy : sx;
    ntt::produkt(out, std::move(verbraucht), anderer, e);
}

void mal(std::span<Limb> out, Faktor& x, Faktor& y) {
    const std::size_t n = x.x_.size() + y.x_.size();
    if (transformiere(x, y) && n - 1 <= ntt::kMaxLaenge) {
        Faktor::transformiert(out, x, y, ntt::laengeFuer(n - 1), ntt::Ergebnis::Exakt);
    } else if (&x == &y) {
        sqr(out, x.x_);
    } else {
        mul(out, x.x_, y.x_);
    }
    Faktor::verwendet(x, y);
}

void malZyklisch(std::span<Limb> out, Faktor& x, Faktor& y) {
    const std::size_t laenge = out.size();
    if (transformiere(x, y) && laenge <= ntt::kMaxLaenge && ntt::laengeFuer(laenge) == laenge) {
        Faktor::transformiert(out, x, y, laenge, ntt::Ergebnis::Zyklisch);
        Faktor::verwendet(x, y);
        return;
    }
    Zahl voll(x.x_.size() + y.x_.size());
    // mal counts the use itself.
    mal(voll, x, y);
    const Zahl rest = falte(voll, laenge);
    std::copy(rest.begin(), rest.end(), out.begin());
}

std::size_t zyklischeLaenge(std::size_t n) {
    // Outside the transform's range n stays as it is, 111 for instance, and malZyklisch folds the
    // full product.
    return n >= kNttQuadratSchwelle && n <= ntt::kMaxLaenge ? ntt::laengeFuer(n) : n;
}

}  // namespace LangZahlRechnen::kern
