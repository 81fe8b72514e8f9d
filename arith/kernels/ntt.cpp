#include "ntt.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <vector>

namespace LangZahlRechnen::kern::ntt {
namespace {

// Twiddle factors of one prime and direction up to some length, grown on
// demand (the entries already there never change). The program has one thread.
class Tafel {
public:
    Tafel(const Primzahl& p, bool invers) : p_(p), invers_(invers) {}
    Tafel(const Tafel&) = delete;
    Tafel& operator=(const Tafel&) = delete;

    Drehfaktoren fuer(std::size_t laenge) {
        if (laenge > w_.size()) wachse(laenge);
        return {w_.data(), ws_.data()};
    }

private:
    void wachse(std::size_t laenge) {
        w_.resize(laenge);
        ws_.resize(laenge);
        for (std::size_t h = std::bit_floor(laenge - 1); h >= 1 && w_[h] == 0; h /= 2) {
            std::uint32_t r = p_.einheitswurzel(2 * h);
            if (invers_) r = inverse(r, p_.p);
            std::uint32_t f = 1;
            for (std::size_t j = 0; j < h; ++j, f = mulmod(f, r, p_.p)) {
                w_[h + j] = f;
                ws_[h + j] = shoup(f, p_.p);
            }
        }
    }

    Primzahl p_;
    bool invers_;
    // w_[0] is unused; a zero entry marks a level not yet filled (w^0 = 1).
    std::vector<std::uint32_t> w_, ws_;
};

Tafel& tafel(std::size_t prim, bool invers) {
    static std::array<Tafel, 6> tafeln = {
        Tafel(kPrimzahlen[0], false), Tafel(kPrimzahlen[1], false), Tafel(kPrimzahlen[2], false),
        Tafel(kPrimzahlen[0], true),  Tafel(kPrimzahlen[1], true),  Tafel(kPrimzahlen[2], true),
    };
    return tafeln[prim + (invers ? 3 : 0)];
}

// Which limbs of the product the coefficients fill, and how their carries end.
enum class Ende { Exakt, Zyklisch };

// out := the coefficients c_k, k < n, carried into limbs. Exakt: out has
// n + 1 limbs and the last takes the final carry. Zyklisch: out has n limbs
// and what passes the top is added again at the bottom (B^n = 1).
void zusammensetzen(std::span<Limb> out, const Rechenwerk& rw, const std::uint32_t* r, std::size_t n,
                    std::size_t laenge, Ende ende) {
    const Garner g(laenge);
    constexpr std::size_t kBlock = 1024;  // a multiple of every kernel's lanes
    alignas(64) std::array<std::uint32_t, kBlock> x1, k2, k3;
    // v = lo_k + hi_(k-1) + carry < 1.8e18 + 8e17 + 2.6e9 < 2^64; carry < 2.6e9.
    std::uint64_t carry = 0, hi = 0;
    for (std::size_t start = 0; start < n; start += kBlock) {
        const std::size_t stueck = std::min(kBlock, n - start);
        rw.garner(g, r + start, laenge, std::min(kBlock, laenge - start), x1.data(), k2.data(), k3.data());
        for (std::size_t j = 0; j < stueck; ++j) {
            const std::uint64_t v = x1[j] + std::uint64_t{Garner::p1} * k2[j] + Garner::P0 * k3[j] + hi + carry;
            out[start + j] = static_cast<Limb>(v % kBase);
            carry = v / kBase;
            hi = Garner::P1 * k3[j];
        }
    }
    std::uint64_t rest = hi + carry;
    if (ende == Ende::Exakt) {
        assert(rest < kBase);
        out[n] = static_cast<Limb>(rest);
        return;
    }
    while (rest != 0) {
        for (std::size_t k = 0; k < n && rest != 0; ++k) {
            const std::uint64_t v = out[k] + rest;
            out[k] = static_cast<Limb>(v % kBase);
            rest = v / kBase;
        }
    }
}

void multipliziere(std::span<Limb> out, const Spektrum& x, const Spektrum& y, std::size_t n, Ende ende) {
    assert(x.laenge() == y.laenge() && &x.rechenwerk() == &y.rechenwerk());
    const std::size_t laenge = x.laenge();
    const Rechenwerk& r = x.rechenwerk();
    const Puffer z(3 * laenge);
    for (std::size_t i = 0; i < 3; ++i) {
        std::uint32_t* zi = z.data() + i * laenge;
        r.punktweise(zi, x.werte(i), y.werte(i), laenge, kPrimzahlen[i]);
        r.rueckwaerts(zi, laenge, kPrimzahlen[i], tafel(i, true).fuer(laenge));
    }
    zusammensetzen(out, r, z.data(), n, laenge, ende);
}

}  // namespace

const Rechenwerk& standardRechenwerk() {
    static const Rechenwerk& r = __builtin_cpu_supports("avx2") ? kAvx2 : kSkalar;
    return r;
}

std::size_t laengeFuer(std::size_t n, const Rechenwerk& r) {
    assert(n <= kMaxLaenge);
    return std::max(std::bit_ceil(n), r.mindestlaenge);
}

Spektrum::Spektrum(std::span<const Limb> x, std::size_t laenge, const Rechenwerk& r)
    : laenge_(laenge), limbs_(x.size()), rechenwerk_(&r), werte_(3 * laenge) {
    assert(x.size() <= laenge && laenge == laengeFuer(laenge, r));
    for (std::size_t i = 0; i < 3; ++i) {
        std::uint32_t* w = werte_.data() + i * laenge;
        std::copy(x.begin(), x.end(), w);  // limbs < 10^9 < 2p
        std::fill(w + x.size(), w + laenge, 0);
        r.vorwaerts(w, laenge, kPrimzahlen[i], tafel(i, false).fuer(laenge));
    }
}

void produkt(std::span<Limb> out, const Spektrum& x, const Spektrum& y) {
    assert(out.size() == x.limbs() + y.limbs() && out.size() <= x.laenge() + 1);
    if (x.limbs() == 0 || y.limbs() == 0) {
        std::fill(out.begin(), out.end(), 0);
        return;
    }
    multipliziere(out, x, y, out.size() - 1, Ende::Exakt);
}

void produktZyklisch(std::span<Limb> out, const Spektrum& x, const Spektrum& y) {
    assert(out.size() == x.laenge());
    multipliziere(out, x, y, out.size(), Ende::Zyklisch);
}

}  // namespace LangZahlRechnen::kern::ntt
