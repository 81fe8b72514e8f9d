// The products by transforms: each builds its plan (NttPlan.hpp), lays the
// factors into the rows, transforms them, multiplies the values and takes
// the inverse transforms back into limbs. The mathematics of the three
// primes and of Garner's recombination is in NttPrimzahlen.hpp (D. E. Knuth,
// The Art of Computer Programming, vol. 2, 4.3.2 and 4.3.3; R. P. Brent and
// P. Zimmermann, Modern Computer Arithmetic, 2010, 2.3 and 2.7), that of the
// transform in NttTransformation.hpp.
#include "Ntt.hpp"

#include <algorithm>
#include <cassert>

#include "NttPlan.hpp"
#include "Schwellen.hpp"

namespace LangZahlRechnen::Kern::Ntt {
namespace {

// The upper half of the values zero: the forward transform then skips it.
bool obenNullFuer(std::size_t limbs, const Plan& plan) {
    const Form& form = plan.form;
    return form.zeilen == 1 && limbs <= form.laenge / 2 && form.laenge >= 2 * plan.rechenwerk.mindestlaenge;
}

// Checks out's size for a product of factors of xLimbs and yLimbs limbs;
// writes an exact product with a factor 0 at once and returns true then.
bool nullProdukt(std::span<Limb> out, std::size_t xLimbs, std::size_t yLimbs,
                 [[maybe_unused]] std::size_t laenge, Ergebnis e) {
    if (e == Ergebnis::Exakt) {
        assert(out.size() == xLimbs + yLimbs && out.size() <= laenge + 1);
        if (xLimbs == 0 || yLimbs == 0) {
            std::fill(out.begin(), out.end(), 0);
            return true;
        }
    }
    assert(e == Ergebnis::Exakt || out.size() == laenge);
    return false;
}

// The inverse transforms of the product's residues z (3 primBlock(laenge)
// values), carried into out. The inverse stages run with the forward twiddle
// factors w instead of w^-1: the value order P of the transform does not
// depend on the root, so they give F_w P^-1 = R F_(w^-1) P^-1, where R maps
// index j to -j mod m. Reading the result at -j (zusammensetzen) undoes R,
// and no tables of inverse factors are needed.
void zurueck(const Plan& plan, std::span<Limb> out, std::uint32_t* z, Ergebnis e, Faktoren faktoren = {}) {
    rueckwaertsAlle(plan, z, faktoren);
    zusammensetzen(plan, out, z, e);
}

// The product of the spectra x and y into ziel (may be x), its inverse
// transforms and its limbs.
void malUndZurueck(const Plan& plan, std::span<Limb> out, std::uint32_t* ziel, const std::uint32_t* x,
                   const std::uint32_t* y, Ergebnis e) {
    if (plan.form.zeilen > 1) {
        werteMultiplizieren(plan, ziel, x, y, {});
        zurueck(plan, out, ziel, e);
    } else {
        zurueck(plan, out, ziel, e, {x, y});
    }
}

// x y by their spectra, the residues in ziel (3 primBlock(laenge) values,
// may be x's own).
void multipliziere(std::span<Limb> out, const Spektrum& x, const Spektrum& y, std::uint32_t* ziel,
                   Ergebnis e) {
    assert(x.laenge() == y.laenge() && &x.rechenwerk() == &y.rechenwerk());
    if (nullProdukt(out, x.limbs(), y.limbs(), x.laenge(), e)) return;
    const Plan plan(x.laenge(), x.rechenwerk());
    malUndZurueck(plan, out, ziel, x.werte(0), y.werte(0), e);
}

// out := x y for x whose transform serves this product alone, y the values
// of the other's spectrum, or nullptr for x x: by verbunden where its spans
// keep the threads busy (kNttVerbundenJeFaden), else by the passes one
// after another.
void einmal(std::span<Limb> out, std::span<const Limb> x, const std::uint32_t* y, std::size_t laenge,
            Ergebnis e, const Rechenwerk& r) {
    const Plan plan(laenge, r);
    const Verteilung von(x, plan.form);
    Puffer w(3 * plan.form.block);
    const Restbloecke vor = vorwaertsOben(plan, w.data(), obenNullFuer(x.size(), plan), {}, &von);
    const std::size_t spannen = 3 * plan.form.spalten / std::max(vor.laenge, plan.rueckwaertsBlock);
    if (y == nullptr) y = w.data();
    if (spannen < kNttVerbundenJeFaden * plan.faeden) {
        vorwaertsBloecke(plan, w.data(), vor);
        malUndZurueck(plan, out, w.data(), w.data(), y, e);
        return;
    }
    verbunden(plan, w.data(), y, vor);
    rueckwaertsOben(plan, w.data());
    zusammensetzen(plan, out, w.data(), e);
}

}  // namespace

const Rechenwerk& standardRechenwerk() {
#if defined(__x86_64__)
    static const Rechenwerk& r = __builtin_cpu_supports("avx2") ? kAvx2 : kSkalar;
    return r;
#else
    return kSkalar;
#endif
}

Spektrum::Spektrum(std::span<const Limb> x, std::size_t laenge, const Rechenwerk& r)
    : laenge_(laenge), limbs_(x.size()), rechenwerk_(&r), werte_(3 * primBlock(laenge)) {
    assert(x.size() <= laenge && istLaenge(laenge, r));
    const Plan plan(laenge, r);
    const Verteilung von(x, plan.form);
    vorwaertsAlle(plan, werte_.data(), obenNullFuer(x.size(), plan), {}, &von);
}

void produkt(std::span<Limb> out, const Spektrum& x, const Spektrum& y, Ergebnis e) {
    multipliziere(out, x, y, Puffer(3 * primBlock(x.laenge())).data(), e);
}

void produkt(std::span<Limb> out, Spektrum&& x, const Spektrum& y, Ergebnis e) {
    multipliziere(out, x, y, x.werte_.data(), e);
}

void produkt(std::span<Limb> out, std::span<const Limb> x, const Spektrum& y, Ergebnis e) {
    assert(x.size() <= y.laenge());
    if (nullProdukt(out, x.size(), y.limbs(), y.laenge(), e)) return;
    einmal(out, x, y.werte(0), y.laenge(), e, y.rechenwerk());
}

void quadrat(std::span<Limb> out, std::span<const Limb> x, std::size_t laenge, Ergebnis e,
             const Rechenwerk& r) {
    assert(x.size() <= laenge && istLaenge(laenge, r));
    if (nullProdukt(out, x.size(), x.size(), laenge, e)) return;
    einmal(out, x, nullptr, laenge, e, r);
}

// Prime by prime: x's transform goes into the plane of the product's residues
// for that prime and takes y's values there, so that y's transform is held
// for one prime at a time: in the next prime's plane, free until then, and
// for the last prime in a plane of its own.
void produktNacheinander(const Ziel& out, std::span<const Limb> x, const std::function<void()>& xFrei,
                         std::span<const Limb> y, const std::function<void()>& yFrei, std::size_t laenge,
                         Ergebnis e, const Rechenwerk& r) {
    assert(x.size() <= laenge && y.size() <= laenge && istLaenge(laenge, r));
    const auto frei = [](const std::function<void()>& f) {
        if (f) f();
    };
    const std::size_t limbs = e == Ergebnis::Exakt ? x.size() + y.size() : laenge;
    if (e == Ergebnis::Exakt && (x.empty() || y.empty())) {
        frei(xFrei);
        frei(yFrei);
        nullProdukt(out(limbs), x.size(), y.size(), laenge, e);
        return;
    }
    const Plan plan(laenge, r);
    const Form& form = plan.form;
    const bool obenNullX = obenNullFuer(x.size(), plan), obenNullY = obenNullFuer(y.size(), plan);
    Puffer ziel(3 * form.block);
    {
        const Verteilung vonX(x, form), vonY(y, form);
        for (std::size_t i = 0; i < 3; ++i) {
            std::uint32_t* z = ziel.data() + i * form.block;
            vorwaertsAlle(plan, z, obenNullX, {i, 1}, &vonX);
            if (i == 2) frei(xFrei);
            const Puffer eigene(i == 2 ? form.block : 0);
            std::uint32_t* w = i == 2 ? eigene.data() : z + form.block;
            vorwaertsAlle(plan, w, obenNullY, {i, 1}, &vonY);
            werteMultiplizieren(plan, z, z, w, {i, 1});
        }
    }
    frei(yFrei);
    const std::span<Limb> ergebnis = out(limbs);
    assert(ergebnis.size() == limbs && limbs <= laenge + 1);
    zurueck(plan, ergebnis, ziel.data(), e);
}

void produktNacheinander(std::span<Limb> out, std::span<const Limb> x, std::span<const Limb> y,
                         std::size_t laenge, Ergebnis e, const Rechenwerk& r) {
    produktNacheinander([out](std::size_t) { return out; }, x, {}, y, {}, laenge, e, r);
}

}  // namespace LangZahlRechnen::Kern::Ntt
