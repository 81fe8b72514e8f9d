// The three primes of the number-theoretic transform and their constants, all
// derived at compile time.
//
// Exactness: a coefficient of the cyclic convolution of two limb sequences of
// a transform of length n is a sum of at most n products of limbs, so it lies
// below n * (10^9 - 1)^2. The primes p_i = c_i * 2^23 + 1 below 2^30 have
// p1 * p2 * p3 > 7.89 * 10^26. A row of the transform is at most 2^23 long,
// the largest power of two that divides every p_i - 1 (no three primes below
// 2^30 share 2^24); longer transforms are c such rows, c odd and at most 31
// (istLaenge, NttLaenge.cpp), and 31 * 2^23 * (10^9 - 1)^2 < 2.61 * 10^26:
// for every length up to 31 * 2^23 the residues modulo the three primes
// determine each coefficient exactly (Chinese remainder theorem), with a
// factor of 3 to spare.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace LangZahlRechnen::Kern::Ntt {

inline constexpr unsigned kMaxLog = 23;
inline constexpr std::size_t kMaxZeilen = 31;

constexpr std::uint32_t mulmod(std::uint32_t a, std::uint32_t b, std::uint32_t p) {
    return static_cast<std::uint32_t>(std::uint64_t{a} * b % p);
}

constexpr std::uint32_t potenz(std::uint32_t b, std::uint64_t e, std::uint32_t p) {
    std::uint32_t r = 1;
    for (; e != 0; e >>= 1, b = mulmod(b, b, p)) {
        if (e & 1) r = mulmod(r, b, p);
    }
    return r;
}

constexpr std::uint32_t inverse(std::uint32_t a, std::uint32_t p) { return potenz(a, p - 2, p); }

constexpr bool istPrim(std::uint32_t n) {
    if (n < 2) return false;
    for (std::uint32_t d = 2; d * d <= n; ++d) {
        if (n % d == 0) return false;
    }
    return true;
}

// Shoup's companion of a multiplier w < p: floor(w * 2^32 / p).
constexpr std::uint32_t shoup(std::uint32_t w, std::uint32_t p) {
    return static_cast<std::uint32_t>((std::uint64_t{w} << 32) / p);
}

// A constant multiplier w < p with its Shoup companion.
struct Konstante {
    std::uint32_t w, ws;
    constexpr Konstante(std::uint32_t wert, std::uint32_t p) : w(wert), ws(shoup(wert, p)) {}
};

struct Primzahl {
    std::uint32_t p;
    std::uint32_t pneg;    // -p^-1 mod 2^32, for Montgomery's reduction
    std::uint32_t wurzel;  // a primitive 2^23-th root of unity modulo p

    explicit constexpr Primzahl(std::uint32_t prim) : p(prim), pneg(0), wurzel(0) {
        // Newton's iteration x := x (2 - p x) doubles the correct low bits of p^-1.
        std::uint32_t inv = prim;
        for (int i = 0; i < 5; ++i) inv *= 2 - prim * inv;
        pneg = 0u - inv;
        // g^((p-1)/2) = -1 for a quadratic non-residue g; then g^((p-1)/2^23)
        // has order exactly 2^23.
        std::uint32_t g = 2;
        while (potenz(g, (prim - 1) / 2, prim) != prim - 1) ++g;
        wurzel = potenz(g, (prim - 1) >> kMaxLog, prim);
    }

    // A primitive n-th root of unity, n a power of two up to 2^23.
    constexpr std::uint32_t einheitswurzel(std::size_t n) const {
        return potenz(wurzel, (std::size_t{1} << kMaxLog) / n, p);
    }
};

inline constexpr std::array<Primzahl, 3> kPrimzahlen = {
    Primzahl(119u * (1u << 23) + 1),  // 998244353
    Primzahl(107u * (1u << 23) + 1),  // 897581057
    Primzahl(105u * (1u << 23) + 1),  // 880803841
};

// Garner's form (H. L. Garner, The residue number system, IRE Transactions on
// Electronic Computers 8, 1959) of the Chinese remainder theorem for c < p1 p2 p3 with
// residues x1, x2, x3: c = x1 + p1 k2 + p1 p2 k3 with
// k2 = (x2 - x1) / p1 mod p2 and k3 = (x3 - x1 - p1 k2) / (p1 p2) mod p3.
// p1 p2 = P1 B + P0 < B^2 splits the last term into limbs: c = lo + hi B with
// lo = x1 + p1 k2 + P0 k3 < 1.8 * 10^18 and hi = P1 k3 < 8 * 10^17.
struct Garner {
    static constexpr std::uint32_t p1 = kPrimzahlen[0].p, p2 = kPrimzahlen[1].p, p3 = kPrimzahlen[2].p;
    static constexpr std::uint64_t p12 = std::uint64_t{p1} * p2;
    static constexpr std::uint64_t P1 = p12 / 1'000'000'000, P0 = p12 % 1'000'000'000;
    static_assert(P1 < 1'000'000'000 && p1 < 2 * p2 && p1 < 2 * p3);

    static constexpr Konstante inv1{inverse(p1 % p2, p2), p2};
    static constexpr Konstante inv12{inverse(static_cast<std::uint32_t>(p12 % p3), p3), p3};
    static constexpr Konstante p1mod3{p1 % p3, p3};

    // The inverse transforms of length n give n times the coefficient times
    // 2^-32 (from the Montgomery products): 2^32 / n mod p_i undoes both.
    std::array<Konstante, 3> skala;

    explicit constexpr Garner(std::size_t laenge)
        : skala{skalaFuer(0, laenge), skalaFuer(1, laenge), skalaFuer(2, laenge)} {}

private:
    static constexpr Konstante skalaFuer(std::size_t i, std::size_t laenge) {
        const std::uint32_t p = kPrimzahlen[i].p;
        const std::uint32_t nInv = p - static_cast<std::uint32_t>((p - 1) / laenge);  // n | p - 1
        const auto r = static_cast<std::uint32_t>((std::uint64_t{1} << 32) % p);
        return Konstante(mulmod(nInv, r, p), p);
    }
};

static_assert([] {
    for (const Primzahl& q : kPrimzahlen) {
        if (!istPrim(q.p) || q.p >= (1u << 30) || (q.p - 1) % (1u << kMaxLog) != 0) return false;
        if (q.p * (0u - q.pneg) != 1) return false;
        if (potenz(q.wurzel, std::uint64_t{1} << (kMaxLog - 1), q.p) != q.p - 1) return false;
    }
    return true;
}());

}  // namespace LangZahlRechnen::Kern::Ntt
