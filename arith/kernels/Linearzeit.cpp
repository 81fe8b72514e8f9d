#include "Linearzeit.hpp"

#include <algorithm>
#include <cassert>

namespace LangZahlRechnen::Kern {

std::size_t signifikant(std::span<const Limb> a) noexcept {
    std::size_t n = a.size();
    while (n > 0 && a[n - 1] == 0) --n;
    return n;
}

int vergleiche(std::span<const Limb> a, std::span<const Limb> b) noexcept {
    const std::size_t na = signifikant(a), nb = signifikant(b);
    if (na != nb) return na < nb ? -1 : 1;
    for (std::size_t i = na; i-- > 0;) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

Limb addiere(std::span<Limb> r, std::span<const Limb> x) noexcept {
    assert(x.size() <= r.size());
    Limb carry = 0;
    std::size_t i = 0;
    for (; i < x.size(); ++i) {
        const Limb t = r[i] + x[i] + carry;  // < 2B, no 32-bit overflow
        carry = t >= kBasis;
        r[i] = carry ? t - kBasis : t;
    }
    for (; carry && i < r.size(); ++i) {
        carry = r[i] == kBasis - 1;
        r[i] = carry ? 0 : r[i] + 1;
    }
    return carry;
}

Limb subtrahiere(std::span<Limb> r, std::span<const Limb> x) noexcept {
    assert(x.size() <= r.size());
    Limb borrow = 0;
    std::size_t i = 0;
    for (; i < x.size(); ++i) {
        const Limb abzug = x[i] + borrow;
        borrow = r[i] < abzug;
        r[i] = borrow ? r[i] + kBasis - abzug : r[i] - abzug;
    }
    for (; borrow && i < r.size(); ++i) {
        borrow = r[i] == 0;
        r[i] = borrow ? kBasis - 1 : r[i] - 1;
    }
    return borrow;
}

void halbiere(std::span<Limb> r) noexcept {
    Limb rest = 0;  // 0 or 1, worth B / 2 in the limb below
    for (std::size_t i = r.size(); i-- > 0;) {
        const Limb t = r[i];
        r[i] = t / 2 + rest * (kBasis / 2);
        rest = t % 2;
    }
}

Zahl falte(std::span<const Limb> x, std::size_t n) {
    Zahl r(n, 0);
    Limb uebertrag = 0;
    for (std::size_t start = 0; start < x.size(); start += n) {
        const std::size_t stueck = std::min(n, x.size() - start);
        uebertrag += addiere(r, x.subspan(start, stueck));
    }
    // Each carry out of the top is worth B^n = 1; adding it back can carry out
    // once more only by wrapping r to 0, after which the next 1 cannot.
    while (uebertrag != 0) {
        const Limb eins[] = {uebertrag};
        uebertrag = addiere(r, eins);
    }
    return r;
}

}  // namespace LangZahlRechnen::Kern
