/*
 * Multiplies long numbers held in factors that keep their transform while further uses are
 * counted, so that a number multiplied several times at one length is transformed once. The
 * products choose by size between a transform and the direct routines; transformiert then goes by
 * which transforms are held and which factors are at their last use. That choice reads the use
 * counts, so they go down only after the product.
 */
#include "Faktor.hpp"

#include <algorithm>
#include <cassert>

#include "Linearzeit.hpp"
#include "Multiplikation.hpp"
#include "Transformgrenze.hpp"

namespace LangZahlRechnen::Kern {

// Holds one length at a time: asking for another replaces the transform and ends every reference
// to the earlier one.
const Ntt::Spektrum& Faktor::spektrum(std::size_t laenge) {
    if (!spektrum_ || spektrum_->laenge() != laenge) spektrum_.emplace(x_, laenge);
    return *spektrum_;
}

// A factor past its last product lets its transform go at once, not when it
// goes out of scope: the memory of a transform is freed for the next product.
// A square is one use of its factor.
void Faktor::verwendet(Faktor& x, Faktor& y) noexcept {
    for (Faktor* f : {&x, &y}) {
        if (f->verwendungen_ > 0) --f->verwendungen_;
        if (f->verwendungen_ == 0) f->spektrum_.reset();
        if (&x == &y) break;
    }
}

void Faktor::transformiert(std::span<Limb> r, Faktor& x, Faktor& y, std::size_t laenge, Ntt::Ergebnis e) {
    const TransformImSpeicher speicher;
    const auto gehalten = [laenge](const Faktor& f) {
        return f.spektrum_ && f.spektrum_->laenge() == laenge;
    };
    // A transform held at another length counts as none.
    const auto einmal = [&](const Faktor& f) { return f.verwendungen_ <= 1 && !gehalten(f); };
    if (&x == &y && einmal(x)) {
        Ntt::quadrat(r, x.x_, laenge, e);
        return;
    }
    if (&x != &y && einmal(x) && einmal(y)) {
        Ntt::produktNacheinander(r, x.x_, y.x_, laenge, e);
        return;
    }
    if (einmal(x) || einmal(y)) {  // the other's transform is held or kept
        Faktor& frisch = einmal(x) ? x : y;
        Faktor& anderer = &frisch == &x ? y : x;
        Ntt::produkt(r, frisch.x_, anderer.spektrum(laenge), e);
        return;
    }
    const Ntt::Spektrum& sx = x.spektrum(laenge);
    const Ntt::Spektrum& sy = y.spektrum(laenge);
    Faktor* letzter = x.verwendungen_ <= 1 ? &x : y.verwendungen_ <= 1 ? &y : nullptr;
    if (letzter == nullptr) {
        Ntt::produkt(r, sx, sy, e);
        return;
    }
    Ntt::Spektrum verbraucht = std::move(*letzter->spektrum_);
    letzter->spektrum_.reset();
    // The reset ended what sx or sy referred to, for a square both, so a square takes the moved
    // transform twice and other products the surviving reference.
    const Ntt::Spektrum& anderer = &x == &y ? verbraucht : letzter == &x ? sy : sx;
    Ntt::produkt(r, std::move(verbraucht), anderer, e);
}

void multipliziere(std::span<Limb> r, Faktor& x, Faktor& y) {
    const std::size_t n = x.x_.size() + y.x_.size();
    assert(r.size() == n && getrennt(r, x.x_) && getrennt(r, y.x_));
    if (mitTransform(x.x_.size(), y.x_.size(), &x == &y)) {
        // Limbs convolved 3 by 2 give 4 terms, n - 1; the fifth limb of the product is carry.
        Faktor::transformiert(r, x, y, Ntt::laengeFuer(n - 1), Ntt::Ergebnis::Exakt);
    } else if (&x == &y) {
        quadriere(r, x.x_);
    } else {
        multipliziere(r, x.x_, y.x_);
    }
    Faktor::verwendet(x, y);
}

void multipliziereZuletzt(const Ziel& r, Faktor& x, const std::function<void()>& xFrei, Faktor& y,
                          const std::function<void()>& yFrei) {
    assert(&x != &y && x.verwendungen_ <= 1 && y.verwendungen_ <= 1);
    const std::size_t n = x.x_.size() + y.x_.size();
    if (mitTransform(x.x_.size(), y.x_.size(), false) && !x.spektrum_ && !y.spektrum_) {
        const TransformImSpeicher speicher;
        Ntt::produktNacheinander(r, x.x_, xFrei, y.x_, yFrei, Ntt::laengeFuer(n - 1));
        // The callbacks may have released the limbs, so the factors must not refer to them any
        // longer.
        x.x_ = y.x_ = {};
        x.verwendungen_ = y.verwendungen_ = 0;
        return;
    }
    // Here the operands are read until the product is done, so the callbacks run after it.
    multipliziere(r(n), x, y);
    for (const std::function<void()>* frei : {&xFrei, &yFrei})
        if (*frei) (*frei)();
}

void multipliziereZyklisch(std::span<Limb> r, Faktor& x, Faktor& y) {
    const std::size_t laenge = r.size();
    assert(laenge >= x.x_.size() && laenge >= y.x_.size() && getrennt(r, x.x_) && getrennt(r, y.x_));
    // The transform must have exactly the length of r, or the product would wrap at another place.
    if (transformLohnt(std::min(x.x_.size(), y.x_.size()), &x == &y) && transformPasst(laenge) &&
        Ntt::laengeFuer(laenge) == laenge) {
        Faktor::transformiert(r, x, y, laenge, Ntt::Ergebnis::Zyklisch);
        Faktor::verwendet(x, y);
        return;
    }
    const std::size_t n = x.x_.size() + y.x_.size();
    if (n <= laenge) {  // the product does not wrap around
        // This overload counts the use itself; a further verwendet would count it twice.
        multipliziere(r.first(n), x, y);
        fuelle(r.subspan(n), 0);
        return;
    }
    if (!transformPasst(laenge) && laenge % 2 == 0) {  // past the transform: no full product held
        multipliziereKaratsubaZyklisch(r, x.x_, y.x_);
        Faktor::verwendet(x, y);
        return;
    }
    Zahl voll(n);
    multipliziere(voll, x, y);
    const Zahl rest = falte(voll, laenge);
    kopiere(r, rest);
}

std::size_t zyklischeLaenge(std::size_t n) {
    if (!transformLohnt(n, true)) return n;
    // Past the transform an odd length goes up by one, 7 to 8, as multipliziereZyklisch takes its
    // Karatsuba branch only for even ones.
    return transformPasst(n) ? Ntt::laengeFuer(n) : n + n % 2;
}

}  // namespace LangZahlRechnen::Kern
