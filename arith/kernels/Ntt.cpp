#include "Ntt.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <vector>

namespace LangZahlRechnen::Kern::Ntt {
namespace {

// Twiddle factors of one prime up to some length, grown on demand, each level
// in a block of its own that never moves. The program has one thread.
class Tafel {
public:
    explicit Tafel(const Primzahl& p) : p_(p) {}
    Tafel(const Tafel&) = delete;
    Tafel& operator=(const Tafel&) = delete;

    // Levels up to n/2.
    const Drehfaktoren& fuer(std::size_t laenge) {
        while (stufen_ < laenge / 2) wachse();
        return tafel_;
    }

private:
    // The next level h: w_{2h}^(2i) = w_h^i is in the level below, and
    // w_{2h}^(2i+1) = w_h^i w_{2h} takes one product (Shoup, no division).
    void wachse() {
        const std::size_t h = stufen_ == 0 ? 1 : 2 * stufen_;
        const std::size_t index = std::countr_zero(h);
        Puffer w(h), ws(h);
        if (h == 1) {
            w.data()[0] = 1;
            ws.data()[0] = shoupBarrett(1);
        } else {
            const Konstante faktor(p_.einheitswurzel(2 * h), p_.p);
            const Stufe& unten = tafel_.stufen[index - 1];
            for (std::size_t i = 0; i < h / 2; ++i) {
                w.data()[2 * i] = unten.w[i];
                ws.data()[2 * i] = unten.ws[i];
                w.data()[2 * i + 1] = mal(unten.w[i], faktor);
                ws.data()[2 * i + 1] = shoupBarrett(w.data()[2 * i + 1]);
            }
        }
        tafel_.stufen[index] = {w.data(), ws.data()};
        bloecke_[index] = {std::move(w), std::move(ws)};
        stufen_ = h;
    }

    std::uint32_t mal(std::uint32_t x, Konstante k) const {
        const auto q = static_cast<std::uint32_t>((std::uint64_t{x} * k.ws) >> 32);
        const std::uint32_t r = x * k.w - q * p_.p;
        return r >= p_.p ? r - p_.p : r;
    }

    // floor(w 2^32 / p) from the estimate with m = floor(2^64 / p), which is
    // at most 1 too small.
    std::uint32_t shoupBarrett(std::uint32_t w) const {
        const std::uint64_t x = std::uint64_t{w} << 32;
        auto q = static_cast<std::uint64_t>((static_cast<unsigned __int128>(x) * barrett_) >> 64);
        if (x - q * p_.p >= p_.p) ++q;
        return static_cast<std::uint32_t>(q);
    }

    struct Block {
        Puffer w{0}, ws{0};
    };

    Primzahl p_;
    std::uint64_t barrett_ = ~std::uint64_t{0} / p_.p;
    std::size_t stufen_ = 0;  // the highest level there
    Drehfaktoren tafel_{};
    std::array<Block, kMaxLog> bloecke_;
};

const Drehfaktoren& drehfaktoren(std::size_t prim, std::size_t laenge) {
    static std::array<Tafel, 3> tafeln = {Tafel(kPrimzahlen[0]), Tafel(kPrimzahlen[1]), Tafel(kPrimzahlen[2])};
    return tafeln[prim].fuer(laenge);
}

// out := the coefficients c_k, k < n, carried into limbs. Exakt: out has
// n + 1 limbs and the last takes the final carry. Zyklisch: out has n limbs
// and what passes the top is added again at the bottom (B^n = 1).
void zusammensetzen(std::span<Limb> out, const Rechenwerk& rw, const std::uint32_t* r, std::size_t n,
                    std::size_t laenge, Ergebnis ende) {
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
            out[start + j] = static_cast<Limb>(v % kBasis);
            carry = v / kBasis;
            hi = Garner::P1 * k3[j];
        }
    }
    std::uint64_t rest = hi + carry;
    if (ende == Ergebnis::Exakt) {
        assert(rest < kBasis);
        out[n] = static_cast<Limb>(rest);
        return;
    }
    while (rest != 0) {
        for (std::size_t k = 0; k < n && rest != 0; ++k) {
            const std::uint64_t v = out[k] + rest;
            out[k] = static_cast<Limb>(v % kBasis);
            rest = v / kBasis;
        }
    }
}

// The inverse transforms of x y into ziel (3 * laenge entries, may be x's own
// values), then carried into out. The inverse stages run with the forward
// twiddle factors w instead of w^-1: the value order P of the transform does
// not depend on the root, so they give F_w P^-1 = R F_(w^-1) P^-1, where R
// maps index j to -j mod n. Reading the result at -j undoes R, and no tables
// of inverse factors are needed.
void multipliziere(std::span<Limb> out, const Spektrum& x, const Spektrum& y, std::uint32_t* ziel, Ergebnis e) {
    assert(x.laenge() == y.laenge() && &x.rechenwerk() == &y.rechenwerk());
    const std::size_t laenge = x.laenge();
    if (e == Ergebnis::Exakt) {
        assert(out.size() == x.limbs() + y.limbs() && out.size() <= laenge + 1);
        if (x.limbs() == 0 || y.limbs() == 0) {
            std::fill(out.begin(), out.end(), 0);
            return;
        }
    }
    assert(e == Ergebnis::Exakt || out.size() == laenge);
    const Rechenwerk& r = x.rechenwerk();
    for (std::size_t i = 0; i < 3; ++i) {
        std::uint32_t* zi = ziel + i * laenge;
        r.punktweise(zi, x.werte(i), y.werte(i), laenge, kPrimzahlen[i]);
        r.rueckwaerts(zi, laenge, kPrimzahlen[i], drehfaktoren(i, laenge));
        std::reverse(zi + 1, zi + laenge);
    }
    zusammensetzen(out, r, ziel, e == Ergebnis::Exakt ? out.size() - 1 : out.size(), laenge, e);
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
    const bool obenNull = x.size() <= laenge / 2 && laenge >= 2 * r.mindestlaenge;
    for (std::size_t i = 0; i < 3; ++i) {
        std::uint32_t* w = werte_.data() + i * laenge;
        std::copy(x.begin(), x.end(), w);  // limbs < 10^9 < 2p
        std::fill(w + x.size(), w + (obenNull ? laenge / 2 : laenge), 0);
        (obenNull ? r.vorwaertsObenNull : r.vorwaerts)(w, laenge, kPrimzahlen[i], drehfaktoren(i, laenge));
    }
}

void produkt(std::span<Limb> out, const Spektrum& x, const Spektrum& y, Ergebnis e) {
    multipliziere(out, x, y, Puffer(3 * x.laenge()).data(), e);
}

void produkt(std::span<Limb> out, Spektrum&& x, const Spektrum& y, Ergebnis e) {
    multipliziere(out, x, y, x.werte_.data(), e);
}

}  // namespace LangZahlRechnen::Kern::Ntt
