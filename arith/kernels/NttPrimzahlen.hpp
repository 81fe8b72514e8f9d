// The two sets of three primes of the number-theoretic transform and their
// constants, all derived at compile time.
//
// Exactness: a coefficient of the cyclic convolution of two limb sequences of
// a transform of length n is a sum of at most n products of limbs, so it lies
// below n * (10^9 - 1)^2; where that is below p1 * p2 * p3, the residues
// modulo the three primes determine each coefficient exactly (Chinese
// remainder theorem). A transform of length c m takes c rows of m, m a power
// of two that divides every p_i - 1 and c odd (NttVerteilung.cpp).
//
// The short set: p_i = c_i * 2^23 + 1 below 2^30, p1 * p2 * p3 > 7.89 * 10^26.
// Its rows are at most 2^23 long, the largest power of two that divides every
// p_i - 1 (no three primes below 2^30 share 2^24), c at most 31, and
// 31 * 2^23 * (10^9 - 1)^2 < 2.61 * 10^26: exact with a factor of 3 to spare.
// Below 2^30, 4p < 2^32 leaves room for the lazy reductions of
// NttTransformation.hpp, and a limb is below 2p.
//
// The long set, for lengths past the short set's longest: 7 * 2^26 + 1,
// 27 * 2^26 + 1 and 15 * 2^27 + 1, below 2^31, whose p - 1 share 2^26;
// p1 * p2 * p3 > 1.713 * 10^27 against 25 * 2^26 * (10^9 - 1)^2 < 1.678 *
// 10^27, so rows up to 2^26 and c at most 25; no other primes below 2^31
// share 2^26. Its first prime is below 10^9 / 2, so that a limb may pass 2p,
// and takes bounds one higher than the short set's; the other two are past
// 2^30 and 10^9, and take bounds one lower (Primzahl::schranke,
// NttTransformation.hpp).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace LangZahlRechnen::Kern::Ntt {

// The longest row of either set is 2^kMaxLog, the most rows kMaxZeilen.
inline constexpr unsigned kMaxLog = 26;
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
    std::uint32_t wurzel;  // a primitive 2^log-th root of unity modulo p
    unsigned log;          // 2^log divides p - 1

    constexpr Primzahl(std::uint32_t prim, unsigned zweierLog) : p(prim), pneg(0), wurzel(0), log(zweierLog) {
        // Newton's iteration x := x (2 - p x) doubles the correct low bits of p^-1.
        std::uint32_t inv = prim;
        for (int i = 0; i < 5; ++i) inv *= 2 - prim * inv;
        pneg = 0u - inv;
        // g^((p-1)/2) = -1 for a quadratic non-residue g; then g^((p-1)/2^log)
        // has order exactly 2^log.
        std::uint32_t g = 2;
        while (potenz(g, (prim - 1) / 2, prim) != prim - 1) ++g;
        wurzel = potenz(g, (prim - 1) >> log, prim);
    }

    // A primitive n-th root of unity, n a power of two up to 2^log.
    constexpr std::uint32_t einheitswurzel(std::size_t n) const {
        return potenz(wurzel, (std::size_t{1} << log) / n, p);
    }

    // The bound of the transforms' values as a multiple k of p: [0, k p)
    // forward, [0, 2 k p) inverse (NttTransformation.hpp), which must fit 32
    // bits and hold a limb: Harvey's k = 2 where 4p < 2^32 and 10^9 < 2p, 4
    // below 10^9 / 2 (8p < 2^32), 1 past 2^30 (10^9 < p).
    constexpr unsigned schranke() const {
        if (2 * std::uint64_t{p} < 1'000'000'000) return 4;
        return p < (1u << 30) ? 2 : 1;
    }
};

// Three primes c_i 2^maxLog + 1 with the longest row and the most rows that
// they take.
struct Primsatz {
    std::array<Primzahl, 3> primzahlen;
    unsigned maxLog;
    std::size_t maxZeilen;

    constexpr Primsatz(std::array<std::uint32_t, 3> c, unsigned log, std::size_t zeilen)
        : primzahlen{Primzahl((c[0] << log) + 1, log), Primzahl((c[1] << log) + 1, log),
                     Primzahl((c[2] << log) + 1, log)},
          maxLog(log),
          maxZeilen(zeilen) {}

    constexpr std::size_t maxZeile() const { return std::size_t{1} << maxLog; }
    constexpr std::size_t maxLaenge() const { return maxZeilen * maxZeile(); }
};

// 998244353, 897581057, 880803841; 469762049, 1811939329, 2013265921.
inline constexpr Primsatz kKurzerSatz({119, 107, 105}, 23, 31);
inline constexpr Primsatz kLangerSatz({7, 27, 30}, 26, 25);

// Garner's form (H. L. Garner, The residue number system, IRE Transactions on
// Electronic Computers 8, 1959) of the Chinese remainder theorem for c < p1 p2 p3 with
// residues x1, x2, x3: c = x1 + p1 k2 + p1 p2 k3 with
// k2 = (x2 - x1) / p1 mod p2 and k3 = (x3 - x1 - p1 k2) / (p1 p2) mod p3.
// p1 p2 = P1 B + P0 < B^2 splits the last term into limbs: c = lo + hi B with
// lo = x1 + p1 k2 + P0 k3 and hi = P1 k3, for the short set lo < 1.35 * 10^18
// and hi < 7.9 * 10^17, for the long one lo < 2.58 * 10^18 and hi < 1.72 *
// 10^18 (kLoSchranke, kHiSchranke), so that lo + hi < 4.3 * 10^18 with room
// for the carries in 64 bits (NttVerteilung.cpp).
struct Garner {
    std::uint32_t p1, p2, p3;
    std::uint64_t P1, P0;
    Konstante inv1, inv12, p1mod3;
    // The inverse transforms of length n give n times the coefficient times
    // 2^-32 (from the Montgomery products): 2^32 / n mod p_i undoes both.
    std::array<Konstante, 3> skala;

    constexpr Garner(const Primsatz& satz, std::size_t laenge)
        : p1(satz.primzahlen[0].p),
          p2(satz.primzahlen[1].p),
          p3(satz.primzahlen[2].p),
          P1(std::uint64_t{p1} * p2 / 1'000'000'000),
          P0(std::uint64_t{p1} * p2 % 1'000'000'000),
          inv1(inverse(p1 % p2, p2), p2),
          inv12(inverse(static_cast<std::uint32_t>(std::uint64_t{p1} * p2 % p3), p3), p3),
          p1mod3(p1 % p3, p3),
          skala{skalaFuer(p1, laenge), skalaFuer(p2, laenge), skalaFuer(p3, laenge)} {}

    // Bounds of lo and hi over both sets.
    static constexpr std::uint64_t kLoSchranke = 2'580'000'000'000'000'000u;
    static constexpr std::uint64_t kHiSchranke = 1'720'000'000'000'000'000u;

private:
    static constexpr Konstante skalaFuer(std::uint32_t p, std::size_t laenge) {
        const std::uint32_t nInv = p - static_cast<std::uint32_t>((p - 1) / laenge);  // n | p - 1
        const auto r = static_cast<std::uint32_t>((std::uint64_t{1} << 32) % p);
        return Konstante(mulmod(nInv, r, p), p);
    }
};

// The primes, their orders and the bounds above, for both sets: Garner's steps
// take a < p1 below 2 p2 and 2 p3 into [0, p2) and [0, p3) by one
// subtraction.
constexpr bool pruefe(const Primsatz& satz) {
    for (const Primzahl& q : satz.primzahlen) {
        if (!istPrim(q.p) || q.p >= (1u << 31) || q.log != satz.maxLog || q.log > kMaxLog) return false;
        if ((q.p - 1) % (1u << q.log) != 0 || q.p * (0u - q.pneg) != 1) return false;
        if (potenz(q.wurzel, std::uint64_t{1} << (q.log - 1), q.p) != q.p - 1) return false;
        // A limb is below k p, and 2 k p fits 32 bits.
        const std::uint64_t k = q.schranke();
        if (k * q.p < 1'000'000'000 || 2 * k * q.p > (std::uint64_t{1} << 32)) return false;
    }
    if (satz.maxZeilen > kMaxZeilen || satz.maxZeilen % 2 == 0) return false;
    const std::uint32_t p1 = satz.primzahlen[0].p, p2 = satz.primzahlen[1].p, p3 = satz.primzahlen[2].p;
    if (p1 >= 2 * std::uint64_t{p2} || p1 >= 2 * std::uint64_t{p3}) return false;
    const Garner g(satz, 1);
    if (g.P1 >= 1'000'000'000) return false;
    const std::uint64_t lo = (p1 - 1) + std::uint64_t{p1} * (p2 - 1) + g.P0 * (p3 - 1), hi = g.P1 * (p3 - 1);
    if (lo >= Garner::kLoSchranke || hi >= Garner::kHiSchranke) return false;
    // maxLaenge (10^9 - 1)^2 < p1 p2 p3, in 128 bits.
    using U = unsigned __int128;
    const U b = 999'999'999;
    return U{satz.maxLaenge()} * b * b < U{p1} * p2 * p3;
}
static_assert(pruefe(kKurzerSatz) && pruefe(kLangerSatz));
static_assert(kLangerSatz.maxLaenge() > kKurzerSatz.maxLaenge() && kLangerSatz.maxLog == kMaxLog);

}  // namespace LangZahlRechnen::Kern::Ntt
