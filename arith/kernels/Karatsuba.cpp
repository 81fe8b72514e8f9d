// Karatsuba's method: with a = a0 + a1 B^h and b = b0 + b1 B^h,
// a b = z0 + z1 B^h + z2 B^2h where z0 = a0 b0, z2 = a1 b1 and
// z1 = (a0 + a1)(b0 + b1) - z0 - z2 = a0 b1 + a1 b0 >= 0: three half-size
// products instead of four (A. Karatsuba and Yu. Ofman, Multiplication of
// multidigit numbers on automata, Soviet Physics Doklady 7, 1963).
#include <algorithm>
#include <cassert>

#include "Linearzeit.hpp"
#include "Multiplikation.hpp"

namespace LangZahlRechnen::Kern {
namespace {

// s := x + y; s has one limb more than the longer of x and y.
void summe(std::span<Limb> s, std::span<const Limb> x, std::span<const Limb> y) {
    if (x.size() < y.size()) std::swap(x, y);
    std::copy(x.begin(), x.end(), s.begin());
    std::fill(s.begin() + x.size(), s.end(), 0);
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

}  // namespace

void multipliziereKaratsuba(std::span<Limb> r, std::span<const Limb> a, std::span<const Limb> b) {
    assert(a.size() >= b.size() && b.size() > a.size() / 2 && r.size() == a.size() + b.size());
    assert(getrennt(r, a) && getrennt(r, b));
    const std::size_t h = a.size() / 2;  // b.size() > h, so b1 is not empty
    const auto a0 = a.first(h), a1 = a.subspan(h), b0 = b.first(h), b1 = b.subspan(h);
    const std::span<Limb> z0 = r.first(2 * h), z2 = r.subspan(2 * h);
    multipliziere(z0, a0, b0);
    multipliziere(z2, a1, b1);
    const std::size_t na = a1.size() + 1, nb = std::max(b0.size(), b1.size()) + 1;
    Zahl platz(2 * (na + nb));  // s_a, s_b and their product
    const std::span<Limb> sa = std::span<Limb>(platz).first(na), sb = std::span<Limb>(platz).subspan(na, nb),
                          m = std::span<Limb>(platz).subspan(na + nb);
    summe(sa, a0, a1);
    summe(sb, b0, b1);
    multipliziere(m, sa, sb);
    mitteEinsetzen(r, h, m, z0, z2);
}

void quadriereKaratsuba(std::span<Limb> r, std::span<const Limb> a) {
    assert(a.size() >= 2 && r.size() == 2 * a.size() && getrennt(r, a));
    const std::size_t h = a.size() / 2;
    const auto a0 = a.first(h), a1 = a.subspan(h);
    const std::span<Limb> z0 = r.first(2 * h), z2 = r.subspan(2 * h);
    quadriere(z0, a0);
    quadriere(z2, a1);
    const std::size_t ns = a1.size() + 1;
    Zahl platz(3 * ns);  // s = a0 + a1 and its square
    const std::span<Limb> s = std::span<Limb>(platz).first(ns), m = std::span<Limb>(platz).subspan(ns);
    summe(s, a0, a1);
    quadriere(m, s);
    mitteEinsetzen(r, h, m, z0, z2);
}

}  // namespace LangZahlRechnen::Kern
