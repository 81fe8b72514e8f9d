// Karatsuba's method: with a = a0 + a1 B^h and b = b0 + b1 B^h,
// a b = z0 + z1 B^h + z2 B^2h where z0 = a0 b0, z2 = a1 b1 and
// z1 = (a0 + a1)(b0 + b1) - z0 - z2 = a0 b1 + a1 b0 >= 0: three half-size
// products instead of four (A. Karatsuba and Yu. Ofman, Multiplication of
// multidigit numbers on automata, Soviet Physics Doklady 7, 1963).
//
// The sums a0 + a1 and b0 + b1 stand in r until their product is formed, so
// that a level holds beside r only that product, about half of r.
//
// Modulo B^2h - 1, where B^2h = 1, the same three products give
// a b = p + (q - p) B^h with p = z0 + z2 and q = (a0 + a1)(b0 + b1), and as
// B^-h = B^h there, a b = B^h q + (1 - B^h) z0 + (1 - B^h) z2: q is formed
// in the residue's limbs, and z0 and z2, split once more, go into it a
// quarter-size product at a time, so that nothing of the full product's 4h
// limbs is ever held, nor z0 or z2 whole.
#include <algorithm>
#include <cassert>
#include <vector>

#include "Linearzeit.hpp"
#include "Multiplikation.hpp"

namespace LangZahlRechnen::Kern {
namespace {

// s := x + y; s has one limb more than the longer of x and y.
void summe(std::span<Limb> s, std::span<const Limb> x, std::span<const Limb> y) {
    if (x.size() < y.size()) std::swap(x, y);
    kopiere(s.first(x.size()), x);
    fuelle(s.subspan(x.size()), 0);
    addiere(s, y);
}

// r[h ..] += m - z0 - z2, where z0 and z2 already stand in r.
void mitteEinsetzen(std::span<Limb> r, std::size_t h, std::span<Limb> m, std::span<const Limb> z0,
                    std::span<const Limb> z2) {
    subtrahiere(m, z0);
    subtrahiere(m, z2);
    const std::span<Limb> ziel = r.subspan(h);
    addiere(ziel, m.first(std::min(m.size(), ziel.size())));
}

// The low g limbs of x and the rest above them, either of them empty where x is short.
std::span<const Limb> unterhalb(std::span<const Limb> x, std::size_t g) {
    return x.first(std::min(g, x.size()));
}
std::span<const Limb> oberhalb(std::span<const Limb> x, std::size_t g) {
    return x.subspan(std::min(g, x.size()));
}

// Whether a product of a and b is the square of one span.
bool istQuadrat(std::span<const Limb> a, std::span<const Limb> b) {
    return a.data() == b.data() && a.size() == b.size();
}

// r := r + x B^v modulo B^n - 1 (minus: r - x B^v), n = r.size() > v: x's
// n-limb pieces rotated by v, each added with end-around carry. r + a
// piece's value times B^v < 2 B^n as limbs, so a carry out of the top comes
// once a piece and its 1 at the bottom carries no more; a borrow is worth
// -B^n = -1 - (B^n - 1), and the difference it leaves is at least 1.
void nimmAuf(std::span<Limb> r, std::span<const Limb> x, std::size_t v, bool minus = false) {
    const auto rechne = minus ? &subtrahiere : &addiere;
    const std::size_t n = r.size();
    const Limb eins[] = {1};
    for (std::size_t von = 0; von < x.size(); von += n) {
        const auto stueck = x.subspan(von, std::min(n, x.size() - von));
        const std::size_t w = (v + von) % n, unten = std::min(stueck.size(), n - w);
        Limb c = rechne(r.subspan(w), stueck.first(unten));
        c += rechne(r, stueck.subspan(unten));
        if (c != 0) rechne(r, std::span<const Limb>(eins));
    }
}

// A term +-B^e of the factor a product takes into a residue.
struct Glied {
    std::size_t e;
    bool minus;
};

// r := r + t a b modulo B^n - 1, t the sum of the glieder and a, b one span
// for a square. With stufen > 0 by Karatsuba's split at g limbs, where
// a b = a0 b0 (1 - B^g) + a1 b1 (B^2g - B^g) + (a0 + a1)(b0 + b1) B^g, each
// product with its own terms: only the one product formed at a time and the
// halves' sums are held, never a b itself.
void sammle(std::span<Limb> r, std::span<const Limb> a, std::span<const Limb> b,
            std::span<const Glied> glieder, unsigned stufen) {
    if (a.empty() || b.empty()) return;
    const bool quadrat = istQuadrat(a, b);
    if (stufen == 0) {
        Zahl z(a.size() + b.size());
        if (quadrat) {
            quadriere(z, a);
        } else {
            multipliziere(z, a, b);
        }
        for (const Glied& t : glieder) nimmAuf(r, z, t.e, t.minus);
        return;
    }
    const std::size_t n = r.size(), g = (std::max(a.size(), b.size()) + 1) / 2;
    std::vector<Glied> tiefe, hohe, mitte;
    for (const Glied& t : glieder) {
        tiefe.insert(tiefe.end(), {t, {(t.e + g) % n, !t.minus}});
        hohe.insert(hohe.end(), {{(t.e + 2 * g) % n, t.minus}, {(t.e + g) % n, !t.minus}});
        mitte.push_back({(t.e + g) % n, t.minus});
    }
    sammle(r, unterhalb(a, g), unterhalb(b, g), tiefe, stufen - 1);
    sammle(r, oberhalb(a, g), oberhalb(b, g), hohe, stufen - 1);
    Zahl platz(quadrat ? g + 1 : 2 * (g + 1));
    const std::span<Limb> sa = std::span<Limb>(platz).first(g + 1), sb = std::span<Limb>(platz).last(g + 1);
    summe(sa, unterhalb(a, g), oberhalb(a, g));
    if (!quadrat) summe(sb, unterhalb(b, g), oberhalb(b, g));
    sammle(r, sa, quadrat ? sa : sb, mitte, stufen - 1);
}

// The low h limbs of x0 + x1 (x0 = x.first(h)) into s, h = s.size(); returns the carry.
Limb halbeSumme(std::span<Limb> s, std::span<const Limb> x) {
    const std::size_t h = s.size(), n0 = std::min(h, x.size());
    kopiere(s.first(n0), x.first(n0));
    fuelle(s.subspan(n0), 0);
    return addiere(s, x.subspan(n0));
}

}  // namespace

void multipliziereKaratsuba(std::span<Limb> r, std::span<const Limb> a, std::span<const Limb> b) {
    assert(a.size() >= b.size() && b.size() > a.size() / 2 && r.size() == a.size() + b.size());
    assert(getrennt(r, a) && getrennt(r, b));
    const std::size_t h = a.size() / 2;  // b.size() > h, so b1 is not empty
    const auto a0 = a.first(h), a1 = a.subspan(h), b0 = b.first(h), b1 = b.subspan(h);
    const std::size_t na = a1.size() + 1, nb = std::max(b0.size(), b1.size()) + 1;
    assert(na + nb <= r.size());
    Zahl m(na + nb);
    {
        const std::span<Limb> sa = r.first(na), sb = r.subspan(na, nb);
        summe(sa, a0, a1);
        summe(sb, b0, b1);
        multipliziere(m, sa, sb);
    }
    const std::span<Limb> z0 = r.first(2 * h), z2 = r.subspan(2 * h);
    multipliziere(z0, a0, b0);
    multipliziere(z2, a1, b1);
    mitteEinsetzen(r, h, m, z0, z2);
}

void quadriereKaratsuba(std::span<Limb> r, std::span<const Limb> a) {
    assert(a.size() >= 2 && r.size() == 2 * a.size() && getrennt(r, a));
    const std::size_t h = a.size() / 2;
    const auto a0 = a.first(h), a1 = a.subspan(h);
    const std::size_t ns = a1.size() + 1;
    Zahl m(2 * ns);
    {
        const std::span<Limb> s = r.first(ns);
        summe(s, a0, a1);
        quadriere(m, s);
    }
    const std::span<Limb> z0 = r.first(2 * h), z2 = r.subspan(2 * h);
    quadriere(z0, a0);
    quadriere(z2, a1);
    mitteEinsetzen(r, h, m, z0, z2);
}

void multipliziereKaratsubaZyklisch(std::span<Limb> r, std::span<const Limb> a, std::span<const Limb> b) {
    const std::size_t n = r.size(), h = n / 2;
    const bool quadrat = istQuadrat(a, b);
    assert(n >= 2 && n % 2 == 0 && a.size() <= n && b.size() <= n && getrennt(r, a) && getrennt(r, b));
    {
        Zahl platz(quadrat ? h : n);  // the halves' sums
        const std::span<Limb> sa = std::span<Limb>(platz).first(h), sb = std::span<Limb>(platz).last(h);
        const Limb ca = halbeSumme(sa, a);
        const Limb cb = quadrat ? ca : halbeSumme(sb, b);
        // q = (sa + ca B^h)(sb + cb B^h) = sa sb + (ca sb + cb sa) B^h + ca cb B^2h;
        // sa sb of the sums' significant limbs, so that a short factor stays short.
        const auto kurz = [](std::span<const Limb> x) {
            return x.first(std::max<std::size_t>(signifikant(x), 1));
        };
        const auto ka = kurz(sa), kb = kurz(sb);
        const std::span<Limb> q = r.first(quadrat ? 2 * ka.size() : ka.size() + kb.size());
        if (quadrat) {
            quadriere(q, ka);
        } else {
            multipliziere(q, ka, kb);
        }
        fuelle(r.subspan(q.size()), 0);
        if (ca != 0) nimmAuf(r, quadrat ? sa : sb, h);
        if (cb != 0) nimmAuf(r, sa, h);
        if (ca != 0 && cb != 0) {
            const Limb eins[] = {1};
            nimmAuf(r, eins, 0);
        }
    }
    std::swap_ranges(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(h),
                     r.begin() + static_cast<std::ptrdiff_t>(h));
    // z0 = a0 b0 and z2 = a1 b1, each with 1 - B^h, a level further split.
    const Glied glieder[] = {{0, false}, {h, true}};
    sammle(r, unterhalb(a, h), unterhalb(b, h), glieder, 1);
    sammle(r, oberhalb(a, h), oberhalb(b, h), glieder, 1);
}

}  // namespace LangZahlRechnen::Kern
