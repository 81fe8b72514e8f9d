// Karatsuba's method: with a = a0 + a1 B^h and b = b0 + b1 B^h,
// a b = z0 + z1 B^h + z2 B^2h where z0 = a0 b0, z2 = a1 b1 and
// z1 = (a0 + a1)(b0 + b1) - z0 - z2 = a0 b1 + a1 b0 >= 0: three half-size
// products instead of four.
#include <algorithm>

#include "limbops.hpp"
#include "natmul.hpp"

namespace LangZahlRechnen::kern {
namespace {

// x + y with one limb more than the longer for the carry.
Zahl summe(std::span<const Limb> x, std::span<const Limb> y) {
    if (x.size() < y.size()) std::swap(x, y);
    Zahl s(x.size() + 1, 0);
    std::copy(x.begin(), x.end(), s.begin());
    addiere(s, y);
    return s;
}

// out[h ..] += m - z0 - z2, where z0 and z2 already stand in out.
void mitteEinsetzen(std::span<Limb> out, std::size_t h, Zahl& m, std::span<const Limb> z0,
                    std::span<const Limb> z2) {
    subtrahiere(m, z0);
    subtrahiere(m, z2);
    const std::span<Limb> ziel = out.subspan(h);
    addiere(ziel, std::span<const Limb>(m).first(std::min(m.size(), ziel.size())));
}

}  // namespace

void mulKaratsuba(std::span<Limb> out, std::span<const Limb> a, std::span<const Limb> b) {
    const std::size_t h = a.size() / 2;  // b.size() > h, so b1 is not empty
    const auto a0 = a.first(h), a1 = a.subspan(h), b0 = b.first(h), b1 = b.subspan(h);
    const std::span<Limb> z0 = out.first(2 * h), z2 = out.subspan(2 * h);
    mul(z0, a0, b0);
    mul(z2, a1, b1);
    const Zahl sa = summe(a0, a1), sb = summe(b0, b1);
    Zahl m(sa.size() + sb.size());
    mul(m, sa, sb);
    mitteEinsetzen(out, h, m, z0, z2);
}

void sqrKaratsuba(std::span<Limb> out, std::span<const Limb> a) {
    const std::size_t h = a.size() / 2;
    const auto a0 = a.first(h), a1 = a.subspan(h);
    const std::span<Limb> z0 = out.first(2 * h), z2 = out.subspan(2 * h);
    sqr(z0, a0);
    sqr(z2, a1);
    const Zahl s = summe(a0, a1);
    Zahl m(2 * s.size());
    sqr(m, s);
    mitteEinsetzen(out, h, m, z0, z2);
}

}  // namespace LangZahlRechnen::kern
